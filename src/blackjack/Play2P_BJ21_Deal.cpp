// The shuffle animation, the deal, sending single cards and scoring each hand on arrival.

#include "cards/BJ21_Rules.h"
#include "cards/Niu_Data.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableBreak.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::setText;
using table_ui::show;

namespace {

constexpr float kCardFlight = 0.2f;
// Where the deck's pile is built: right of seat 0's hand, clear of its fifth card and of the
// second split hand's.
constexpr float kPileX = 550, kPileY = 460;

void scaleCard(plat::Element& e) {
    plat::Vec3 s = e.localScale();
    e.setLocalScale({Play2P_BJ21::kCardScale, Play2P_BJ21::kCardScale, s.z});
}

}  // namespace

void Play2P_BJ21::GetCardImg(int p) {
    for (int k = 0; k < 5; ++k) {
        plat::Element* pic = at(PlayerPa, 5 * p + k);
        if (!pic) continue;
        scaleCard(*pic);
        if (!Sprite_Card_Bk.empty()) pic->setSprite(Sprite_Card_Bk[0]);
        pic->setActive(false);
    }
}

bool Play2P_BJ21::DoWashCard_01() {
    return table_break::WashOneCard(engine(), element(), MainCard, at(MaskCardItem, MaskCardItem_inx), Wash_inx, kPileX,
                                    kPileY);
}

void Play2P_BJ21::DoIniCard() {
    // The player who deals stakes nothing; the round opens with the deal.
    if (IsDe[0]) BeginRound(GsData::MyCoins);
    PlayerCi = {};
    Niu_Data::InitCard(AllPa);
    Niu_Data::RandomCard(AllPa, engine().random());
    Send_AllCnt = 0;
    Send_AllCnt_1 = 0;
    Send_inx = 0;
    DoSendOk_cnt = 0;
    Send_P1P2 = De_P1P2 - 1 < 0 ? 1 : De_P1P2 - 1;
    NowPlay = Send_P1P2;
}

bool Play2P_BJ21::SendCard_First2Pa() {
    SendOneCard(Send_P1P2, Send_inx);
    Send_P1P2 = Send_P1P2 - 1 < 0 ? 1 : Send_P1P2 - 1;
    if (++Send_AllCnt_1 == 2) {
        Send_AllCnt_1 = 0;
        ++Send_inx;
    }
    ++Send_AllCnt;
    return Send_AllCnt == 4;
}

int Play2P_BJ21::DeckPlace(int p1p2, int inx) const {
    if (!IsSplitHand(p1p2) || inx == 0) return 5 * p1p2 + inx;
    const int firstDrawn = p1p2 == 0 ? 0 : GameResult[0].card_inx;
    return 10 + firstDrawn + inx - 1;
}

plat::Vec3 Play2P_BJ21::CardSpot(int p1p2, int inx, bool flight) const {
    size_t p = static_cast<size_t>(p1p2);
    const int shorter = flight ? kFlightShort : 0;
    if (IsSplitHand(p1p2)) {
        // The split hands lie side by side on seat 0's row.
        const int first = kSplitFirstX[p1p2 == 0 ? 0 : 1];
        return {static_cast<float>(first + (kSplitStep - shorter) * inx + 320), static_cast<float>(Card_y[0] + 480), 0};
    }
    return {static_cast<float>(Card_x[p] + (kCardStep - shorter) * inx + 320), static_cast<float>(Card_y[p] + 480), 0};
}

