// A seeded run of the built game over many starts on one data folder: both tables played by
// random presses, left at whatever state they are in, free chips, breaks and rewarded videos
// under changing ad behaviours, and runs killed with SIGKILL at random moments. However it went,
// the record adds up: the ledger's entries (the rounds' nets and every credit) equal the change
// of the stored balance, and nothing stays journalled or drafted once the game has started again.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "state/RoundHistory.h"
#include "support/DriverProcess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DriverProcess;

// Every button a round, the lobby or a dialog may offer; a press of one not shown does nothing.
const std::vector<std::string> kButtons = {
    "MyBTN_PlayBJ21", "MyBTN_PlayNiuNiu", "MyBTN_AdsCoins", "BTN_Room[0]", "BTN_Room[1]",  "BTN_Bet[0]",
    "BTN_Bet[1]",     "BTN_Bet[2]",       "BTN_Bet[3]",     "BTN_BetOK",   "BTN_CallCard", "BTN_StopCard",
    "BTN_Double",     "BTN_SpliteCard",   "BTN_Play",       "BTN_Grab[0]", "BTN_Grab[1]",  "BTN_Grab[2]",
    "BTN_Turn",       "BTN_Hint",         "BTN_Niu",        "BTN_NoNiu",   "Btn_OK",       "Btn_GO",
    "Btn_NO",         "Fun_Btn_Next",     "BTN_GameExit"};
const std::vector<std::string> kAds = {"all=fill", "all=nofill", "video.rewarded=skip,primary.rewarded=fail",
                                       "video.rewarded=hang", "all=fill,video.interstitial=hang"};

struct Tally {
    int64_t ledger = 0, credits = 0, nets = 0, pending = -1, drafts = -1, offEntries = -1;
    std::map<std::string, int64_t> kinds;     // ledger entries by kind
    std::map<std::string, int64_t> outcomes;  // rounds by game and outcome
};

Tally Read(const fs::path& dir, int64_t& balance) {
    plat::SqliteStore kv((dir / "cardroom.db").string());
    plat::RecordsStore records(kv, (dir / "records.db").string());
    balance = std::stoll(kv.getString("Tamber_Credit"));
    Tally t;
    records.query("SELECT kind, amount FROM ledger", {}, [&](const plat::SqlRow& r) {
        t.ledger += r.getInt(1);
        ++t.kinds[r.getText(0)];
        if (r.getText(0) != "round") t.credits += r.getInt(1);
    });
    for (const RoundRecord& r : RoundHistory::Load(records)) {
        t.nets += r.net;
        ++t.outcomes[r.game + " " + r.outcome];
    }
    t.pending = records.queryInt("SELECT COUNT(*) FROM pending_credits").value_or(-1);
    t.drafts = records.queryInt("SELECT COUNT(*) FROM round_drafts").value_or(-1);
    t.offEntries = records
                       .queryInt(
                           "SELECT COUNT(*) FROM rounds AS o WHERE (SELECT COUNT(*) FROM ledger AS l WHERE "
                           "l.round_id = o.id AND l.amount = o.net) <> 1")
                       .value_or(-1);
    return t;
}

