// A card's code text, written and read in one place: every card's code reads back as the card,
// and nothing else reads as a card.

#include <gtest/gtest.h>

#include "cards/CardValue.h"

namespace {

// A code is a rank character and a suit digit; ten is written T, which keeps every code at two
// characters. Parse gives an optional, so a code it refuses compares unequal to the card.
TEST(CardValueTest, EveryCardsCodeReadsBackAsTheCard) {
    for (int num = 1; num <= 52; ++num) {
        SCOPED_TRACE(num);
        const CardValue card = CardValue::OfNum(num).value();
        EXPECT_EQ(card.Num(), num);
        ASSERT_EQ(card.Code().size(), 2u);
        EXPECT_EQ(CardValue::Parse(card.Code()), card);
    }
    EXPECT_EQ(CardValue::OfNum(1)->Code(), "A1");
    EXPECT_EQ(CardValue::OfNum(10)->Code(), "T1");
    EXPECT_EQ(CardValue::OfNum(52)->Code(), "K4");
    // Q3 is the queen of the third suit: 26 + 12 = 38.
    EXPECT_EQ(CardValue::Parse("Q3")->Num(), 2 * 13 + 12);
}

TEST(CardValueTest, TextsThatAreNoCardAreRefused) {
    // Each text breaks one rule or more: length, rank, suit 1 to 4, or capitals. The ace must be A
    // and the ten T, so "11" and "10" fail.
    for (const char* text : {"", "A", "A0", "A5", "11", "X1", "a1", "t2", "T12", " T1", "10"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(CardValue::Parse(text).has_value());
    }
    EXPECT_FALSE(CardValue::OfNum(0).has_value());
    EXPECT_FALSE(CardValue::OfNum(53).has_value());
    // The struct can be filled with any numbers, so Code has to answer for a rank or suit out of
    // range.
    EXPECT_EQ((CardValue{14, 1}).Code(), "?");
    EXPECT_EQ((CardValue{1, 5}).Code(), "?");
}

TEST(CardValueTest, AHandsCodesReadAsItsCardsLeavingOutWhatIsNoCard) {
    // The double space adds no entry, Z9 is dropped, and the rest keep their order.
    std::vector<CardValue> cards = ParseCardCodes("T1 A3  Z9 K4");
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].Code(), "T1");
    EXPECT_EQ(cards[1].Code(), "A3");
    EXPECT_EQ(cards[2].Code(), "K4");
    EXPECT_TRUE(ParseCardCodes("").empty());
}

}  // namespace
