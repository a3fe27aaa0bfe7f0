#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// Reads the saved view, not MyCoins, so a balance that changed in memory but was not stored shows
// up as the old one.
std::string SavedBalance(testsupport::EngineHarness& h) {
    auto it = h.store.savedEntries().find("Tamber_Credit");
    if (it == h.store.savedEntries().end()) return "<missing>";
    return std::get<std::string>(it->second);
}

// A query without a result gives -1, which no expected count equals.
int64_t PendingCount(testsupport::EngineHarness& h) {
    return h.engine->records().queryInt("SELECT COUNT(*) FROM pending_credits").value_or(-1);
}

struct BookCase {
    const char* name;
    int64_t balance;
    int64_t delta;
    int64_t after;
};

void PrintTo(const BookCase& c, std::ostream* os) { *os << c.name; }

class ChipBookArithmeticTest : public ::testing::TestWithParam<BookCase> {};

TEST_P(ChipBookArithmeticTest, BooksTheSaturatedBalanceAndSavesIt) {
    const BookCase& c = GetParam();
    testsupport::EngineHarness h;
    GsData::MyCoins = c.balance;
    EXPECT_TRUE(ChipBook::Book(*h.engine, c.delta));
    EXPECT_EQ(GsData::MyCoins, c.after);
    EXPECT_EQ(SavedBalance(h), std::to_string(c.after));
}

// kMax + 3000 and kMax - 1 + 5000 would overflow and must stop at kMax, as kMin - 100 must stop at
// kMin. kMax - 3000 + 3000 and 0 + kMin reach a limit exactly, with nothing cut off.
INSTANTIATE_TEST_SUITE_P(Cases, ChipBookArithmeticTest,
                         ::testing::Values(BookCase{"Ordinary", 10000, -300, 9700},
                                           BookCase{"BonusOnTheLargestBalance", kMax, 3000, kMax},
                                           BookCase{"FreeChipsOneShortOfTheLimit", kMax - 1, 5000, kMax},
                                           BookCase{"StakeOnTheSmallestBalance", kMin, -100, kMin},
                                           BookCase{"ExactlyToTheLimit", kMax - 3000, 3000, kMax},
                                           BookCase{"DebitOfTheSmallestAmountFromZero", 0, kMin, kMin}),
                         [](const ::testing::TestParamInfo<BookCase>& info) { return std::string(info.param.name); });

TEST(ChipBookTest, SaturatingOperationsStopAtBothLimits) {
    EXPECT_EQ(ChipBook::SaturatingAdd(kMax, 1), kMax);
    EXPECT_EQ(ChipBook::SaturatingAdd(kMin, -1), kMin);
    EXPECT_EQ(ChipBook::SaturatingSub(kMin, 1), kMin);
    // 0 - kMin is 2^63, one more than kMax, so it saturates. Adding the negated value is no way to
    // get there, since -kMin does not fit in int64_t.
    EXPECT_EQ(ChipBook::SaturatingSub(0, kMin), kMax);
    EXPECT_EQ(ChipBook::SaturatingSub(kMax, -1), kMax);
    EXPECT_EQ(ChipBook::SaturatingAdd(-5, 12), 7);
}

TEST(ChipBookTest, TakingAStakeBooksItAtOnce) {
    testsupport::EngineHarness h;
    GsData::MyCoins = 1000;
    EXPECT_TRUE(ChipBook::TakeStake(*h.engine, 300));
    EXPECT_EQ(GsData::MyCoins, 700);
    EXPECT_EQ(SavedBalance(h), "700");
}

TEST(ChipBookTest, APendingCreditIsStoredWhenDecidedAndClearedWithItsBooking) {
    testsupport::EngineHarness h;
    GsData::MyCoins = 1000;
    // Booking 0 leaves the amount alone but stores the 1000, so there is a saved balance to
    // compare with.
    ChipBook::Book(*h.engine, 0);
    int64_t id = ChipBook::RecordPending(*h.engine, 450, "showdown");
    ASSERT_NE(id, 0);
    EXPECT_EQ(PendingCount(h), 1);
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 450);
    EXPECT_EQ(SavedBalance(h), "1000");  // not booked before it lands

    bool alsoRan = false;
    EXPECT_TRUE(ChipBook::Land(*h.engine, id, 450, [&] { return alsoRan = true; }));
    EXPECT_TRUE(alsoRan);
    EXPECT_EQ(GsData::MyCoins, 1450);
    EXPECT_EQ(SavedBalance(h), "1450");
    EXPECT_EQ(PendingCount(h), 0);
    // Two payouts in the air at once get ids of their own.
    EXPECT_NE(ChipBook::RecordPending(*h.engine, 1, "a"), ChipBook::RecordPending(*h.engine, 2, "b"));
}

