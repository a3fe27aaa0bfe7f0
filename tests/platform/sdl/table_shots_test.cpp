// The lobby and the Blackjack table drawn by the software renderer in a few states of a round,
// saved as PNGs in the build tree and checked in code: not blank, every shown text readable
// where it is, every shown card face showing card art, every shown caption inside its button
// (the NiuNiu table, the lobby and the settings panel, in both languages).

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "SdlTestSupport.h"
#include "platform/Template.h"
#include "state/GsData.h"
#include "niuniu/Play2P_Niuniu.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

using plat::Color;
using plat::Element;
using sdltest::Contrast;
using sdltest::Distance;
using sdltest::Luma;
using sdltest::PixelAt;

class TableShots : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas)); }
    void TearDown() override { sdltest::CloseCanvas(fonts, canvas); }

    bool Press(const std::string& name) {
        Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    bool UntilFlow(const std::string& state, double seconds = 30) {
        return h.until([&] { return Play2P_BJ21::Play_PA == state; }, seconds);
    }

    // Draws, saves and checks the frame; returns the number of card faces seen.
    int Shoot(const std::string& name) {
        canvas->draw(*h.engine);
        SDL_Surface* s = canvas->surface();
        std::string file = std::string(CR_BUILD_DIR) + "/screenshots/" + name + ".png";
        EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0) << file;
        std::set<uint32_t> colours;
        for (int y = 0; y < 960; y += 7) {
            for (int x = 0; x < 640; x += 7) {
                Color c = PixelAt(s, x, y);
                colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
            }
        }
        EXPECT_GT(colours.size(), 60u) << name << " is nearly blank";
        int cards = 0;
        // Elements in drawing order, and the covers (panels and pictures) among them, so what a
        // dialog hides is not expected to show.
        std::vector<Element*> order;
        plat::sdl::forEachShown(*h.engine, [&](Element& e) { order.push_back(&e); });
        auto covered = [&](size_t i) {
            plat::Vec3 p = order[i]->position();
            for (size_t j = i + 1; j < order.size(); ++j) {
                Element* c = order[j];
                bool inside = false;
                for (Element* a = c->parent(); a; a = a->parent()) inside = inside || a == order[i];
                if (inside) continue;
                if (c->panel() && c->panel()->color.a > 0 && plat::sdl::panelRect(*c).contains(p.x, p.y)) return true;
                if (c->image() && !c->image()->world && c->image()->rendererEnabled &&
                    plat::sdl::imageRect(*c).contains(p.x, p.y))
                    return true;
            }
            return false;
        };
        for (size_t i = 0; i < order.size(); ++i) {
            Element& e = *order[i];
            plat::Vec3 p = e.position();
            int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            if (x < 0 || x >= 640 || y < 0 || y >= 960 || covered(i)) continue;
            if (const plat::Label* l = e.label()) {
                // The words printed on the felt are faint by design, as the felt's own print.
                if (l->text.find_first_not_of(" \n") != std::string::npos && l->color.a > 0 && !l->printed) {
                    EXPECT_GT(Contrast(s, x, y, 14), 60) << name << ": the text of " << e.path() << " is not seen";
                }
            }
            if (const plat::Image* im = e.image()) {
                if (im->sprite && im->rendererEnabled && im->sprite->set == "Cards/Faces") {
                    ++cards;
                    ExpectCardArt(s, e, name);
                }
            }
        }
        return cards;
    }

    // A card face is mostly white with dark or red marks on it, and differs from the felt.
    void ExpectCardArt(SDL_Surface* s, Element& e, const std::string& name) {
        plat::sdl::ScreenRect r = plat::sdl::imageRect(e);
        int white = 0, marks = 0, total = 0;
        for (float fy = -0.4f; fy <= 0.4f; fy += 0.05f) {
            for (float fx = -0.4f; fx <= 0.4f; fx += 0.05f) {
                Color c = PixelAt(s, static_cast<int>(r.cx + fx * r.w), static_cast<int>(r.cy + fy * r.h));
                ++total;
                if (c.r > 225 && c.g > 225 && c.b > 215) ++white;
                if (Luma(c) < 90 || (c.r > 150 && c.g < 90 && c.b < 90)) ++marks;
            }
        }
        EXPECT_GT(white * 3, total) << name << " " << e.path() << " at " << r.cx << ", " << r.cy
                                    << ": a card face is light";
        EXPECT_GT(marks, 4) << name << " " << e.path() << ": a card face shows its rank and suit";
    }

    testsupport::EngineHarness h{"zh-TW", 7};
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
};

