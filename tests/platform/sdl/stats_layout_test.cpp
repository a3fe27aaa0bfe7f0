// The statistics screen laid out for a player who has played every game in every room: on every
// page of the tallies and of the last rounds each text is drawn inside its own box, over no
// other text, card or the plot's frame; the plot follows the tallies with no empty band above
// it; the cards of the rounds are large enough to read, the overlapped ones leaving their
// corner in sight; and every NiuNiu seat of a round is named with its hand. Both languages,
// each page saved in the build's screenshots.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "frontend/GameStats.h"
#include "state/GsData.h"
#include "state/RoundHistory.h"

namespace {

using plat::Element;
using plat::sdl::ScreenRect;

// Rounds of the three games in every room, oldest first: Blackjack with a split, NiuNiu with
// every hand type and every seat banking in turn, Baccarat with every total.
std::vector<RoundRecord> EveryGameInEveryRoom() {
    std::vector<RoundRecord> rounds;
    int64_t balance = 250000;
    const char* const rooms = "ABCD";
    for (int i = 0; i < 120; ++i) {
        RoundRecord r;
        r.id = i + 1;
        r.time = 1798000000 + 60 * i;
        r.room = std::string(1, rooms[i % 4]);
        r.stake = 1000 * (1 + i % 3);
        r.net = (i % 3 == 0 ? -1 : 1) * r.stake * (1 + i % 5);
        switch (i % 3) {
            case 0:
                r.game = RoundHistory::kBlackjack;
                r.hands = {{"player", "81 82 A3", "20"},
                           {"player 2", "83 T4 21 32 43", "five-card"},
                           {"dealer", "K1 72 53", "bust"}};
                break;
            case 1: {
                r.game = RoundHistory::kNiuNiu;
                const int banker = (i / 3) % 5;
                for (int p = 0; p < 5; ++p) {
                    RoundHand h;
                    h.seat = p == 0 ? "player" : "seat " + std::to_string(p);
                    if (p == banker) h.seat += " (banker)";
                    h.cards = "T1 J2 Q3 K4 " + RoundHistory::CardCode(1 + (i + p) % 13);
                    h.kind = RoundHistory::NiuKind((i / 3 + p) % 12);
                    r.hands.push_back(h);
                }
                break;
            }
            default: {
                r.game = RoundHistory::kBaccarat;
                const int total = (i / 3) % 10;
                r.hands = {{"player", "T1 K2 " + RoundHistory::CardCode(total == 0 ? 13 : total),
                            (i / 3) % 11 == 9 ? "natural-9" : "points-" + std::to_string(total)},
                           {"banker", "41 52", "points-9"},
                           {"bets", "player 1000 banker 0 tie 0", ""}};
                break;
            }
        }
        r.outcome = RoundHistory::OutcomeOf(r.net);
        balance += r.net;
        r.balanceAfter = balance;
        rounds.push_back(r);
    }
    return rounds;
}

struct Language {
    const char* name;
    const char* tag;
    int mode;
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

class StatsLayout : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas));
        h = std::make_unique<testsupport::EngineHarness>(GetParam().tag);
        GsData::LanguageMode = GetParam().mode;
    }
    void TearDown() override {
        h.reset();
        sdltest::CloseCanvas(fonts, canvas);
    }

    // The faults of the page as shown, described; empty when there is none.
    std::vector<std::string> Faults(const std::string& page) {
        std::vector<std::string> faults;
        std::vector<Element*> texts, cards;
        Element* frame = nullptr;
        plat::sdl::forEachShown(*h->engine, [&](Element& e) {
            if (e.label() && e.text().find_first_not_of(" \n") != std::string::npos) texts.push_back(&e);
            if (e.image() && e.image()->sprite && e.path().find("/Card[") != std::string::npos) cards.push_back(&e);
            if (e.name() == "Frame" && e.panel()) frame = &e;
        });
        // The ink of the texts: what the frame loses when every text is left out.
        const std::vector<uint32_t> full = sdltest::Frame(*canvas, *h->engine);
        std::vector<std::string> kept;
        for (Element* t : texts) {
            kept.push_back(t->text());
            t->label()->text.clear();
        }
        const std::vector<uint32_t> bare = sdltest::Frame(*canvas, *h->engine);
        for (size_t i = 0; i < texts.size(); ++i) texts[i]->label()->text = kept[i];
        std::vector<ScreenRect> boxes;
        for (Element* t : texts) boxes.push_back(plat::sdl::labelRect(*t));
        int outside = 0, between = 0, onCards = 0, onFrame = 0;
        std::string firstOutside, firstBetween, firstOnCard;
        int x = 0, y = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            if (full[i] == bare[i]) continue;
            sdltest::ScreenAt(i, x, y);
            std::vector<size_t> in;
            for (size_t b = 0; b < boxes.size(); ++b) {
                if (sdltest::Inside(x, y, boxes[b], 0)) in.push_back(b);
            }
            if (in.empty()) {
                ++outside;
                if (firstOutside.empty()) firstOutside = std::to_string(x) + "," + std::to_string(y);
            }
            if (in.size() > 1) {
                ++between;
                if (firstBetween.empty()) firstBetween = "\"" + kept[in[0]] + "\" and \"" + kept[in[1]] + "\"";
            }
            for (Element* c : cards) {
                if (sdltest::Inside(x, y, plat::sdl::imageRect(*c), 0)) {
                    ++onCards;
                    if (firstOnCard.empty()) firstOnCard = c->path();
                }
            }
            if (frame && sdltest::Inside(x, y, plat::sdl::panelRect(*frame), 0)) ++onFrame;
        }
        auto fault = [&](int n, const std::string& what) {
            if (n > 0) faults.push_back(page + ": " + std::to_string(n) + " pixels of text " + what);
        };
        fault(outside, "outside every text's box (first at " + firstOutside + ")");
        fault(between, "where two texts' boxes meet (" + firstBetween + ")");
        fault(onCards, "over a card (" + firstOnCard + ")");
        fault(onFrame, "over the plot");
        // Nothing reaches down to the buttons.
        Element* back = h->find("BTN_StatsBack");
        const ScreenRect b = plat::sdl::buttonRect(*back);
        const float buttonsTop = b.cy + b.h / 2;
        for (Element* t : texts) {
            const ScreenRect r = plat::sdl::labelRect(*t);
            if (r.cy - r.h / 2 < buttonsTop) faults.push_back(page + ": " + t->path() + " reaches the buttons");
        }
        for (Element* c : cards) {
            const ScreenRect r = plat::sdl::imageRect(*c);
            if (r.cy - r.h / 2 < buttonsTop) faults.push_back(page + ": " + c->path() + " reaches the buttons");
            if (r.w < 40) faults.push_back(page + ": " + c->path() + " is " + std::to_string(r.w) + " wide");
        }
        // An overlapped card leaves its corner (rank and suit) in sight.
        for (size_t k = 1; k < cards.size(); ++k) {
            if (cards[k]->parent() != cards[k - 1]->parent()) continue;
            const float shown = cards[k]->position().x - cards[k - 1]->position().x;
            if (shown < 15) faults.push_back(page + ": " + cards[k - 1]->path() + " shows " + std::to_string(shown));
        }
        // The plot follows the tallies: no band of more than a line's height above its title.
        if (Element* title = h->find("Txt_PlotTitle"); title && title->shown()) {
            const float titleTop = plat::sdl::labelRect(*title).cy + plat::sdl::labelRect(*title).h / 2;
            float lowest = 1e9f;
            for (Element* t : texts) {
                if (t == title || t->isWithin(*title->parent())) continue;
                const ScreenRect r = plat::sdl::labelRect(*t);
                lowest = std::min(lowest, r.cy - r.h / 2);
            }
            if (lowest < 1e9f && lowest - titleTop > 30)
                faults.push_back(page + ": an empty band of " + std::to_string(lowest - titleTop) + " above the plot");
        }
        return faults;
    }

    void Shot(int page) {
        canvas->draw(*h->engine);
        const std::string file = std::string(CR_BUILD_DIR) + "/screenshots/stats-layout-" + std::to_string(page) + "-" +
                                 GetParam().name + ".png";
        EXPECT_EQ(IMG_SavePNG(canvas->surface(), file.c_str()), 0) << IMG_GetError();
    }

    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
    std::unique_ptr<testsupport::EngineHarness> h;
};

