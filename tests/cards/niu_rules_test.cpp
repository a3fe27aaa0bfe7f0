// NiuNiu rules: hand types, card arrangement, MaxCard order, payout rates and comparisons.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cards/CardValue.h"
#include "cards/Niu_Data.h"
#include "platform/Log.h"

namespace {

// A card written as rank then suit: "A1", "T3" (ten), "Q2", "K4".
CARDINFO C(std::string_view s) {
    const CardValue v = CardValue::Parse(s).value();
    const int rank = v.rank, suit = v.suit;
    CARDINFO c;
    c.cSw = 1;
    c.cType = suit;
    c.cValue = rank;
    // Num runs from 1 to 52 in blocks of thirteen per suit: A1 is 1, K1 is 13, A2 is 14 and K4 is
    // 52. The deck in the all-hands test uses the same numbering.
    c.Num = 13 * (suit - 1) + rank;
    // Face cards count ten points while cValue keeps their rank, so Q2 has cValue 12 and ccValue
    // 10.
    c.ccValue = static_cast<float>(rank > 10 ? 10 : rank);
    return c;
}

// Words are split at whitespace, so a double space between two hands is just for the reader: ten
// words give ten cards in a row, five places per seat.
std::vector<CARDINFO> H(std::string_view text) {
    std::vector<CARDINFO> cards;
    std::istringstream in{std::string(text)};
    std::string word;
    while (in >> word) {
        cards.push_back(C(word));
    }
    return cards;
}

// The text must hold at least five cards, because copy_n reads five without looking at the
// vector's size. Words after the fifth are ignored.
std::array<CARDINFO, 5> H5(std::string_view text) {
    auto v = H(text);
    std::array<CARDINFO, 5> a{};
    std::copy_n(v.begin(), 5, a.begin());
    return a;
}

// The text carries rank, suit and a nonzero cSlt. Expectations that compare two such strings
// therefore say nothing about the other fields, such as Num or ccValue.
std::string Show(const CARDINFO& c) {
    // The rank is checked before it becomes an index: a record with cValue 0 would otherwise read
    // kRanks at minus one. It prints as "?" instead.
    const bool rank = c.cValue >= 1 && c.cValue <= 13;
    std::string s = rank ? std::string(1, CardValue::kRanks[static_cast<size_t>(c.cValue - 1)]) : "?";
    s += std::to_string(c.cType);
    if (c.cSlt != 0) {
        s += "#" + std::to_string(c.cSlt);
    }
    return s;
}

std::string Show(std::span<const CARDINFO> cards) {
    std::string s;
    for (const auto& c : cards) {
        if (!s.empty()) {
            s += ' ';
        }
        s += Show(c);
    }
    return s;
}

// A record that no evaluation writes, to see whether MaxCard was left alone.
CARDINFO Marker() {
    // Num 99 lies beyond the 52 cards of a deck, so a place that still equals the marker cannot
    // have received a dealt card.
    CARDINFO c;
    c.cSee = 77;
    c.Num = 99;
    return c;
}

// Evaluations write their sums into the static CardData table, so it is put back before and after
// each test here and one test's sums do not reach the next.
class NiuRulesTest : public ::testing::Test {
protected:
    void SetUp() override { Niu_Data::ResetStatics(); }
    void TearDown() override { Niu_Data::ResetStatics(); }
};

// ---------------------------------------------------------------------------------------------
// Get_Result

struct ResultCase {
    const char* name;
    const char* dealt;
    // 0 is no niu, 1 to 9 the point of the pair, 10 niu-niu and 11 five face cards.
    int type;
    // For types 1 to 10 the first three places are the group that makes a multiple of ten and the
    // last two are the pair. Types 0 and 11 keep the dealt order.
    const char* card;     // expected arrangement
    const char* maxCard;  // expected MaxCard, or nullptr when it must stay as it was
};

const ResultCase kResultCases[] = {
    // Rows 5 (1,4,5) and 7 (2,3,5) both make ten; the later row arranges the cards.
    {"ace to five", "A1 21 31 41 51", 5, "21 31 51 A1 41", "51 41 31 21 A1"},
    // Three face cards and a ten are not five face cards.
    {"three faces and a ten", "T1 J2 Q3 K4 52", 5, "J2 Q3 K4 T1 52", "K4 Q3 J2 T1 52"},
    // Every row qualifies; the last row (3,4,5 | 1,2) arranges them.
    {"niu-niu of tens", "T1 J1 Q1 K1 T2", 10, "Q1 K1 T2 T1 J1", "K1 Q1 J1 T1 T2"},
    {"five face cards", "J1 Q1 K1 J2 Q2", 11, "J1 Q1 K1 J2 Q2", nullptr},
    {"no niu", "A1 A2 21 31 41", 0, "A1 A2 21 31 41", "41 31 21 A1 A2"},
    // Four face cards and a three: a niu with point 3, not type 11.
    {"four faces", "J1 Q2 K3 J4 33", 3, "Q2 K3 J4 J1 33", "K3 Q2 J1 J4 33"},
    // Niu-niu without face cards; the pair 6+4 makes ten.
    {"niu-niu of small cards", "Q1 91 A1 61 41", 10, "Q1 61 41 91 A1", "Q1 91 61 41 A1"},
    // The point is the pair modulo ten: 9 + 8 = 17.
    {"pair above ten", "31 71 K1 92 82", 7, "31 92 82 71 K1", "K1 92 82 71 31"},
    // Equal ranks go by suit ascending whatever the dealt order.
    {"suits order equal ranks", "K4 K1 53 K2 52", 10, "53 K2 52 K4 K1", "K1 K2 K4 52 53"},
};

TEST_F(NiuRulesTest, GetResultClassifiesAndArrangesHands) {
    for (const auto& tc : kResultCases) {
        SCOPED_TRACE(tc.name);
        auto dealt = H(tc.dealt);
        CARDRESULT cr;
        // 42 is no hand type, so a result that was not written shows up as a mismatch.
        cr.NiuType = 42;
        cr.MaxCard.fill(Marker());
        Niu_Data::Get_Result(dealt, cr, 0);
        EXPECT_EQ(cr.NiuType, tc.type);
        EXPECT_EQ(Show(cr.card), Show(H(tc.card)));
        if (tc.maxCard != nullptr) {
            EXPECT_EQ(Show(cr.MaxCard), Show(H(tc.maxCard)));
        } else {
            // A null maxCard stands for "left alone": for five face cards Get_Result sets the type
            // and card but must leave the markers in all places.
            for (const auto& c : cr.MaxCard) {
                EXPECT_EQ(c, Marker());
            }
        }
    }
}

TEST_F(NiuRulesTest, GetResultReadsTheSeatsOwnFivePlaces) {
    // Seat 0 holds no niu, seat 1 ace to five.
    auto table = H("A1 A2 21 31 41  A3 23 33 43 53");
    // Seat 1 owns places 5 to 9. The two hands differ in type and in suit, so reading from a wrong
    // place would change both the type and the arrangement.
    CARDRESULT cr;
    Niu_Data::Get_Result(table, cr, 1);
    EXPECT_EQ(cr.NiuType, 5);
    EXPECT_EQ(Show(cr.card), "23 33 53 A3 43");
    EXPECT_EQ(Show(cr.MaxCard), "53 43 33 23 A3");
}

TEST_F(NiuRulesTest, MaxCardKeepsDealtOrderOfCardsEqualInRankAndSuit) {
    // Records that agree in rank and suit, told apart by a field the sort does not look at.
    auto dealt = H("71 92 71 71 92");
    // The tags number the dealt places. The nines were dealt second and fifth and the sevens
    // first, third and fourth, so a stable sort must give 2, 5, 1, 3, 4.
    dealt[0].cSlt = 1;
    dealt[1].cSlt = 2;
    dealt[2].cSlt = 3;
    dealt[3].cSlt = 4;
    dealt[4].cSlt = 5;
    CARDRESULT cr;
    Niu_Data::Get_Result(dealt, cr, 0);
    EXPECT_EQ(Show(cr.MaxCard), "92#2 92#5 71#1 71#3 71#4");

    CARDRESULT soft;
    Niu_Data::SoftCard_Max(dealt, soft, 0);
    EXPECT_EQ(Show(soft.MaxCard), "92#2 92#5 71#1 71#3 71#4");
}

TEST_F(NiuRulesTest, CardDataHoldsTheSumsOfTheLatestEvaluation) {
    auto hand = H("A1 21 31 41 51");
    CARDRESULT cr;
    Niu_Data::Get_Result(hand, cr, 0);
    const int points[] = {1, 2, 3, 4, 5};
    for (const auto& row : Niu_Data::CardData) {
        // A row holds five places counted from one, three for the group and two for the pair, then
        // their two sums. Row 7 is 2,3,5 and 1,4, which gives 2+3+5 = 10 and 1+4 = 5 for this
        // hand.
        EXPECT_EQ(row[5], points[row[0] - 1] + points[row[1] - 1] + points[row[2] - 1]);
        EXPECT_EQ(row[6], points[row[3] - 1] + points[row[4] - 1]);
    }
    // Five face cards stop before the table is visited: the previous sums stay.
    auto before = Niu_Data::CardData;
    auto faces = H("J1 Q1 K1 J2 Q2");
    Niu_Data::Get_Result(faces, cr, 0);
    EXPECT_EQ(Niu_Data::CardData, before);

    Niu_Data::ResetStatics();
    // A reset clears the two sums and keeps the places. Rows 7 and 9 had nonzero sums after the
    // first hand, so zeros here come from the reset.
    EXPECT_EQ(Niu_Data::CardData[7], (std::array<int32_t, 7>{2, 3, 5, 1, 4, 0, 0}));
    EXPECT_EQ(Niu_Data::CardData[9], (std::array<int32_t, 7>{3, 4, 5, 1, 2, 0, 0}));
}

TEST_F(NiuRulesTest, EvaluatingARecordsOwnCardsReadsThemAsDealt) {
    // The record's card array is both the hand and the result: the arrangement must come from
    // the cards as they were, not from places already rewritten.
    for (const auto& tc : kResultCases) {
        SCOPED_TRACE(tc.name);
        CARDRESULT separate;
        auto dealt = H(tc.dealt);
        Niu_Data::Get_Result(dealt, separate, 0);

        CARDRESULT own;
        std::copy(dealt.begin(), dealt.end(), own.card.begin());
        Niu_Data::Get_Result(own.card, own, 0);
        EXPECT_EQ(own.NiuType, separate.NiuType);
        EXPECT_EQ(Show(own.card), Show(separate.card));

        CARDRESULT sorted;
        Niu_Data::SoftCard_Max(dealt, sorted, 0);
        // Get_Result may have sorted MaxCard already, so the dealt cards are put back before the
        // same array serves as both source and target of the sort.
        std::copy(dealt.begin(), dealt.end(), own.MaxCard.begin());
        Niu_Data::SoftCard_Max(own.MaxCard, own, 0);
        EXPECT_EQ(Show(own.MaxCard), Show(sorted.MaxCard));
    }
}

TEST_F(NiuRulesTest, SoftCardMaxFillsOnlyMaxCard) {
    auto table = H("A1 A2 21 31 41  J1 Q1 K1 J2 Q2");
    CARDRESULT cr;
    // Type, card and score get values that seat 1's cards would not produce, so a write to one of
    // them becomes visible.
    cr.NiuType = 3;
    cr.card = H5("21 31 41 51 61");
    cr.WinScore = -7;
    // Seat 1 holds five face cards, the hand whose MaxCard Get_Result leaves unwritten.
    // SoftCard_Max sorts it all the same: K1, then the queens and jacks by suit.
    Niu_Data::SoftCard_Max(table, cr, 1);
    EXPECT_EQ(Show(cr.MaxCard), "K1 Q1 Q2 J1 J2");
    EXPECT_EQ(cr.NiuType, 3);
    EXPECT_EQ(Show(cr.card), "21 31 41 51 61");
    EXPECT_EQ(cr.WinScore, -7);
}

TEST_F(NiuRulesTest, SeatOutsideTheArrayIsRefusedAndSaysSo) {
    auto nine = H("A1 21 31 41 51 61 71 81 91");
    // Nine cards fill seat 0 and four places of seat 1, so seat 1 is one card short. Five times
    // 1000000000 does not fit a 32-bit int, so a bounds check must not rely on that product.
    for (int seat : {1, -1, 1000000000}) {
        SCOPED_TRACE(seat);
        CARDRESULT cr;
        cr.NiuType = 4;
        cr.MaxCard.fill(Marker());
        EXPECT_FALSE(Niu_Data::Get_Result(nine, cr, seat));
        EXPECT_FALSE(Niu_Data::SoftCard_Max(nine, cr, seat));
        EXPECT_EQ(cr.NiuType, 4);
        EXPECT_EQ(cr.MaxCard[0], Marker());
        EXPECT_EQ(cr.card[0], CARDINFO{});
    }
    std::array<CARDRESULT, 2> two{};
    two[1].WinScore = 7;
    // With two records, index 2 is the first one past the end. It is tried as the seat and as the
    // banker, because both positions need the check.
    for (auto [a, b] : {std::pair{0, 2}, std::pair{-1, 1}, std::pair{2, 0}}) {
        EXPECT_FALSE(Niu_Data::Get_Compare(two, a, b)) << a << " " << b;
        EXPECT_EQ(two[1].WinScore, 7);
    }
    // The same arrays are accepted with seats that fit, so the refusals above come from the seat
    // numbers and not from the data.
    EXPECT_TRUE(Niu_Data::Get_Result(nine, two[0], 0));
    EXPECT_TRUE(Niu_Data::Get_Compare(two, 0, 1));
}

// ---------------------------------------------------------------------------------------------
// Every five-card hand of the deck, checked against an independent brute force.

int ReferenceType(const std::array<CARDINFO, 5>& h) {
    // This test must come before the search for a group: five face cards total 50 and would
    // otherwise count as niu-niu.
    if (std::all_of(h.begin(), h.end(), [](const CARDINFO& c) { return c.cValue >= 11; })) {
        return 11;
    }
    int pts[5];
    int total = 0;
    for (int i = 0; i < 5; ++i) {
        pts[i] = std::min(h[i].cValue, 10);
        total += pts[i];
    }
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            for (int k = j + 1; k < 5; ++k) {
                // The first group found is enough. Taking a multiple of ten from the total leaves
                // its last digit unchanged, so every qualifying group gives the same point: ace to
                // five totals 15, and both 1+4+5 and 2+3+5 leave 5.
                int group = pts[i] + pts[j] + pts[k];
                if (group % 10 == 0) {
                    int point = (total - group) % 10;
                    // A pair worth a multiple of ten becomes type 10, which keeps 0 free for hands
                    // without a group.
                    return point == 0 ? 10 : point;
                }
            }
        }
    }
    return 0;
}