TEST(ChipBookTest, WinningsLeftByAKilledRunAreBookedOnceAtTheNextStart) {
    testsupport::EngineHarness h;
    GsData::MyCoins = 500;
    ChipBook::Book(*h.engine, 0);
    ChipBook::RecordPending(*h.engine, 300, "showdown");
    ChipBook::RecordPending(*h.engine, 200, "blackjack");
    // The next run starts from what is stored, whatever the last one had in memory.
    GsData::MyCoins = 10000;
    // The total is 300 + 200. It goes on top of the stored 500 and gives 1000; starting from the
    // 10000 in memory would give 10500.
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 500);
    EXPECT_EQ(GsData::MyCoins, 1000);
    EXPECT_EQ(SavedBalance(h), "1000");
    EXPECT_EQ(PendingCount(h), 0);
    int lines = 0;
    for (auto& l : h.log) lines += l.text.find("still in the air") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 0);
    EXPECT_EQ(SavedBalance(h), "1000");
}

TEST(ChipBookTest, LeftoversOnAMissingBalanceAddToTheBalanceAFirstRunGets) {
    testsupport::EngineHarness h;
    ChipBook::RecordPending(*h.engine, 700, "showdown");
    GsData::MyCoins = 10000;
    // With no stored balance, the 10000 in memory is the base instead, hence 10700.
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 700);
    EXPECT_EQ(SavedBalance(h), "10700");
}

TEST(ChipBookTest, ALandingThatFailedToSaveKeepsItsEntryUntilTheBalanceIsStored) {
    testsupport::EngineHarness h;
    GsData::MyCoins = 1000;
    ChipBook::Book(*h.engine, 0);
    int64_t id = ChipBook::RecordPending(*h.engine, 250, "showdown");
    h.store.failSaves = true;
    EXPECT_FALSE(ChipBook::Land(*h.engine, id, 250));
    // Stored as before the landing: the old balance and its entry, which a start would book.
    EXPECT_EQ(SavedBalance(h), "1000");
    EXPECT_EQ(PendingCount(h), 1);
    h.store.failSaves = false;
    // Whichever save comes next stores the balance and the deletion together.
    h.store.setInt("Ads_cnt", 1);
    // The balance and the deletion must be stored together: one without the other would pay the
    // 250 twice or lose it.
    ASSERT_TRUE(h.store.save());
    EXPECT_EQ(SavedBalance(h), "1250");
    EXPECT_EQ(PendingCount(h), 0);
}

}  // namespace

namespace {

struct LedgerRow {
    std::string kind;
    int64_t amount, balanceAfter;
    bool operator==(const LedgerRow&) const = default;
};

std::vector<LedgerRow> Ledger(testsupport::EngineHarness& h) {
    std::vector<LedgerRow> rows;
    h.engine->records().query("SELECT kind, amount, balance_after FROM ledger ORDER BY id", {},
                              [&](const plat::SqlRow& r) {
                                  rows.push_back({r.getText(0), r.getInt(1), r.getInt(2)});
                              });
    return rows;
}

// Chips from outside play are booked with their ledger entry, which names the kind and what
// actually moved (a credit stopped at the limit records what it added), and is stored with the
// balance.
TEST(ChipBookLedgerTest, EveryCreditIsAnEntryOfWhatMovedStoredWithTheBalance) {
    testsupport::EngineHarness h;
    GsData::MyCoins = 1000;
    ASSERT_TRUE(ChipBook::Credit(*h.engine, ChipBook::kFreeChips, 5000));
    ASSERT_TRUE(ChipBook::Credit(*h.engine, ChipBook::kBonus, 3000));
    GsData::MyCoins = kMax - 2000;
    ASSERT_TRUE(ChipBook::Credit(*h.engine, ChipBook::kAdReward, 5000));
    EXPECT_EQ(SavedBalance(h), std::to_string(kMax));
    EXPECT_EQ(Ledger(h),
              (std::vector<LedgerRow>{{"free-chips", 5000, 6000}, {"bonus", 3000, 9000}, {"ad-reward", 2000, kMax}}));
    const auto credits = RoundHistory::LoadCredits(h.engine->records());
    EXPECT_EQ(credits.at("free-chips").chips, 5000);
    EXPECT_EQ(credits.at("ad-reward").count, 1);
    const std::string text = RoundHistory::StatsText({}, 0, credits);
    EXPECT_NE(text.find("Chips from outside play\n  Ad rewards: 1 times, +2,000\n  Bonuses: 1 times, +3,000\n"
                        "  Free chips: 1 times, +5,000\n"),
              std::string::npos)
        << text;
}

// A round a killed run leaves open, its stake taken, is recorded at the next start as left with
// the stake lost; a reward booked while it was open is the reward's, not the round's, so the
// ledger adds up to the change of the balance.
TEST(ChipBookLedgerTest, ARoundKilledOpenIsRecordedAsLeftAndTheLedgerAddsUp) {
    testsupport::EngineHarness h;
    GsData::MyCoins = 10000;
    RoundHistory::RoundInProgress round;
    round.Open(*h.engine, GsData::MyCoins, {.game = RoundHistory::kBlackjack, .room = "B", .stake = 500});
    ASSERT_TRUE(ChipBook::TakeStake(*h.engine, 500));
    ASSERT_TRUE(ChipBook::Credit(*h.engine, ChipBook::kAdReward, 5000));
    // The run ends here; the next start closes what it left.
    EXPECT_EQ(RoundHistory::CloseDrafts(*h.engine, GsData::MyCoins), 1);
    auto rounds = RoundHistory::Load(h.engine->records());
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].outcome, RoundHistory::kLeft);
    EXPECT_EQ(rounds[0].net, -500);
    EXPECT_EQ(rounds[0].balanceAfter, 14500);
    int64_t sum = 0;
    for (const LedgerRow& row : Ledger(h)) sum += row.amount;
    EXPECT_EQ(sum, GsData::MyCoins - 10000);
}

}  // namespace

