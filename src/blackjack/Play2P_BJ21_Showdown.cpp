// The showdown: the seat that is not the dealer against the dealer, and the seats' marks.

#include <string>

#include "cards/BJ21_Rules.h"
#include "platform/Element.h"
#include "state/GsData.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableUi.h"
#include "state/NumberText.h"

using table_ui::at;
using table_ui::show;

void Play2P_BJ21::Proc_Compare() {
    int q = De_P1P2 - 1 < 0 ? 1 : De_P1P2 - 1;
    SettleHand(q);
    // After a split each hand settles against the dealer on its own.
    if (q == 0 && GameResult[0].IsSplite) SettleHand(kSplitSeat);
}

void Play2P_BJ21::SettleHand(int h) {
    BJ21RESULT& N = GameResult[static_cast<size_t>(h)];
    if (N.WinScore != 0) return;  // settled at its bust or its blackjack
    const int seat = ChipSeat(h);
    // A split hand's stake leaves the felt as its own chips fly.
    if (IsSplitHand(h)) show(StakeChip(h), false);
    const BJ21_Rules::Settlement out =
        BJ21_Rules::Settle(BJ21_Rules::FinalOf(N), BJ21_Rules::FinalOf(GameResult[static_cast<size_t>(De_P1P2)]),
                           User_Bet[static_cast<size_t>(h)], seat == 0 && !IsDe[0]);
    switch (out.outcome) {
        case BJ21_Rules::Outcome::Win:
            N.WinScore = out.winScore;
            Show_Winner(h);
            Show_FlyChips(De_P1P2, seat, out.toSeat);
            break;
        case BJ21_Rules::Outcome::Lose:
            N.WinScore = out.winScore;
            Show_Winner(h);
            Show_FlyChips(seat, De_P1P2, out.toDealer);
            break;
        case BJ21_Rules::Outcome::Push:
            // A push gives the player's stake back; no mark, and the seat's score stays 0.
            if (out.toSeat != 0) Show_FlyChips(De_P1P2, seat, out.toSeat);
            break;
    }
}

void Play2P_BJ21::Show_Winner(int p1p2) {
    const BJ21RESULT& R = GameResult[static_cast<size_t>(p1p2)];
    if (R.IsBoom || R.WinScore < 0) {
        show(at(ActLoser, p1p2), true);
        if (R.IsBoom) Play(Sound_Audio, BJBoom);
    }
    if (R.WinScore > 0) show(at(ActWinner, p1p2), true);
    // By the hand until the next round: what it won or lost over the stake put up (a win's
    // score counts the stake that comes back), and a bust named as one.
    if (R.WinScore != 0 || R.IsBoom) {
        const bool stakeTaken = ChipSeat(p1p2) == 0 && !IsDe[0];
        const int net = R.WinScore > 0 && stakeTaken ? R.WinScore - User_Bet[static_cast<size_t>(p1p2)] : R.WinScore;
        std::string text = R.IsBoom ? _("BUST").str() : "";
        if (net != 0) {
            if (!text.empty()) text += " ";
            text += NumberText::Signed(net);
        }
        table_ui::setText(at(Txt_WinScore, p1p2), text);
    }
}
