// The table mid-round and with the round-over panel up, drawn in both languages with the drawn
// card art and with a deck from the installed deck packages, saved as PNGs in the build tree and
// checked in code: the felt's printed rules are there, the panel hides them entirely, the cover
// shown on the way back to the menu hides everything but its note, and a deck's cards are drawn in place
// of the drawn art.

#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "SdlTestSupport.h"
#include "platform/sdl/CardDecks.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

namespace fs = std::filesystem;
using plat::Color;
using plat::Element;
using sdltest::Distance;
using sdltest::PixelAt;

struct Look {
    const char* name;
    const char* lang;
    bool deck;
};

void PrintTo(const Look& c, std::ostream* os) { *os << c.name; }

// The rows of the felt's printed rules that the round-over panel covers and no panel text uses.
constexpr int kFeltTextTop = 612, kFeltTextBottom = 568, kFeltTextLeft = 90, kFeltTextRight = 550;

class TableLooks : public ::testing::TestWithParam<Look> {
protected:
    void SetUp() override { ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas)); }
    void TearDown() override {
        sdltest::CloseCanvas(fonts, canvas);
        if (!cache.empty()) fs::remove_all(cache);
    }
    SDL_Surface* Shoot(const std::string& what) {
        canvas->draw(*h.engine);
        std::string file = std::string(CR_BUILD_DIR) + "/screenshots/looks-" + GetParam().name + "-" + what + ".png";
        EXPECT_EQ(IMG_SavePNG(canvas->surface(), file.c_str()), 0) << file;
        return canvas->surface();
    }
    // Pixels in the felt text's rows that stand out from the felt around them.
    int FeltTextInk(SDL_Surface* s) {
        Color felt = PixelAt(s, 20, 590);
        int ink = 0;
        for (int y = kFeltTextBottom; y < kFeltTextTop; ++y) {
            for (int x = kFeltTextLeft; x < kFeltTextRight; ++x) ink += Distance(PixelAt(s, x, y), felt) > 40 ? 1 : 0;
        }
        return ink;
    }

    testsupport::EngineHarness h{GetParam().lang, 7};
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
    std::string cache;
};

TEST_P(TableLooks, MidRoundAndRoundOverPanel) {
    GsData::MyCoins = 10000;
    h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    h.step();
    ASSERT_TRUE(h.engine->press(*h.find("BTN_Room[0]")));
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "Slt_Bet"; }, 30));
    ASSERT_TRUE(h.engine->press(*h.find("BTN_BetOK")));
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }, 30));
    h.advance(0.5);
    Element* card = h.find("PlayerPa[0]");
    ASSERT_TRUE(card && card->shown() && card->image());
    plat::sdl::ScreenRect r = plat::sdl::imageRect(*card);

    // A copy: the canvas draws every frame into the same surface.
    SDL_Surface* drawn = SDL_DuplicateSurface(Shoot("midround-drawn"));
    ASSERT_NE(drawn, nullptr);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> keep(drawn, SDL_FreeSurface);
    if (GetParam().deck) {
        if (plat::sdl::findDecks(plat::sdl::systemDataDirs()).empty())
            GTEST_SKIP() << "no card deck package is installed";
        cache = (fs::temp_directory_path() / ("cardroom-looks-" + std::to_string(getpid()))).string();
        ASSERT_TRUE(sdltest::UseInstalledDeck(*canvas, h.engine->resources(), cache))
            << "no installed deck could be read";
        SDL_Surface* deck = Shoot("midround-deck");
        // The seat's cards (the second lies over most of the first) differ from the drawn ones.
        int differ = 0;
        for (int y = static_cast<int>(r.cy - r.h / 2); y < static_cast<int>(r.cy + r.h / 2); y += 2) {
            for (int x = static_cast<int>(r.cx - r.w / 2); x < static_cast<int>(r.cx + r.w); x += 2) {
                differ += Distance(PixelAt(deck, x, y), PixelAt(drawn, x, y)) > 60 ? 1 : 0;
            }
        }
        EXPECT_GT(differ, 100) << "the deck's card looks like the drawn one";
    }
    SDL_Surface* mid = Shoot("midround");
    EXPECT_GT(FeltTextInk(mid), 200) << "the felt's printed rules are in their place";
    // The Hit button peeks out below the dialogs; a dialog dims it as it dims the whole table.
    Element* hit = h.find("BTN_CallCard");
    ASSERT_TRUE(hit && hit->shown());
    const int hitX = static_cast<int>(hit->position().x) - 40, hitY = static_cast<int>(hit->position().y);
    const Color open = PixelAt(mid, hitX, hitY);
    ASSERT_GT(open.r + open.g + open.b, 150) << "the sample lies on the button";
    auto dimmedBy = [&](const char* dialog) {
        Element* d = h.find(dialog);
        ASSERT_TRUE(d && d->panel());
        d->setActive(true);
        SDL_Surface* s = Shoot(std::string("dimmed-") + dialog);
        const Color under = PixelAt(s, hitX, hitY);
        EXPECT_FALSE(plat::sdl::panelRect(*d).contains(static_cast<float>(hitX), static_cast<float>(hitY)));
        EXPECT_LE(under.r + under.g + under.b, (open.r + open.g + open.b) / 2) << dialog << " leaves the table bright";
        d->setActive(false);
    };
    dimmedBy("Tmg_Rule");
    dimmedBy("SettingsUI");

    // The round-over panel hides the felt text completely: only the panel's colour is there.
    Element* over = h.find("GameOverUI");
    ASSERT_TRUE(over && over->panel());
    over->setActive(true);
    SDL_Surface* panel = Shoot("roundover");
    Color fill = over->panel()->color;
    int through = 0;
    for (int y = kFeltTextBottom; y < kFeltTextTop; ++y) {
        for (int x = kFeltTextLeft; x < kFeltTextRight; ++x)
            through += Distance(PixelAt(panel, x, y), fill) > 12 ? 1 : 0;
    }
    EXPECT_EQ(through, 0) << "the table reads through the round-over panel";

    // Leaving, the cover hides everything: the panel's rows and the table's buttons; its note is
    // the only thing on it.
    Element* cover = h.find("LoadWaitUI");
    Element* note = h.find("LoadWaitUI/Txt_LoadWaitUI");
    ASSERT_TRUE(cover && cover->panel() && note);
    cover->setActive(true);
    SDL_Surface* leaving = Shoot("leaving");
    const plat::sdl::ScreenRect noteBox = plat::sdl::labelRect(*note);
    int showing = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inNote = std::abs(x - noteBox.cx) * 2 < noteBox.w && std::abs(y - noteBox.cy) * 2 < noteBox.h;
            if (!inNote) showing += Distance(PixelAt(leaving, x, y), cover->panel()->color) > 12 ? 1 : 0;
        }
    }
    EXPECT_EQ(showing, 0) << "something reads through or lies over the way back to the menu";
}

