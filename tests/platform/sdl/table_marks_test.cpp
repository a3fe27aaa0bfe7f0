// Rigged Blackjack rounds played to their end, drawn in both languages, saved as PNGs in the
// build tree and checked in code: the win and lose marks and the result labels of either seat
// lie clear of every button the table shows, and so does a flying chip's amount on every frame of
// its flight, and the chip's picture keeps off every caption, though the chip lands on the Play
// button's edge; every shown button's caption
// draws inside the button, and the blackjack and five-card banners are the only text in their
// boxes. (The effects stand where the table's rules place them, for a moment only.) And the
// stake label of a split at a high stake keeps clear of the chip beside it, and the stake's chip
// on the felt of the first hand's points.

#include <gtest/gtest.h>

#include <functional>

#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

using plat::Element;
using plat::sdl::ScreenRect;
using sdltest::Overlap;

struct Round {
    const char* name;
    const char* deck;                  // the deck command's codes: seat 0's five, the dealer's five, then split cards
    std::vector<std::string> presses;  // the player's presses, one decision apart
};

// Covers a mark of each seat: the dealer's after its bust and after it wins, the player's after a
// bust, a blackjack, a five-card hand and both split hands.
const Round kRounds[] = {
    {"DealerBusts", "T1 81 21 31 41 T2 62 K2 43 44", {"BTN_StopCard"}},
    {"DealerWins", "T1 71 21 31 41 T2 92 K2 43 44", {"BTN_StopCard"}},
    {"PlayerBusts", "T1 61 K1 31 41 T2 72 K2 43 44", {"BTN_CallCard"}},
    {"Blackjack", "A1 K1 21 31 41 T2 72 K2 43 44", {}},
    {"FiveCards", "21 31 22 32 A1 T2 72 K2 43 44", {"BTN_CallCard", "BTN_CallCard", "BTN_CallCard"}},
    {"SplitHands", "81 82 21 31 41 T2 72 22 32 42 T3 A4 23 33 43", {"BTN_SpliteCard", "BTN_StopCard", "BTN_StopCard"}},
};

struct Case {
    Round round;
    const char* lang;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.round.name << " (" << c.lang << ")"; }

