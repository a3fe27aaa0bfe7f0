// The showdown: the seat that is not the dealer against the dealer, and the seats' marks.

#include "platform/Element.h"
#include "table/Play2P_BJ21.h"
#include "table/TableUi.h"

using table_ui::at;
using table_ui::show;

// Uses BJ_PointWith_A only while it lies in 1 to 21, otherwise BJ_Point: 18 and 8 give 18, 25 and
// 15 give 15.
int Play2P_BJ21::HandValue(const BJ21RESULT& H) {
    return H.BJ_PointWith_A >= 1 && H.BJ_PointWith_A <= 21 ? H.BJ_PointWith_A : H.BJ_Point;
}

void Play2P_BJ21::Proc_Compare() {
    const BJ21RESULT& D = GameResult[static_cast<size_t>(De_P1P2)];
    // Picks the other of the two seats: dealer 0 gives -1 and so 1, dealer 1 gives 0.
    int q = De_P1P2 - 1 < 0 ? 1 : De_P1P2 - 1;
    BJ21RESULT& N = GameResult[static_cast<size_t>(q)];
    int s = User_Bet[static_cast<size_t>(q)];

    enum class Outcome { Win, Lose, Push };
    Outcome out;
    if (N.WinScore != 0) return;  // settled at its bust or its blackjack
    // The order decides: a dealer's blackjack beats even five cards, and five cards beat any plain
    // total. N's own bust is not tested, so it must already carry its WinScore here.
    if (D.IsBJ21 && !N.IsBJ21) {
        out = Outcome::Lose;
    } else if (D.Is5Dragon) {
        out = N.Is5Dragon ? Outcome::Push : Outcome::Lose;
    } else if (N.Is5Dragon) {
        out = Outcome::Win;
    } else if (D.IsBoom) {
        out = Outcome::Win;
    } else {
        int vn = HandValue(N), vd = HandValue(D);
        out = vn > vd ? Outcome::Win : vn == vd ? Outcome::Push : Outcome::Lose;
    }

    bool playerStaked = q == 0 && !IsDe[0];
    switch (out) {
        case Outcome::Win: {
            // With a stake of 100 the computer's seat wins 100, or 200 with five cards. The
            // player's stake comes back on top, making 200 or 300, and WinScore includes it.
            int amount = N.Is5Dragon ? 2 * s : s;
            if (playerStaked) amount += s;
            N.WinScore = amount;
            Show_Winner(q);
            Show_FlyChips(De_P1P2, q, amount);
            break;
        }
        case Outcome::Lose:
            N.WinScore = -s;
            Show_Winner(q);
            Show_FlyChips(q, De_P1P2, s);
            break;
        case Outcome::Push:
            // A push gives the player's stake back; no mark, and the seat's score stays 0.
            if (playerStaked) Show_FlyChips(De_P1P2, q, s);
            break;
    }
}

// Reads WinScore, so the score must be set before the call.
void Play2P_BJ21::Show_Winner(int p1p2) {
    const BJ21RESULT& R = GameResult[static_cast<size_t>(p1p2)];
    if (R.IsBoom || R.WinScore < 0) {
        show(at(ActLoser, p1p2), true);
        if (R.IsBoom) Play(Sound_Audio, BJBoom);
    }
    if (R.WinScore > 0) show(at(ActWinner, p1p2), true);
}
