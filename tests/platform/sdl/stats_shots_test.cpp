// The statistics screen as the player sees it: a data folder with a few hundred recorded rounds,
// the built game under the driver with the window's drawing (offscreen, software renderer), the
// summary with the balance plot and a page of rounds shot in both languages and checked in code.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "frontend/GameStats.h"
#include "platform/KeyValueStore.h"
#include "platform/RecordsStore.h"
#include "state/RoundHistory.h"
#include "support/DriverProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;
using sdltest::Contrast;
using sdltest::PixelAt;
using sdltest::Shot;
using testsupport::ok;

namespace {

// A label's box is centred on its position and its text may stand at either end of it: the
// strongest contrast along the box's middle line.
int TextContrast(SDL_Surface* s, int x, int y) {
    int best = 0;
    for (int dx = -150; dx <= 150; dx += 6) best = std::max(best, Contrast(s, std::clamp(x + dx, 0, 639), y, 8));
    return best;
}

// Rounds of both games in every room: a balance that climbs, falls and climbs again.
void WriteRounds(const fs::path& dir, int n) {
    plat::SqliteStore kv((dir / "cardroom.db").string());
    plat::RecordsStore records(kv, (dir / "records.db").string());
    int64_t balance = 10000;
    static const char* rooms = "ABCD";
    for (int i = 0; i < n; ++i) {
        RoundRecord r;
        r.time = 1798000000 + 60 * i;
        bool niu = i % 5 == 4;
        r.game = niu ? RoundHistory::kNiuNiu : RoundHistory::kBlackjack;
        r.room = std::string(1, rooms[(i / 3) % 4]);
        r.stake = 100 * (1 + i % 3);
        int64_t swing = (i < n / 3 || i > 2 * n / 3) ? 1 : -1;
        r.net = (i % 4 == 3) ? 0 : ((i % 3 == 0) ? -swing : swing) * r.stake * (i % 7 == 0 ? 3 : 1);
        if (niu) {
            r.hands = {{"player", "T1 J1 Q1 K1 T2", i % 2 ? "niu-niu" : "niu-7"},
                       {"seat 2", "A1 22 33 44 54", "niu-5"},
                       {"seat 3", "63 74 84 91 T2", "no-niu"},
                       {"seat 4", "21 32 43 54 64", "niu-1"},
                       {"seat 4 (banker)", "A2 A3 A4 K2 Q3", "niu-3"}};
        } else if (i % 11 == 0) {
            r.hands = {{"player", "A1 K1", RoundHistory::kHandBlackjack}, {"dealer", "92 72 T3", "bust"}};
        } else if (i % 13 == 0) {
            r.hands = {{"player", "21 31 22 41 51", RoundHistory::kHandFiveCard}, {"dealer", "T2 82", "18"}};
        } else {
            r.hands = {{"player", "T1 91", "19"}, {"dealer", "T2 82", "18"}};
        }
        r.outcome = RoundHistory::OutcomeOf(r.net);
        balance += r.net;
        r.balanceAfter = balance;
        ASSERT_TRUE(records.commit(RoundHistory::Writer(records, r)));
    }
    kv.setString("Tamber_Credit", std::to_string(balance));
    ASSERT_TRUE(kv.save());
}

struct Language {
    const char* name;
    const char* tag;
    const char* title;
    const char* allRooms;
    const char* plotTitle;
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

class StatsShots : public ::testing::TestWithParam<Language> {};

TEST_P(StatsShots, SummaryWithThePlotAndAPageOfRounds) {
    const Language& lang = GetParam();
    fs::path dir = fs::path(CR_BUILD_DIR) / "e2e-data" / (std::string("stats-shots-") + lang.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteRounds(dir, 320);
    fs::path shots = fs::path(CR_BUILD_DIR) / "screenshots";
    fs::create_directories(shots);
    std::string summaryFile = (shots / (std::string("stats-") + lang.name + ".png")).string();
    std::string roundsFile = (shots / (std::string("stats-rounds-") + lang.name + ".png")).string();

    testsupport::DriverProcess p(CR_BINARY, {"--driver", "--data-dir", dir.string(), "--lang", lang.tag},
                                 {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(p.send("until screen=GameMenu 30")["ok"]);
    ok(p, "click MyBTN_Stats");
    ok(p, "step 2");
    EXPECT_EQ(ok(p, "state")["screen"], "GameStats");
    EXPECT_EQ(ok(p, "get Txt_Title")["text"], lang.title);
    EXPECT_EQ(ok(p, "get Game[0]/Row_All/Txt_Cell[0]")["text"], lang.allRooms);
    EXPECT_EQ(ok(p, "get Game[0]/Row_All/Txt_Cell[1]")["text"], "256");
    EXPECT_EQ(ok(p, "get Game[1]/Row_All/Txt_Cell[1]")["text"], "64");
    EXPECT_EQ(ok(p, "get Txt_PlotTitle")["text"], lang.plotTitle);
    json summary = ok(p, "dump");
    ok(p, "shot " + summaryFile);
    ok(p, "click Btn_StatsNext");
    ok(p, "step 2");
    json rounds = ok(p, "dump");
    ok(p, "shot " + roundsFile);
    ok(p, "click BTN_StatsBack");
    ok(p, "step 2");
    EXPECT_EQ(ok(p, "state")["screen"], "GameMenu");
    ok(p, "quit");
    EXPECT_EQ(p.finish(), 0);

    Shot sum(summaryFile);
    ASSERT_NE(sum.s, nullptr) << IMG_GetError();
    // Every text of the summary can be read where it stands.
    int texts = 0, bars = 0;
    for (const json& e : summary["elements"]) {
        std::string text = e.value("text", "");
        std::string path = e["path"];
        if (path.find("/Bar[") != std::string::npos) ++bars;
        if (text.find_first_not_of(" \n") == std::string::npos) continue;
        int x = static_cast<int>(e["x"].get<double>()), y = static_cast<int>(e["y"].get<double>());
        ++texts;
        EXPECT_GT(TextContrast(sum.s, x, y), 60) << path << " \"" << text << "\" is not seen";
    }
    EXPECT_GT(texts, 40);
    EXPECT_EQ(bars, 320);
    // The plot: green bars for won rounds and red ones for lost, rising to the top of its frame
    // (just under its title) where the balance peaks, with the frame's dark ground above the
    // lower bars; from its title down to its scale's line under it.
    int titleY = 0, rangeY = 0;
    for (const json& e : summary["elements"]) {
        if (std::string(e["path"]).ends_with("/Txt_PlotTitle")) titleY = static_cast<int>(e["y"].get<double>());
        if (std::string(e["path"]).ends_with("/Txt_PlotRange")) rangeY = static_cast<int>(e["y"].get<double>());
    }
    ASSERT_GT(titleY - rangeY, 150) << "the plot is not shown, or not as tall as the page leaves room for";
    int green = 0, red = 0, topRow = -1;
    for (int y = rangeY + 12; y < titleY - 12; ++y) {
        for (int x = 40; x < 600; ++x) {
            plat::Color c = PixelAt(sum.s, x, y);
            bool g = c.g > 170 && c.r < 130 && c.b<140, r = c.r> 190 && c.g < 120 && c.b < 110;
            green += g;
            red += r;
            if (g || r) topRow = std::max(topRow, y);
        }
    }
    EXPECT_GT(green, 2000);
    EXPECT_GT(red, 2000);
    EXPECT_GT(topRow, titleY - 24);

    Shot page(roundsFile);
    ASSERT_NE(page.s, nullptr) << IMG_GetError();
    // A page of rounds with every hand's cards: light faces, each with its rank and suit in the
    // top-left corner that an overlapping card leaves in sight.
    int cards = 0;
    for (const json& e : rounds["elements"]) {
        std::string path = e["path"];
        int x = static_cast<int>(e["x"].get<double>()), y = static_cast<int>(e["y"].get<double>());
        if (e["sprite"].is_string() && std::string(e["sprite"]).find("52") != std::string::npos) {
            ++cards;
            int light = 0, marks = 0, total = 0;
            for (int dy = 8; dy <= 26; dy += 2) {
                for (int dx = -18; dx <= -8; dx += 2) {
                    plat::Color c = PixelAt(page.s, x + dx, y + dy);
                    ++total;
                    light += c.r > 200 && c.g > 200 && c.b > 190;
                    marks += sdltest::Luma(c) < 110 || (c.r > 150 && c.g < 100 && c.b < 100);
                }
            }
            EXPECT_GT(light * 3, total) << path << ": a card is light";
            EXPECT_GT(marks, 0) << path << ": a card's corner shows its rank and suit";
        } else if (e.value("text", "").find_first_not_of(" \n") != std::string::npos) {
            EXPECT_GT(TextContrast(page.s, x, y), 60) << path << " is not seen";
        }
    }
    EXPECT_GT(cards, 30);
    int rows = 0;
    for (const json& e : rounds["elements"]) rows += std::string(e["path"]).ends_with("/Txt_Round");
    EXPECT_EQ(rows, GameStats::kRoundsPerPage);
}

INSTANTIATE_TEST_SUITE_P(Languages, StatsShots,
                         ::testing::Values(Language{"English", "en", "Statistics", "All",
                                                    "Balance over the last 320 rounds"},
                                           Language{"Chinese", "zh-TW", "遊戲統計", "全部", "最近 320 局的籌碼餘額"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