std::array<CARDINFO, 5> ReferenceMaxCard(std::array<CARDINFO, 5> h) {
    // The cards of one deck are all different, so any sort gives the one order.
    std::sort(h.begin(), h.end(), [](const CARDINFO& x, const CARDINFO& y) {
        // Rank decides, not points, so a king stands above a ten although both count ten. Among
        // equal ranks the lower suit number comes first.
        return x.cValue != y.cValue ? x.cValue > y.cValue : x.cType < y.cType;
    });
    return h;
}

// Both hands are copies sorted by Num and then compared as whole records. A different order
// passes, while a lost, doubled or altered card fails.
bool SameCards(std::array<CARDINFO, 5> a, std::array<CARDINFO, 5> b) {
    auto byNum = [](const CARDINFO& x, const CARDINFO& y) { return x.Num < y.Num; };
    std::sort(a.begin(), a.end(), byNum);
    std::sort(b.begin(), b.end(), byNum);
    return a == b;
}

// The hands are split by index modulo this number. It must divide kAllHands, since each shard
// expects exactly 2598960 / 4 = 649740 hands.
constexpr int kShards = 4;
constexpr long kAllHands = 2598960;

class NiuAllHandsTest : public ::testing::TestWithParam<int> {};

TEST_P(NiuAllHandsTest, TypeArrangementAndMaxCardMatchTheReference) {
    const int shard = GetParam();
    Niu_Data::ResetStatics();

    std::array<CARDINFO, 52> deck;
    for (int n = 1; n <= 52; ++n) {
        int suit = (n - 1) / 13 + 1;
        int rank = (n - 1) % 13 + 1;
        // The braces fill the fields by position, so this line depends on their order in CARDINFO.
        // For n = 14 the card is suit 2, rank 1.
        deck[n - 1] = CARDINFO{1, 0, 0, 0, n, 0, suit, rank, static_cast<float>(std::min(rank, 10))};
    }
    // Deal every combination in one of the 120 orders, cycling, so dealt order varies.
    std::vector<std::array<int, 5>> orders;
    // The start must be the sorted order: next_permutation stops after the last one, so a later
    // start would leave some of the 120 orders out.
    std::array<int, 5> perm{0, 1, 2, 3, 4};
    do {
        orders.push_back(perm);
    } while (std::next_permutation(perm.begin(), perm.end()));

    long counter = 0;
    long checked = 0;
    long failures = 0;
    std::string firstFailure;
    std::array<long, 12> typeCounts{};
    CARDRESULT cr;
    for (int a = 0; a < 52; ++a)
        for (int b = a + 1; b < 52; ++b)
            for (int c = b + 1; c < 52; ++c)
                for (int d = c + 1; d < 52; ++d)
                    for (int e = d + 1; e < 52; ++e) {
                        // The counter moves for hands of other shards too, so a hand has the same
                        // index, and hence the same dealt order, in all shards.
                        long index = counter++;
                        if (index % kShards != shard) {
                            continue;
                        }
                        const int pick[5] = {a, b, c, d, e};
                        const auto& order = orders[index % orders.size()];
                        std::array<CARDINFO, 5> hand;
                        for (int k = 0; k < 5; ++k) {
                            // The order picks which of the five ascending cards goes to place k:
                            // 0,1,2,4,3 swaps the last two.
                            hand[k] = deck[pick[order[k]]];
                        }
                        // One record serves the whole loop, so the markers are put back for each
                        // hand. Otherwise the MaxCard of the hand before could pass for a fresh
                        // write.
                        cr.MaxCard.fill(Marker());
                        Niu_Data::Get_Result(hand, cr, 0);
                        ++checked;

                        int want = ReferenceType(hand);
                        std::string fault;
                        if (cr.NiuType != want) {
                            fault = "type " + std::to_string(cr.NiuType) + ", want " + std::to_string(want);
                        } else if (want == 0 || want == 11) {
                            if (cr.card != hand) {
                                fault = "card not in dealt order";
                            }
                        } else {
                            // Several groups may qualify, so just the rule is checked here: the
                            // first three places make a multiple of ten and the cards are those
                            // dealt. Which row wins is pinned by kResultCases.
                            int group = std::min(cr.card[0].cValue, 10) + std::min(cr.card[1].cValue, 10) +
                                        std::min(cr.card[2].cValue, 10);
                            if (group % 10 != 0 || !SameCards(cr.card, hand)) {
                                fault = "card " + Show(cr.card) + " is not a group of ten and a pair";
                            }
                        }
                        if (fault.empty()) {
                            if (want == 11) {
                                if (cr.MaxCard[0] != Marker()) {
                                    fault = "MaxCard written for five face cards";
                                }
                            } else if (cr.MaxCard != ReferenceMaxCard(hand)) {
                                fault = "MaxCard " + Show(cr.MaxCard);
                            }
                        }
                        if (!fault.empty()) {
                            // Failures are counted and the first is kept as text, so a broken
                            // evaluation gives one readable message and not one per hand.
                            if (failures++ == 0) {
                                firstFailure = Show(hand) + ": " + fault;
                            }
                        } else {
                            ++typeCounts[want];
                        }
                    }
    EXPECT_EQ(counter, kAllHands);
    EXPECT_EQ(checked, kAllHands / kShards);
    EXPECT_EQ(failures, 0) << "first: " << firstFailure;
    // Each shard sees every type; a broken evaluation tends to starve one of them.
    for (int t = 0; t <= 11; ++t) {
        EXPECT_GT(typeCounts[t], 0) << "type " << t;
    }
}

