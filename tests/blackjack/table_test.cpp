// Rooms, stakes, the deal's timing, the dealer's rules, free chips, the advertisement break,
// leaving the table and the hand effects.

#include <cmath>
#include <filesystem>

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/Cs_MsgTip.h"
#include "blackjack/TableFixture.h"

namespace tabletest {
namespace {

// ---------------------------------------------------------------- rooms and stakes

struct RoomRow {
    // The table opens with this balance. b, c and d say whether rooms 1, 2 and 3 can then be
    // pressed; room 0 has no field because the test expects it open at every balance listed.
    int64_t coins;
    bool b, c, d;
};

// GoogleTest finds this overload through the type's namespace and uses it in failure messages, so
// it has to stay in the same namespace as RoomRow.
void PrintTo(const RoomRow& c, std::ostream* os) { *os << "balance " << c.coins; }

class Rooms : public TableTest, public ::testing::WithParamInterface<RoomRow> {};

// Each room needs a minimum balance, and the rows stand on both sides of the limits: 9999 leaves
// room 1 closed and 10000 opens it, 499999 leaves room 3 closed and 500000 opens it. No room has
// been picked yet, so the flow still reads "Nothing".
TEST_P(Rooms, OpenByBalanceAtStart) {
    Open(GetParam().coins);
    EXPECT_TRUE(E("BTN_Room[0]")->interactable());
    EXPECT_EQ(E("BTN_Room[1]")->interactable(), GetParam().b);
    EXPECT_EQ(E("BTN_Room[2]")->interactable(), GetParam().c);
    EXPECT_EQ(E("BTN_Room[3]")->interactable(), GetParam().d);
    // On opening, the balance is written with a "$". The tests that read this label after a payout
    // expect the bare number.
    EXPECT_EQ(Text("Txt_Credit"), "$" + std::to_string(GetParam().coins));
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Nothing");
}

// The balance goes into the test's name, so two rows with the same balance would clash; GoogleTest
// wants parameter names to be unique.
INSTANTIATE_TEST_SUITE_P(Balances, Rooms,
                         ::testing::Values(RoomRow{9999, false, false, false}, RoomRow{10000, true, false, false},
                                           RoomRow{49999, true, false, false}, RoomRow{499999, true, true, false},
                                           RoomRow{500000, true, true, true}),
                         [](const ::testing::TestParamInfo<RoomRow>& i) {
                             return "Balance" + std::to_string(i.param.coins);
                         });

// room and bet are the buttons to press. label is the stake text expected after the press, and
// roomLabel the room's text, which shows as soon as the room is entered.
struct StakeRow {
    const char* room;
    const char* bet;
    const char* label;
    const char* roomLabel;
};

void PrintTo(const StakeRow& c, std::ostream* os) { *os << c.room << " " << c.bet << " " << c.label; }

class Stakes : public TableTest, public ::testing::WithParamInterface<StakeRow> {};

// The stake is the room's base bet times the button's multiplier, and the label shortens whole
// thousands: 500 x 3 stays "B:1500", 1000 x 3 becomes "B:3K" and 10000 x 10 becomes "B:100K".
TEST_P(Stakes, LabelInWholeChipsOrThousands) {
    // A million is above the 500000 that room 3 needs, so one balance serves all the rows.
    Open(1000000);
    ASSERT_TRUE(Press(GetParam().room));
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Ini_Game");
    EXPECT_TRUE(Shown("De[1]"));
    EXPECT_FALSE(Shown("De[0]"));
    EXPECT_FALSE(Shown("Slt_Room"));
    EXPECT_EQ(Text("Txt_Romm"), GetParam().roomLabel);
    // The stake buttons belong to the betting state, which comes some frames after the room is
    // entered, so the test waits for it before pressing.
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    ASSERT_TRUE(Press(GetParam().bet));
    EXPECT_EQ(Text("Txt_Bet[0]"), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Rooms, Stakes,
                         ::testing::Values(StakeRow{"BTN_Room[1]", "BTN_Bet[1]", "B:1500", "1:500"},
                                           StakeRow{"BTN_Room[2]", "BTN_Bet[1]", "B:3K", "1:1000"},
                                           StakeRow{"BTN_Room[3]", "BTN_Bet[3]", "B:100K", "1:10000"}),
                         [](const ::testing::TestParamInfo<StakeRow>& i) {
                             // "BTN_Room[1]" is room B.
                             return std::string("Room") + static_cast<char>('A' + (i.param.room[9] - '0'));
                         });

TEST_F(TableTest, BetButtonsOpenByBalanceAndALaterPressReplacesTheStake) {
    Open(50000);
    ASSERT_TRUE(Press("BTN_Room[2]"));  // base bet 1000
    // The balance is lowered after the room is entered, since room 2 would not open at this
    // amount. 2999 is one chip short of the x3 stake of 3000, so x1 alone is covered.
    GsData::MyCoins = 2999;
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    EXPECT_TRUE(E("BTN_Bet[0]")->interactable());
    EXPECT_FALSE(E("BTN_Bet[1]")->interactable());
    EXPECT_FALSE(E("BTN_Bet[2]")->interactable());
    EXPECT_FALSE(E("BTN_Bet[3]")->interactable());
    EXPECT_TRUE(Shown("BTN_BetOK"));
    EXPECT_TRUE(Shown("Tip_Bet"));
    ASSERT_TRUE(Press("BTN_Bet[0]"));
    // The x1 button sets the base bet itself, 1000 x 1. The stake is replaced, not added to the
    // one set before.
    EXPECT_EQ(table->User_Bet[0], 1000);
}

TEST_F(TableTest, UncoveredStakeIsNotTakenAndFreeChipsAreOffered) {
    Open(50000);
    ASSERT_TRUE(Press("BTN_Room[2]"));
    // One chip below the base bet of 1000, so not even the x1 stake is covered and all four
    // buttons must be closed.
    GsData::MyCoins = 999;
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(E("BTN_Bet[" + std::to_string(i) + "]")->interactable());
    // Confirming stays possible with no stake covered: here the press leads to the free chips
    // instead of starting the deal.
    ASSERT_TRUE(Press("BTN_BetOK"));
    // No video is ready, so the chips come at once; the stake stays untaken.
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Slt_Bet");
    // 999 + 5000 = 5999. The grant is written to the store as well, so it does not depend on a
    // later save.
    EXPECT_EQ(GsData::MyCoins, 5999);
    EXPECT_EQ(Saved("Tamber_Credit"), "5999");
    // The press that brought the chips must not count as a bet, or the totals shown on leaving
    // would include a stake that was never taken.
    EXPECT_EQ(table->G_TotalBet, 0);
    EXPECT_TRUE(Shown("Tip"));
    EXPECT_EQ(Text("Tx_Note"), "+ 5000 點\n\n$：5999");
    // The multipliers the new balance covers (room C: 1000, 3000, 5000) open at once.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(E("BTN_Bet[" + std::to_string(i) + "]")->interactable(), i < 3) << i;
    // Now the stake is covered and confirming takes it.
    ASSERT_TRUE(Press("BTN_BetOK"));
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_IniCard");
    // 5999 - 1000 = 4999: the second press takes the x1 stake and the deal begins.
    EXPECT_EQ(GsData::MyCoins, 4999);
}

// ---------------------------------------------------------------- the deal's timing

TEST_F(TableTest, PileTakes54FramesAndCardsGoOutATenthApartAndFlyAFifth) {
    Open();
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(UntilFlow("PA_WashCard"));
    int frames = 0;
    // The frames are counted from the first one in this state, and the count must match the pile's
    // 54 objects, MainCard_0 to MainCard_53, that are looked up next.
    while (Play2P_BJ21::Play_PA == "PA_WashCard") {
        h.step();
        ++frames;
    }
    EXPECT_EQ(frames, 54);
    for (int w = 0; w < 54; ++w) ASSERT_NE(h.find("MainCard_" + std::to_string(w)), nullptr) << w;
    EXPECT_EQ(table->MainCard[0]->position().x, 550.0f);

    // The fixed cards go in once betting is open and before the stake is confirmed, so they are in
    // place when the first card is dealt.
    h.engine->random().setDeckOverride(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(Press("BTN_BetOK"));
    // Per card: when it was sent (its pile object starts to move) and when its picture appeared.
    std::array<float, 4> sent{}, landed{};
    // The resting places are noted before any card leaves; a later difference in x is what tells
    // that a card has been sent.
    std::array<plat::Vec3, 4> pile{};
    for (int i = 0; i < 4; ++i) pile[i] = table->MainCard[i]->position();
    // The picture slots in dealing order. The player's cards start at slot 0 and the dealer's at
    // slot 5, so player, dealer, player, dealer gives 0, 5, 1, 6.
    const int pic[4] = {0, 5, 1, 6};
    // The limit on engine time ends the loop if the deal never reaches the player's decision; the
    // checks on landed then fail instead of the test hanging.
    while (Play2P_BJ21::Play_PA != "PA_Do_CallCard" && h.engine->time() < 30) {
        // A card seen to move in this step gets the time before the step as its start, while a
        // landing gets the time after it. That is why a flight may measure up to one frame more
        // than 0.2 s. A zero in either array means not seen yet, so the first sighting is kept.
        float before = h.engine->time();
        h.step();
        for (int i = 0; i < 4; ++i) {
            if (sent[i] == 0 && table->MainCard[i]->position().x != pile[i].x) sent[i] = before;
            if (landed[i] == 0 && table->PlayerPa[pic[i]]->shown()) landed[i] = h.engine->time();
        }
    }
    for (int i = 0; i < 4; ++i) {
        ASSERT_GT(landed[i], 0) << i;
        // A flight lasts 0.2 s: it lands on the first frame at or after that.
        EXPECT_NEAR(landed[i] - sent[i], 0.2f, 1.0f / 60 + 1e-3f) << i;
        // The first card has no forerunner. The others are compared with the card sent before
        // them; as 0.1 s is shorter than a flight, two cards can be in the air at once.
        if (i > 0) {
            EXPECT_NEAR(sent[i] - sent[i - 1], 0.1f, 1.0f / 60 + 1e-3f) << i;
        }
    }
    // Cards land at their places; the dealer's first card face down, its points hidden.
    EXPECT_EQ(table->PlayerPa[0]->position().x, 240.0f);
    EXPECT_EQ(table->PlayerPa[0]->position().y, 368.0f);
    EXPECT_EQ(table->PlayerPa[6]->position().x, 286.0f);
    EXPECT_EQ(table->PlayerPa[6]->position().y, 770.0f);
    // Slot 5 is the dealer's first card. It must show the back picked by MaskCardItem_inx, while
    // the player's ten in slot 0 shows its face.
    EXPECT_EQ(table->PlayerPa[5]->image()->sprite, table->Sprite_Card_Bk[static_cast<size_t>(table->MaskCardItem_inx)]);
    EXPECT_EQ(table->PlayerPa[0]->image()->sprite->name, "52張牌_1_09");
    EXPECT_EQ(Text("Txt_CType[1]"), "");
    // Ten and nine make 19. The dealer's label stays empty, because its points would give away the
    // hidden card.
    EXPECT_EQ(Text("Txt_CType[0]"), "19點");
    EXPECT_TRUE(Shown("BTN_Auto"));
    EXPECT_TRUE(Shown("Act_NowPlay[0]"));
}

// What a player reads at a glance: the chosen multiplier is ringed, a closed room names the
// balance it needs, and a result shows by the seat what it won or lost, a bust named as one.
TEST_F(TableTest, ChosenStakeClosedRoomsAndTheResultBySeat) {
    // 20000 lies between the 10000 that room 1 needs and the 50000 for room 2, so open and closed
    // captions can be compared in one table.
    Open(20000);
    // Under its name and stake, so a closed room still says which it is.
    EXPECT_EQ(E("BTN_Room[2]")->button()->caption, "高級場 1,000\n需要 50,000");
    EXPECT_EQ(E("BTN_Room[3]")->button()->caption, "至尊場 10,000\n需要 500,000");
    EXPECT_TRUE(E("BTN_Room[1]")->interactable());
    EXPECT_EQ(E("BTN_Room[1]")->button()->caption, "中級場\n500");
    // The language is switched with the table already open, so the captions must follow the
    // setting and not keep the text they were opened with.
    h.engine->setEnglishTexts(true);
    EXPECT_EQ(E("BTN_Room[2]")->button()->caption, "High 1,000\nneeds 50,000");
    EXPECT_EQ(E("BTN_Room[3]")->button()->caption, "Supreme 10,000\nneeds 500,000");
    h.engine->setEnglishTexts(false);

    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    // Turns the four selected flags into one string, "*" for ringed and "." for not. Comparing the
    // whole string also catches a ring left behind on the button chosen before.
    auto ringed = [&] {
        std::string out;
        for (int i = 0; i < 4; ++i) out += E("BTN_Bet[" + std::to_string(i) + "]")->button()->selected ? "*" : ".";
        return out;
    };
    // Nothing has been pressed yet: a round opens with the x1 stake chosen.
    EXPECT_EQ(ringed(), "*...");
    ASSERT_TRUE(Press("BTN_Bet[2]"));
    EXPECT_EQ(ringed(), "..*.");
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    EXPECT_EQ(ringed(), ".*..");

    // The player gets ten and six and then draws the nine: 25, a bust. The stake is 300, from the
    // x3 button pressed last on a base bet of 100.
    h.engine->random().setDeckOverride(Deck({"T1", "61", "91"}, {"T2", "82"}));
    EXPECT_FALSE(Shown("StakeOnFelt"));
    ASSERT_TRUE(Press("BTN_BetOK"));
    // The stake lies on the felt in front of the seat while the round is played, until it is settled.
    EXPECT_TRUE(Shown("StakeOnFelt"));
    EXPECT_EQ(Text("Txt_StakeOnFelt"), "300");
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_CallCard"));
    // The bust's chips carry the stake away: it is off the felt from their first frame.
    ASSERT_TRUE(h.until([&] { return Shown("Fly_Chips[0]") || Shown("Fly_Chips[1]"); }, 2));
    EXPECT_FALSE(Shown("StakeOnFelt"));
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    EXPECT_TRUE(Shown("ActLoser[0]"));
    // A bust puts its own word before the amount, and the amount is the stake lost, 300.
    EXPECT_EQ(Text("Txt_WinScore[0]"), "爆牌 -300");
    EXPECT_FALSE(Shown("StakeOnFelt"));
    ASSERT_TRUE(Press("BTN_Play"));
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    EXPECT_FALSE(Shown("StakeOnFelt"));
    // The result by the seat must be gone when the next betting begins, or it would look like the
    // outcome of the new round.
    EXPECT_EQ(Text("Txt_WinScore[0]"), "");
}

// Auto and Manual are for playing a hand: the next round's stake is picked without them.
TEST_F(TableTest, AutoAndManualAreHiddenWhileTheNextStakeIsPicked) {
    Open();
    // 19 against 18. The player can stand at once, which brings the round to its end with a single
    // decision.
    BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    EXPECT_TRUE(Shown("BTN_Auto"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    ASSERT_TRUE(Press("BTN_Play"));
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    EXPECT_FALSE(Shown("BTN_Auto"));
    EXPECT_FALSE(Shown("BTN_NonAuto"));
    EXPECT_TRUE(Shown("BTN_BetOK"));
}

// The balance is changed by the landing of the chips, not by the comparison of the hands. Until
// they land the table shows the win in the air and the old balance.
TEST_F(TableTest, ChipsLandOneSecondAfterTheShowdownAndChangeTheBalanceThen) {
    Open();
    BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_ShowWin"));
    float start = h.engine->time();
    EXPECT_TRUE(Shown("Fly_Chips[0]"));
    // The chips carry the stake and the win together: 300 x 2 = 600. The stake left the balance at
    // the bet, 10000 - 300 = 9700, so the landing gives 9700 + 600 = 10300.
    EXPECT_EQ(Text("Txt_FlyChips[0]"), "600");
    EXPECT_EQ(GsData::MyCoins, 9700);
    ASSERT_TRUE(h.until([] { return GsData::MyCoins == 10300; }, 2));
    EXPECT_NEAR(h.engine->time() - start, 1.0f, 1.0f / 60 + 1e-3f);
    EXPECT_EQ(Text("Txt_Credit"), "10300");
    EXPECT_EQ(table->Fly_Chips[0]->position().x, 43.0f);
    EXPECT_EQ(table->Fly_Chips[0]->position().y, 189.0f);
    // The running total holds the full payout of 600 and not the gain of 300. The panel on leaving
    // gets its net figure by taking the stakes off.
    EXPECT_EQ(table->G_TotalWin, 600);
}

// ---------------------------------------------------------------- the dealer's rule

struct DealerRow {
    // dealer lists the dealer's cards in the order it gets them, the first two being the deal.
    // draws tells which way the dealer decides on those two cards.
    const char* name;
    std::vector<std::string> dealer;
    bool draws;
    bool waits;  // decides after 1.5 s rather than at once
};

void PrintTo(const DealerRow& c, std::ostream* os) { *os << c.name; }

class DealerRule : public TableTest, public ::testing::WithParamInterface<DealerRow> {};

TEST_P(DealerRule, DrawsOrStands) {
    Open();
    // The player stands on 18 in every row, so the dealer's turn is reached without a bust and its
    // own cards alone make the difference.
    BetRoomA(Deck({"T1", "81"}, GetParam().dealer));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_CallCard"));
    // Seat 1 is the dealer. The same state name serves both seats, so the test makes sure whose
    // turn it is before timing it.
    ASSERT_EQ(Play2P_BJ21::NowPlay, 1);
    float turn = h.engine->time();
    h.step();
    if (!GetParam().waits) {
        EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_ComPare");
        // card_inx is the index of the last card held, so 1 means two cards: the dealer went to
        // the comparison without drawing.
        EXPECT_EQ(table->GameResult[1].card_inx, 1);
        return;
    }
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_AI_CallCard");
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA != "PA_AI_CallCard"; }, 3));
    // The pause runs from the dealer's turn to the frame on which it decides. Two frames are
    // allowed, because entering and leaving the state both fall on frame borders.
    EXPECT_NEAR(h.engine->time() - turn, 1.5f, 2.0f / 60);
    // Drawing and standing leave the pause by different states: one waits for the card to arrive,
    // the other passes the turn on.
    EXPECT_EQ(Play2P_BJ21::Play_PA, GetParam().draws ? "PA_WaitAI_CallCard" : "PA_ChangPlayer");
}

// Each row is judged at the first decision, with two cards down. A+6 reads 7/17 and draws, A+9
// reads 10/20 and stands, A+5 reads 6/16 and draws, all after the pause. T+7 is 17 without an ace
// and goes to the comparison at once.
INSTANTIATE_TEST_SUITE_P(Hands, DealerRule,
                         ::testing::Values(DealerRow{"Soft17Draws", {"A2", "62"}, true, true},
                                           DealerRow{"Soft20Stands", {"A2", "92"}, false, true},
                                           DealerRow{"Hard15WithAceDraws", {"A2", "52", "92", "T3"}, true, true},
                                           DealerRow{"Hard17StandsAtOnce", {"T2", "72"}, false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// The dealer holds 7/17, draws a ten and ends on 17, so the label is seen in both forms: two
// values while the ace may count eleven, one value afterwards.
TEST_F(TableTest, DealerTurnShowsItsFirstCardAndPoints) {
    Open();
    BetRoomA(Deck({"T1", "81"}, {"A2", "62", "T3"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_AI_CallCard"));
    EXPECT_EQ(Text("Txt_CType[1]"), "7/17點");
    // Slot 5 showed a card back during the deal; on the dealer's turn it must show the face, here
    // the ace.
    EXPECT_EQ(table->PlayerPa[5]->image()->sprite->name, "52張牌_1_13");
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    EXPECT_EQ(Text("Txt_CType[1]"), "17點");  // the ace-counted 27 is above 21
    EXPECT_EQ(GsData::MyCoins, 10300);        // 18 beats 17
}

// ---------------------------------------------------------------- turns

TEST_F(TableTest, DoubleOnlyOnHardElevenCoveredByTheBalance) {
    Open(1500);
    BetRoomA(Deck({"51", "61"}, {"T2", "82"}), "BTN_Bet[3]");  // stake 1000 out of 1500
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    EXPECT_FALSE(E("BTN_Double")->interactable());
    EXPECT_TRUE(E("BTN_CallCard")->interactable());
    EXPECT_FALSE(E("BTN_SpliteCard")->interactable());
}

TEST_F(TableTest, SplitMakesTwoHandsOfThePairAndDealsTheFirstItsSecondCard) {
    Open();
    // The fixed deck has set places for the player's and the dealer's own cards, and the cards for
    // split hands follow them. That is why the extra card is appended and not put in the player's
    // list.
    std::vector<int> deck = Deck({"81", "82"}, {"T2", "92"});
    deck.push_back(Card("33"));  // place 10: the first split hand's second card
    BetRoomA(deck);
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    // Read after the first stake was taken, so the check that follows sees the cost of the split
    // alone: 9700 - 300 = 9400.
    const int64_t before = GsData::MyCoins;
    EXPECT_TRUE(E("BTN_SpliteCard")->interactable());
    ASSERT_TRUE(Press("BTN_SpliteCard"));
    EXPECT_EQ(GsData::MyCoins, before - 300);  // a second stake of 300 (x3)
    EXPECT_TRUE(table->GameResult[0].IsSplite);
    EXPECT_TRUE(table->GameResult[Play2P_BJ21::kSplitSeat].IsSplite);
    // The pair's second card becomes the first card of the split seat, and the first hand keeps
    // one card, so its card_inx falls back to 0.
    EXPECT_EQ(table->GameResult[Play2P_BJ21::kSplitSeat].card[0].Num, Card("82"));
    EXPECT_EQ(table->GameResult[0].card_inx, 0);
    EXPECT_FALSE(E("BTN_CallCard")->interactable()) << "nothing is pressed while the second card flies";
    ASSERT_TRUE(UntilFlow("PA_CK_Point"));
    EXPECT_EQ(table->GameResult[0].card_inx, 1);
    EXPECT_EQ(table->GameResult[0].card[1].Num, Card("33"));
    // 8 + 3 = 11, which is what lets the first hand double once its second card has landed. The
    // 9400 left covers another 300.
    EXPECT_EQ(table->GameResult[0].BJ_Point, 11);
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    EXPECT_TRUE(E("BTN_Double")->interactable()) << "a split hand doubles on its hard 11";
    EXPECT_FALSE(E("BTN_SpliteCard")->interactable()) << "no second split";
}

TEST_F(TableTest, PlayButtonStartsARoundOnlyFromWaitOver1) {
    Open();
    BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    // The button opens when the round is over and closes with the press, so a second press cannot
    // start another round while the table is being cleared.
    EXPECT_TRUE(E("BTN_Play")->interactable());
    ASSERT_TRUE(Press("BTN_Play"));
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Ini_Game");
    EXPECT_FALSE(E("BTN_Play")->interactable());
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    // The new round starts from a clear table and a fresh pile.
    EXPECT_FALSE(Shown("ActWinner[0]"));
    EXPECT_FALSE(Shown("PlayerPa[0]"));
    // The last round was played for 300, but the new one opens at the base bet of 100: the
    // multiplier is not carried over.
    EXPECT_EQ(Text("Txt_Bet[0]"), "B:100");
}

// ---------------------------------------------------------------- chips in the air

TEST_F(TableTest, ChipsInTheAirAreBookedWhenTheTableGoes) {
    Open();
    BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_ShowWin"));
    // The win is decided but its chips are still flying, so the balance lacks the 600. This is the
    // moment at which the table is taken away.
    ASSERT_EQ(GsData::MyCoins, 9700);
    // Removing the table cuts the flight short, so the landing that would have booked the win
    // never comes. The payout must then be booked and saved by the removal itself.
    h.engine->destroy(root);
    h.step();
    EXPECT_EQ(GsData::MyCoins, 10300);
    EXPECT_EQ(Saved("Tamber_Credit"), "10300");
}

TEST_F(TableTest, BothSplitHandsChipsInTheAirAreBookedWhenTheTableGoes) {
    Open();
    // A dealer on 17 loses to both hands, 8+10 = 18 and 8+A = 19. The two appended cards are dealt
    // in the order of the hands.
    std::vector<int> deck = Deck({"81", "82"}, {"T2", "72"});  // the dealer stands on 17
    deck.push_back(Card("T3"));                                // the first hand: 18
    deck.push_back(Card("A3"));                                // the second hand: soft 19
    BetRoomA(deck);
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_SpliteCard"));
    for (int hand = 0; hand < 2; ++hand) {
        // Each hand waits for its second card, and no button can be pressed while it flies.
        // Waiting for the button and not for a state also covers the change from the first hand to
        // the second.
        ASSERT_TRUE(h.until([&] { return E("BTN_StopCard")->interactable(); }, 2));
        ASSERT_TRUE(Press("BTN_StopCard"));
    }
    ASSERT_TRUE(UntilFlow("PA_ShowWin"));
    ASSERT_EQ(GsData::MyCoins, 9400);  // both stakes of 300 taken
    h.engine->destroy(root);
    h.step();
    // 9400 + 600 + 600 = 10600. Both payouts must be booked, each once; losing one would leave
    // 10000.
    EXPECT_EQ(GsData::MyCoins, 10600);  // two wins of 600 each, booked as the table went
    EXPECT_EQ(Saved("Tamber_Credit"), "10600");
}

// ---------------------------------------------------------------- effects

TEST_F(TableTest, EffectsRemoveThemselvesAfterTheirLifetime) {
    Open();
    // Both seats get an ace and a king, so two copies of the effect exist at the same time.
    BetRoomA(Deck({"A1", "K1"}, {"A2", "K2"}));
    ASSERT_TRUE(h.until([&] { return h.engine->findByPathSuffix("Act_BJ21").size() == 2; }, 2));
    // These pointers are read before more time passes, because the effects delete themselves and
    // the pointers do not outlive them.
    std::vector<plat::Element*> fx = h.engine->findByPathSuffix("Act_BJ21");
    // The player's copy sits at its seat's place in the tip's parent, the table.
    EXPECT_EQ(fx[0]->parent(), root);
    EXPECT_EQ(fx[0]->localPosition().y, -196.0f);
    // The clock starts when both copies exist and stops when neither is left, so it measures up to
    // the end of the last one.
    float appeared = h.engine->time();
    ASSERT_TRUE(h.until([&] { return h.engine->findByPathSuffix("Act_BJ21").empty(); }, 3));
    EXPECT_NEAR(h.engine->time() - appeared, 2.0f, 0.15f);
}

TEST_F(TableTest, FiveCardEffectLastsThreeSeconds) {
    Open();
    // The player's cards add up 2, 5, 7, 11, 16: five cards without going over 21, which is what
    // brings up the effect.
    BetRoomA(Deck({"21", "31", "22", "41", "51"}, {"T2", "72"}));
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
        // The next draw must wait until this card is counted. Three draws take card_inx from 1 to
        // 4, the fifth card.
        int before = table->GameResult[0].card_inx;
        ASSERT_TRUE(Press("BTN_CallCard"));
        ASSERT_TRUE(h.until([&] { return table->GameResult[0].card_inx == before + 1; }, 1));
    }
    ASSERT_EQ(h.engine->findByPathSuffix("Act_Dragon").size(), 1u);
    float appeared = h.engine->time();
    ASSERT_TRUE(h.until([&] { return h.engine->findByPathSuffix("Act_Dragon").empty(); }, 4));
    EXPECT_NEAR(h.engine->time() - appeared, 3.0f, 2.0f / 60);
}

// ---------------------------------------------------------------- free chips

class FreeChips : public TableTest, public ::testing::WithParamInterface<int> {};

TEST_P(FreeChips, BelowTheBaseBetWithoutAVideoAreGrantedAtOnce) {
    // The language is set in two places, the game's own mode and the engine's texts, and both
    // before the table opens.
    GsData::LanguageMode = GetParam();
    h.engine->setEnglishTexts(GetParam() != 0);
    Open(300);
    // The whole balance of 300 is staked and lost, 17 against 19. That leaves 0, below the base
    // bet of 100, so the grant of 5000 makes exactly 5000.
    BetRoomA(Deck({"T1", "71"}, {"T2", "92"}));  // stake 300, lost
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    EXPECT_EQ(GsData::MyCoins, 5000);
    EXPECT_EQ(Saved("Tamber_Credit"), "5000");
    EXPECT_EQ(Text("Txt_Credit"), "5000");
    EXPECT_TRUE(Shown("Tip"));
    EXPECT_EQ(Text("Tx_Note"), GetParam() == 0 ? "+ 5000 點\n\n$：5000" : "Get Free Chips !\n\n+ 5000 Points");
    // This note has no follow-up: "Nothing" means its OK just closes it, unlike the notice of the
    // advertisement break, which sets a mode of its own.
    EXPECT_EQ(table->Cs_Tip->Go_Mode, "Nothing");
}

INSTANTIATE_TEST_SUITE_P(Languages, FreeChips, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& i) {
    return std::string(i.param == 0 ? "Chinese" : "English");
});

TEST_F(TableTest, AFinishedRewardedVideoIsCreditedAtTheNextFrameInAnyState) {
    Open();
    BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_SendCard"));
    // Both flags are set by hand as finished videos, and each one pays 5000: together 10000 on top
    // of the 9700 left after the stake. When the first flag is set alone, in the advertisement
    // tests, 5000 is paid.
    VideoAdInfo::Ads_Flow = "ShowAds_OK";
    AdNetworkInfo::IsVideoShowed = "Show_Ok";
    h.step();
    EXPECT_EQ(GsData::MyCoins, 9700 + 10000);
    // The flags are cleared as they are paid. If they stayed set, the next frame would pay the
    // reward again.
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
    EXPECT_EQ(AdNetworkInfo::IsVideoShowed, "");
    EXPECT_EQ(Text("Tx_Note"), "+ 5000 點");
    EXPECT_EQ(Saved("Tamber_Credit"), "19700");
}

// ---------------------------------------------------------------- advertisement breaks

class AdBreak : public TableTest {
protected:
    // Starts the video network and lets both placements load.
    void StartVideoNetwork(const std::string& settings = "") {
        // The helper has to return void, because the ASSERT macros used in it leave by a plain
        // return.
        std::string error;
        // The settings go in before the network object is created, so that a failing or hanging
        // interstitial is already arranged when it starts.
        if (!settings.empty()) {
            ASSERT_TRUE(h.ads.apply(settings, error)) << error;
        }
        plat::Element* holder = h.engine->createElement("AdsHolder");
        h.engine->addBehaviour<Ads>(*holder);
        h.advance(2.0);
        ASSERT_NE(Ads::MyVideoAds, nullptr);
        ASSERT_TRUE(Ads::MyVideoAds->IsReadyShow());
    }
    void PlayRound() {
        // The first round has to enter a room. Later ones find the table at the end of a round and
        // start from the play button, so the helper can be called several times in a row.
        if (Play2P_BJ21::Play_PA == "Nothing") {
            ASSERT_TRUE(Press("BTN_Room[0]"));
        } else {
            ASSERT_TRUE(Press("BTN_Play"));
        }
        ASSERT_TRUE(UntilFlow("Slt_Bet"));
        // 18 against 18 gives the stake back, so the balance is 10000 again after the round and a
        // bonus can be read off it directly.
        h.engine->random().setDeckOverride(Deck({"T1", "81"}, {"T2", "82"}));  // a push
        ASSERT_TRUE(Press("BTN_BetOK"));
        ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
        ASSERT_TRUE(Press("BTN_StopCard"));
        ASSERT_TRUE(UntilFlow("PA_WaitOver"));
        // The step after PA_WaitOver is where the flow divides: it goes to PA_WaitOver1 for an
        // ordinary end or to PA_Ads_cnt02 for a break. Callers check the state right after this.
        h.step();
    }
};

TEST_F(AdBreak, EverySecondRoundPaysABonusAndShowsAnInterstitialWithANotice) {
    StartVideoNetwork();
    Open();
    // The countdown is stored as soon as the table opens, starting at 2. Each finished round takes
    // one off, and the round that uses it up starts the break.
    EXPECT_EQ(Saved("Ads_cnt"), "2");
    PlayRound();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_WaitOver1");
    EXPECT_EQ(Saved("Ads_cnt"), "1");
    PlayRound();
    ASSERT_EQ(Play2P_BJ21::Play_PA, "PA_Ads_cnt02");
    // Two pushes leave 10000, and the bonus of 3000 is paid when the break starts, before any
    // advertisement is shown. It is saved at once and so does not depend on how the advertisement
    // ends.
    EXPECT_EQ(GsData::MyCoins, 13000);
    EXPECT_EQ(Saved("Tamber_Credit"), "13000");
    EXPECT_EQ(Text("Txt_Credit"), "13000");
    EXPECT_TRUE(Shown("WaitUI"));
    EXPECT_FALSE(Shown("MainCard_0"));
    float start = h.engine->time();
    ASSERT_TRUE(UntilFlow("PA_WaitAD", 3));
    EXPECT_NEAR(h.engine->time() - start, 2.0f, 1.5f / 60);
    EXPECT_FALSE(Shown("WaitUI"));
    // The countdown is back at 2 when the advertisement is asked for, so the next break is again
    // two rounds away.
    EXPECT_EQ(Saved("Ads_cnt"), "2");
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "Video_ShowAds");
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt", 3));
    EXPECT_EQ(Text("Tx_Note"), "恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點");
    EXPECT_EQ(table->Cs_Tip->Go_Mode, "BJ21_ShowAD2P");
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
    // The play button does nothing during the break.
    EXPECT_FALSE(table->BTN_Play->interactable() && Play2P_BJ21::Play_PA == "PA_WaitOver1");
    // The handler is called directly, past the button's own state, to prove that the handler
    // itself refuses to start a round during the break.
    table->BTN_PLay();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_Ads_cnt");
    ASSERT_TRUE(Press("Btn_OK"));
    // OK leads to a state that lasts one frame; the step after it brings the pile back and returns
    // the table to the end of the round.
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_Ads_cnt01");
    h.step();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_WaitOver1");
    EXPECT_TRUE(Shown("MainCard_0"));
}

TEST_F(AdBreak, ARewardConfirmationOverTheNoticeStillEndsTheBreak) {
    StartVideoNetwork();
    Open();
    PlayRound();
    PlayRound();
    // The limit of 5 s covers the 2 s wait and the advertisement together.
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt", 5));
    ASSERT_EQ(table->Cs_Tip->Go_Mode, "BJ21_ShowAD2P");
    // A rewarded video watched earlier pays now: its confirmation takes the notice's place.
    VideoAdInfo::Ads_Flow = "ShowAds_OK";
    h.step();
    // The notice's mode was what led from its OK to the end of the break. With that mode
    // overwritten, OK on the confirmation no longer leads there, so the flow has to notice by
    // itself that the notice is gone.
    EXPECT_EQ(table->Cs_Tip->Go_Mode, "Nothing");
    ASSERT_TRUE(Press("Btn_OK"));
    // With the notice gone the break ends as its OK would have ended it.
    ASSERT_TRUE(UntilFlow("PA_WaitOver1", 1));
    EXPECT_TRUE(Shown("MainCard_0"));
    // 10000 + 3000 for the break + 5000 for the video.
    EXPECT_EQ(GsData::MyCoins, 18000);
}

TEST_F(AdBreak, AFailedInterstitialEndsTheWait) {
    StartVideoNetwork("video.interstitial=fail");
    Open();
    PlayRound();
    PlayRound();
    ASSERT_TRUE(UntilFlow("PA_WaitAD", 3));
    // A failure ends the wait within the limit of 2 s, and the notice follows just as it does
    // after an advertisement that was shown.
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt", 2));
    EXPECT_EQ(Text("Tx_Note"), "恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點");
}

TEST_F(AdBreak, AFailedPrimaryInterstitialEndsTheWait) {
    Open();
    // No video network is started here. The other network's flag is set to ready by hand, and the
    // table answers by turning it to "Show", its request for the advertisement.
    AdNetworkInfo::IsAdInterstitial = "Yes";
    PlayRound();
    PlayRound();
    ASSERT_TRUE(UntilFlow("PA_WaitAD", 3));
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial, "Show");
    // With no answer the table must go on waiting; this shows that the failure set next is what
    // ends the wait, not the passing of time.
    h.advance(1);
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_WaitAD");
    AdNetworkInfo::IsAdInterstitial_Close = "Failed";
    h.step();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_Ads_cnt");
    // The answer is cleared once used; left standing, it could end the wait of a later break
    // before its advertisement had run.
    EXPECT_EQ(AdNetworkInfo::IsAdInterstitial_Close, "");
}

TEST_F(AdBreak, AnAdThatNeverEndsIsGivenUpAfterSixtySeconds) {
    StartVideoNetwork("video.interstitial=hang");
    Open();
    PlayRound();
    PlayRound();
    ASSERT_TRUE(UntilFlow("PA_WaitAD", 3));
    float start = h.engine->time();
    // The limit is one second longer than the 60 s being tested, so the measured time decides the
    // result and not the limit.
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt", 61));
    EXPECT_NEAR(h.engine->time() - start, 60.0f, 2.0f / 60);
}

TEST_F(AdBreak, WithNoNetworkReadyTheBonusIsStillPaidAndNoNoticeShown) {
    Open();
    PlayRound();
    PlayRound();
    EXPECT_EQ(GsData::MyCoins, 13000);
    // After the 2 s wait the table goes straight to the end of the round: no advertisement was
    // shown, so there is no notice to close. The bonus was already paid and the countdown starts
    // again at 2.
    ASSERT_TRUE(UntilFlow("PA_WaitOver1", 3));
    EXPECT_FALSE(Shown("Tip"));
    EXPECT_FALSE(Shown("MainCard_0"));
    EXPECT_EQ(Saved("Ads_cnt"), "2");
}

TEST_F(AdBreak, AStoredCountOfZeroBreaksAfterTheNextRound) {
    // The value is stored and saved before the table opens, because the table takes up its
    // countdown on opening.
    h.store.setInt("Ads_cnt", 0);
    h.store.save();
    Open();
    EXPECT_TRUE(h.hasLog("Ads_cnt:0"));
    PlayRound();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_Ads_cnt02");
}

// A stored countdown is taken as it stands: 0 or less breaks after the next round, a count above
// Ads_NeedCnt counts down from there.
struct StoredCount {
    const char* name;
    int64_t stored;
    // The number of the round after which the break comes, counting from 1; the rounds before it
    // must end normally.
    int roundsToBreak;
};

void PrintTo(const StoredCount& c, std::ostream* os) { *os << c.name; }

class StoredCountBreaks : public AdBreak, public ::testing::WithParamInterface<StoredCount> {};

TEST_P(StoredCountBreaks, AfterTheRoundsItCounts) {
    const StoredCount& c = GetParam();
    h.store.setInt("Ads_cnt", c.stored);
    h.store.save();
    Open();
    // A stored 3 gives two ordinary rounds, 3 to 2 and 2 to 1, and the third one breaks. With a
    // roundsToBreak of 1 the loop does not run and the first round breaks.
    for (int round = 1; round < c.roundsToBreak; ++round) {
        PlayRound();
        ASSERT_EQ(Play2P_BJ21::Play_PA, "PA_WaitOver1") << "round " << round;
    }
    PlayRound();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_Ads_cnt02");
    // Zero crossings and negative numbers are still whole numbers, so the message about an
    // unusable value must not appear and the count must not be reset.
    EXPECT_FALSE(h.hasLog("The stored ad countdown is not a whole number; it starts again at 2."));
}

INSTANTIATE_TEST_SUITE_P(Stored, StoredCountBreaks,
                         ::testing::Values(StoredCount{"MinusOne", -1, 1}, StoredCount{"FarBelowZero", -1000000, 1},
                                           StoredCount{"AboveTheNeed", 3, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- leaving

TEST_F(TableTest, ExitThenNoBringsTheCardsBackAndKeepsTheFlow) {
    Open();
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    ASSERT_TRUE(Press("BTN_GameExit"));
    // The cards are hidden while the question is open. After "no" they come back on the next
    // frame, hence the step before the check.
    EXPECT_FALSE(Shown("MainCard_0"));
    EXPECT_EQ(Text("Tx_Note"), "是否返回選單？");
    ASSERT_TRUE(Press("Btn_NO"));
    EXPECT_FALSE(Shown("Tip"));
    h.step();
    EXPECT_TRUE(Shown("MainCard_0"));
    // Asking and declining must not move the flow: the player is still choosing a stake.
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Slt_Bet");
}

TEST_F(TableTest, ExitGoShowsTheTotalsAndNextLeavesAfterTwoAndAHalfSeconds) {
    GsData::LanguageMode = 1;
    h.engine->setEnglishTexts(true);
    Open();
    BetRoomA(Deck({"T1", "91"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    ASSERT_TRUE(Press("BTN_GameExit"));
    EXPECT_EQ(Text("Tx_Note"), "Back To Menu?");
    ASSERT_TRUE(Press("Btn_GO"));
    h.step();
    EXPECT_EQ(Play2P_BJ21::Play_PA, "PA_WaitShowAds");
    EXPECT_TRUE(Shown("GameOverUI"));
    EXPECT_NE(Text("GameOverUI/Txt_Bet").find("300"), std::string::npos) << Text("GameOverUI/Txt_Bet");
    EXPECT_NE(Text("GameOverUI/Txt_win").find("600"), std::string::npos) << Text("GameOverUI/Txt_win");
    // The net figure is the payout less the stake: 600 - 300 = +300.
    EXPECT_EQ(Text("GameOverUI/Txt_Net"), "+300");
    ASSERT_TRUE(Press("Fun_Btn_Next"));
    EXPECT_EQ(Play2P_BJ21::Play_PA, "Pa_GoLobby01");
    h.step();
    EXPECT_TRUE(Shown("LoadWaitUI"));
    if (!std::filesystem::exists(CR_SOURCE_DIR "/resources/Prefabs/Lobby/GameMenu.json")) {
        GTEST_SKIP() << "the lobby's template is not there yet";
    }
    // The clock starts with the waiting picture already up, so the 2.5 s run from there to the
    // change of screen.
    float start = h.engine->time();
    ASSERT_TRUE(h.until([&] { return h.engine->currentScreen() != root; }, 4));
    EXPECT_NEAR(h.engine->time() - start, 2.5f, 1.5f / 60);
    EXPECT_EQ(h.engine->currentScreen()->name(), "GameMenu");
}

// Leaving in the middle of a decision costs the stake already taken: the round-over panel shows
// that loss, and the round is recorded once, as left, with the balance it ended on.
TEST_F(TableTest, LeavingARoundMidwayShowsTheStakeLostAndRecordsTheRoundAsLeft) {
    GsData::LanguageMode = 1;
    Open();
    // Ten and six make 16, so the round is waiting for the player's decision when the table is
    // left. The 300 has been taken and nothing paid back.
    BetRoomA(Deck({"T1", "61"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_GameExit"));
    ASSERT_TRUE(Press("Btn_GO"));
    h.step();
    ASSERT_EQ(Play2P_BJ21::Play_PA, "PA_WaitShowAds");
    EXPECT_EQ(Text("GameOverUI/Txt_Bet"), "300");
    EXPECT_EQ(Text("GameOverUI/Txt_win"), "0");
    EXPECT_EQ(Text("GameOverUI/Txt_Net"), "-300");
    auto rounds = RoundHistory::Load(h.engine->records());
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].outcome, RoundHistory::kLeft);
    EXPECT_EQ(rounds[0].stake, 300);
    EXPECT_EQ(rounds[0].net, -300);
    // The stake was taken at the bet, so leaving takes nothing more: 10000 - 300 = 9700, and the
    // record holds that balance.
    EXPECT_EQ(rounds[0].balanceAfter, 9700);
    const auto stats = RoundHistory::Summarize(rounds);
    EXPECT_EQ(stats.games.at(RoundHistory::kBlackjack).at("").left, 1);
    EXPECT_EQ(stats.games.at(RoundHistory::kBlackjack).at("").lost, 0) << "a round left is not a round lost";
    // The way out records nothing more.
    ASSERT_TRUE(Press("Fun_Btn_Next"));
    ASSERT_TRUE(h.until([&] { return h.engine->currentScreen() != root; }, 4));
    // Going to the lobby removes the table, which must neither record the round a second time nor
    // change the balance.
    EXPECT_EQ(RoundHistory::Count(h.engine->records()), 1);
    EXPECT_EQ(GsData::MyCoins, 9700);
}

// A card that lands after the player has pressed Next on the round-over panel does not pull the
// table back into the round: the way out goes on and the lobby opens.
TEST_F(TableTest, ACardLandingAfterNextDoesNotStopTheWayOut) {
    Open();
    // Two, three and the drawn four make 9, so the card cannot bust the hand; its landing would
    // normally hand the decision back to the player.
    BetRoomA(Deck({"21", "31", "41"}, {"T2", "82"}));
    ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
    ASSERT_TRUE(Press("BTN_CallCard"));  // the card is in the air for 0.2 s
    ASSERT_TRUE(Press("BTN_GameExit"));
    ASSERT_TRUE(Press("Btn_GO"));
    h.step();
    ASSERT_EQ(Play2P_BJ21::Play_PA, "PA_WaitShowAds");
    ASSERT_TRUE(Press("Fun_Btn_Next"));
    // The card was sent just before the exit, and few frames have passed since. Its landing
    // therefore falls into the way out, and setting the flow back would keep the lobby from
    // opening.
    ASSERT_EQ(Play2P_BJ21::Play_PA, "Pa_GoLobby01");
    ASSERT_TRUE(h.until([&] { return h.engine->currentScreen() != root; }, 4))
        << "the flow was left in " << Play2P_BJ21::Play_PA;
    EXPECT_EQ(h.engine->currentScreen()->name(), "GameMenu");
}

// ---------------------------------------------------------------- turn indicators

// The lowest and highest screen y of an element over one second of frames.
std::pair<float, float> BobRange(testsupport::EngineHarness& h, plat::Element* e) {
    // Both ends start from the present position, so an element that does not move gives a range of
    // zero.
    float lo = e->position().y, hi = lo;
    for (int i = 0; i < 60; ++i) {
        h.step();
        lo = std::min(lo, e->position().y);
        hi = std::max(hi, e->position().y);
    }
    return {lo, hi};
}

// Each seat's indicator bobs between its placed screen position and its seat's target in every
// round, however its earlier bobbing was cut off when the turn passed.
TEST_F(TableTest, TurnIndicatorsBobBetweenTheirPlaceAndTargetInEveryRound) {
    Open();
    ASSERT_TRUE(Press("BTN_Room[0]"));
    plat::Element* mine = E("Act_NowPlay[0]");
    plat::Element* dealers = E("Act_NowPlay[1]");
    // The places are read before the first round. Read later, they could be caught in the middle
    // of a bob and give a wrong reference for all the rounds.
    const float myPlace = mine->position().y, dealerPlace = dealers->position().y;
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(UntilFlow("Slt_Bet"));
        // The player stands on 17. The dealer has 16 and must draw, which gives its turn the state
        // in which its indicator is measured.
        h.engine->random().setDeckOverride(Deck({"T1", "71"}, {"T2", "62", "42"}));
        ASSERT_TRUE(Press("BTN_BetOK"));
        ASSERT_TRUE(UntilFlow("PA_Do_CallCard"));
        auto [lo, hi] = BobRange(h, mine);
        // The two indicators move in opposite directions: the player's rises in y from its place
        // to 476, the dealer's falls from its place to 632. So the place is the low end for one
        // and the high end for the other.
        EXPECT_NEAR(lo, myPlace, 1.0f);
        EXPECT_NEAR(hi, 476.0f, 1.0f);
        ASSERT_TRUE(Press("BTN_StopCard"));
        ASSERT_TRUE(UntilFlow("PA_WaitAI_CallCard"));
        auto [dlo, dhi] = BobRange(h, dealers);
        EXPECT_NEAR(dlo, 632.0f, 1.0f);
        EXPECT_NEAR(dhi, dealerPlace, 1.0f);
        ASSERT_TRUE(
            h.until([] { return Play2P_BJ21::Play_PA == "PA_WaitOver1" || Play2P_BJ21::Play_PA == "PA_Ads_cnt02"; }));
        // Four rounds with a countdown of 2 run into an advertisement break after the second and
        // the fourth. No network is started here, so the break passes without a notice and the
        // wait is enough.
        if (Play2P_BJ21::Play_PA == "PA_Ads_cnt02") {
            ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
        }
        ASSERT_TRUE(Press("BTN_Play"));
    }
}

// A natural is marked "黑傑克" ("BLACKJACK" in English) beside its hand once it can be seen, the points label below
// the cards staying as it was; the dealer's, whose first card lies face down, when the deal is
// complete. The next round clears the marks.
struct NaturalCase {
    const char* name;
    std::vector<std::string> player, dealer;
    // Whether each seat's mark is expected once all four cards are down.
    bool playerMark, dealerMark;
};

class NaturalMark : public TableTest, public ::testing::WithParamInterface<NaturalCase> {};

TEST_P(NaturalMark, ShowsBesideTheHandWhenDealt) {
    const NaturalCase& c = GetParam();
    Open(10000);
    BetRoomA(Deck(c.player, c.dealer));
    // The deal goes player, dealer, player, dealer: the player's second card is the third.
    ASSERT_TRUE(h.until([&] { return table->GameResult[0].card_inx >= 1 && table->PlayerPa[1]->shown(); }, 10));
    EXPECT_EQ(Shown("Txt_BJ21[0]"), c.playerMark);
    EXPECT_FALSE(Shown("Txt_BJ21[1]")) << "the dealer's hand is not known yet";
    // Four landed cards complete the deal. The dealer's mark is checked one frame later, and
    // before that it must stay hidden even when the dealer has a natural.
    ASSERT_TRUE(h.until([&] { return table->DoSendOk_cnt == 4; }, 10));
    h.step();
    EXPECT_EQ(Shown("Txt_BJ21[0]"), c.playerMark);
    EXPECT_EQ(Shown("Txt_BJ21[1]"), c.dealerMark);
    if (c.playerMark) {
        EXPECT_EQ(Text("Txt_BJ21[0]"), h.engine->englishTexts() ? "BLACKJACK" : "黑傑克");
        // The points label must still be what PointLabel gives for the hand; the mark stands
        // beside it and does not replace it.
        EXPECT_EQ(Text("Txt_CType[0]"), Play2P_BJ21::PointLabel(table->GameResult[0]));
    }
    // Some of these deals stop for the player's decision and some do not, so the test stands only
    // where it is asked to.
    if (Play2P_BJ21::Play_PA == "PA_Do_CallCard") {
        ASSERT_TRUE(Press("BTN_StopCard"));
    }
    ASSERT_TRUE(UntilFlow("PA_WaitOver1"));
    EXPECT_EQ(Shown("Txt_BJ21[0]"), c.playerMark) << "the mark stays to the end of the round";
    ASSERT_TRUE(Press("BTN_Play"));
    ASSERT_TRUE(UntilFlow("Slt_Bet"));
    EXPECT_FALSE(Shown("Txt_BJ21[0]"));
    EXPECT_FALSE(Shown("Txt_BJ21[1]"));
}

// The rows cover each seat alone, both and neither. The last gives the player an ace and a nine,
// which is 20: an ace without a card worth ten must bring no mark.
INSTANTIATE_TEST_SUITE_P(Deals, NaturalMark,
                         ::testing::Values(NaturalCase{"Player", {"A1", "K2"}, {"T2", "62"}, true, false},
                                           NaturalCase{"Dealer", {"T1", "92"}, {"A3", "K4"}, false, true},
                                           NaturalCase{"Both", {"A1", "K2"}, {"A3", "Q4"}, true, true},
                                           NaturalCase{"Neither", {"A1", "92"}, {"T2", "62"}, false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tabletest