TEST(LedgerE2E, ASeededRunWithLeavesFreeChipsRewardsAndKillsAddsUpToTheBalance) {
    const fs::path dir = testsupport::FreshDir("ledger-run");
    // A balance a few rounds can spend, so the tables offer free chips with and without a video.
    constexpr int64_t kStartBalance = 300;
    {
        plat::SqliteStore kv((dir / "cardroom.db").string());
        kv.setString("Tamber_Credit", std::to_string(kStartBalance));
        ASSERT_TRUE(kv.save());
    }
    std::mt19937_64 rng(20);
    auto pick = [&](size_t n) { return static_cast<size_t>(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
    int kills = 0, leaves = 0;
    std::set<std::string> leftIn;
    for (int run = 0; run < 24; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // The first run has no videos at all: the few chips it starts with run out into free
        // chips granted without a video.
        DriverProcess p({"--headless", "--data-dir", dir.string(), "--seed", std::to_string(100 + run), "--ads",
                         run == 0 ? std::string("all=nofill") : kAds[pick(kAds.size())]});
        ASSERT_TRUE(p.send("until screen=GameMenu 60")["ok"]) << p.stderrText();
        if (run == 0) {
            // The 300 chips are staked and lost (17 against 20), and with no video anywhere the
            // table grants free chips at once.
            for (const char* c :
                 {"click MyBTN_PlayBJ21", "until screen=Play2P_BlackJack", "click BTN_Room[0]", "until flow=Slt_Bet",
                  "click BTN_Bet[1]", "deck T1 71 21 31 41 T2 K2 51 61 81", "click BTN_BetOK",
                  "until flow=PA_Do_CallCard", "click BTN_StopCard", "until flow=PA_WaitOver1"}) {
                ASSERT_TRUE(p.send(c)["ok"]) << c;
            }
        }
        const int actions = 60 + static_cast<int>(pick(200));
        for (int a = 0; a < actions; ++a) {
            if (run > 0 && pick(40) == 0) p.send("ads " + kAds[pick(kAds.size())]);
            const std::string& button = kButtons[pick(kButtons.size())];
            if (button == "BTN_GameExit") {
                // Leaving: the question, then its GO, whatever the table is doing.
                const std::string flow = p.send("state")["flow"];
                if (p.send("click BTN_GameExit")["ok"] && p.send("click Btn_GO")["ok"]) {
                    ++leaves;
                    leftIn.insert(flow);
                }
            } else {
                p.send("click " + button);
            }
            p.send("step " + std::to_string(1 + pick(90)));
        }
        if (pick(2) == 0) {
            p.killNow();
            ++kills;
        } else {
            p.send("quit");
            EXPECT_EQ(p.finish(), 0);
        }
    }
    // One more start books and records what the last run left, then the folder is read.
    {
        DriverProcess p({"--headless", "--data-dir", dir.string()});
        ASSERT_TRUE(p.send("until screen=GameMenu 60")["ok"]);
        p.send("quit");
        EXPECT_EQ(p.finish(), 0);
    }
    int64_t balance = 0;
    const Tally t = Read(dir, balance);
    EXPECT_EQ(t.ledger, balance - kStartBalance);
    EXPECT_EQ(t.nets + t.credits, balance - kStartBalance);
    EXPECT_EQ(t.pending, 0);
    EXPECT_EQ(t.drafts, 0);
    EXPECT_EQ(t.offEntries, 0);
    // The run did what it is for.
    std::string seen;
    for (const auto& [k, n] : t.kinds) seen += k + " " + std::to_string(n) + ", ";
    for (const auto& [k, n] : t.outcomes) seen += k + " " + std::to_string(n) + ", ";
    seen += std::to_string(kills) + " kills, " + std::to_string(leaves) + " leaves in " +
            std::to_string(leftIn.size()) + " states";
    EXPECT_GT(kills, 0) << seen;
    EXPECT_GT(leaves, 0) << seen;
    EXPECT_GT(t.kinds.count("ad-reward"), 0u) << seen;
    EXPECT_GT(t.kinds.count("free-chips"), 0u) << seen;
    EXPECT_GT(t.kinds.count("bonus"), 0u) << seen;
    EXPECT_GT(t.outcomes.count("blackjack left") + t.outcomes.count("niuniu left"), 0u) << seen;
    EXPECT_GT(t.kinds.count("round"), 0u) << seen;
    EXPECT_GT(t.outcomes.count("blackjack lost") + t.outcomes.count("blackjack won"), 0u) << seen;
    EXPECT_GT(t.outcomes.count("niuniu lost") + t.outcomes.count("niuniu won"), 0u) << seen;
    std::printf("ledger run: %s\n", seen.c_str());
}

}  // namespace