INSTANTIATE_TEST_SUITE_P(Table, TableLooks,
                         ::testing::Values(Look{"ChineseDrawnArt", "zh-TW", false},
                                           Look{"EnglishDrawnArt", "en", false}, Look{"ChineseDeck", "zh-TW", true},
                                           Look{"EnglishDeck", "en", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct Dimming {
    const char* name;
    const char* table;
    const char* dialog;
};

void PrintTo(const Dimming& c, std::ostream* os) { *os << c.name; }

// The mean brightness of the pixels in a button's box.
int MeanLuma(SDL_Surface* s, const plat::sdl::ScreenRect& r) {
    long sum = 0, n = 0;
    for (int y = static_cast<int>(r.cy - r.h / 2) + 2; y < static_cast<int>(r.cy + r.h / 2) - 2; ++y) {
        for (int x = static_cast<int>(r.cx - r.w / 2) + 2; x < static_cast<int>(r.cx + r.w / 2) - 2; ++x) {
            sum += sdltest::Luma(PixelAt(s, std::clamp(x, 0, 639), std::clamp(y, 0, 959)));
            ++n;
        }
    }
    return n ? static_cast<int>(sum / n) : 0;
}

void ShownButtons(Element& e, std::vector<Element*>& out) {
    if (!e.shown()) return;
    if (e.button()) out.push_back(&e);
    for (const auto& c : e.children()) ShownButtons(*c, out);
}

class DialogDims : public ::testing::TestWithParam<Dimming> {
protected:
    void SetUp() override { ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas)); }
    void TearDown() override { sdltest::CloseCanvas(fonts, canvas); }
    testsupport::EngineHarness h{"en", 7};
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
};

// Every button of the table that shows around a dialog (the header's Exit, Settings, Rules and
// sound, the room chooser's rooms) lies under the dialog's dim: none is drawn above it as if it
// could still be pressed.
TEST_P(DialogDims, EveryButtonAroundTheDialogIsDimmed) {
    GsData::MyCoins = 10000;
    Element* table = h.engine->instantiate(GetParam().table);
    ASSERT_NE(table, nullptr);
    h.step();
    canvas->draw(*h.engine);
    SDL_Surface* open = SDL_DuplicateSurface(canvas->surface());
    ASSERT_NE(open, nullptr);
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> keep(open, SDL_FreeSurface);
    std::vector<Element*> buttons;
    ShownButtons(*table, buttons);

    Element* dialog = h.find(GetParam().dialog);
    ASSERT_TRUE(dialog && dialog->panel());
    dialog->setActive(true);
    canvas->draw(*h.engine);
    std::string file = std::string(CR_BUILD_DIR) + "/screenshots/dims-" + GetParam().name + ".png";
    EXPECT_EQ(IMG_SavePNG(canvas->surface(), file.c_str()), 0) << file;
    const plat::sdl::ScreenRect panel = plat::sdl::panelRect(*dialog);
    int checked = 0;
    for (Element* b : buttons) {
        const plat::sdl::ScreenRect r = plat::sdl::buttonRect(*b);
        if (sdltest::Overlap(r, panel)) continue;
        const int before = MeanLuma(open, r), after = MeanLuma(canvas->surface(), r);
        EXPECT_LE(after, before * 3 / 4) << b->name() << " stays bright above " << GetParam().dialog;
        ++checked;
    }
    EXPECT_GE(checked, 3) << "the header's buttons lie outside the dialog";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DialogDims,
    ::testing::Values(Dimming{"BlackjackRoundOver", "BlackJack/Prefabs/Play2P_BlackJack", "GameOverUI"},
                      Dimming{"BlackjackRules", "BlackJack/Prefabs/Play2P_BlackJack", "Tmg_Rule"},
                      Dimming{"BlackjackSettings", "BlackJack/Prefabs/Play2P_BlackJack", "SettingsUI"},
                      Dimming{"NiuNiuRoundOver", "NiuNiu/Prefabs/Play2P_Niuniu", "GameOverUI"},
                      Dimming{"NiuNiuRules", "NiuNiu/Prefabs/Play2P_Niuniu", "Tmg_Rule"},
                      Dimming{"NiuNiuSettings", "NiuNiu/Prefabs/Play2P_Niuniu", "SettingsUI"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
