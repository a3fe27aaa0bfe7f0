// Modal dialogs at the table: while the rules panel, the exit message or the round-over panel is
// up, Enter presses its default button, Esc its cancel, Tab moves only among its buttons, and no
// key or press reaches the table behind it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/Input.h"
#include "state/GsData.h"
#include "support/EngineFixture.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

using plat::Element;

class modalDialog : public ::testing::Test {
protected:
    void SetUp() override {
        GsData::MyCoins = 10000;
        h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
        h.step();
        ASSERT_TRUE(Press("BTN_Room[0]"));
        ASSERT_TRUE(UntilFlow("Slt_Bet"));
        ASSERT_TRUE(Press("BTN_BetOK"));
        ASSERT_TRUE(h.until(
            [] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" || Play2P_BJ21::Play_PA == "PA_WaitOver1"; }, 30));
    }

    bool Press(const std::string& name) {
        Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    bool UntilFlow(const std::string& state, double seconds = 30) {
        return h.until([&] { return Play2P_BJ21::Play_PA == state; }, seconds);
    }
    std::string KeyTarget(SDL_Keycode key) {
        Element* e = plat::sdl::buttonForKey(*h.engine, key);
        return e ? e->name() : "<none>";
    }
    std::vector<std::string> TabOrder() {
        std::vector<std::string> names;
        for (Element* e : plat::sdl::focusableButtons(*h.engine)) names.push_back(e->name());
        return names;
    }
    // Every key of the table's bindings, with what each presses.
    std::vector<std::string> TableKeysThatReach() {
        std::vector<std::string> reached;
        for (SDL_Keycode k : {SDLK_h, SDLK_s, SDLK_d, SDLK_p, SDLK_m, SDLK_1, SDLK_2}) {
            if (Element* e = plat::sdl::buttonForKey(*h.engine, k)) reached.push_back(e->name());
        }
        return reached;
    }

    testsupport::EngineHarness h{"en"};
};

TEST_F(modalDialog, RulesPanelTakesEscAndClosesOnAPressOutsideButNotInside) {
    ASSERT_TRUE(Press("BTN_Rule"));
    Element* rules = h.find("Tmg_Rule");
    ASSERT_TRUE(rules->shown());
    EXPECT_EQ(plat::sdl::modalDialog(*h.engine), rules);
    EXPECT_EQ(TabOrder(), std::vector<std::string>{"BTN_RuleClose"});
    EXPECT_TRUE(TableKeysThatReach().empty()) << ::testing::PrintToString(TableKeysThatReach());
    EXPECT_EQ(KeyTarget(SDLK_ESCAPE), "BTN_RuleClose");
    // A press on the table behind the panel reaches nothing.
    plat::Vec3 exit = h.find("BTN_GameExit")->position();
    EXPECT_EQ(plat::sdl::buttonAt(*h.engine, exit.x, exit.y), nullptr);

    // Inside the panel a press closes nothing; outside it closes the panel.
    plat::Vec3 centre = rules->position();
    EXPECT_FALSE(plat::sdl::dismissAt(*h.engine, centre.x, centre.y));
    EXPECT_TRUE(rules->shown());
    EXPECT_TRUE(plat::sdl::dismissAt(*h.engine, 10, 10));
    EXPECT_FALSE(rules->shown());
    EXPECT_EQ(plat::sdl::modalDialog(*h.engine), nullptr);

    // The close button and Esc close it too.
    ASSERT_TRUE(Press("BTN_Rule"));
    ASSERT_TRUE(Press("BTN_RuleClose"));
    EXPECT_FALSE(rules->shown());
    ASSERT_TRUE(Press("BTN_Rule"));
    h.engine->press(*plat::sdl::buttonForKey(*h.engine, SDLK_ESCAPE));
    EXPECT_FALSE(rules->shown());
}

TEST_F(modalDialog, ExitMessageAndRoundOverPanelTakeEnterEscAndTabAlone) {
    if (Play2P_BJ21::Play_PA == "PA_Do_CallCard") {
        ASSERT_TRUE(Press("BTN_StopCard"));
    }
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    std::string flow = Play2P_BJ21::Play_PA;

    // The exit message: Enter its go-on button, Esc its No, Tab only its two buttons.
    ASSERT_TRUE(Press("BTN_GameExit"));
    h.step();
    Element* tip = h.find("Play2P_BlackJack/Tip");
    ASSERT_TRUE(tip && tip->shown());
    EXPECT_EQ(plat::sdl::modalDialog(*h.engine), tip);
    std::vector<std::string> order = TabOrder();
    EXPECT_EQ(order.size(), 2u) << ::testing::PrintToString(order);
    for (const std::string& name : order) EXPECT_TRUE(name == "Btn_NO" || name == "Btn_GO") << name;
    EXPECT_EQ(KeyTarget(SDLK_RETURN), "Btn_GO");
    EXPECT_EQ(KeyTarget(SDLK_ESCAPE), "Btn_NO");
    EXPECT_TRUE(TableKeysThatReach().empty()) << ::testing::PrintToString(TableKeysThatReach());
    EXPECT_EQ(KeyTarget(SDLK_r), "<none>");
    h.engine->press(*plat::sdl::buttonForKey(*h.engine, SDLK_ESCAPE));
    h.step();
    EXPECT_FALSE(tip->shown());
    EXPECT_EQ(Play2P_BJ21::Play_PA, flow);

    // Leaving: the round-over panel takes Enter for Next, and nothing else.
    ASSERT_TRUE(Press("BTN_GameExit"));
    h.step();
    h.engine->press(*plat::sdl::buttonForKey(*h.engine, SDLK_RETURN));
    ASSERT_TRUE(h.until([&] { return h.find("GameOverUI") && h.find("GameOverUI")->shown(); }, 10));
    EXPECT_EQ(plat::sdl::modalDialog(*h.engine), h.find("GameOverUI"));
    EXPECT_EQ(TabOrder(), std::vector<std::string>{"Fun_Btn_Next"});
    EXPECT_EQ(KeyTarget(SDLK_RETURN), "Fun_Btn_Next");
    EXPECT_EQ(KeyTarget(SDLK_ESCAPE), "<none>");
    EXPECT_TRUE(TableKeysThatReach().empty()) << ::testing::PrintToString(TableKeysThatReach());
}

}  // namespace