void Play2P_BJ21::SendOneCard(int p1p2, int inx) {
    if (p1p2 < 0 || p1p2 >= kSeats || inx < 0 || inx > 4) return;
    size_t p = static_cast<size_t>(p1p2);
    int q = 5 * p1p2 + inx;  // the hand's picture and card copy
    const CARDINFO& c = AllPa[static_cast<size_t>(DeckPlace(p1p2, inx))];
    GameResult[p].card[static_cast<size_t>(inx)] = c;
    PlayerCi[static_cast<size_t>(q)] = c;

    if (plat::Element* pic = at(PlayerPa, q)) {
        scaleCard(*pic);
        float z = pic->position().z;
        plat::Vec3 spot = CardSpot(p1p2, inx, false);
        spot.z = z;
        pic->setPosition(spot);
        if (inx == 0 && IsDe[p]) {
            pic->setSprite(at(Sprite_Card_Bk, MaskCardItem_inx));
        } else {
            pic->setSprite(FaceOf(c));
        }
    }

    std::array<int, 4> ii{q, Send_AllCnt, p1p2, inx};
    plat::Element* deckCard =
        Send_AllCnt >= 0 && Send_AllCnt < kPileSlots ? MainCard[static_cast<size_t>(Send_AllCnt)] : nullptr;
    if (deckCard) {
        engine().tweens().moveTo(*deckCard, CardSpot(p1p2, inx, true), engine().flightTime(kCardFlight), this,
                                 [this, ii] { DoSendOk(ii); });
    } else {
        // Without a pile object to fly, the card lands at once so the round cannot stall.
        plat::logError("Play2P_BJ21: no deck object in pile slot " + std::to_string(Send_AllCnt));
        DoSendOk(ii);
    }
    Play(Sound_Audio, CardOut);
}

void Play2P_BJ21::DoSendOk(std::array<int, 4> ii) {
    int p = ii[2];
    int k = ii[3];
    show(at(PlayerPa, ii[0]), true);
    if (ii[1] >= 0 && ii[1] < kPileSlots) {
        if (plat::Element* deckCard = MainCard[static_cast<size_t>(ii[1])]; deckCard && deckCard->image()) {
            deckCard->image()->rendererEnabled = false;
        }
    }
    ++DoSendOk_cnt;
    Cul_BJ21(p, k);
    const BJ21RESULT& R = GameResult[static_cast<size_t>(p)];
    // A natural is marked beside its hand once it can be seen: at once for a face-up hand, for
    // the dealer's (whose first card lies face down) when the deal is complete and it is shown.
    if (k == 1 && R.IsBJ21 && !IsDe[static_cast<size_t>(p)]) show(at(Txt_BJ21, p), true);
    if (k == 1 && R.IsBJ21 && Tip) {
        if (!Act_BL21Item.empty()) {
            plat::Element* fx = engine().instantiate(Act_BL21Item);
            fx->setParent(Tip->parent(), true);
            fx->setLocalPosition({static_cast<float>(act_x[static_cast<size_t>(p)]),
                                  static_cast<float>(act_y[static_cast<size_t>(p)]), 0});
        }
    }
    // Once the player has pressed Next on the round-over panel the table is on its way to the
    // lobby: a card that lands now is still scored and settled, but it must not pull the flow back
    // into the round, or the table would wait behind its leaving panel for good.
    const bool leaving =
        Play_PA == BJ21_Flow::Pa_GoLobby01 || Play_PA == BJ21_Flow::Pa_GoLobby02 || Play_PA == BJ21_Flow::ExitGame;
    if (DoSendOk_cnt == 4) {
        show(BTN_Auto, true);
        show(BTN_NonAuto, true);
        show(BTN_Coach, true);
        if (!leaving) ChangePlayFlow(BJ21_Flow::PA_CallCard);
        Show_NowPlay();
        if (GameResult[static_cast<size_t>(De_P1P2)].IsBJ21) {
            show(at(Txt_BJ21, De_P1P2), true);
            // No turns are played; the showdown settles every hand, a blackjack against the
            // dealer's blackjack being a push.
            if (!leaving) ChangePlayFlow(BJ21_Flow::PA_ComPare);
            Show_DeCard();
            if (De_P1P2 == 0) Play(Sound_Audio1, GameWin);
        } else {
            // A blackjack is paid once the dealer's hand is known to be no blackjack: 3:2 on the
            // stake, and the player's stake (taken at confirmation) comes back with it.
            for (int i = 0; i < PlayCnt; ++i) {
                size_t s = static_cast<size_t>(i);
                if (IsDe[s] || !GameResult[s].IsBJ21) continue;
                const BJ21_Rules::Settlement pay = BJ21_Rules::BlackjackPayout(User_Bet[s], i == 0 && !IsDe[0]);
                GameResult[s].WinScore = pay.winScore;
                Show_FlyChips(De_P1P2, i, pay.toSeat);
            }
        }
    }
    // A drawn card, or a split hand's second card, is followed by the turn's next step.
    if ((k >= 2 || (k == 1 && IsSplitHand(p))) && !leaving) ChangePlayFlow(BJ21_Flow::PA_CK_Point);
}