TEST_F(TableShots, LobbyAndARoundInChinese) {
    GsData::LanguageMode = 0;
    GsData::MyCoins = 10000;
    h.engine->instantiate("Prefabs/Lobby/GameMenu");
    h.advance(1);
    Shoot("lobby");

    for (Element* r : h.engine->roots()) h.engine->destroy(r);
    h.step();
    h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    h.step();
    Shoot("table-rooms");
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    Shoot("table-stake");
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    ASSERT_TRUE(Press("BTN_BetOK"));
    ASSERT_TRUE(h.until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }, 20));
    h.advance(0.3);
    EXPECT_GE(Shoot("table-mid-round"), 3) << "the player's two cards and the dealer's open card";
    ASSERT_TRUE(Press("BTN_CallCard"));
    h.advance(1.0);
    EXPECT_GE(Shoot("table-after-hit"), 4);
    ASSERT_TRUE(Press("BTN_GameExit"));
    h.step();
    Shoot("table-tip-zh");
}

TEST_F(TableShots, MessageTipInEnglish) {
    GsData::LanguageMode = 1;
    GsData::MyCoins = 10000;
    h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    h.step();
    ASSERT_TRUE(Press("BTN_GameExit"));
    h.step();
    Shoot("table-tip-en");
}

// A NiuNiu round from the deal to the result on a rigged deal (the player's 7 3 10 K 5 make
// niu 5; seat 1's four face cards grab the bank), in each language; its chips keep off every
// caption as they fly.
class NiuNiuShots : public TableShots, public ::testing::WithParamInterface<int> {
protected:
    bool UntilNiu(const std::string& state, double seconds = 30) {
        return h.until([&] { return Play2P_Niuniu::Play_PA == state; }, seconds);
    }
};