class TableMarks : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas)); }
    void TearDown() override { sdltest::CloseCanvas(fonts, canvas); }
    bool Press(const std::string& name) {
        Element* e = h.find(name);
        return e && e->shown() && e->button()->interactable && h.engine->press(*e);
    }
    // What the table keeps showing of a seat's result: the marks and the labels beside them.
    static bool IsResult(const Element& e) {
        for (const Element* a = &e; a; a = a->parent()) {
            const std::string& n = a->name();
            if (n.rfind("ActWinner", 0) == 0 || n.rfind("ActLoser", 0) == 0 || n.rfind("Txt_WinScore", 0) == 0)
                return true;
        }
        return false;
    }
    // Saves the frame and checks that no shown result lies over a shown button.
    void Check(const std::string& what) {
        Save(what);
        std::vector<Element*> buttons, results;
        plat::sdl::forEachShown(*h.engine, [&](Element& e) {
            if (e.button()) buttons.push_back(&e);
            const plat::Label* l = e.label();
            bool text = l && l->text.find_first_not_of(" \n") != std::string::npos;
            bool picture = e.image() && e.image()->rendererEnabled && e.image()->sprite;
            if ((text || picture) && IsResult(e)) results.push_back(&e);
        });
        ASSERT_FALSE(results.empty()) << what << ": the round's result is shown";
        // No points label, result, stake or mark over a card of either seat or either split hand.
        std::vector<Element*> cards;
        for (int q = 0; q < 15; ++q) {
            Element* c = h.find("PlayerPa[" + std::to_string(q) + "]");
            if (c && c->shown()) cards.push_back(c);
        }
        EXPECT_EQ(sdltest::TextOverPictures(*canvas, *h.engine, cards), "") << what;
        for (Element* r : results) {
            if (!r->image()) continue;
            for (Element* c : cards)
                EXPECT_FALSE(Overlap(plat::sdl::imageRect(*r), plat::sdl::imageRect(*c)))
                    << what << ": " << r->path() << " lies over " << c->path();
        }
        for (Element* r : results) {
            ScreenRect rr = r->label() ? plat::sdl::labelRect(*r) : plat::sdl::imageRect(*r);
            for (Element* b : buttons) {
                EXPECT_FALSE(Overlap(rr, plat::sdl::buttonRect(*b)))
                    << what << ": " << r->path() << " (" << rr.cx << ", " << rr.cy << ", " << rr.w << " x " << rr.h
                    << ") lies over the button " << b->path();
            }
        }
    }

    // The table opened (unless it is), room A chosen and the rigged deck dealt.
    void Open() {
        GsData::MyCoins = 10000;
        h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
        h.step();
    }
    void Deal(bool opened = false) {
        if (!opened) Open();
        ASSERT_TRUE(Press("BTN_Room[0]"));
        ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "Slt_Bet"; }, 30));
        h.engine->random().setDeckOverride(testsupport::CardNumbers(GetParam().round.deck));
        ASSERT_TRUE(Press("BTN_BetOK"));
    }
    void Save(const std::string& what) {
        canvas->draw(*h.engine);
        std::string file = std::string(CR_BUILD_DIR) + "/screenshots/marks-" + GetParam().round.name + "-" +
                           GetParam().lang + "-" + what + ".png";
        EXPECT_EQ(IMG_SavePNG(canvas->surface(), file.c_str()), 0) << file;
    }

    std::vector<uint32_t> Frame() { return sdltest::Frame(*canvas, *h.engine); }
    void CaptionsInside(const std::string& what) {
        Save(what + "-captions");
        sdltest::ExpectCaptionsInside(*canvas, *h.engine, what);
    }
    // A banner effect is the only text in its box: with every other text left out, nothing in the
    // box changes (the banner's words are its own label, kept).
    void OneBanner(Element& banner, const std::string& what) {
        Save(what);
        const std::vector<uint32_t> full = Frame();
        std::vector<std::pair<std::string*, std::string>> texts;
        plat::sdl::forEachShown(*h.engine, [&](Element& e) {
            if (&e == &banner) return;
            if (std::string* t = sdltest::DrawnText(e); t && !t->empty()) texts.emplace_back(t, *t);
        });
        for (auto& [t, kept] : texts) t->clear();
        const std::vector<uint32_t> untexted = Frame();
        banner.image()->rendererEnabled = false;
        const std::vector<uint32_t> bare = Frame();
        banner.image()->rendererEnabled = true;
        for (auto& [t, kept] : texts) *t = kept;
        const ScreenRect box = plat::sdl::imageRect(banner);
        int drawn = 0, second = 0, x = 0, y = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            sdltest::ScreenAt(i, x, y);
            if (!sdltest::Inside(x, y, box, 0)) continue;
            drawn += untexted[i] != bare[i] ? 1 : 0;
            second += full[i] != untexted[i] ? 1 : 0;
        }
        EXPECT_GT(drawn, static_cast<int>(box.w * box.h) / 4) << what << ": the banner is drawn";
        EXPECT_EQ(second, 0) << what << ": " << second << " pixels of another text lie in the banner's box";
    }

    testsupport::EngineHarness h{GetParam().lang, 7};
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
};

TEST_P(TableMarks, ResultsLieClearOfTheButtons) {
    ASSERT_NO_FATAL_FAILURE(Deal());
    for (const std::string& name : GetParam().round.presses) {
        ASSERT_TRUE(h.until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" && Press(name); }, 20)) << name;
        h.advance(0.8);
    }
    // The marks as they land, and as they stay until the next round.
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "PA_ShowWin"; }, 30));
    h.advance(0.5);
    Check("shown");
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "PA_WaitOver1"; }, 30));
    h.advance(0.5);
    Check("kept");
}