// Range leaves out its end, giving shards 0 to 3. Tying it to kShards makes the shards together
// cover the whole deck.
INSTANTIATE_TEST_SUITE_P(Shards, NiuAllHandsTest, ::testing::Range(0, kShards),
                         [](const ::testing::TestParamInfo<int>& i) { return "Shard" + std::to_string(i.param); });

// ---------------------------------------------------------------------------------------------
// Get_Rate and Get_Compare

TEST(NiuRateTest, MultiplierByHandType) {
    // The rate is 1 up to type 6, 2 for 7 to 9, 3 for niu-niu and 5 for five face cards. Numbers
    // outside the types have a result as well: below zero gives 1, above 11 gives 2.
    const std::pair<int, int> cases[] = {{0, 1},  {1, 1},  {6, 1},  {7, 2},  {8, 2},  {9, 2},
                                         {10, 3}, {11, 5}, {12, 2}, {-1, 1}, {100, 2}};
    for (auto [type, rate] : cases) {
        EXPECT_EQ(Niu_Data::Get_Rate(type), rate) << "type " << type;
    }
}

struct CompareCase {
    const char* name;
    int bankerType;
    // These cards go into MaxCard as written, without sorting, so each row must list them from
    // highest to lowest.
    const char* bankerMax;
    int seatType;
    const char* seatMax;
    int32_t bet;
    // At most one of the two rates is nonzero, and it belongs to the winning hand. The score is
    // the stake times that rate, negative when the seat loses: 100 at the banker's rate 3 gives
    // -300.
    int32_t winRate, loseRate, winScore;
    // What the banker's total changes by, the negative of winScore. In the wrap row 2^30 times 2
    // is 2^31, which becomes INT32_MIN, and negating that gives INT32_MIN again.
    int32_t bankerDelta;
};

