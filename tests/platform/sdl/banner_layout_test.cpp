// The lobby and the Blackjack table with the stand-in banner strip at the bottom: the strip
// covers none of the buttons or texts the player needs, in every state of a round. And the
// table's rules panel names the keys that work at the table.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "SdlTestSupport.h"
#include "platform/adsim/PrimaryAdSim.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/Input.h"
#include "state/GsData.h"
#include "niuniu/Play2P_Niuniu.h"
#include "state/RoundHistory.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

using plat::Element;
using plat::sdl::ScreenRect;
using sdltest::Overlap;

// Fixture that puts a loaded bottom banner over a software canvas. Each test brings up a screen,
// drives it with Press and calls Check in each state worth testing; Check draws the frame itself,
// so the test only has to reach the state.
class BannerLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas));
        // The overlay works on the harness's engine, and the scene's callback reaches it through
        // this fixture, so both must be undone in TearDown.
        overlay = std::make_unique<plat::sdl::AdOverlay>(*h.engine);
        canvas->scene().setOverlay([this](plat::sdl::SceneRenderer& s) { overlay->draw(s); });
        // These are static and outlive a test, so they are set here rather than left at whatever
        // an earlier test in the same process stored.
        GsData::LanguageMode = 0;
        GsData::MyCoins = 10000;
        plat::PrimaryAdSim& sim = *h.primaryAds;
        sim.Initialize(nullptr);
        h.step(2);
        banner = sim.CreateBannerView("unit/b", sim.GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(640),
                                      plat::AdPosition::Bottom);
        banner->LoadAd({});
        // Steps just past the simulated load time; the banner has to be showing before any layout
        // check means something.
        h.advance(plat::PrimaryAdSim::kLoadSeconds + 0.1);
        ASSERT_TRUE(overlay->bannerShown());
    }
    void TearDown() override {
        // The callback goes first: it dereferences overlay, which the next line empties.
        canvas->scene().setOverlay(nullptr);
        overlay.reset();
        banner.reset();
        sdltest::CloseCanvas(fonts, canvas);
    }
    // False when no element has that name or the engine refuses the press, so a test can assert on
    // it or try another button with ||.
    bool Press(const std::string& name) {
        Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    // Saves the frame with the strip and checks that nothing the player needs lies under it.
    void Check(const std::string& name) {
        canvas->draw(*h.engine);
        std::string file = std::string(CR_BUILD_DIR) + "/screenshots/banner-" + name + ".png";
        EXPECT_EQ(IMG_SavePNG(canvas->surface(), file.c_str()), 0) << file;
        ScreenRect strip = overlay->bannerRect();
        // An empty strip would overlap nothing and let every check below pass. A failed ASSERT
        // leaves only Check; the calling test carries on.
        ASSERT_GT(strip.w, 0);
        int buttons = 0;
        plat::sdl::forEachShown(*h.engine, [&](Element& e) {
            if (e.button()) {
                ++buttons;
                // Buttons are compared by their whole rectangle, so even a partly covered one
                // fails.
                EXPECT_FALSE(Overlap(plat::sdl::buttonRect(e), strip)) << name << ": the strip covers " << e.path();
            }
            const plat::Label* l = e.label();
            // Blank labels show nothing to cover, and a label directly under a button is left to
            // that button's rectangle check. Other texts are tested only by their position point,
            // not their full extent.
            if (l && l->text.find_first_not_of(" \n") != std::string::npos && !(e.parent() && e.parent()->button())) {
                plat::Vec3 p = e.position();
                EXPECT_FALSE(strip.contains(p.x, p.y)) << name << ": the strip covers the text of " << e.path();
            }
        });
        // Guards against a pass on a screen that shows no buttons at all.
        EXPECT_GT(buttons, 0) << name;
    }

    // Declared first and so destroyed last, after the members that use its engine.
    testsupport::EngineHarness h{"zh-TW", 7};
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
    std::unique_ptr<plat::sdl::AdOverlay> overlay;
    std::shared_ptr<plat::BannerView> banner;
};

TEST_F(BannerLayout, TheLobbyKeepsItsButtonsClear) {
    h.engine->instantiate("Prefabs/Lobby/GameMenu");
    h.advance(1);
    Check("lobby");
}

TEST_F(BannerLayout, TheStatisticsKeepItsButtonsClearOnEveryPage) {
    for (int i = 0; i < 12; ++i) {
        RoundRecord r;
        r.game = RoundHistory::kBlackjack;
        r.room = "A";
        r.stake = 100;
        r.hands = {{"player", "T1 91", "19"}, {"dealer", "T2 82", "18"}};
        // Alternates losses and wins: round 0 nets -100 with a balance of 10000, round 1 nets 100
        // with 10100.
        r.net = i % 2 ? 100 : -100;
        r.outcome = RoundHistory::OutcomeOf(r.net);
        r.balanceAfter = 10000 + (i % 2) * 100;
        ASSERT_TRUE(RoundHistory::Record(*h.engine, r));
    }
    h.engine->instantiate("Prefabs/Lobby/GameMenu");
    h.step();
    ASSERT_TRUE(Press("MyBTN_Stats"));
    h.step(2);
    Check("stats-summary");
    ASSERT_TRUE(Press("Btn_StatsNext"));
    h.step(2);
    Check("stats-rounds");
}

