// The record of rounds through the built binary: each Blackjack round recorded once with the
// booking that ends it, also when the game is killed right after that booking; the records read
// back from --export-history; a damaged records store moved aside without touching the balance.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "state/RoundHistory.h"
#include "support/Csv.h"
#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::DriverProcess;
using testsupport::ok;

namespace {

fs::path FreshDir(const std::string& name) { return testsupport::FreshDir("history-" + name); }

std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The CSV export of the data folder, parsed: the header, then one record per round.
std::vector<std::vector<std::string>> Exported(const fs::path& dir) {
    fs::path csv = dir / "export.csv";
    fs::remove(csv);
    testsupport::RunResult r = testsupport::RunBinary({"--data-dir", dir.string(), "--export-history", csv.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    return testsupport::ParseCsv(Slurp(csv));
}

long long Coins(DriverProcess& p) { return ok(p, "state")["coins"].get<long long>(); }

// From the lobby to the stake in room A (base bet 100), stake x1, with a rigged deck.
void ToFirstBet(DriverProcess& p, const std::string& deck) {
    ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
    ok(p, "click MyBTN_PlayBJ21");
    ok(p, "until screen=Play2P_BlackJack 10");
    ok(p, "step");
    ok(p, "click BTN_Room[0]");
    ok(p, "until flow=Slt_Bet 10");
    ok(p, "deck " + deck);
    ok(p, "click BTN_BetOK");
}

void Act(DriverProcess& p, const std::string& act) {
    if (act == "stand") {
        ok(p, "until flow=PA_Do_CallCard 10");
        ok(p, "click BTN_StopCard");
    } else if (act == "hit") {
        ok(p, "until flow=PA_Do_CallCard 10");
        ok(p, "click BTN_CallCard");
    } else if (act == "double") {
        ok(p, "until flow=PA_Do_CallCard 10");
        ok(p, "click BTN_Double");
    } else if (act == "split") {
        // Split, then stand on each hand once its cards have landed.
        ok(p, "until flow=PA_Do_CallCard 10");
        ok(p, "click BTN_SpliteCard");
        for (int hand = 0; hand < 2; ++hand) {
            ok(p, "advance 0.5");
            ok(p, "until flow=PA_Do_CallCard 10");
            ok(p, "click BTN_StopCard");
        }
    }
}

// To the end of the round, through the ad break and its notice every second round.
void FinishRound(DriverProcess& p) {
    for (int i = 0; i < 20; ++i) {
        if (p.send("until flow=PA_WaitOver1 3")["ok"]) return;
        json tip = p.send("get Btn_OK");
        if (tip["ok"] && tip["visible"] && tip["interactable"]) ok(p, "click Btn_OK");
    }
    ADD_FAILURE() << "the round did not end";
}

struct RoundCase {
    const char* name;
    const char* deck;  // the player's five places, then the dealer's
    const char* act;
    long long net;
    const char* outcome;
    const char* hands;  // the hands field of the export
    // How the run ends: "quit" after the round; "booked" killed the frame its last booking is
    // saved; "flying" killed the frame the showdown decides it, its chips in the air.
    const char* end;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class RecordedRound : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RecordedRound, IsRecordedExactlyOnceWithItsLastBooking) {
    const RoundCase& c = GetParam();
    fs::path dir = FreshDir(c.name);
    long long expected = 0;
    {
        DriverProcess p({"--headless", "--data-dir", dir.string()});
        ToFirstBet(p, c.deck);
        expected = Coins(p) + 100 + c.net;
        Act(p, c.act);
        const std::string end = c.end;
        if (end == "flying") {
            ok(p, "until flow=PA_ShowWin 30");
            p.killNow();
        } else if (end == "booked") {
            // Frame by frame past the showdown, killed as soon as the final balance is saved.
            ok(p, "until flow=PA_ShowWin 30");
            int frames = 0;
            while (testsupport::SavedEntry(p, "Tamber_Credit") != std::to_string(expected) && frames++ < 600) {
                ok(p, "step");
            }
            ASSERT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), std::to_string(expected));
            p.killNow();
        } else {
            ok(p, "until flow=PA_WaitOver1 30");
            EXPECT_EQ(Coins(p), expected);
            ok(p, "quit");
            EXPECT_EQ(p.finish(), 0);
        }
    }
    // A later run books whatever was left (and records a round left undecided in the air), and
    // a run after it records nothing more.
    {
        DriverProcess p({"--headless", "--data-dir", dir.string()});
        ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
        EXPECT_EQ(Coins(p), expected);
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
    {
        DriverProcess p({"--headless", "--data-dir", dir.string()});
        ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
        EXPECT_EQ(Coins(p), expected);
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
    auto csv = Exported(dir);
    ASSERT_EQ(csv.size(), 2u) << "one header line and one round";
    const std::vector<std::string>& row = csv[1];
    ASSERT_EQ(row.size(), RoundHistory::CsvHeader().size());
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[2], "blackjack");
    EXPECT_EQ(row[3], "A");
    EXPECT_EQ(row[4], c.act == std::string("double") || c.act == std::string("split") ? "200" : "100");
    EXPECT_EQ(row[5], c.hands);
    EXPECT_EQ(row[6], c.outcome);
    EXPECT_EQ(row[7], std::to_string(c.net));
    EXPECT_EQ(row[8], std::to_string(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, RecordedRound,
    ::testing::Values(RoundCase{"WinKilledAfterItsPayout", "T1 91 21 31 41 T2 82 52 62 22", "stand", 100, "won",
                                "player: T1 91 [19] | dealer: T2 82 [18]", "booked"},
                      RoundCase{"PushKilledAfterTheStakeCameBack", "T1 81 21 31 41 T2 82 52 62 22", "stand", 0,
                                "pushed", "player: T1 81 [18] | dealer: T2 82 [18]", "booked"},
                      RoundCase{"DoubleWinKilledAfterItsPayout", "51 61 T1 31 41 T2 82 52 62 22", "double", 200, "won",
                                "player: 51 61 T1 [21] | dealer: T2 82 [18]", "booked"},
                      RoundCase{"SplitEightsWinBothKilledAfterThePayout", "81 82 21 22 23 T1 71 24 31 32 T2 A1",
                                "split", 200, "won", "player: 81 T2 [18] | player 2: 82 A1 [19] | dealer: T1 71 [17]",
                                "booked"},
                      RoundCase{"LossByValue", "T1 71 21 31 41 T2 92 52 62 22", "stand", -100, "lost",
                                "player: T1 71 [17] | dealer: T2 92 [19]", "quit"},
                      RoundCase{"Bust", "T1 61 K1 31 41 T2 72 52 62 22", "hit", -100, "lost",
                                "player: T1 61 K1 [bust] | dealer: T2 72 [17]", "quit"},
                      RoundCase{"PlayerBlackjack", "A1 K1 21 31 41 92 72 52 62 22", "", 150, "won",
                                "player: A1 K1 [blackjack] | dealer: 92 72 52 [21]", "quit"},
                      RoundCase{"WinKilledWithItsChipsInTheAir", "T1 91 21 31 41 T2 82 52 62 22", "stand", 100, "won",
                                "player: T1 91 [19] | dealer: T2 82 [18]", "flying"},
                      RoundCase{"SplitKilledWithItsChipsInTheAir", "81 82 21 22 23 T1 71 24 31 32 T2 A1", "split", 200,
                                "won", "player: 81 T2 [18] | player 2: 82 A1 [19] | dealer: T1 71 [17]", "flying"},
                      RoundCase{"LossKilledWithItsChipsInTheAir", "T1 71 21 31 41 T2 92 52 62 22", "stand", -100,
                                "lost", "player: T1 71 [17] | dealer: T2 92 [19]", "flying"}),
    [](const auto& i) { return std::string(i.param.name); });

// A NiuNiu round from the lobby to its settlement: the player grabs nothing, bets x1 and turns
// the fifth card; the table's timers do the rest. Killed the frame its last booking is saved.
TEST(RecordedNiuNiuRound, IsRecordedOnceWithEveryHandAcrossAKillAfterItsLastBooking) {
    fs::path dir = FreshDir("niuniu");
    long long saved = 0;
    {
        DriverProcess p({"--headless", "--data-dir", dir.string(), "--seed", "5"});
        ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
        ok(p, "click MyBTN_PlayNiuNiu");
        ok(p, "until screen=Play2P_Niuniu 10");
        ok(p, "step");
        ok(p, "click BTN_Room[0]");
        for (const char* button : {"BTN_Grab[0]", "BTN_Bet[0]", "BTN_Turn"}) {
            ASSERT_TRUE(p.send(std::string("until visible=") + button + " 30")["ok"]) << button;
            ok(p, "step");
            ok(p, std::string("click ") + button);
        }
        ok(p, "until flow=PA_PayLosers 60");
        // Frame by frame until the round's chips have all landed (the table moves on the frame
        // after the last lands), then killed at once.
        for (int frames = 0; frames < 600; ++frames) {
            json s = ok(p, "state");
            if (s["flow"] == "PA_ShowWin") break;
            ok(p, "step");
        }
        saved = std::stoll(testsupport::SavedEntry(p, "Tamber_Credit"));
        p.killNow();
    }
    auto csv = Exported(dir);
    ASSERT_EQ(csv.size(), 2u);
    const auto& row = csv[1];
    EXPECT_EQ(row[2], "niuniu");
    EXPECT_EQ(row[3], "A");
    EXPECT_EQ(row[8], std::to_string(saved));
    EXPECT_EQ(std::stoll(row[7]), saved - 10000);
    // Five hands of five cards, each with its type.
    int hands = 0;
    for (size_t at = 0; (at = row[5].find(": ", at)) != std::string::npos; ++at) ++hands;
    EXPECT_EQ(hands, 5) << row[5];
    EXPECT_EQ(row[5].rfind("player: ", 0), 0u) << row[5];
    EXPECT_NE(row[5].find("(banker)"), std::string::npos) << row[5];
    EXPECT_EQ(std::count(row[5].begin(), row[5].end(), '['), 5) << row[5];
}

TEST(HistoryExport, EveryRoundReadsBackFieldForFieldFromTheStore) {
    fs::path dir = FreshDir("export");
    long long balance = 0;
    {
        DriverProcess p({"--headless", "--data-dir", dir.string()});
        ToFirstBet(p, "T1 91 21 31 41 T2 82 52 62 22");
        Act(p, "stand");
        for (auto [deck, act] :
             {std::pair{"T1 71 21 31 41 T2 92 52 62 22", "stand"}, std::pair{"A1 K1 21 31 41 92 72 52 62 22", ""}}) {
            FinishRound(p);
            ok(p, "click BTN_Play");
            ok(p, "until flow=Slt_Bet 10");
            ok(p, "deck " + std::string(deck));
            ok(p, "click BTN_BetOK");
            Act(p, act);
        }
        FinishRound(p);
        balance = Coins(p);
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
    auto csv = Exported(dir);
    std::vector<RoundRecord> stored;
    {
        plat::SqliteStore kv((dir / "cardroom.db").string());
        plat::RecordsStore records(kv, (dir / "records.db").string());
        stored = RoundHistory::Load(records);
    }
    ASSERT_EQ(stored.size(), 3u);
    ASSERT_EQ(csv.size(), stored.size() + 1);
    EXPECT_EQ(csv[0], RoundHistory::CsvHeader());
    for (size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(csv[i + 1], RoundHistory::CsvFields(stored[i]));
    }
    EXPECT_EQ(csv[1][6], "won");
    EXPECT_EQ(csv[2][6], "lost");
    EXPECT_EQ(csv[3][5], "player: A1 K1 [blackjack] | dealer: 92 72 52 [21]");
    // The second round's ad break pays its bonus after that round was booked.
    EXPECT_EQ(stored[1].balanceAfter, stored[0].balanceAfter - 100);
    EXPECT_EQ(stored[2].balanceAfter, balance);
    // The text summary of the same rounds.
    testsupport::RunResult r = testsupport::RunBinary({"--data-dir", dir.string(), "--stats"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("Blackjack, room A\n  rounds 3  won 2  lost 1  pushed 0\n  blackjacks 1"), std::string::npos)
        << r.out;
}

TEST(HistoryDamage, ADamagedRecordsStoreIsMovedAsideAndTheBalanceKept) {
    fs::path dir = FreshDir("damaged");
    long long balance = 0;
    {
        DriverProcess p({"--headless", "--data-dir", dir.string()});
        ToFirstBet(p, "T1 91 21 31 41 T2 82 52 62 22");
        Act(p, "stand");
        ok(p, "until flow=PA_WaitOver1 30");
        balance = Coins(p);
        ok(p, "quit");
        EXPECT_EQ(p.finish(), 0);
    }
    ASSERT_EQ(Exported(dir).size(), 2u);
    const std::string garbage(4096, '\x5a');
    {
        std::ofstream out(dir / "records.db", std::ios::binary | std::ios::trunc);
        out << garbage;
    }
    DriverProcess p({"--headless", "--data-dir", dir.string()});
    ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
    EXPECT_EQ(Coins(p), balance);
    EXPECT_EQ(testsupport::SavedEntry(p, "Tamber_Credit"), std::to_string(balance));
    // The damaged file is kept whole beside the new one.
    int aside = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("records.db.damaged", 0) == 0 && name.find("-journal") == std::string::npos) {
            ++aside;
            EXPECT_EQ(Slurp(e.path()), garbage);
        }
    }
    EXPECT_EQ(aside, 1);
    // The new history starts empty and records the next round.
    ok(p, "click MyBTN_PlayBJ21");
    ok(p, "until screen=Play2P_BlackJack 10");
    ok(p, "step");
    ok(p, "click BTN_Room[0]");
    ok(p, "until flow=Slt_Bet 10");
    ok(p, "deck T1 71 21 31 41 T2 92 52 62 22");
    ok(p, "click BTN_BetOK");
    Act(p, "stand");
    FinishRound(p);
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);
    auto csv = Exported(dir);
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[1][7], "-100");
    EXPECT_EQ(csv[1][8], std::to_string(balance - 100));
}

}  // namespace

namespace {

// Where --export-history may write: a new file, a file replaced whole (keeping its mode), a link
// whose file is replaced and which stays a link, a pipe written as it is, a file beside which a
// link was planted under the temporary file's old name (the file it points to is untouched); a
// folder that does not exist fails loudly and leaves nothing behind.
struct ExportTarget {
    const char* name;
    const char* kind;  // "new", "file", "private-file", "link", "planted-part", "fifo", "missing-folder"
    bool succeeds;
};

void PrintTo(const ExportTarget& t, std::ostream* os) { *os << t.name; }

class ExportTargets : public ::testing::TestWithParam<ExportTarget> {};

TEST_P(ExportTargets, AreWrittenWithoutReplacingWhatIsNotAFile) {
    const ExportTarget& t = GetParam();
    fs::path dir = FreshDir(std::string("target-") + t.name);
    fs::path data = dir / "data", target = dir / "out.csv", real = dir / "real.csv";
    const std::string header = "id,time,game,room,stake,hands,outcome,net,balance_after\r\n";
    std::string kind = t.kind;
    const fs::path victim = dir / "victim.txt";
    if (kind == "file") {
        std::ofstream(target) << "old contents that are longer than the header line alone, by far\n";
    } else if (kind == "private-file") {
        std::ofstream(target) << "old\n";
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    } else if (kind == "planted-part") {
        std::ofstream(victim) << "precious\n";
        fs::create_symlink(victim, target.string() + ".part");
    } else if (kind == "link") {
        std::ofstream(real) << "old\n";
        fs::create_symlink(real, target);
    } else if (kind == "fifo") {
        ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
    } else if (kind == "missing-folder") {
        target = dir / "no-such-folder" / "out.csv";
    }
    std::string fromFifo;
    pid_t reader = -1;
    int pipeFd[2] = {-1, -1};
    if (kind == "fifo") {
        // A reader in a child process, as a shell's pipe would have.
        ASSERT_EQ(pipe(pipeFd), 0);
        reader = fork();
        if (reader == 0) {
            std::ifstream in(target, std::ios::binary);
            std::string got((std::istreambuf_iterator<char>(in)), {});
            (void)!write(pipeFd[1], got.data(), got.size());
            _exit(0);
        }
        close(pipeFd[1]);
    }
    testsupport::RunResult r =
        testsupport::RunBinary({"--data-dir", data.string(), "--export-history", target.string()});
    if (reader > 0) {
        // A pipe replaced by a file would leave the reader waiting for a writer for good.
        if (!fs::is_fifo(target)) kill(reader, SIGKILL);
        char buf[4096];
        ssize_t n;
        while ((n = read(pipeFd[0], buf, sizeof buf)) > 0) fromFifo.append(buf, static_cast<size_t>(n));
        close(pipeFd[0]);
        waitpid(reader, nullptr, 0);
    }
    EXPECT_EQ(r.code, t.succeeds ? 0 : 1) << r.err;
    if (!t.succeeds) {
        EXPECT_NE(r.err.find("cardroom: --export-history: cannot write"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(target.string() + ".part"));
        return;
    }
    if (kind == "fifo") {
        EXPECT_EQ(fromFifo, header);
        EXPECT_TRUE(fs::is_fifo(target));
    } else if (kind == "link") {
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(Slurp(real), header);
    } else {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(Slurp(target), header);
    }
    if (kind == "private-file") {
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    if (kind == "planted-part") {
        EXPECT_EQ(Slurp(victim), "precious\n") << "the planted link was followed";
        EXPECT_TRUE(fs::is_symlink(target.string() + ".part"));
        return;
    }
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
}

INSTANTIATE_TEST_SUITE_P(Targets, ExportTargets,
                         ::testing::Values(ExportTarget{"NewFile", "new", true},
                                           ExportTarget{"ExistingFileReplacedWhole", "file", true},
                                           ExportTarget{"PrivateFileKeepsItsMode", "private-file", true},
                                           ExportTarget{"PlantedPartLinkNotFollowed", "planted-part", true},
                                           ExportTarget{"LinkKeptAndItsFileWritten", "link", true},
                                           ExportTarget{"PipeWrittenAsItIs", "fifo", true},
                                           ExportTarget{"MissingFolderFailsLoudly", "missing-folder", false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