TEST_P(TableMarks, FlyingChipsLieClearOfTheButtons) {
    ASSERT_NO_FATAL_FAILURE(Deal());
    for (const std::string& name : GetParam().round.presses) {
        if (&name != &GetParam().round.presses.front()) h.advance(0.8);  // the card drawn lands first
        ASSERT_TRUE(h.until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" && Press(name); }, 20)) << name;
    }
    // Frame by frame until the round is over: each frame as it is drawn.
    int flying = 0, amountShown = 0;
    bool savedMidway = false;
    for (int frame = 0; frame < 60 * 30 && Play2P_BJ21::Play_PA != "PA_WaitOver1"; ++frame) {
        h.step();
        // A chip's picture may come near a button (a flight's end lies on Play), never over its
        // caption.
        const sdltest::OnCaptions chips =
            sdltest::PicturePixelsOnCaptions(*canvas, *h.engine, sdltest::FlyingChips(*h.engine));
        if (chips.pixels > 0) {
            Save("chip-over-caption");
            ADD_FAILURE() << "frame " << frame << ": " << chips.pixels
                          << " pixels of a flying chip lie on the caption of " << chips.over;
            return;
        }
        if (const std::string over = sdltest::AmountOverText(*h.engine); !over.empty()) {
            Save("amount-over-text");
            ADD_FAILURE() << "frame " << frame << ": " << over;
            return;
        }
        std::vector<Element*> buttons, amounts;
        plat::sdl::forEachShown(*h.engine, [&](Element& e) {
            if (e.button()) buttons.push_back(&e);
            if (e.name().rfind("Txt_FlyChips", 0) == 0 && e.label() && !e.text().empty()) amounts.push_back(&e);
        });
        bool anyFlying = false;
        for (int k = 0; k < 2; ++k) {
            Element* chip = h.find("Fly_Chips[" + std::to_string(k) + "]");
            anyFlying = anyFlying || (chip && chip->shown());
        }
        // Frames with chips in the air, and those where an amount reads (chips flying together,
        // as a split's two payouts do, show one amount between them).
        flying += anyFlying ? 1 : 0;
        amountShown += amounts.empty() ? 0 : 1;
        if (!amounts.empty() && !savedMidway) {
            Save("flying");
            savedMidway = true;
        }
        for (Element* a : amounts) {
            ScreenRect ar = plat::sdl::labelRect(*a);
            for (Element* b : buttons) {
                ScreenRect br = plat::sdl::buttonRect(*b);
                if (!Overlap(ar, br)) continue;
                ADD_FAILURE() << "frame " << frame << ": " << a->path() << " \"" << a->text() << "\" (" << ar.cx << ", "
                              << ar.cy << ") lies over the button " << b->path() << " (" << br.cx << ", " << br.cy
                              << ")";
                Save("amount-over-button");
                return;
            }
        }
    }
    ASSERT_EQ(Play2P_BJ21::Play_PA, "PA_WaitOver1");
    EXPECT_GT(flying, 0) << "no chip flew";
    // Hidden where it would cover a button or a text, the amount still reads for a good part of
    // the flight (the chip slows down as it nears its landing place, so the last half is spent
    // there, by the seat's labels and the Play button).
    EXPECT_GE(amountShown * 4, flying) << "the amount is hidden for most of the flight: shown " << amountShown << " of "
                                       << flying << " frames";
}

TEST_P(TableMarks, CaptionsInsideTheirButtonsAndOneBanner) {
    Open();
    ASSERT_NO_FATAL_FAILURE(CaptionsInside("rooms"));
    ASSERT_NO_FATAL_FAILURE(Deal(true));
    ASSERT_TRUE(
        h.until([] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" || Play2P_BJ21::Play_PA == "PA_ShowWin"; }, 20));
    if (Play2P_BJ21::Play_PA == "PA_Do_CallCard") {
        ASSERT_NO_FATAL_FAILURE(CaptionsInside("turn"));
    }
    for (const std::string& name : GetParam().round.presses) {
        if (&name != &GetParam().round.presses.front()) h.advance(0.8);
        ASSERT_TRUE(h.until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" && Press(name); }, 20)) << name;
    }
    // Each banner the round shows, checked on its first frame and half a second in.
    std::set<std::string> checked;
    for (int frame = 0; frame < 60 * 30 && Play2P_BJ21::Play_PA != "PA_WaitOver1"; ++frame) {
        h.step();
        for (const char* kind : {"Act_BJ21", "Act_Dragon"}) {
            for (Element* fx : h.engine->findByPathSuffix(kind)) {
                if (!fx->shown() || !fx->image()) continue;
                for (const char* when : {"first", "later"}) {
                    const std::string what = std::string(kind) + "-" + when;
                    if (checked.count(what) || (when[0] == 'l' && !checked.count(std::string(kind) + "-first")))
                        continue;
                    if (when[0] == 'l' && frame < 30) continue;
                    checked.insert(what);
                    ASSERT_NO_FATAL_FAILURE(OneBanner(*fx, what));
                }
            }
        }
    }
    ASSERT_EQ(Play2P_BJ21::Play_PA, "PA_WaitOver1");
    const std::string name = GetParam().round.name;
    if (name == "Blackjack") {
        EXPECT_TRUE(checked.count("Act_BJ21-first")) << "the blackjack banner was shown";
    }
    if (name == "FiveCards") {
        EXPECT_TRUE(checked.count("Act_Dragon-first")) << "the five-card banner was shown";
    }
    h.advance(0.5);
    ASSERT_NO_FATAL_FAILURE(CaptionsInside("over"));
}

// Presses a button the way a player can: shown and interactable.
bool PressShown(testsupport::EngineHarness& h, const char* name) {
    Element* e = h.find(name);
    return e && e->shown() && e->button()->interactable && h.engine->press(*e);
}

// The Blackjack table at room B with a balance that opens every stake, at its stake screen.
void OpenRoomB(testsupport::EngineHarness& h) {
    GsData::MyCoins = 100000;
    h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    h.step();
    ASSERT_TRUE(PressShown(h, "BTN_Room[1]"));
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "Slt_Bet"; }, 30));
}

// A split at the room's highest multiplier: the widest stake label the room shows.
TEST(StakeLabel, ASplitsTwoStakesKeepClearOfTheChip) {
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas(fonts, CR_GENERATED_DIR);
    ASSERT_TRUE(canvas.ok());
    testsupport::EngineHarness h{"en", 7};
    ASSERT_NO_FATAL_FAILURE(OpenRoomB(h));
    auto press = [&](const char* name) { return PressShown(h, name); };
    ASSERT_TRUE(press("BTN_Bet[3]"));
    h.engine->random().setDeckOverride(testsupport::CardNumbers("81 82 21 31 41 T2 72 22 32 42 T3 A4 23 33 43"));
    ASSERT_TRUE(press("BTN_BetOK"));
    ASSERT_TRUE(h.until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" && press("BTN_SpliteCard"); }, 20));
    h.advance(0.5);
    Element* label = h.find("Txt_Bet[0]");
    Element* chip = h.find("Img_Bet[0]");
    ASSERT_TRUE(label && chip && chip->shown());
    ASSERT_EQ(label->text(), "B:5000+5000");
    canvas.draw(*h.engine);
    SDL_Surface* s = canvas.surface();
    EXPECT_EQ(IMG_SavePNG(s, (std::string(CR_BUILD_DIR) + "/screenshots/stake-split.png").c_str()), 0);
    // The text's ink, looked for from the chip's right edge on: it starts a little way off.
    ScreenRect c = plat::sdl::imageRect(*chip);
    ScreenRect b = plat::sdl::labelRect(*label);
    const int chipRight = static_cast<int>(c.cx + c.w / 2);
    const plat::Color felt = sdltest::PixelAt(s, chipRight + 2, static_cast<int>(b.cy + b.h / 2) + 6);
    sdltest::Ink ink = sdltest::InkIn(s, chipRight + 1, static_cast<int>(b.cy - b.h / 2),
                                      static_cast<int>(b.cx + b.w / 2) + 40, static_cast<int>(b.cy + b.h / 2), felt);
    ASSERT_TRUE(ink.any());
    EXPECT_GE(ink.minX, chipRight + 4) << "the stake label runs into the chip at x " << chipRight;
    // The stake's chip on the felt lies clear of the first hand's points label.
    Element* stake = h.find("StakeOnFelt");
    ASSERT_TRUE(stake && stake->shown());
    EXPECT_FALSE(Overlap(plat::sdl::imageRect(*stake), plat::sdl::labelRect(*h.find("Txt_CType[0]"))));
}

// A split whose hands end with different stakes and results (the pair of fives: the first hand
// draws a six and doubles to 21 and wins 200, the second stands on 14 and loses 100 to the
// dealer's 17): each hand shows its own stake by its cards while it is played, and its own mark
// beside its cards when the round is settled; no stake or mark lies over a card.
TEST(SplitHands, EachHandShowsItsStakeAndItsMarkBesideItsCards) {
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas(fonts, CR_GENERATED_DIR);
    ASSERT_TRUE(canvas.ok());
    testsupport::EngineHarness h{"en", 7};
    GsData::MyCoins = 10000;
    h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    h.step();
    auto press = [&](const char* name) { return PressShown(h, name); };
    ASSERT_TRUE(press("BTN_Room[0]"));
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "Slt_Bet"; }, 30));
    h.engine->random().setDeckOverride(testsupport::CardNumbers("51 52 21 31 41 T2 72 22 32 42 61 T3 93 33 43"));
    ASSERT_TRUE(press("BTN_BetOK"));
    auto decision = [&](const char* name) {
        return h.until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" && press(name); }, 20);
    };
    ASSERT_TRUE(decision("BTN_SpliteCard"));
    h.advance(0.8);
    ASSERT_TRUE(decision("BTN_Double"));
    h.advance(0.8);
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }, 20));
    auto save = [&](const std::string& what) {
        canvas.draw(*h.engine);
        const std::string file = std::string(CR_BUILD_DIR) + "/screenshots/split-" + what + ".png";
        EXPECT_EQ(IMG_SavePNG(canvas.surface(), file.c_str()), 0) << file;
    };
    // The shown card pictures of each hand (seat 0's places hold the first hand, seat 2's the
    // second) and the dealer's.
    auto cards = [&](int seat) {
        std::vector<ScreenRect> out;
        for (int k = 0; k < 5; ++k) {
            Element* c = h.find("PlayerPa[" + std::to_string(5 * seat + k) + "]");
            if (c && c->shown()) out.push_back(plat::sdl::imageRect(*c));
        }
        return out;
    };
    // What x the hand's cards span.
    auto span = [](const std::vector<ScreenRect>& hand) {
        float lo = 1e9f, hi = -1e9f;
        for (const ScreenRect& r : hand) lo = std::min(lo, r.cx - r.w / 2), hi = std::max(hi, r.cx + r.w / 2);
        return std::pair{lo, hi};
    };
    // Of the two hands, the one whose cards lie nearer across: a thing beside a hand belongs to it.
    auto nearest = [&](const ScreenRect& r) {
        auto [lo0, hi0] = span(cards(0));
        auto [lo2, hi2] = span(cards(2));
        auto gap = [&](float lo, float hi) { return std::max({0.0f, lo - r.cx, r.cx - hi}); };
        return gap(lo0, hi0) <= gap(lo2, hi2) ? 0 : 2;
    };
    auto clearOfEveryCard = [&](Element* e, const std::string& what) {
        const ScreenRect r = plat::sdl::imageRect(*e);
        for (int seat : {0, 1, 2}) {
            for (const ScreenRect& c : cards(seat)) {
                EXPECT_FALSE(Overlap(r, c))
                    << what << ": " << e->path() << " (" << r.cx << ", " << r.cy << ") lies over a card of seat "
                    << seat << " at (" << c.cx << ", " << c.cy << ")";
            }
        }
    };
    save("stakes");
    ASSERT_EQ(cards(0).size(), 3u) << "the first hand doubled";
    ASSERT_EQ(cards(2).size(), 2u) << "the second hand's turn";
    // Each hand's stake: a chip with the amount that hand has at stake.
    struct Stake {
        const char* chip;
        const char* amount;
        int hand;
        const char* text;
    };
    for (const Stake& s :
         {Stake{"StakeOnFelt", "Txt_StakeOnFelt", 0, "200"}, Stake{"SplitStake", "Txt_SplitStake", 2, "100"}}) {
        Element* chip = h.find(s.chip);
        Element* amount = h.find(s.amount);
        ASSERT_TRUE(chip && amount) << s.chip;
        ASSERT_TRUE(chip->shown()) << s.chip << ": the hand's stake is not shown";
        EXPECT_EQ(amount->text(), s.text) << s.chip;
        EXPECT_EQ(nearest(plat::sdl::imageRect(*chip)), s.hand) << s.chip << " lies by the other hand";
        clearOfEveryCard(chip, "playing");
        EXPECT_FALSE(Overlap(plat::sdl::labelRect(*amount), plat::sdl::imageRect(*chip))) << s.amount;
        for (int seat : {0, 2}) {
            for (const ScreenRect& c : cards(seat)) EXPECT_FALSE(Overlap(plat::sdl::labelRect(*amount), c)) << s.amount;
        }
    }
    EXPECT_FALSE(Overlap(plat::sdl::imageRect(*h.find("StakeOnFelt")), plat::sdl::imageRect(*h.find("SplitStake"))));
    ASSERT_TRUE(decision("BTN_StopCard"));
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "PA_WaitOver1"; }, 30));
    h.advance(0.5);
    save("marks");
    // Each hand's mark beside its own cards, clear of every card.
    struct Mark {
        const char* name;
        int hand;
    };
    for (const Mark& m : {Mark{"ActWinner[0]", 0}, Mark{"ActLoser[2]", 2}}) {
        Element* mark = h.find(m.name);
        ASSERT_TRUE(mark && mark->shown()) << m.name;
        EXPECT_EQ(nearest(plat::sdl::imageRect(*mark)), m.hand) << m.name << " lies by the other hand";
        clearOfEveryCard(mark, "settled");
    }
    EXPECT_FALSE(h.find("ActLoser[0]")->shown());
    EXPECT_FALSE(h.find("ActWinner[2]")->shown());
    EXPECT_EQ(h.find("Txt_WinScore[0]")->text(), "+200");
    EXPECT_EQ(h.find("Txt_WinScore[2]")->text(), "-100");
}