TEST_F(BannerLayout, TheTableKeepsItsButtonsClearThroughARound) {
    h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    h.step();
    Check("table-rooms");
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(h.until([&] { return Play2P_BJ21::Play_PA == "Slt_Bet"; }, 30));
    Check("table-stake");
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    ASSERT_TRUE(Press("BTN_BetOK"));
    ASSERT_TRUE(h.until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }, 20));
    h.advance(0.3);
    Check("table-round");
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(h.until(
        [&] {
            // Looked up afresh on every poll, and tested for null and shown before its button is
            // read, since the element may not be there yet.
            Element* play = h.find("BTN_Play");
            return play && play->shown() && play->button()->interactable;
        },
        30));
    h.advance(0.5);
    Check("table-round-over");
}

TEST_F(BannerLayout, TheNiuNiuTableKeepsItsButtonsClearThroughARound) {
    h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu");
    h.step();
    Check("niuniu-rooms");
    ASSERT_TRUE(Press("BTN_Room[0]"));
    auto until = [&](const char* state, double s) {
        return h.until([&] { return Play2P_Niuniu::Play_PA == state; }, s);
    };
    ASSERT_TRUE(until(Niu_Flow::PA_Grab, 30));
    Check("niuniu-grab");
    ASSERT_TRUE(Press("BTN_Grab[0]"));
    // The betting state does not come in every round, so either state ends the wait and the bet is
    // placed only if asked for.
    ASSERT_TRUE(h.until(
        [&] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Bet || Play2P_Niuniu::Play_PA == Niu_Flow::PA_SendFifth; },
        10));
    if (Play2P_Niuniu::Play_PA == Niu_Flow::PA_Bet) {
        Check("niuniu-bets");
        ASSERT_TRUE(Press("BTN_Bet[0]"));
    }
    ASSERT_TRUE(until(Niu_Flow::PA_TurnCard, 10));
    Check("niuniu-turn");
    ASSERT_TRUE(Press("BTN_Turn"));
    Check("niuniu-reveal");
    ASSERT_TRUE(Press("BTN_Hint"));
    // The hand decides which answer is accepted; the second button is tried only when the first
    // press fails.
    ASSERT_TRUE(Press("BTN_Niu") || Press("BTN_NoNiu"));
    ASSERT_TRUE(until(Niu_Flow::PA_WaitOver1, 30));
    Check("niuniu-result");
}

// Every key bound to a button of a table is named in its rules panel, once in each language.
class RulesPanel : public ::testing::TestWithParam<const char*> {};

TEST_P(RulesPanel, NamesTheTablesKeysInBothLanguages) {
    testsupport::EngineHarness h;
    Element* table = h.engine->instantiate(GetParam());
    ASSERT_TRUE(table);
    std::set<std::string> names;
    // A std::function because the lambda calls itself, which a plain auto lambda cannot do by
    // name.
    std::function<void(Element&)> collect = [&](Element& e) {
        names.insert(e.name());
        for (const auto& c : e.children()) collect(*c);
    };
    collect(*table);
    Element* rule = h.find("Txt_Rule");
    ASSERT_TRUE(rule && rule->label());
    // The panel's text in each language: the template's English, the catalogue's Chinese.
    plat::texts().choose("zh-TW");
    ASSERT_TRUE(plat::texts().catalogue());
    const std::string zh = rule->label()->localized.pick(false);
    const std::string en = rule->label()->localized.pick(true);
    ASSERT_FALSE(zh.empty());
    // Identical texts would let the Chinese check below pass on the English wording.
    ASSERT_NE(zh, en) << "the rules are in the Chinese catalogue";
    // How often a key's name stands on its own in a text (not inside a longer word).
    auto standalone = [&](const std::string& text, const std::string& key) {
        // For key "H" in "Hit: H", the match at 0 is followed by "i" and does not count; the one
        // at 5 ends the text and does, giving 1.
        int n = 0;
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            // The cast keeps isalnum defined for bytes above 127. In the default C locale the
            // bytes of Chinese characters are not alphanumeric, so a key written right against one
            // still counts.
            bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(text[at - 1]));
            size_t end = at + key.size();
            bool after = end >= text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
            n += before && after;
        }
        return n;
    };
    int named = 0;
    for (const plat::sdl::KeyBinding& b : plat::sdl::keyBindings()) {
        bool atTable = false;
        // One bound button found in the table is enough; bindings for other screens are skipped.
        for (const std::string& button : b.buttons) atTable = atTable || names.count(button) != 0;
        if (!atTable) continue;
        // A keypad key shares its name with the key of the main block.
        std::string key = b.keyName;
        // rfind from position 0 matches only at the start, and the prefix is 7 characters long:
        // "keypad 5" becomes "5".
        if (key.rfind("keypad ", 0) == 0) key = key.substr(7);
        EXPECT_GE(standalone(zh, key), 1) << key << " (" << b.action << ") is not named in Chinese";
        EXPECT_GE(standalone(en, key), 1) << key << " (" << b.action << ") is not named in English";
        ++named;
    }
    // Without this, a table whose button names match no binding would pass unchecked.
    EXPECT_GT(named, 0) << "keys are bound to the table's buttons";
}

INSTANTIATE_TEST_SUITE_P(Tables, RulesPanel,
                         ::testing::Values("BlackJack/Prefabs/Play2P_BlackJack", "NiuNiu/Prefabs/Play2P_Niuniu"),
                         [](const auto& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // prefab path with its slashes cannot serve. Names must also differ:
                             // the first path has no "Niu" in it and gives "Blackjack".
                             return std::string(i.param).find("Niu") != std::string::npos ? std::string("NiuNiu")
                                                                                          : std::string("Blackjack");
                         });

}  // namespace
