// The table's bookings: winnings journalled while their chips fly, the balance's limits, and a
// damaged ad countdown.

#include <limits>
#include <optional>

#include "ads/AdBoard.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "blackjack/TableFixture.h"

namespace tabletest {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

class Booking : public TableTest {
protected:
    int64_t Pending() { return h.engine->records().queryInt("SELECT COUNT(*) FROM pending_credits").value_or(-1); }
    // A round in room A, stake 300, that the player wins by value (19 against 18), up to the
    // showdown's chips leaving for the player's seat.
    void WinUpToTheFlight() {
        BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
        ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
        ASSERT_TRUE(Press("BTN_StopCard"));
        ASSERT_TRUE(UntilFlow("PA_ShowWin"));
        ASSERT_TRUE(Shown("Fly_Chips[0]") || Shown("Fly_Chips[1]"));
    }
};

TEST_F(Booking, APayoutIsJournalledWhenDecidedAndClearedWhenItsChipsLand) {
    Open(10000);
    WinUpToTheFlight();
    EXPECT_EQ(Pending(), 1);
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 600);
    EXPECT_EQ(Saved("Tamber_Credit"), "9700");
    ASSERT_TRUE(h.until([&] { return !Shown("Fly_Chips[0]") && !Shown("Fly_Chips[1]"); }, 2));
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(GsData::MyCoins, 10300);
    EXPECT_EQ(Saved("Tamber_Credit"), "10300");
}

TEST_F(Booking, ATableLeftWithChipsInTheAirBooksThemOnceAndClearsTheJournal) {
    Open(10000);
    WinUpToTheFlight();
    h.engine->destroy(root);
    h.step();
    EXPECT_EQ(GsData::MyCoins, 10300);
    EXPECT_EQ(Saved("Tamber_Credit"), "10300");
    EXPECT_EQ(Pending(), 0);
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 0);
}

// A rewarded video that finishes in the middle of a round, and the break's bonus after it, are
// ledger entries of their own: the round's net is what its play won, and the round's entry and
// the credits add up to the change of the balance.
TEST_F(Booking, RewardsAndBonusesDuringARoundAreBookedApartFromItsNet) {
    h.store.setInt("Ads_cnt", 1);  // this round ends with the break's 3000
    h.store.save();
    Open(10000);
    BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    VideoAdInfo::Ads_Flow = "ShowAds_OK";
    h.step();
    ASSERT_EQ(GsData::MyCoins, 9700 + 5000);
    ASSERT_TRUE(Press("Btn_OK"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt02"));
    ASSERT_EQ(GsData::MyCoins, 10000 + 300 + 5000 + 3000);
    auto rounds = RoundHistory::Load(h.engine->records());
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].net, 300);
    EXPECT_EQ(rounds[0].outcome, RoundHistory::kWon);
    std::vector<std::pair<std::string, int64_t>> ledger;
    int64_t sum = 0;
    h.engine->records().query("SELECT kind, amount, balance_after FROM ledger ORDER BY id", {},
                              [&](const plat::SqlRow& r) {
                                  ledger.emplace_back(r.getText(0), r.getInt(1));
                                  sum += r.getInt(1);
                              });
    EXPECT_EQ(ledger,
              (std::vector<std::pair<std::string, int64_t>>{{"ad-reward", 5000}, {"round", 300}, {"bonus", 3000}}));
    EXPECT_EQ(sum, GsData::MyCoins - 10000);
}