// Card places matter only when the types are equal (or both 0); elsewhere both hold the same cards
// so only the types can decide.
const CompareCase kCompareCases[] = {
    {"equal 8, seat's top card higher", 8, "Q1 92 73 51 31", 8, "K1 92 73 51 31", 100, 2, 0, 200, -200},
    {"equal 8, banker's top card higher", 8, "K1 92 73 51 31", 8, "Q1 92 73 51 31", 100, 0, 2, -200, 200},
    {"equal types decided at the third place", 4, "K1 Q2 93 51 31", 4, "K1 Q2 94 51 31", 10, 1, 0, 10, -10},
    {"equal top ranks go to the higher suit", 6, "K1 K4 91 81 71", 6, "K2 Q4 91 81 71", 100, 1, 0, 100, -100},
    {"no niu against three", 0, "K1 92 73 51 31", 3, "K1 92 73 51 31", 50, 1, 0, 50, -50},
    {"five faces against niu-niu", 11, "K1 92 73 51 31", 10, "K1 92 73 51 31", 100, 0, 5, -500, 500},
    {"three against no niu", 3, "21 31 41 51 61", 0, "K1 Q1 J1 T1 91", 40, 0, 1, -40, 40},
    {"both no niu, seat higher", 0, "Q1 92 73 51 31", 0, "K1 92 73 51 31", 30, 1, 0, 30, -30},
    {"both no niu, banker higher", 0, "K1 92 73 51 31", 0, "Q1 92 73 51 31", 30, 0, 1, -30, 30},
    {"seat's nine beats five at its own rate", 5, "K1 92 73 51 31", 9, "K1 92 73 51 31", 100, 2, 0, 200, -200},
    {"banker's nine beats five at its rate", 9, "K1 92 73 51 31", 5, "K1 92 73 51 31", 100, 0, 2, -200, 200},
    {"banker's niu-niu beats seven", 10, "K1 92 73 51 31", 7, "K1 92 73 51 31", 100, 0, 3, -300, 300},
    {"seat's five faces beat seven", 7, "K1 92 73 51 31", 11, "K1 92 73 51 31", 20, 5, 0, 100, -100},
    {"identical cards settle nothing", 8, "K1 92 73 51 31", 8, "K1 92 73 51 31", 100, 0, 0, 0, 0},
    {"a zero stake still records the rate", 2, "K1 92 73 51 31", 10, "K1 92 73 51 31", 0, 3, 0, 0, 0},
    // Settlements wrap as 32-bit signed numbers.
    {"32-bit wrap", 1, "K1 92 73 51 31", 8, "K1 92 73 51 31", 1 << 30, 2, 0, INT32_MIN, INT32_MIN},
};

