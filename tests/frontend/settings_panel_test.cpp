// The settings panel of the lobby and the tables: each change applies at once (language, sound mix) and is
// stored in the records store, and the next screen's panel applies what is stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "frontend/Cs_Settings.h"
#include "platform/Settings.h"
#include "state/GsData.h"
#include "support/EngineFixture.h"

namespace {

using plat::Element;

class SettingsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        h.engine->instantiate("Prefabs/Lobby/GameMenu");
        h.step();
    }
    bool Press(const std::string& name) {
        Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    std::string Stored(const char* name) {
        plat::Settings settings(h.engine->records());
        return settings.get(name).value_or("<none>");
    }
    testsupport::EngineHarness h{"zh-TW"};
};

TEST_F(SettingsPanel, OpensAndClosesAndChangesTheLanguageAtOnce) {
    Element* panel = h.find("SettingsUI");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->shown());
    ASSERT_TRUE(Press("BTN_Settings"));
    EXPECT_TRUE(panel->shown());
    EXPECT_EQ(h.find("MyBTN_PlayBJ21")->button()->caption, "21點");
    // The language in use shows as chosen; both can be pressed, the chosen one changing nothing.
    EXPECT_TRUE(h.find("BTN_LangZh")->button()->selected);
    EXPECT_FALSE(h.find("BTN_LangEn")->button()->selected);
    ASSERT_TRUE(Press("BTN_LangZh"));
    EXPECT_FALSE(h.engine->englishTexts());
    ASSERT_TRUE(Press("BTN_LangEn"));
    EXPECT_TRUE(h.engine->englishTexts());
    EXPECT_FALSE(h.find("BTN_LangZh")->button()->selected);
    EXPECT_TRUE(h.find("BTN_LangEn")->button()->selected);
    EXPECT_EQ(GsData::LanguageMode, 1);
    EXPECT_EQ(h.find("MyBTN_PlayBJ21")->button()->caption, "Blackjack");
    EXPECT_EQ(h.find("BTN_Sfx")->button()->caption, "On");
    EXPECT_EQ(Stored(Cs_Settings::kLanguage), "en");
    ASSERT_TRUE(Press("BTN_SettingsClose"));
    EXPECT_FALSE(panel->shown());
}

