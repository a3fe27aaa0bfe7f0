// The seats' turns: the player's action buttons, the computer's rules and the hand-over.

#include "cards/BJ21_Rules.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/GsData.h"
#include "state/ChipBook.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::setInteractable;
using table_ui::setText;
using table_ui::show;

void Play2P_BJ21::Set_BtnPlayMode(bool sw) {
    for (plat::Element* b : {BTN_CallCard, BTN_StopCard, BTN_Double, BTN_SpliteCard}) {
        show(b, sw);
        if (sw) setInteractable(b, true);
    }
}

void Play2P_BJ21::CK_MyPlayBtn() {
    int n = NowPlay;
    size_t s = static_cast<size_t>(n);
    const BJ21RESULT& R = GameResult[s];
    if (n != 0) {
        if (IsDe[s] && R.card_inx == 1) {
            if (plat::Element* pic = at(PlayerPa, 5 * n)) pic->setSprite(FaceOf(PlayerCi[static_cast<size_t>(5 * n)]));
            setText(at(Txt_CType, n), PointLabel(R));
        }
        return;
    }
    // The turn opens on Hit; a later card of the same turn leaves the focus where the player put it.
    const bool opening = !(BTN_CallCard && BTN_CallCard->shown());
    Set_BtnPlayMode(true);
    if (opening) table_ui::focus(BTN_CallCard);
    // The buttons act on the hand in play: seat 0's, or after a split the hand whose turn it is.
    const int h = PlayHand();
    const BJ21RESULT& H = GameResult[static_cast<size_t>(h)];
    const BJ21_Rules::Hand hand = BJ21_Rules::HandOf(H);
    if (!BJ21_Rules::DoubleAllowed(hand, H.IsDouble, IsDe[0], GsData::MyCoins, User_Bet[static_cast<size_t>(h)]))
        setInteractable(BTN_Double, false);
    if (!BJ21_Rules::SplitAllowed(hand, H.IsSplite, IsDe[0])) setInteractable(BTN_SpliteCard, false);
    if (R.card_inx == 1 && !R.IsSplite) {
        if (plat::Element* pic = at(PlayerPa, 0)) pic->setSprite(FaceOf(PlayerCi[0]));
    }
    if (IsDe[0]) setText(at(Txt_CType, 0), PointLabel(R));
}

bool Play2P_BJ21::PlayerActs() const { return NowPlay == 0 && flow(BJ21_Flow::PA_Do_CallCard); }

void Play2P_BJ21::EndPlayerTurn() {
    for (plat::Element* b : {BTN_CallCard, BTN_StopCard, BTN_Double, BTN_SpliteCard}) setInteractable(b, false);
}

void Play2P_BJ21::FunBTN_CallCard() {
    if (!PlayerActs()) return;
    const int h = PlayHand();
    int k = GameResult[static_cast<size_t>(h)].card_inx;
    if (k <= 3) SendOneCard(h, k + 1);
}

void Play2P_BJ21::FunBTN_StopCard() {
    if (!PlayerActs()) return;
    EndPlayerTurn();
    ChangePlayFlow(IsDe[0] ? BJ21_Flow::PA_ComPare : BJ21_Flow::PA_ChangPlayer);
}

void Play2P_BJ21::FunBTN_Double() {
    const size_t h = static_cast<size_t>(PlayHand());
    if (!PlayerActs() || GameResult[h].IsDouble) return;
    int s = User_Bet[h];
    // The extra stake is booked at once, like every other change of the balance.
    ChipBook::TakeStake(engine(), s);
    User_Bet[h] = 2 * s;
    ShowPlayerStake();
    setText(Txt_Credit, "$" + std::to_string(GsData::MyCoins));
    GameResult[h].IsDouble = true;
    FunBTN_CallCard();
    // A double takes one card and ends the turn.
    EndPlayerTurn();
}