// Records that refuse to journal a payout do not put it at risk: it is booked the moment it is
// decided, so the stored balance has it while its chips are still in the air (a kill then keeps
// it), it is not booked a second time when they land, and the player is told once that the
// record cannot be kept.
TEST_F(Booking, APayoutTheJournalRefusesIsBookedAtOnceAndThePlayerIsToldOnce) {
    GsData::LanguageMode = 1;
    h.engine->setEnglishTexts(true);
    Open(10000);
    ASSERT_TRUE(h.engine->records().exec("DROP TABLE pending_credits"));
    WinUpToTheFlight();
    EXPECT_EQ(Saved("Tamber_Credit"), "10300") << "booked before the chips land";
    h.step();
    EXPECT_TRUE(Shown("Tip"));
    EXPECT_EQ(Text("Tx_Note").rfind("The record cannot be kept!", 0), 0u) << Text("Tx_Note");
    ASSERT_TRUE(Press("Btn_OK"));
    ASSERT_TRUE(h.until([&] { return !Shown("Fly_Chips[0]") && !Shown("Fly_Chips[1]"); }, 2));
    EXPECT_EQ(GsData::MyCoins, 10300);
    EXPECT_EQ(Saved("Tamber_Credit"), "10300");
    // A second payout is booked the same way, without a second notice.
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    ASSERT_TRUE(Press("BTN_Play"));
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    h.engine->random().setDeckOverride(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(Press("BTN_BetOK"));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_ShowWin"));
    EXPECT_EQ(Saved("Tamber_Credit"), "10600");
    ASSERT_TRUE(h.until([&] { return !Shown("Fly_Chips[0]") && !Shown("Fly_Chips[1]"); }, 2));
    EXPECT_EQ(GsData::MyCoins, 10600);
    EXPECT_FALSE(Shown("Tip"));
}

TEST_F(Booking, WinningsAndTheBreakBonusOnTheLargestBalanceStayAtTheLimit) {
    h.store.setInt("Ads_cnt", 1);  // this round ends with the break's 3000
    h.store.save();
    Open(kMax);
    WinUpToTheFlight();
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(kMax - 300));
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt02"));
    EXPECT_EQ(GsData::MyCoins, kMax);
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(kMax));
    EXPECT_EQ(Text("Txt_Credit"), std::to_string(kMax));
}

struct CountCase {
    const char* name;
    std::optional<plat::StoreValue> stored;
    int countdown;  // Ads_cnt once the table is open (Ads_NeedCnt is 2)
    std::string savedAfter;
    bool errorLogged;
};

class Countdown : public TableTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Countdown, IsTakenAsItStandsAndOnlyANonIntegerCountsAsMissing) {
    const CountCase& c = GetParam();
    if (c.stored) {
        if (const auto* text = std::get_if<std::string>(&*c.stored)) {
            h.store.setString("Ads_cnt", *text);
        } else {
            h.store.setInt("Ads_cnt", std::get<int64_t>(*c.stored));
        }
        h.store.save();
    }
    Open();
    EXPECT_EQ(table->Ads_cnt, c.countdown);
    EXPECT_EQ(Saved("Ads_cnt"), c.savedAfter);
    bool error = false;
    for (auto& l : h.log) error = error || l.error;
    EXPECT_EQ(error, c.errorLogged);
}

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Stored, Countdown,
                         ::testing::Values(CountCase{"Missing", std::nullopt, 2, "2", false},
                                           CountCase{"Zero", plat::StoreValue(int64_t{0}), 0, "0", false},
                                           CountCase{"TheNeed", plat::StoreValue(int64_t{2}), 2, "2", false},
                                           CountCase{"Negative", plat::StoreValue(int64_t{-1}), -1, "-1", false},
                                           CountCase{"AboveTheNeed", plat::StoreValue(int64_t{3}), 3, "3", false},
                                           CountCase{"BeyondThirtyTwoBits", plat::StoreValue(int64_t{1} << 40),
                                                     std::numeric_limits<int>::max(), "1099511627776", false},
                                           CountCase{"SmallestInteger",
                                                     plat::StoreValue(std::numeric_limits<int64_t>::min()),
                                                     std::numeric_limits<int>::min() + 1,
                                                     std::to_string(std::numeric_limits<int64_t>::min()), false},
                                           CountCase{"Text", plat::StoreValue(std::string("1")), 2, "2", true}),
                         [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tabletest
