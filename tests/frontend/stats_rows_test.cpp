// The statistics screen's list of rounds reads as the rounds were played: a NiuNiu round the
// player banked names the banker where another round names its stake.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "state/GsData.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"

namespace {

// Records one NiuNiu round, opens the lobby's statistics through its buttons and checks the text
// of the line at index 0. The cases vary the language, the text of the player's seat and the
// stake. A seat marked as banker carries a stake of 0, and its line must show the banker word
// where another line shows the stake.
struct RowCase {
    const char* name;
    const char* lang;
    const char* playerSeat;
    int64_t stake;
    const char* shows;  // in the round's line
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class StatsRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(StatsRows, NameWhatThePlayerPutUp) {
    const RowCase& c = GetParam();
    testsupport::EngineHarness h{c.lang};
    // The harness receives the language separately, so both settings have to agree for each case.
    GsData::LanguageMode = std::string(c.lang) == "en" ? 1 : 0;  // as the loading screen sets it
    RoundRecord r;
    r.game = RoundHistory::kNiuNiu;
    r.room = "A";
    r.stake = c.stake;
    r.hands = {{c.playerSeat, "A1 K1 31 41 51", "niu-3"}, {"seat 1", "T2 72 K2 43 44", "no-niu"}};
    // A positive net makes the outcome a win, which is why each expected text ends in the word for
    // won.
    r.net = 400;
    r.outcome = RoundHistory::OutcomeOf(r.net);
    r.balanceAfter = 10400;
    ASSERT_TRUE(RoundHistory::Record(*h.engine, r));
    h.engine->instantiate("Prefabs/Lobby/GameMenu");
    h.step();
    ASSERT_TRUE(h.engine->press(*h.find("MyBTN_Stats")));
    h.step(2);
    ASSERT_TRUE(h.engine->press(*h.find("Btn_StatsNext")));
    h.step(2);
    plat::Element* line = h.find("Round[0]/Txt_Round");
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->text().find(c.shows), std::string::npos) << line->text();
    // The space before the 0 matters: "stake 0  won" would match, while "stake 400  won" does not,
    // because its last 0 follows another digit.
    EXPECT_EQ(line->text().find(" 0  "), std::string::npos) << "no stake of 0: " << line->text();
}

INSTANTIATE_TEST_SUITE_P(Rounds, StatsRows,
                         ::testing::Values(RowCase{"BankedEnglish", "en", "player (banker)", 0, "A  banker  won"},
                                           RowCase{"BankedChinese", "zh-TW", "player (banker)", 0, "A  莊家  贏"},
                                           RowCase{"StakedEnglish", "en", "player", 400, "A  stake 400  won"}),
                         [](const ::testing::TestParamInfo<RowCase>& i) { return std::string(i.param.name); });

}  // namespace
