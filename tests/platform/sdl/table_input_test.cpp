// Which table button a pointer or a key reaches, on the table's own screen template.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/Input.h"
#include "state/GsData.h"
#include "support/EngineFixture.h"
#include "table/Play2P_BJ21.h"

namespace {

using plat::Element;

class TableInput : public ::testing::Test {
protected:
    testsupport::EngineHarness h;

    bool Press(const std::string& name) {
        Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    bool UntilFlow(const std::string& state, double seconds = 30) {
        return h.until([&] { return Play2P_BJ21::Play_PA == state; }, seconds);
    }
    Element* AtCentreOf(const std::string& name) {
        Element* e = h.find(name);
        if (!e) return nullptr;
        plat::Vec3 p = e->position();
        return plat::sdl::ButtonAt(*h.engine, p.x, p.y);
    }
};

// The play button stays shown, not interactable, from the start of a round until its result is
// shown; the confirm button shares its place, so it must lie on top of it to be clicked.
TEST_F(TableInput, TheStakeCanBeConfirmedByPointerAndKeyInEveryRound) {
    GsData::MyCoins = 10000;
    h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    h.step();
    ASSERT_TRUE(Press("BTN_Room[0]"));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(UntilFlow("Slt_Bet"));
        Element* ok = h.find("BTN_BetOK");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(AtCentreOf("BTN_BetOK"), ok);
        EXPECT_EQ(plat::sdl::ButtonForKey(*h.engine, SDLK_RETURN), ok);
        if (round == 2) break;
        ASSERT_TRUE(Press("BTN_BetOK"));
        ASSERT_TRUE(h.until(
            [] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard" || Play2P_BJ21::Play_PA == "PA_WaitOver1"; }, 30));
        if (Play2P_BJ21::Play_PA == "PA_Do_CallCard") {
            ASSERT_TRUE(Press("BTN_StopCard"));
        }
        ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
        Element* play = h.find("BTN_Play");
        ASSERT_NE(play, nullptr);
        EXPECT_EQ(AtCentreOf("BTN_Play"), play);
        ASSERT_TRUE(Press("BTN_Play"));
    }
}

}  // namespace
