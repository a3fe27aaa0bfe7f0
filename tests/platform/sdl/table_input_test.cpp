// Which table button a pointer or a key reaches, on the table's own screen template.

#include <gtest/gtest.h>

#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/Input.h"
#include "state/GsData.h"
#include "support/EngineFixture.h"
#include "niuniu/Play2P_Niuniu.h"
#include "blackjack/Play2P_BJ21.h"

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
        return plat::sdl::buttonAt(*h.engine, p.x, p.y);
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
        EXPECT_EQ(plat::sdl::buttonForKey(*h.engine, SDLK_RETURN), ok);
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

// Every button of the NiuNiu table is reached by its key and by a pointer at its centre, in the
// phase that shows it.
TEST_F(TableInput, TheNiuNiuTablesButtonsAnswerTheirKeysAndThePointer) {
    GsData::MyCoins = 100000;
    h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu");
    h.step();
    // Seat 1's four face cards grab the bank; the player's 7 3 10 K make a niu.
    const std::vector<int> deal =
        testsupport::CardNumbers("73 32 T4 K1 52 J2 Q3 K4 Q1 A2 A1 21 31 41 54 A3 23 33 43 61 A4 24 34 44 62");
    h.engine->random().setDeckOverride(deal);
    auto niu = [&](const char* state, double s) { return h.until([&] { return Play2P_Niuniu::Play_PA == state; }, s); };
    auto reached = [&](SDL_Keycode key, const std::string& name) {
        Element* e = h.find(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(plat::sdl::buttonForKey(*h.engine, key), e) << name;
        EXPECT_EQ(AtCentreOf(name), e) << name;
    };
    reached(SDLK_1, "BTN_Room[0]");
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(niu(Niu_Flow::PA_Grab, 30));
    reached(SDLK_p, "BTN_Grab[0]");
    for (int k = 1; k <= 4; ++k) reached(SDLK_0 + k, "BTN_Grab[" + std::to_string(k) + "]");
    ASSERT_TRUE(Press("BTN_Grab[0]"));
    ASSERT_TRUE(niu(Niu_Flow::PA_Bet, 10));
    for (int m = 1; m <= 5; ++m) reached(SDLK_0 + m, "BTN_Bet[" + std::to_string(m - 1) + "]");
    ASSERT_TRUE(Press("BTN_Bet[0]"));
    ASSERT_TRUE(niu(Niu_Flow::PA_TurnCard, 10));
    reached(SDLK_t, "BTN_Turn");
    EXPECT_EQ(plat::sdl::buttonForKey(*h.engine, SDLK_0), h.find("BTN_Card[4]"));
    ASSERT_TRUE(Press("BTN_Turn"));
    const SDL_Keycode cardKeys[] = {SDLK_6, SDLK_7, SDLK_8, SDLK_9, SDLK_0};
    for (int k = 0; k < 5; ++k) reached(cardKeys[k], "BTN_Card[" + std::to_string(k) + "]");
    reached(SDLK_x, "BTN_NoNiu");
    reached(SDLK_h, "BTN_Hint");
    ASSERT_TRUE(Press("BTN_Hint"));
    reached(SDLK_n, "BTN_Niu");
    reached(SDLK_r, "BTN_Rule");
    reached(SDLK_m, "MyBTN_SoundOff");
    reached(SDLK_ESCAPE, "BTN_GameExit");
    ASSERT_TRUE(Press("BTN_Niu"));
    ASSERT_TRUE(niu(Niu_Flow::PA_WaitOver1, 30));
    reached(SDLK_RETURN, "BTN_Play");
}

}  // namespace