void Play2P_BJ21::FunBTN_SpliteCard() {
    BJ21RESULT& R = GameResult[0];
    if (!PlayerActs() || !BJ21_Rules::SplitAllowed(BJ21_Rules::HandOf(R), R.IsSplite, IsDe[0])) return;
    const int s = User_Bet[0];
    // The second hand needs a second stake equal to the first; one the balance does not cover
    // is not taken, and the player is offered free chips instead.
    if (GsData::MyCoins < s) {
        Get_FreeChip_Tip();
        return;
    }
    // The first hand's second card is on its way: nothing may be pressed until it lands.
    EndPlayerTurn();
    ChipBook::TakeStake(engine(), s);
    G_TotalBet += s;
    setText(Txt_Credit, "$" + std::to_string(GsData::MyCoins));

    // The pair's second card starts the second hand; each hand then draws its second card in turn.
    BJ21RESULT& B = GameResult[kSplitSeat];
    Clear_BJ21RESULT(B);
    B.card[0] = R.card[1];
    PlayerCi[5 * kSplitSeat] = PlayerCi[1];
    User_Bet[kSplitSeat] = s;
    R.IsSplite = true;
    B.IsSplite = true;
    SplitTurn = 0;
    Cul_BJ21(0, 0);
    Cul_BJ21(kSplitSeat, 0);
    ShowPlayerStake();
    LayoutSplit(true);
    show(at(PlayerPa, 1), false);
    for (int p : {0, kSplitSeat}) {
        if (plat::Element* pic = at(PlayerPa, 5 * p)) {
            plat::Vec3 spot = CardSpot(p, 0, false);
            spot.z = pic->position().z;
            pic->setPosition(spot);
            pic->setSprite(FaceOf(GameResult[static_cast<size_t>(p)].card[0]));
            pic->setActive(true);
        }
    }
    Show_NowPlay();
    Play(Sound_Audio, Button);
    SendOneCard(0, 1);
}

void Play2P_BJ21::ShowPlayerStake() {
    std::string label = StakeLabel(User_Bet[0]);
    if (GameResult[0].IsSplite) label += "+" + StakeLabel(User_Bet[kSplitSeat]).substr(2);
    setText(at(Txt_Bet, 0), label);
}

void Play2P_BJ21::LayoutSplit(bool split) {
    for (auto& [e, place] : seat0Place_) e->setLocalPosition(place);
    show(SplitStake, split);
    if (!split) return;
    // The template places the second hand's points label, result, marks and stake; the first
    // hand's lie as far left of its own cards.
    auto leftOf = [](plat::Element* e, const plat::Element* twin) {
        if (!e || !twin) return;
        plat::Vec3 p = twin->localPosition();
        p.x -= kSplitApart;
        e->setLocalPosition(p);
    };
    leftOf(at(Txt_CType, 0), at(Txt_CType, kSplitSeat));
    leftOf(at(Txt_WinScore, 0), at(Txt_WinScore, kSplitSeat));
    leftOf(at(ActWinner, 0), at(ActWinner, kSplitSeat));
    leftOf(at(ActLoser, 0), at(ActLoser, kSplitSeat));
    // Each hand's stake lies above its cards with its amount over it, beside the hand's mark.
    leftOf(StakeOnFelt, SplitStake);
    if (Txt_StakeOnFelt && Txt_SplitStake) Txt_StakeOnFelt->setLocalPosition(Txt_SplitStake->localPosition());
    setText(Txt_SplitStake, std::to_string(User_Bet[kSplitSeat]));
}

void Play2P_BJ21::BTN_PLay() {
    if (!flow(BJ21_Flow::PA_WaitOver1)) return;
    ChangePlayFlow(BJ21_Flow::Ini_Game);
    setInteractable(BTN_Play, false);
    Play(Sound_Audio, Button);
}

void Play2P_BJ21::Show_NowPlay() {
    for (int i = 0; i < PlayCnt; ++i) {
        if (i != NowPlay) show(at(Act_NowPlay, i), false);
    }
    plat::Element* ind = at(Act_NowPlay, NowPlay);
    if (!ind) return;
    ind->setActive(true);
    // The indicator bobs along one coordinate between its place and a fixed target. Its last
    // bobbing was cut off wherever the turn passed, so it goes back to its place first.
    if (static_cast<size_t>(NowPlay) < nowPlayPlace_.size()) {
        plat::Vec3 place = nowPlayPlace_[static_cast<size_t>(NowPlay)];
        // After a split the indicator stands above the hand in play, where its mark will show
        // (the marks show once the turns are over).
        if (NowPlay == 0 && GameResult[0].IsSplite) {
            if (const plat::Element* mark = at(ActWinner, kSplitSeat)) {
                place.x = mark->localPosition().x - (SplitTurn == 0 ? kSplitApart : 0);
            }
        }
        ind->setLocalPosition(place);
    }
    plat::Vec3 target = ind->position();
    target.z = 0;
    switch (NowPlay) {
        case 0:
            target.y = 476;
            break;
        case 1:
            target.y = 632;
            break;
        case 2:
            target.x = 360;
            break;
        case 3:
            target.x = 280;
            break;
        default:
            break;
    }
    engine().tweens().loopMove(*ind, target, 0.5f);
}

