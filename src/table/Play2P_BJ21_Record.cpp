// The round's record: what the table stores in the history when a round is over.

#include <chrono>

#include "platform/Engine.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "table/Play2P_BJ21.h"

namespace {

// The room by its base bet (Slt_Room_A .. Slt_Room_D).
std::string RoomOf(int gameBet) {
    switch (gameBet) {
        case 100:
            return "A";
        case 500:
            return "B";
        case 1000:
            return "C";
        case 10000:
            return "D";
        default:
            return std::to_string(gameBet);
    }
}

std::string KindOf(const BJ21RESULT& R) {
    if (R.IsBJ21) return RoundHistory::kHandBlackjack;
    if (R.IsBoom) return "bust";
    if (R.Is5Dragon) return RoundHistory::kHandFiveCard;
    return std::to_string(R.BJ_PointWith_A <= 21 ? R.BJ_PointWith_A : R.BJ_Point);
}

}  // namespace

void Play2P_BJ21::BeginRound(int64_t coinsBeforeStake) {
    roundStartCoins_ = coinsBeforeStake;
    roundOpen_ = true;
    roundDecided_ = false;
}

void Play2P_BJ21::DecideRound() {
    if (!roundOpen_) return;
    roundDecided_ = true;
    // Nothing left to land: the last booking is already stored, the record follows on its own.
    if (RoundEndsNow()) RecordRound();
}

RoundRecord Play2P_BJ21::RoundRecordNow(int64_t balanceAfter) const {
    RoundRecord r;
    r.time = std::chrono::duration_cast<std::chrono::seconds>(engine().utcClock().utcNow().time_since_epoch()).count();
    r.game = RoundHistory::kBlackjack;
    r.room = RoomOf(GameBet);
    // The stake on the table: the player's, or the computer's when the player deals.
    int stakeSeat = IsDe[0] ? 1 : 0;
    r.stake = User_Bet[static_cast<size_t>(stakeSeat)];
    for (int p = 0; p < PlayCnt; ++p) {
        const BJ21RESULT& R = GameResult[static_cast<size_t>(p)];
        RoundHand h;
        h.seat = p == 0 ? "player" : IsDe[static_cast<size_t>(p)] ? "dealer" : "computer";
        for (int k = 0; k <= R.card_inx && k < 5; ++k) {
            if (!h.cards.empty()) h.cards += ' ';
            h.cards += RoundHistory::CardCode(R.card[static_cast<size_t>(k)].Num);
        }
        h.kind = KindOf(R);
        r.hands.push_back(std::move(h));
    }
    r.net = ChipBook::SaturatingSub(balanceAfter, roundStartCoins_);
    r.outcome = RoundHistory::OutcomeOf(r.net);
    r.balanceAfter = balanceAfter;
    return r;
}

std::function<bool()> Play2P_BJ21::CloseRound(int64_t balanceAfter) {
    roundOpen_ = false;
    return RoundHistory::Writer(engine().records(), RoundRecordNow(balanceAfter));
}

void Play2P_BJ21::RecordRound() { engine().records().commit(CloseRound(GsData::MyCoins)); }