TEST_F(SettingsPanel, SoundChangesApplyToTheMixAndTheNextScreenReadsThemBack) {
    ASSERT_TRUE(Press("BTN_Settings"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("BTN_SfxDown"));
    ASSERT_TRUE(Press("BTN_Music"));
    EXPECT_FLOAT_EQ(h.engine->soundMix().effects, 0.7f);
    EXPECT_FALSE(h.engine->soundMix().musicOn);
    EXPECT_EQ(h.find("Txt_SfxVolume")->text(), "70%");
    // Music (a looping clip) is silent, effects play at 70 % of their own volume.
    EXPECT_EQ(h.engine->mixedVolume(1.0f, true), 0.0f);
    EXPECT_FLOAT_EQ(h.engine->mixedVolume(0.5f, false), 0.35f);
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(Press("BTN_SfxUp"));
    EXPECT_EQ(Stored(Cs_Settings::kEffectsVolume), "100");

    // A later screen (and a later run, the store being the same) starts with what is stored.
    ASSERT_TRUE(Press("BTN_SfxDown"));
    h.engine->setSoundMix({});
    h.engine->destroy(h.find("GameMenu"));
    h.step();
    h.engine->instantiate("Prefabs/Lobby/GameMenu");
    h.step(2);
    EXPECT_FLOAT_EQ(h.engine->soundMix().effects, 0.9f);
    EXPECT_FALSE(h.engine->soundMix().musicOn);
}

// Every row of the panel and its Close button stand the same clear distance apart, inside the
// panel: a row crowded onto Close reads as one block.
TEST_F(SettingsPanel, RowsAndCloseAreEvenlySpacedInsideThePanel) {
    Element* panel = h.find("SettingsUI");
    ASSERT_TRUE(panel && panel->panel());
    struct Band {
        float y, half;
    };
    std::vector<Band> bands;  // one per row, top to bottom, the title left out
    for (const auto& child : panel->children()) {
        if (child->name() == "Txt_SettingsTitle") continue;
        const float y = child->position().y;
        float half = 0;
        if (child->button()) half = child->button()->height / 2;
        if (child->label()) half = std::max(half, child->label()->height / 2);
        auto band = std::find_if(bands.begin(), bands.end(), [&](const Band& b) { return std::abs(b.y - y) < 1; });
        if (band == bands.end()) {
            bands.push_back({y, half});
        } else {
            band->half = std::max(band->half, half);
        }
    }
    std::sort(bands.begin(), bands.end(), [](const Band& a, const Band& b) { return a.y > b.y; });
    ASSERT_GE(bands.size(), 3u);
    const float gap = (bands[0].y - bands[0].half) - (bands[1].y + bands[1].half);
    EXPECT_GE(gap, 20.0f);
    for (size_t i = 1; i + 1 < bands.size(); ++i) {
        EXPECT_NEAR((bands[i].y - bands[i].half) - (bands[i + 1].y + bands[i + 1].half), gap, 1.0f)
            << "between the rows at y " << bands[i].y << " and " << bands[i + 1].y;
    }
    EXPECT_GE(bands.back().y - bands.back().half, panel->position().y - panel->panel()->height / 2 + 20);
}

TEST_F(SettingsPanel, AnimationSpeedIsStoredAndTakesEffectOnlyWhereTheHostAllowsIt) {
    ASSERT_TRUE(Press("BTN_Settings"));
    EXPECT_EQ(h.find("BTN_Speed")->button()->caption, "正常");
    // Headless, as under the driver: stored and shown, but no flight changes its time.
    ASSERT_TRUE(Press("BTN_Speed"));
    EXPECT_EQ(Stored(Cs_Settings::kAnimationSpeed), "fast");
    EXPECT_EQ(h.find("BTN_Speed")->button()->caption, "快速");
    EXPECT_FLOAT_EQ(h.engine->flightTime(1.0f), 1.0f);

    // In the window: the next screen applies what is stored, and the button switches it at once.
    h.engine->allowAnimationSpeed(true);
    h.engine->destroy(h.find("GameMenu"));
    h.step();
    h.engine->instantiate("Prefabs/Lobby/GameMenu");
    h.step();
    EXPECT_FLOAT_EQ(h.engine->flightTime(1.0f), 1.0f / Cs_Settings::kFast);
    ASSERT_TRUE(Press("BTN_Settings"));
    ASSERT_TRUE(Press("BTN_Speed"));
    EXPECT_EQ(Stored(Cs_Settings::kAnimationSpeed), "normal");
    EXPECT_FLOAT_EQ(h.engine->flightTime(1.0f), 1.0f);
    ASSERT_TRUE(Press("BTN_Speed"));
    EXPECT_FLOAT_EQ(h.engine->flightTime(0.2f), 0.2f / Cs_Settings::kFast);
    // Taken back by the host, every flight keeps its time again.
    h.engine->allowAnimationSpeed(false);
    EXPECT_FLOAT_EQ(h.engine->flightTime(1.0f), 1.0f);
}

// Every screen with a way to the settings has the panel: its button opens it, a language chosen
// there relabels that screen at once, and its Close closes it.
struct Screen {
    const char* name;
    const char* prefab;
    const char* button;  // a button of the screen and its caption in either language
    const char* zh;
    const char* en;
};

void PrintTo(const Screen& c, std::ostream* os) { *os << c.name; }

class SettingsOnEveryScreen : public ::testing::TestWithParam<Screen> {
protected:
    testsupport::EngineHarness h{"zh-TW"};
};

TEST_P(SettingsOnEveryScreen, ItsButtonOpensThePanelThatRelabelsTheScreen) {
    const Screen& s = GetParam();
    GsData::MyCoins = 10000;
    h.engine->instantiate(s.prefab);
    h.step();
    Element* open = h.find("BTN_Settings");
    Element* panel = h.find("SettingsUI");
    ASSERT_TRUE(open && panel) << s.name << " has a settings button and panel";
    EXPECT_FALSE(panel->shown());
    ASSERT_TRUE(open->interactable());
    ASSERT_TRUE(h.engine->press(*open));
    EXPECT_TRUE(panel->shown());
    EXPECT_EQ(h.find(s.button)->button()->caption, s.zh);
    ASSERT_TRUE(h.engine->press(*h.find("BTN_LangEn")));
    EXPECT_EQ(h.find(s.button)->button()->caption, s.en);
    ASSERT_TRUE(h.engine->press(*h.find("BTN_SettingsClose")));
    EXPECT_FALSE(panel->shown());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SettingsOnEveryScreen,
    ::testing::Values(Screen{"Lobby", "Prefabs/Lobby/GameMenu", "MyBTN_PlayBJ21", "21點", "Blackjack"},
                      Screen{"Blackjack", "BlackJack/Prefabs/Play2P_BlackJack", "BTN_GameExit", "離開", "Exit"},
                      Screen{"NiuNiu", "NiuNiu/Prefabs/Play2P_Niuniu", "BTN_GameExit", "離開", "Exit"}),
    [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
