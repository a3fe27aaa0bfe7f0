// A long headless run: rounds of Blackjack with random legal actions and random ad behaviours.
// Every round's change of the balance is checked against the settlement rules (worked out from
// the cards dealt), the stored balance against the one in memory, no flow state may last longer
// than 70 s of game time, and the peak resident memory may grow by less than 2 MB from round
// 1,000 to the end. Prints its figures; exits 1 on any failure.
//
// With --data-dir the stores are files there, as in the window (the folder is emptied first);
// without it they live in memory, as headless runs without a data folder keep them.
//
//   cardroom_soak [--rounds N] [--seed S] [--fps F] [--data-dir DIR]   (--help: the options)
//
// With the stores in memory the records grow with every round played, so such a run misses the
// memory limit by the size of its record, and says so.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "cards/BJ21_Rules.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/RecordsStore.h"
#include "platform/adsim/AdSettings.h"
#include "platform/adsim/PrimaryAdSim.h"
#include "platform/adsim/VideoAdSim.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/MyTools.h"
#include "blackjack/Play2P_BJ21.h"
#include "SoakOptions.h"

namespace {

long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

BJ21_Rules::Final FinalFromCards(const BJ21RESULT& r) {
    BJ21_Rules::Hand h;
    for (int i = 0; i <= r.card_inx && i < 5; ++i) h = h.With(r.card[static_cast<size_t>(i)].cValue);
    return BJ21_Rules::FinalOf(h);
}

class Soak {
public:
    Soak(uint64_t seed, int fps, const std::string& dataDir) : host_(options(seed, fps, dataDir)), rng_(seed) {}

    int run(long rounds) {
        auto wallStart = std::chrono::steady_clock::now();
        host_.boot();
        plat::Engine& e = host_.engine();
        if (!host_.until([&] { return press("MyBTN_PlayBJ21"); }, 60) ||
            !host_.until([&] { return table() != nullptr; }, 10)) {
            std::printf("soak: the table never opened\n");
            return 1;
        }
        std::string lastFlow;
        float flowSince = e.time();
        while (done_ < rounds && failures_ < 20) {
            host_.runFrame();
            const std::string& flow = Play2P_BJ21::Play_PA;
            if (flow != lastFlow) {
                onFlow(lastFlow, flow);
                lastFlow = flow;
                flowSince = e.time();
            } else if (videoUntil_ > e.time()) {
                // The player is holding back for a video: that wait is the player's, not the game's.
                flowSince = e.time();
            } else if (e.time() - flowSince > longestState_) {
                longestState_ = e.time() - flowSince;
                longestName_ = flow;
            }
            if (e.time() - flowSince > 70.0f) {
                plat::Element* scr = e.currentScreen();
                fail("the flow state " + flow + " lasted longer than 70 s on " + (scr ? scr->name() : "no screen") +
                     (usable("Btn_OK") ? ", OK usable" : "") + (usable("Btn_GO") ? ", GO usable" : "") +
                     (usable("Btn_NO") ? ", NO usable" : "") + ", message: " + tipText());
                flowSince = e.time();
            }
            act();
            if (e.time() > nextAdChange_) {
                // The networks change their behaviour now and then, whatever the table does.
                randomAds();
                nextAdChange_ = e.time() + 300;
            }
            if (e.time() > nextGiveUp_) {
                // As the window lets a person leave an ad that never ends after a minute.
                abandoned_ += host_.videoAds().abandonShownAd() + host_.primaryAds().abandonShownAd();
                nextGiveUp_ = e.time() + 61;
            }
            if (e.time() - lastRoundAt_ > 1800) {
                // Broke, with videos offered that never pay (the networks' shows fail, skip or
                // hang): the player waits for them. Counted, and the run goes on.
                ++stalls_;
                lastRoundAt_ = e.time();
            }
            if (done_ == 1000 && rssAt1000_ < 0) rssAt1000_ = PeakRssKb();
            if (done_ > 0 && done_ % 10000 == 0 && done_ != lastSample_) {
                lastSample_ = done_;
                samples_ += " " + std::to_string(PeakRssKb());
            }
        }
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        long rssEnd = PeakRssKb();
        std::printf(
            "soak: %ld rounds (%ld won, %ld lost, %ld pushed; %ld doubled), %ld ad settings, %ld free-chip "
            "credits at once, %ld breaks, %ld trips to the lobby, %ld ads left after a minute\n",
            done_, wins_, losses_, pushes_, doubles_, adChanges_, freeChips_, breaks_, visits_, abandoned_);
        std::printf(
            "soak: %.0f s of game time in %.1f s; longest flow state %.1f s (%s; waits of the player for a video not "
            "counted)\n",
            e.time(), wall, longestState_, longestName_.c_str());
        std::printf("soak: peak RSS %ld kB at round 1000, %ld kB at the end: growth %ld kB (limit %ld)\n", rssAt1000_,
                    rssEnd, rssEnd - rssAt1000_, soak::kGrowthLimitKb);
        std::printf("soak: peak RSS every 10,000 rounds (kB):%s; primary loads kept %zu\n", samples_.c_str(),
                    host_.primaryAds().loads().size());
        std::printf("soak: %ld spells of 30 minutes without a round (broke, waiting for videos that did not pay)\n",
                    stalls_);
        const soak::Verdict verdict = soak::Judge(failures_, done_, rounds, rssAt1000_, rssEnd);
        for (const std::string& why : verdict.reasons) std::printf("soak: FAILED: %s\n", why.c_str());
        std::printf("soak: balance %lld; %ld failures\n", static_cast<long long>(GsData::MyCoins), verdict.failures);
        return verdict.failures == 0 ? 0 : 1;
    }

private:
    static app::HostOptions options(uint64_t seed, int fps, const std::string& dataDir) {
        app::HostOptions o;
        o.dataDir = dataDir;
        o.seed = seed;
        o.fps = fps;
        o.keepLog = true;  // as under the driver, whose log is read only now and then
        return o;
    }