void Play2P_BJ21::Off_NowPlay() { show(at(Act_NowPlay, NowPlay), false); }

void Play2P_BJ21::Flow_CallCard() {
    int n = NowPlay;
    size_t s = static_cast<size_t>(n);
    const BJ21RESULT& R = GameResult[s];
    const bool standsAtOnce = BJ21_Rules::DealerStandsAtOnce(BJ21_Rules::HandOf(R));
    if (n != 0) {
        if (IsDe[s] && standsAtOnce) {
            Show_Winner(n);
            ChangePlayFlow(BJ21_Flow::PA_ComPare);
        } else {
            ChangePlayFlow(BJ21_Flow::PA_AI_CallCard);
        }
        return;
    }
    if (IsDe[0] && standsAtOnce) {
        Show_Winner(0);
        ChangePlayFlow(BJ21_Flow::PA_ComPare);
        Set_BtnPlayMode(false);
    } else if (R.IsBJ21) {
        // A blackjack ends the turn before it began: nothing may be pressed on the way out.
        EndPlayerTurn();
        ChangePlayFlow(BJ21_Flow::PA_ChangPlayer);
    } else {
        ChangePlayFlow(BJ21_Flow::PA_Do_CallCard);
    }
}

void Play2P_BJ21::Flow_CK_Point() {
    int n = NowPlay;
    size_t s = static_cast<size_t>(n);
    const BJ21RESULT& R = GameResult[n == 0 ? static_cast<size_t>(PlayHand()) : s];
    if (R.Is5Dragon || R.IsDouble) {
        if (n == 0) EndPlayerTurn();
        ChangePlayFlow(BJ21_Flow::PA_ChangPlayer);
    } else if (IsDe[s]) {
        ChangePlayFlow(BJ21_Flow::PA_CallCard);
    } else if (n != 0) {
        int r = engine().random().range(0, BJ21_Rules::kComputerRollRange);
        ChangePlayFlow(BJ21_Rules::ComputerDecidesAgain(r) ? BJ21_Flow::PA_AI_CallCard : BJ21_Flow::PA_ChangPlayer);
    } else if (BJ21_Rules::IsBust(BJ21_Rules::HandOf(R)) ||
               (R.IsSplite && !BJ21_Rules::SplitHandPlaysOn(BJ21_Rules::HandOf(R)))) {
        // A bust ends the hand; so does a split ace's one card.
        EndPlayerTurn();
        ChangePlayFlow(BJ21_Flow::PA_ChangPlayer);
    } else {
        ChangePlayFlow(BJ21_Flow::PA_CallCard);
    }
}

void Play2P_BJ21::Flow_AI_CallCard() {
    int n = NowPlay;
    const BJ21RESULT& R = GameResult[static_cast<size_t>(n)];
    if (BJ21_Rules::ComputerStands(BJ21_Rules::HandOf(R))) {
        ChangePlayFlow(BJ21_Flow::PA_ChangPlayer);
        return;
    }
    SendOneCard(n, R.card_inx + 1);
    ChangePlayFlow(BJ21_Flow::PA_WaitAI_CallCard);
    DelayTime_To00();
}

void Play2P_BJ21::Flow_ChangPlayer() {
    int n = NowPlay;
    Off_NowPlay();
    Show_Winner(n == 0 ? PlayHand() : n);
    if (n == 0) EndPlayerTurn();
    if (n == 0 && GameResult[0].IsSplite && SplitTurn == 0) {
        // The first split hand is done: the second draws its second card and is played.
        SplitTurn = 1;
        Show_NowPlay();
        SendOneCard(kSplitSeat, 1);
        ChangePlayFlow(BJ21_Flow::PA_Do_CallCard);
        return;
    }
    if (IsDe[static_cast<size_t>(n)]) {
        ChangePlayFlow(BJ21_Flow::PA_ComPare);
        return;
    }
    NowPlay = n - 1 < 0 ? 1 : n - 1;
    Show_NowPlay();
    ChangePlayFlow(BJ21_Flow::PA_CallCard);
}