TEST(NiuCompareTest, SettlesTheSeatAgainstTheBanker) {
    for (const auto& tc : kCompareCases) {
        SCOPED_TRACE(tc.name);
        std::array<CARDRESULT, 2> cr;
        cr[0].NiuType = tc.bankerType;
        cr[0].MaxCard = H5(tc.bankerMax);
        // A nonzero start shows that the banker's score is added to and not replaced: losing 200
        // must leave 800.
        cr[0].WinScore = 1000;
        cr[0].WinRate = 9;
        cr[0].LoseRate = 9;
        // The seat's stake alone counts. If the banker's were used, 12345 would give a score that
        // no row expects.
        cr[0].Bet = 12345;
        cr[1].NiuType = tc.seatType;
        cr[1].MaxCard = H5(tc.seatMax);
        cr[1].Bet = tc.bet;
        // Left over from an earlier comparison; every comparison starts the seat afresh.
        cr[1].WinRate = 7;
        cr[1].LoseRate = 7;
        cr[1].WinScore = 7;

        Niu_Data::Get_Compare(cr, 0, 1);
        EXPECT_EQ(cr[1].WinRate, tc.winRate);
        EXPECT_EQ(cr[1].LoseRate, tc.loseRate);
        EXPECT_EQ(cr[1].WinScore, tc.winScore);
        // The sum is made in unsigned numbers, where wrapping is defined, and then turned back
        // into a signed one.
        EXPECT_EQ(cr[0].WinScore, static_cast<int32_t>(1000u + static_cast<uint32_t>(tc.bankerDelta)));
        // The banker's own rates, stake and type are never touched.
        EXPECT_EQ(cr[0].WinRate, 9);
        EXPECT_EQ(cr[0].LoseRate, 9);
        EXPECT_EQ(cr[0].Bet, 12345);
        EXPECT_EQ(cr[1].Bet, tc.bet);
    }
}