// The coach's line sits between the hand's points and the stake chip by Play: its letters touch
// neither (the figures are widest in English, where "Stand" and "Double" are long).
TEST(CoachLine, LiesClearOfTheStakeChipAndThePoints) {
    plat::sdl::FontLibrary fonts;
    plat::sdl::SoftwareCanvas canvas(fonts, CR_GENERATED_DIR);
    ASSERT_TRUE(canvas.ok());
    for (const char* lang : {"en", "zh-TW"}) {
        testsupport::EngineHarness h{lang, 7};
        ASSERT_NO_FATAL_FAILURE(OpenRoomB(h));
        auto press = [&](const char* name) { return PressShown(h, name); };
        // A hard 11: hit, stand and double all have figures.
        h.engine->random().setDeckOverride(testsupport::CardNumbers("61 51 22 32 42 T1 73 93 A3 31"));
        ASSERT_TRUE(press("BTN_BetOK"));
        ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }, 20));
        h.advance(0.5);
        ASSERT_TRUE(press("BTN_Coach"));
        h.step();
        Element* line = h.find("Txt_Coach");
        ASSERT_TRUE(line && line->shown()) << lang;
        canvas.draw(*h.engine);
        SDL_Surface* with = SDL_DuplicateSurface(canvas.surface());
        ASSERT_NE(with, nullptr);
        std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> keep(with, SDL_FreeSurface);
        line->setActive(false);
        canvas.draw(*h.engine);
        EXPECT_EQ(IMG_SavePNG(with, (std::string(CR_BUILD_DIR) + "/screenshots/coach-" + lang + ".png").c_str()), 0);
        // The line's letters: what changes when it goes.
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 640; ++x) {
                if (sdltest::Distance(sdltest::PixelAt(with, x, y), sdltest::PixelAt(canvas.surface(), x, y)) <= 40)
                    continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        ASSERT_GE(maxX, 0) << lang << ": the coach's line draws nothing";
        const ScreenRect letters{(minX + maxX) / 2.0f, (minY + maxY) / 2.0f, static_cast<float>(maxX - minX + 1),
                                 static_cast<float>(maxY - minY + 1)};
        // Every picture and text shown with it (the stake chips and their amounts, the points), but
        // the felt it is printed on.
        int others = 0;
        std::function<void(Element&)> visit = [&](Element& e) {
            if (!e.shown() && &e != line) return;
            if (&e != line && e.name() != "Img_Felt") {
                ScreenRect r{};
                if (e.image()) r = plat::sdl::imageRect(e);
                if (e.label() && !e.text().empty()) r = plat::sdl::labelRect(e);
                if (r.w > 0) {
                    ++others;
                    EXPECT_FALSE(Overlap(letters, r)) << lang << ": the coach's line runs onto " << e.path();
                }
            }
            for (const auto& c : e.children()) visit(*c);
        };
        line->setActive(true);
        for (Element* root : h.engine->roots()) visit(*root);
        EXPECT_GT(others, 10);
    }
}

std::vector<Case> Cases() {
    std::vector<Case> out;
    for (const char* lang : {"zh-TW", "en"}) {
        for (const Round& r : kRounds) out.push_back({r, lang});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Rounds, TableMarks, ::testing::ValuesIn(Cases()), [](const ::testing::TestParamInfo<Case>& i) {
    return std::string(i.param.round.name) + (i.param.lang[0] == 'z' ? "Chinese" : "English");
});

}  // namespace