namespace {

// Pending credits come back from a file another program may have changed: only an amount a
// payout can be (above 0, at most the largest payout of a round) is booked; the others are
// logged and dropped, and none stays to be booked later.
struct LeftoverCase {
    const char* name;
    std::vector<int64_t> amounts;
    int64_t booked;
    int errors;
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

class Leftovers : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(Leftovers, OnlyAmountsAPayoutCanBeAreBooked) {
    const LeftoverCase& c = GetParam();
    testsupport::EngineHarness h;
    GsData::MyCoins = 1000;
    ChipBook::Book(*h.engine, 0);
    for (int64_t a : c.amounts) ChipBook::RecordPending(*h.engine, a, "planted");
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), c.booked);
    EXPECT_EQ(GsData::MyCoins, 1000 + c.booked);
    EXPECT_EQ(SavedBalance(h), std::to_string(1000 + c.booked));
    EXPECT_EQ(PendingCount(h), 0);
    int errors = 0;
    for (auto& l : h.log) errors += l.error && l.text.find("no payout a round can make") != std::string::npos;
    EXPECT_EQ(errors, c.errors);
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, Leftovers,
    ::testing::Values(LeftoverCase{"LargestPayout", {ChipBook::kLargestPayout}, ChipBook::kLargestPayout, 0},
                      LeftoverCase{"OneAboveTheLargest", {ChipBook::kLargestPayout + 1}, 0, 1},
                      LeftoverCase{"Negative", {-50000000}, 0, 1}, LeftoverCase{"Zero", {0}, 0, 1},
                      LeftoverCase{"TheLimit", {kMax}, 0, 1},
                      LeftoverCase{"GoodAmongBad", {-50000000, 300, kMax, 200}, 500, 2}),
    [](const auto& i) { return std::string(i.param.name); });

}  // namespace

// Leftovers whose entries the records refuse to clear are not booked: booked, they would be
// booked again at every start. They stay for a run that can clear them, and are booked once then.
TEST(ChipBookTest, LeftoversThatCannotBeClearedStayUnbookedUntilTheyCanBe) {
    testsupport::EngineHarness h;
    GsData::MyCoins = 1000;
    ChipBook::Book(*h.engine, 0);
    ChipBook::RecordPending(*h.engine, 300, "showdown");
    ASSERT_TRUE(h.engine->records().exec(
        "CREATE TRIGGER keep_pending BEFORE DELETE ON pending_credits BEGIN SELECT RAISE(ABORT, 'read only'); END"));
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 0);
        EXPECT_EQ(GsData::MyCoins, 1000);
        EXPECT_EQ(SavedBalance(h), "1000");
        EXPECT_EQ(PendingCount(h), 1);
    }
    ASSERT_TRUE(h.engine->records().exec("DROP TRIGGER keep_pending"));
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 300);
    EXPECT_EQ(SavedBalance(h), "1300");
    EXPECT_EQ(ChipBook::BookLeftovers(*h.engine), 0);
}