TEST(NiuCompareTest, BankerAccumulatesAcrossSeatsAndAgainstItselfNothingChanges) {
    // Banker at seat 2 with eight; seats 0, 1, 3 hold six, nine and no niu.
    std::vector<CARDINFO> table = H("61 K2 K3 K4 J1  91 K1 J2 J3 J4  T2 Q1 32 51 Q3  A1 A2 21 31 41");
    std::array<CARDRESULT, 4> cr;
    for (int seat = 0; seat < 4; ++seat) {
        // Each seat needs its evaluation before the comparisons start, because Get_Compare works
        // from the type and MaxCard stored in the records.
        Niu_Data::Get_Result(table, cr[seat], seat);
        cr[seat].Bet = 100 * (seat + 1);
    }
    // The sums below hold just for these four types, so a wrong evaluation stops the test here.
    ASSERT_EQ(cr[0].NiuType, 6);
    ASSERT_EQ(cr[1].NiuType, 9);
    ASSERT_EQ(cr[2].NiuType, 8);
    ASSERT_EQ(cr[3].NiuType, 0);

    // The banker's own seat comes up in the middle of the round, so seat 3 also shows that
    // comparing the banker with itself did not disturb the running total.
    for (int seat : {0, 1, 2, 3}) {
        Niu_Data::Get_Compare(cr, 2, seat);
    }
    EXPECT_EQ(cr[0].WinScore, -200);  // loses 100 at the banker's rate 2
    EXPECT_EQ(cr[1].WinScore, 400);   // wins 200 at its own rate 2
    EXPECT_EQ(cr[3].WinScore, -800);  // loses 400 at rate 2
    EXPECT_EQ(cr[2].WinScore, 200 - 400 + 800);

    // Comparing the banker with itself again leaves its total and rates as they were.
    CARDRESULT before = cr[2];
    Niu_Data::Get_Compare(cr, 2, 2);
    EXPECT_EQ(cr[2].WinScore, before.WinScore);
    EXPECT_EQ(cr[2].WinRate, before.WinRate);
    EXPECT_EQ(cr[2].LoseRate, before.LoseRate);
}

TEST(NiuCompareTest, SeatsOutsideTheRecordsAreRefused) {
    // The sink accepts log messages and drops them. Its number is kept so that it can be removed
    // at the end and does not stay registered for later tests.
    int sink = plat::addLogSink([](plat::LogLevel, std::string_view) {});
    std::array<CARDRESULT, 2> cr;
    cr[0].NiuType = 5;
    cr[1].NiuType = 3;
    cr[1].Bet = 10;
    cr[1].WinScore = 7;
    Niu_Data::Get_Compare(cr, 0, 2);
    Niu_Data::Get_Compare(cr, -1, 1);
    // An accepted comparison starts the seat afresh and would replace the 7, so finding it
    // unchanged shows that both calls stopped before writing.
    EXPECT_EQ(cr[1].WinScore, 7);
    EXPECT_EQ(cr[0].WinScore, 0);
    plat::removeLogSink(sink);
}

}  // namespace