TEST_P(StatsLayout, EveryPageKeepsItsTextsInTheirBoxesAndItsCardsReadable) {
    h->engine->instantiate("Prefabs/Lobby/GameMenu");
    h->step();
    ASSERT_TRUE(h->engine->press(*h->find("MyBTN_Stats")));
    h->step(2);
    Element* screen = h->find("GameStats");
    ASSERT_NE(screen, nullptr);
    GameStats* stats = screen->behaviour<GameStats>();
    ASSERT_NE(stats, nullptr);
    const std::vector<RoundRecord> rounds = EveryGameInEveryRoom();
    stats->SetRounds(rounds);
    h->step(2);
    std::vector<std::string> faults;
    int niuRows = 0;
    // Every page of tallies and the first pages of rounds, which hold each game's rows.
    for (int page = 0; page < stats->Pages() && page < 6; ++page) {
        SCOPED_TRACE(page);
        if (page > 0) {
            ASSERT_TRUE(h->engine->press(*h->find("Btn_StatsNext")));
            h->step(2);
        }
        ASSERT_EQ(stats->Page(), page);
        Shot(page);
        for (const std::string& f : Faults("page " + std::to_string(page))) faults.push_back(f);
        // A NiuNiu round's five hands, each under its seat's name and over its hand type.
        for (int i = 0; i < GameStats::kRoundsPerPage; ++i) {
            Element* row = h->find("Round[" + std::to_string(i) + "]/Back");
            if (!row || !row->shown()) continue;
            const RoundRecord& r =
                rounds[rounds.size() - 1 -
                       static_cast<size_t>(page - stats->SummaryPages()) * GameStats::kRoundsPerPage -
                       static_cast<size_t>(i)];
            if (r.game != RoundHistory::kNiuNiu) continue;
            ++niuRows;
            for (int s = 0; s < 5; ++s) {
                const std::string hand = "Round[" + std::to_string(i) + "]/Hand[" + std::to_string(s) + "]";
                Element* seat = h->find(hand + "/Txt_Seat");
                Element* kind = h->find(hand + "/Txt_Kind");
                if (!seat || !kind) {
                    ADD_FAILURE() << hand << " is not named with its hand";
                    continue;
                }
                EXPECT_FALSE(seat->text().empty()) << hand;
                EXPECT_FALSE(kind->text().empty()) << hand;
            }
        }
    }
    EXPECT_GT(niuRows, 0) << "no NiuNiu round was seen";
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// A new player's few Blackjack rounds: the plot comes right under the one game's tallies, as tall
// as the page leaves room for.
TEST_P(StatsLayout, TheFirstRoundsPlotFollowsTheirTallies) {
    h->engine->instantiate("Prefabs/Lobby/GameMenu");
    h->step();
    ASSERT_TRUE(h->engine->press(*h->find("MyBTN_Stats")));
    h->step(2);
    GameStats* stats = h->find("GameStats")->behaviour<GameStats>();
    ASSERT_NE(stats, nullptr);
    std::vector<RoundRecord> rounds;
    for (RoundRecord& r : EveryGameInEveryRoom()) {
        if (r.game == RoundHistory::kBlackjack && r.room == "A") rounds.push_back(r);
    }
    int64_t balance = 100000;
    for (RoundRecord& r : rounds) r.balanceAfter = balance += r.net;
    stats->SetRounds(rounds);
    h->step(2);
    Shot(100);
    const std::vector<std::string> faults = Faults("summary");
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    Element* frame = h->find("Plot/Frame");
    ASSERT_TRUE(frame && frame->shown());
    EXPECT_GT(plat::sdl::panelRect(*frame).h, 250) << "the plot leaves the room under it empty";
}

INSTANTIATE_TEST_SUITE_P(Languages, StatsLayout,
                         ::testing::Values(Language{"English", "en", 1}, Language{"Chinese", "zh-TW", 0}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
