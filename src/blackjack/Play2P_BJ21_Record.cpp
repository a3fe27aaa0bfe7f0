// The round's record: what the table stores in the history when a round is over.

#include "platform/Engine.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

std::string KindOf(const BJ21RESULT& R) {
    if (R.IsBJ21) return RoundHistory::kHandBlackjack;
    if (R.IsBoom) return "bust";
    if (R.Is5Dragon) return RoundHistory::kHandFiveCard;
    return std::to_string(R.BJ_PointWith_A <= 21 ? R.BJ_PointWith_A : R.BJ_Point);
}

}  // namespace

void Play2P_BJ21::BeginRound(int64_t coinsBeforeStake) {
    // No hand is dealt yet: the draft has the room and the stake.
    RoundRecord r = RoundRecordNow();
    r.hands.clear();
    round_.Open(engine(), coinsBeforeStake, r);
    roundDecided_ = false;
    roundLeft_ = false;
}

void Play2P_BJ21::LeaveRound() {
    LandFlightsNow();
    if (!round_.IsOpen() || roundDecided_) return;
    roundLeft_ = true;
    roundDecided_ = true;
    RecordRound();
}

void Play2P_BJ21::DraftRound() {
    if (round_.IsOpen()) round_.Draft(engine(), RoundRecordNow());
}

void Play2P_BJ21::DecideRound() {
    if (!round_.IsOpen()) return;
    roundDecided_ = true;
    // Nothing left to land: the last booking is already stored, the record follows on its own.
    if (RoundEndsNow()) RecordRound();
}

RoundRecord Play2P_BJ21::RoundRecordNow() const {
    RoundRecord r;
    r.game = RoundHistory::kBlackjack;
    r.room = RoundHistory::RoomOf(GameBet);
    if (roundLeft_) r.outcome = RoundHistory::kLeft;
    // The stake on the table: the player's (both hands' after a split), or the computer's when
    // the player deals.
    const bool split = GameResult[0].IsSplite;
    r.stake = IsDe[0] ? User_Bet[1] : User_Bet[0] + (split ? User_Bet[static_cast<size_t>(kSplitSeat)] : 0);
    auto hand = [&](int p, std::string seat) {
        const BJ21RESULT& R = GameResult[static_cast<size_t>(p)];
        RoundHand h{std::move(seat), "", KindOf(R)};
        for (int k = 0; k <= R.card_inx && k < 5; ++k) {
            if (!h.cards.empty()) h.cards += ' ';
            h.cards += RoundHistory::CardCode(R.card[static_cast<size_t>(k)].Num);
        }
        r.hands.push_back(std::move(h));
    };
    for (int p = 0; p < PlayCnt; ++p) {
        hand(p, p == 0 ? "player" : IsDe[static_cast<size_t>(p)] ? "dealer" : "computer");
        if (p == 0 && split) hand(kSplitSeat, "player 2");
    }
    return r;
}

std::function<bool()> Play2P_BJ21::CloseRound(int64_t balanceAfter) {
    return round_.Close(engine(), RoundRecordNow(), balanceAfter);
}

void Play2P_BJ21::RecordRound() { round_.Record(engine(), RoundRecordNow(), GsData::MyCoins); }
