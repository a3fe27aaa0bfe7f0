// Kills the game at random moments of scripted play and checks what it left on disk.
//
// Each run starts the built game headless on one data folder, plays rigged rounds through the
// driver (room A, stake 300, 19 against 18: the stake back and 300 more, a 3000 bonus every second
// round) and is killed with SIGKILL after a random time. Then both store files must pass
// PRAGMA integrity_check, the stored balance plus the pending credits must be a balance the
// script's own account passes through at or after the last one the driver reported (no chip lost,
// none booked twice), and the next start must show exactly that balance. Prints its figures;
// exits 1 on any failure.
//
//   cardroom_crash [--kills N] [--seed S] [--max-ms M]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/MyTools.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kDeck = "T1 91 21 31 41 T2 82 52 62 22";
constexpr int64_t kStake = 300;
constexpr int64_t kWin = 600;  // the stake back and 300
constexpr int64_t kBonus = 3000;
constexpr int kNeed = 2;
// The flow states of a round after its showdown has decided the payout.
const std::set<std::string> kAfterShowdown = {"PA_ShowWin", "PA_WaitOver",  "PA_Ads_cnt02", "PA_WaitAD",
                                              "PA_Ads_cnt", "PA_Ads_cnt01", "PA_WaitOver1"};

// The game on pipes: one driver command in, one JSON reply out.
class Game {
public:
    Game(const std::string& dataDir, uint64_t seed) {
        int in[2], out[2];
        if (pipe(in) || pipe(out)) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            close(in[1]);
            close(out[0]);
            std::string seedText = std::to_string(seed);
            execl(CR_BINARY, CR_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--seed", seedText.c_str(),
                  "--ads", "all=fill", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Game() {
        close(in_);
        close(out_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // Waits for the process to end; its wait status.
    int reap() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return status;
    }
    // Throws when the game is gone (killed) or the command failed.
    json send(const std::string& line) {
        std::string l = line + "\n";
        if (write(in_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) throw std::runtime_error("gone");
        for (;;) {
            size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                json reply = json::parse(buffer_.substr(0, nl));
                buffer_.erase(0, nl + 1);
                if (!reply.value("ok", false)) throw std::runtime_error("refused: " + line + ": " + reply.dump());
                return reply;
            }
            char buf[65536];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) throw std::runtime_error("gone");
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

std::string IntegrityOf(const std::string& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return verdict;
}

// The balances the script's account passes through from a start, in order: each round takes
// the stake, then the payout (pending or booked, the sum is the same), then every second round
// the bonus.
std::vector<int64_t> Account(int64_t balance, int countdown, int rounds) {
    std::vector<int64_t> out{balance};
    for (int r = 0; r < rounds; ++r) {
        out.push_back(balance -= kStake);
        out.push_back(balance += kWin);
        if (--countdown <= 0) {
            out.push_back(balance += kBonus);
            countdown = kNeed;
        }
    }
    return out;
}

int64_t SavedInt(const json& store, const std::string& key, int64_t fallback) {
    const json& e = store["entries"];
    if (!e.contains(key)) return fallback;
    if (e[key].contains("string")) return MyTools::ParseLong(e[key]["string"].get<std::string>()).value_or(fallback);
    return e[key]["int"].get<int64_t>();
}

struct Figures {
    long runs = 0, killedInPlay = 0, withPending = 0, integrityOk = 0, balanceOk = 0, restartOk = 0, failures = 0;
    long roundsPlayed = 0, restartsChecked = 0;
};

}  // namespace

int main(int argc, char** argv) {
    long kills = 500;
    uint64_t seed = 11;
    int maxMs = 1500;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--kills") kills = std::atol(argv[i + 1]);
        if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
        if (a == "--max-ms") maxMs = std::atoi(argv[i + 1]);
    }
    // A command written to a game just killed must fail as a write, not end this run.
    signal(SIGPIPE, SIG_IGN);
    fs::path dir = fs::temp_directory_path() / ("cardroom-crash-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::mt19937_64 rng(seed);
    Figures f;
    std::optional<int64_t> expectedStart;  // what the next start must show, from the disk after a kill
    auto wallStart = std::chrono::steady_clock::now();

    for (long k = 0; k < kills; ++k) {
        ++f.runs;
        auto fail = [&](const std::string& what) {
            ++f.failures;
            std::printf("crash: kill %ld: %s\n", k + 1, what.c_str());
        };
        std::vector<int64_t> account;
        size_t lastSeen = 0;  // index in account of the last balance the driver reported
        bool started = false;
        {
            Game game(dir.string(), seed + static_cast<uint64_t>(k));
            std::atomic<bool> stop{false};
            const int delay = std::uniform_int_distribution<>(0, maxMs)(rng);
            std::thread killer([&, delay] {
                auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
                while (!stop && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                kill(game.pid(), SIGKILL);
            });
            try {
                game.send("until screen=GameMenu 60");
                json store = game.send("store");
                int64_t coins = game.send("state")["coins"].get<int64_t>();
                started = true;
                if (expectedStart) ++f.restartsChecked;
                if (expectedStart && coins != *expectedStart) {
                    fail("the start shows " + std::to_string(coins) + ", the disk said " +
                         std::to_string(*expectedStart));
                } else if (expectedStart) {
                    ++f.restartOk;
                }
                account = Account(coins, static_cast<int>(SavedInt(store, "Ads_cnt", kNeed)), 2000);
                game.send("click MyBTN_PlayBJ21");
                game.send("until screen=Play2P_BlackJack 10");
                game.send("step");
                game.send("click BTN_Room[0]");
                for (int round = 0;; ++round) {
                    game.send("until flow=Slt_Bet 30");
                    game.send("click BTN_Bet[1]");
                    game.send(std::string("deck ") + kDeck);
                    const size_t roundStart = lastSeen;
                    game.send("click BTN_BetOK");
                    lastSeen = roundStart + 1;  // the stake is booked
                    game.send("until flow=PA_Do_CallCard 10");
                    game.send("click BTN_StopCard");
                    for (int i = 0; i < 400; ++i) {
                        json s = game.send("state");
                        // Once the showdown has decided, its payout is the player's, landed or not.
                        if (kAfterShowdown.count(s["flow"].get<std::string>())) lastSeen = roundStart + 2;
                        if (s["flow"] == "PA_WaitOver1") break;
                        if (game.send("get Btn_OK")["visible"].get<bool>()) game.send("click Btn_OK");
                        game.send("step 10");
                    }
                    int64_t booked = SavedInt(game.send("store"), "Tamber_Credit", -1);
                    size_t at = lastSeen;
                    while (at < account.size() && account[at] != booked) ++at;
                    if (at == account.size()) {
                        fail("the driver reported " + std::to_string(booked) + ", off the script's account");
                        break;
                    }
                    lastSeen = at;
                    ++f.roundsPlayed;
                    game.send("click BTN_Play");
                }
            } catch (const std::exception& e) {
                if (std::string(e.what()) != "gone") fail(e.what());
            }
            stop = true;
            killer.join();
            int status = game.reap();
            if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && started) ++f.killedInPlay;
        }

        const std::string kv = (dir / "cardroom.db").string();
        const std::string rec = (dir / "records.db").string();
        std::string v1 = fs::exists(kv) ? IntegrityOf(kv) : "ok";
        std::string v2 = fs::exists(rec) ? IntegrityOf(rec) : "ok";
        if (v1 == "ok" && v2 == "ok") {
            ++f.integrityOk;
        } else {
            fail("integrity_check: " + v1 + " / " + v2);
        }
        try {
            plat::SqliteStore store(kv);
            plat::RecordsStore records(store, rec);
            if (!store.movedAside().empty() || !records.movedAside().empty()) fail("a store was moved aside");
            std::optional<int64_t> saved = MyTools::TryGetLong(store, MyTools::kBalanceKey);
            int64_t pending = ChipBook::PendingTotal(records);
            if (pending != 0) ++f.withPending;
            if (!saved) {
                expectedStart = 10000 + pending;  // killed before the first run stored a balance
                if (started)
                    fail("no balance stored after a start");
                else
                    ++f.balanceOk;
                continue;
            }
            int64_t total = *saved + pending;
            if (started) {
                bool found = false;
                for (size_t i = lastSeen; i < account.size() && i <= lastSeen + 4 && !found; ++i)
                    found = account[i] == total;
                if (found) {
                    ++f.balanceOk;
                } else {
                    fail("stored " + std::to_string(*saved) + " + pending " + std::to_string(pending) +
                         " is not on the account at or after " + std::to_string(account[lastSeen]));
                }
            } else {
                ++f.balanceOk;  // killed during start-up: nothing of this run's play to compare
            }
            expectedStart = total >= 100 ? total : 10000;
        } catch (const std::exception& e) {
            fail(std::string("the stores cannot be opened: ") + e.what());
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("crash: %ld kills (%ld during play, %ld with winnings in the air), %ld rounds played, %.1f s\n", f.runs,
                f.killedInPlay, f.withPending, f.roundsPlayed, wall);
    std::printf(
        "crash: integrity_check ok %ld/%ld; balance = last booked + pending %ld/%ld; next start showed it "
        "%ld/%ld\n",
        f.integrityOk, f.runs, f.balanceOk, f.runs, f.restartOk, f.restartsChecked);
    std::printf("crash: %ld failures\n", f.failures);
    fs::remove_all(dir);
    return f.failures == 0 ? 0 : 1;
}