    Play2P_BJ21* table() {
        plat::Element* s = host_.engine().currentScreen();
        return s ? s->behaviour<Play2P_BJ21>() : nullptr;
    }
    plat::Element* find(const std::string& name) { return host_.engine().findOne(name); }
    bool usable(const std::string& name) {
        plat::Element* b = find(name);
        return b && b->shown() && b->button() && b->button()->interactable;
    }
    bool press(const std::string& name) {
        plat::Element* b = find(name);
        return b && host_.engine().press(*b);
    }
    const std::string& pick(const std::vector<std::string>& v) {
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng_)];
    }
    bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(rng_) < p; }
    void fail(const std::string& what) {
        ++failures_;
        std::printf("soak: round %ld: %s\n", done_ + 1, what.c_str());
    }
    std::string tipText() {
        plat::Element* t = find("Tx_Note");
        if (!t || !t->shown() || !t->label()) return "none";
        return t->label()->text;
    }
    int64_t stored() { return MyTools::TryGetLong(host_.store(), MyTools::kBalanceKey).value_or(INT64_MIN); }

    void onFlow(const std::string& from, const std::string& to) {
        (void)from;
        Play2P_BJ21* t = table();
        if (!t) return;
        if (to == BJ21_Flow::PA_WaitOver && inRound_) checkRound(*t);
        if (to == BJ21_Flow::PA_Ads_cnt02) {
            ++breaks_;
            if (GsData::MyCoins != ChipBook::SaturatingAdd(atWaitOver_, 3000)) fail("the break's bonus was not 3000");
        }
    }

    // The round's change of the balance, worked out from the cards, against what was booked.
    void checkRound(Play2P_BJ21& t) {
        inRound_ = false;
        ++done_;
        int dealer = t.IsDe[1] ? 1 : 0;
        if (dealer != 1) {
            fail("the player holds the dealer seat");
            return;
        }
        auto s = BJ21_Rules::SettleRound(FinalFromCards(t.GameResult[0]), FinalFromCards(t.GameResult[1]),
                                         t.User_Bet[0], true);
        if (s.outcome == BJ21_Rules::Outcome::Win) ++wins_;
        if (s.outcome == BJ21_Rules::Outcome::Lose) ++losses_;
        if (s.outcome == BJ21_Rules::Outcome::Push) ++pushes_;
        if (t.GameResult[0].IsDouble) ++doubles_;
        int64_t expected = ChipBook::SaturatingAdd(beforeBet_, s.net);
        int64_t now = GsData::MyCoins;
        // Free chips granted at once when the balance fell below the base bet without a video.
        if (now == ChipBook::SaturatingAdd(expected, 5000) && expected < t.GameBet) {
            ++freeChips_;
            expected = now;
        }
        if (now != expected) {
            fail("balance " + std::to_string(now) + ", the rules say " + std::to_string(expected) + " (from " +
                 std::to_string(beforeBet_) + ", stake " + std::to_string(t.User_Bet[0]) + ")");
        }
        if (stored() != now) fail("the stored balance differs from the balance");
        if (ChipBook::PendingTotal(host_.engine().records()) != 0) fail("a pending credit is left after the round");
        atWaitOver_ = now;
        lastRoundAt_ = host_.engine().time();
    }

    void randomAds() {
        static const char* kBehaviours[] = {"fill", "fill", "fill", "nofill", "skip", "fail", "hang"};
        std::string text;
        for (const std::string& format : plat::AdSettings::formats()) {
            if (!text.empty()) text += ",";
            text += format + "=" + kBehaviours[std::uniform_int_distribution<>(0, 6)(rng_)];
        }
        std::string error;
        if (!host_.adSettings().apply(text, error)) fail("ad settings refused: " + error);
        ++adChanges_;
    }

    // One random legal step of the player, at most one press a frame.
    void act() {
        plat::Engine& e = host_.engine();
        // Back and forth between the lobby and a new table now and then: the way out with its
        // round-over panel and ad, and a new table in a room the balance allows.
        if (leaving_ && usable("Btn_GO")) {
            press("Btn_GO");
            leaving_ = false;
            nextPressed_ = false;
            return;
        }
        // Once: the panel stays up until the lobby opens, and every press of Next starts the
        // way out (with its 2.5 s wait) again.
        if (!nextPressed_ && usable("Fun_Btn_Next")) {
            nextPressed_ = press("Fun_Btn_Next");
            return;
        }
        if (usable("MyBTN_PlayBJ21") && !usable("Btn_OK")) {
            press("MyBTN_PlayBJ21");
            return;
        }
        // A message: its buttons, after a moment.
        for (const char* b : {"Btn_GO", "Btn_NO", "Btn_OK"}) {
            if (!usable(b)) continue;
            if (!chance(0.2)) return;
            std::string pick = b;
            if (usable("Btn_GO") && usable("Btn_NO")) pick = chance(0.7) ? "Btn_GO" : "Btn_NO";
            if (pick == "Btn_GO") videoUntil_ = e.time() + 65;
            press(pick);
            return;
        }
        // A video asked for may still pay; no stake or round starts before it has.
        if (videoUntil_ > e.time()) {
            if (GsData::MyCoins != lastCoins_) videoUntil_ = 0;
            lastCoins_ = GsData::MyCoins;
            return;
        }
        lastCoins_ = GsData::MyCoins;
        const std::string& flow = Play2P_BJ21::Play_PA;
        if (usable("BTN_Room[0]")) {
            std::vector<std::string> rooms;
            for (int i = 0; i < 4; ++i) {
                std::string n = "BTN_Room[" + std::to_string(i) + "]";
                if (usable(n)) rooms.push_back(n);
            }
            // The dearest room it may enter, mostly, so the balance swings and free chips come due.
            if (!rooms.empty()) press(chance(0.6) ? rooms.back() : pick(rooms));
        } else if (flow == BJ21_Flow::Slt_Bet) {
            std::vector<std::string> bets;
            for (int i = 0; i < 4; ++i) {
                std::string n = "BTN_Bet[" + std::to_string(i) + "]";
                if (usable(n)) bets.push_back(n);
            }
            if (!bets.empty() && chance(0.5)) press(chance(0.5) ? bets.back() : pick(bets));
            if (usable("BTN_BetOK")) {
                beforeBet_ = GsData::MyCoins;
                // The stake is taken at once; the round runs from here.
                if (press("BTN_BetOK") && Play2P_BJ21::Play_PA == BJ21_Flow::PA_IniCard) inRound_ = true;
            }
        } else if (flow == BJ21_Flow::PA_Do_CallCard && Play2P_BJ21::NowPlay == 0) {
            std::vector<std::string> acts;
            for (const char* n : {"BTN_CallCard", "BTN_StopCard", "BTN_Double"}) {
                if (usable(n)) acts.push_back(n);
            }
            if (!acts.empty() && chance(0.3)) press(pick(acts));
        } else if (flow == BJ21_Flow::PA_WaitOver1) {
            if (done_ - lastLeave_ >= 250 && usable("BTN_GameExit")) {
                lastLeave_ = done_;
                leaving_ = press("BTN_GameExit");
                ++visits_;
            } else if (usable("BTN_Play")) {
                press("BTN_Play");
            }
        }
    }

    app::GameHost host_;
    std::mt19937_64 rng_;
    long done_ = 0, failures_ = 0, wins_ = 0, losses_ = 0, pushes_ = 0, doubles_ = 0;
    long adChanges_ = 0, freeChips_ = 0, breaks_ = 0;
    long rssAt1000_ = -1, lastSample_ = 0;
    std::string samples_;  // peak RSS every 10,000 rounds
    bool inRound_ = false, leaving_ = false, nextPressed_ = false;
    long lastLeave_ = 0, visits_ = 0;
    int64_t beforeBet_ = 0, atWaitOver_ = 0, lastCoins_ = 0;
    float nextAdChange_ = 300, nextGiveUp_ = 61, lastRoundAt_ = 0;
    long abandoned_ = 0, stalls_ = 0;
    float videoUntil_ = 0, longestState_ = 0;
    std::string longestName_;
};

}  // namespace

int main(int argc, char** argv) {
    soak::Options o;
    const app::ParseResult parsed = soak::Parse(argc, argv, o);
    if (!parsed.run) {
        std::fputs(parsed.output.c_str(), stdout);
        if (!parsed.error.empty()) std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return parsed.exitCode;
    }
    if (!o.dataDir.empty()) {
        std::filesystem::remove_all(o.dataDir);
        std::printf("soak: stores in %s\n", o.dataDir.c_str());
    } else {
        std::printf("soak: stores in memory\n");
    }
    Soak soak(o.seed, o.fps, o.dataDir);
    return soak.run(o.rounds);
}