TEST_P(NiuNiuShots, ARoundFromTheDealToTheResult) {
    GsData::LanguageMode = GetParam();
    h.engine->setEnglishTexts(GetParam() != 0);
    GsData::MyCoins = 10000;
    const std::string lang = GetParam() == 0 ? "zh" : "en";
    h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu");
    h.step();
    const std::vector<int> deal =
        testsupport::CardNumbers("73 32 T4 K1 52 J1 Q2 K3 J4 24 A2 63 84 22 91 92 43 A3 T2 71 53 61 64 A4 33");
    h.engine->random().setDeckOverride(deal);
    ASSERT_TRUE(Press("BTN_Room[0]"));
    h.advance(1.3);
    EXPECT_GE(Shoot("niuniu-deal-" + lang), 1) << "the player's first cards as they land";
    ASSERT_TRUE(UntilNiu(Niu_Flow::PA_Grab));
    h.advance(1.3);
    EXPECT_EQ(Shoot("niuniu-grab-" + lang), 4);
    sdltest::ExpectCaptionsInside(*canvas, *h.engine, "grab");
    ASSERT_TRUE(Press("BTN_Grab[0]"));
    ASSERT_TRUE(UntilNiu(Niu_Flow::PA_Bet, 10));
    EXPECT_EQ(Shoot("niuniu-bets-" + lang), 4);
    sdltest::ExpectCaptionsInside(*canvas, *h.engine, "bets");
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    ASSERT_TRUE(UntilNiu(Niu_Flow::PA_TurnCard));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(Press("BTN_Card[0]"));
    ASSERT_TRUE(Press("BTN_Card[1]"));
    h.step();
    EXPECT_EQ(Shoot("niuniu-reveal-" + lang), 5);
    ASSERT_TRUE(Press("BTN_Card[2]"));
    ASSERT_TRUE(Press("BTN_Niu"));
    h.advance(0.8);
    EXPECT_GE(Shoot("niuniu-show-" + lang), 7) << "the player's hand and the first seats turned over";
    // Frame by frame to the result: the chips that settle the round keep off every caption.
    int flying = 0;
    for (int frame = 0; frame < 60 * 30 && Play2P_Niuniu::Play_PA != Niu_Flow::PA_WaitOver1; ++frame) {
        h.step();
        const std::vector<Element*> chips = sdltest::FlyingChips(*h.engine);
        flying += static_cast<int>(chips.size());
        const sdltest::OnCaptions on = sdltest::PicturePixelsOnCaptions(*canvas, *h.engine, chips);
        if (on.pixels > 0) {
            Shoot("niuniu-chip-over-caption-" + lang);
            FAIL() << "frame " << frame << ": " << on.pixels << " pixels of a flying chip lie on the caption of "
                   << on.over;
        }
        // The losers' chips meet at the banker: no amount is drawn over another text or chip.
        if (const std::string over = sdltest::AmountOverText(*h.engine); !over.empty()) {
            Shoot("niuniu-amount-over-text-" + lang);
            FAIL() << "frame " << frame << ": " << over;
        }
    }
    ASSERT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_WaitOver1);
    EXPECT_GT(flying, 0) << "no chip flew";
    h.step();
    EXPECT_EQ(Shoot("niuniu-result-" + lang), 25);
    sdltest::ExpectCaptionsInside(*canvas, *h.engine, "result");
    // Every hand shown at its seat, a niu's three cards raised: no seat's cards lie over another's
    // or over the pile, and no name, bid, stake, hand type or result over a card.
    std::vector<Element*> cards;
    for (int q = 0; q < 25; ++q) cards.push_back(h.find("PlayerPa[" + std::to_string(q) + "]"));
    Element* pile = h.find("MainCard_25");  // the pile's top card once the 25 are dealt
    ASSERT_TRUE(pile && pile->shown());
    for (int q = 0; q < 25; ++q) {
        const plat::sdl::ScreenRect r = plat::sdl::imageRect(*cards[static_cast<size_t>(q)]);
        for (int o = 0; o < 25; ++o) {
            if (o / 5 != q / 5) {
                EXPECT_FALSE(sdltest::Overlap(r, plat::sdl::imageRect(*cards[static_cast<size_t>(o)])))
                    << "card " << q << " lies over card " << o;
            }
        }
        EXPECT_FALSE(sdltest::Overlap(r, plat::sdl::imageRect(*pile))) << "card " << q << " lies over the pile";
    }
    EXPECT_EQ(sdltest::TextOverPictures(*canvas, *h.engine, cards), "");
    // The same with the best installed deck's cards, for a look.
    const std::string cache =
        (std::filesystem::temp_directory_path() / ("cardroom-shots-" + std::to_string(getpid()))).string();
    if (sdltest::UseInstalledDeck(*canvas, h.engine->resources(), cache)) Shoot("niuniu-result-deck-" + lang);
    std::filesystem::remove_all(cache);
    // Each seat's result is drawn inside its box, on one line: a second line would lie over the
    // hand's name above it.
    const std::vector<uint32_t> full = sdltest::Frame(*canvas, *h.engine);
    for (int p = 0; p < 5; ++p) {
        Element* score = h.find("Txt_WinScore[" + std::to_string(p) + "]");
        const std::string kept = score->label()->text;
        score->label()->text.clear();
        const std::vector<uint32_t> without = sdltest::Frame(*canvas, *h.engine);
        score->label()->text = kept;
        const plat::sdl::ScreenRect box = plat::sdl::labelRect(*score);
        int changed = 0, outside = 0, x = 0, y = 0;
        for (size_t i = 0; i < full.size(); ++i) {
            if (full[i] == without[i]) continue;
            ++changed;
            sdltest::ScreenAt(i, x, y);
            outside += sdltest::Inside(x, y, box, 0) ? 0 : 1;
        }
        EXPECT_GT(changed, 0) << "seat " << p;
        EXPECT_EQ(outside, 0) << "seat " << p << ": " << outside << " of the " << changed << " pixels of \"" << kept
                              << "\" lie outside its box";
    }
}

// The lobby, and the settings panel open over it, in either language: every caption inside its
// button.
TEST_P(NiuNiuShots, LobbyAndSettingsCaptionsLieInsideTheirButtons) {
    GsData::LanguageMode = GetParam();
    h.engine->setEnglishTexts(GetParam() != 0);
    GsData::MyCoins = 10000;
    h.engine->instantiate("Prefabs/Lobby/GameMenu");
    h.step();
    sdltest::ExpectCaptionsInside(*canvas, *h.engine, "lobby");
    ASSERT_TRUE(Press("BTN_Settings"));
    ASSERT_TRUE(h.find("SettingsUI")->shown());
    canvas->draw(*h.engine);
    const std::string file =
        std::string(CR_BUILD_DIR) + "/screenshots/settings-" + (GetParam() == 0 ? "zh" : "en") + ".png";
    EXPECT_EQ(IMG_SavePNG(canvas->surface(), file.c_str()), 0) << file;
    sdltest::ExpectCaptionsInside(*canvas, *h.engine, "settings");
}

INSTANTIATE_TEST_SUITE_P(Languages, NiuNiuShots, ::testing::Values(0, 1),
                         [](const auto& i) { return std::string(i.param == 0 ? "Chinese" : "English"); });

}  // namespace