std::string Play2P_BJ21::PointLabel(const BJ21RESULT& R) {
    if (R.BJ_PointWith_A > 21 || R.BJ_PointWith_A == R.BJ_Point) return std::to_string(R.BJ_Point) + "點";
    return std::to_string(R.BJ_Point) + "/" + std::to_string(R.BJ_PointWith_A) + "點";
}

void Play2P_BJ21::Cul_BJ21(int p1p2, int inx) {
    size_t p = static_cast<size_t>(p1p2);
    BJ21RESULT& R = GameResult[p];
    BJ21_Rules::Hand hand;
    hand.afterSplit = R.IsSplite;
    for (int k = 0; k <= inx && k < 5; ++k) hand = hand.With(R.card[static_cast<size_t>(k)].cValue);
    R.card_inx = inx;
    R.BJ_Point = hand.hard;
    R.BJ_PointWith_A = hand.withAces;
    if (inx <= 1 && IsDe[p]) {
        setText(at(Txt_CType, p1p2), "");
    } else {
        setText(at(Txt_CType, p1p2), PointLabel(R));
    }
    if (BJ21_Rules::IsBust(hand)) {
        R.IsBoom = true;
        if (!IsDe[p]) {
            const BJ21_Rules::Settlement loss = BJ21_Rules::BustLoss(User_Bet[p]);
            R.WinScore = loss.winScore;
            Show_FlyChips(ChipSeat(p1p2), De_P1P2, loss.toDealer);
            if (IsSplitHand(p1p2)) show(StakeChip(p1p2), false);
        }
    }
    if (BJ21_Rules::IsBlackjack(hand)) {
        // Scored now; paid when the deal is complete and the dealer's hand is known.
        R.IsBJ21 = true;
    } else if (BJ21_Rules::IsFiveCard(hand)) {
        R.Is5Dragon = true;
        if (Tip && !Act_5DragonItem.empty()) {
            plat::Element* fx = engine().instantiate(Act_5DragonItem);
            fx->setParent(Tip->parent(), true);
            if (IsSplitHand(p1p2)) {
                // Under the middle of the split hand's five cards.
                const int middle = kSplitFirstX[p1p2 == 0 ? 0 : 1] + 2 * kSplitStep;
                fx->setLocalPosition({static_cast<float>(middle), static_cast<float>(act_y[0]), 0});
            } else {
                fx->setLocalPosition({static_cast<float>(act_x[p]), static_cast<float>(act_y[p]), 0});
            }
        }
    }
}

void Play2P_BJ21::Show_DeCard() {
    if (plat::Element* pic = at(PlayerPa, 5 * De_P1P2))
        pic->setSprite(FaceOf(PlayerCi[static_cast<size_t>(5 * De_P1P2)]));
}

void Play2P_BJ21::Check_Result() {
    for (int i = 0; i < PlayCnt; ++i) {
        size_t s = static_cast<size_t>(i);
        GameResult[s].WinRate = 0;
        GameResult[s].LoseRate = 0;
        GameResult[s].WinScore = 0;
        GameResult[s].Bet = User_Bet[s];
    }
}
