// What the automation driver reads of the Baccarat table.

#include <fmt/format.h>

#include "baccarat/Play2P_Baccarat.h"
#include "cards/Bacc_Road.h"
#include "state/RoundHistory.h"

using Bacc_Rules::Outcome;

namespace {

// Tie leaves the switch by break and shares the final return, so a value outside the three
// enumerators would also read as "tie".
const char* OutcomeName(Outcome o) {
    switch (o) {
        case Outcome::Player:
            return "player";
        case Outcome::Banker:
            return "banker";
        case Outcome::Tie:
            break;
    }
    return "tie";
}

// Reads just the first n slots of the hand, since the slots past n hold no dealt card. An empty
// hand reports a null total, which keeps "no cards yet" apart from a real hand worth 0.
nlohmann::json HandJson(const std::array<int, Bacc_Rules::kMaxHandCards>& cards, int n, int total) {
    nlohmann::json codes = nlohmann::json::array();
    for (int k = 0; k < n; ++k) codes.push_back(RoundHistory::CardCode(cards[static_cast<size_t>(k)]));
    return {{"cards", codes}, {"total", n > 0 ? nlohmann::json(total) : nlohmann::json(nullptr)}};
}

nlohmann::json CellsJson(const std::vector<Bacc_Road::Cell>& cells) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& c : cells) {
        out.push_back({{"col", c.col}, {"row", c.row}, {"outcome", OutcomeName(c.outcome)}, {"ties", c.ties}});
    }
    return out;
}

}  // namespace

// Whole thousands lose the decimal: 100000 becomes "100K". Other values keep one digit, cut and
// not rounded: 2500 gives 2500 % 1000 / 100 = 5, so "2.5K", while 1290 gives "1.2K".
std::string Play2P_Baccarat::ChipCaption(int64_t value) {
    if (value < 1000) return std::to_string(value);
    if (value % 1000 == 0) return fmt::format("{}K", value / 1000);
    return fmt::format("{}.{}K", value / 1000, value % 1000 / 100);
}

nlohmann::json Play2P_Baccarat::StateJson() const {
    nlohmann::json j;
    j["game_bet"] = GameBet;
    nlohmann::json chips = nlohmann::json::array();
    for (int i = 0; i < kChips; ++i) chips.push_back(ChipValue(i));
    j["chips"] = chips;
    j["chip"] = ChipValue(ChipInx);
    j["stakes"] = User_Bet;
    j["player"] = HandJson(Coup.player, Coup.playerCards, Coup.PlayerTotal());
    j["banker"] = HandJson(Coup.banker, Coup.bankerCards, Coup.BankerTotal());
    j["natural"] = Coup.Natural();
    // Payout is set by SettleRound, so the outcome stays null while cards are still being dealt.
    j["outcome"] = Payout ? nlohmann::json(OutcomeName(Coup.Result())) : nlohmann::json(nullptr);
    if (Payout) {
        nlohmann::json boxes = nlohmann::json::array();
        for (const Bacc_Rules::Payout& p : Payout->bets) {
            boxes.push_back({{"returned", p.returned}, {"commission", p.commission}, {"net", p.net}, {"push", p.push}});
        }
        j["payout"] = {{"boxes", boxes}, {"returned", Payout->returned}, {"net", Payout->net}};
    } else {
        j["payout"] = nullptr;
    }
    j["shoe"] = {{"left", Shoe.Left()}, {"cut_out", Shoe.CutCardOut()}};
    // One letter per coup in the order played, so Player, Banker, Tie reads "PBT".
    std::string road;
    for (Outcome o : Results) road += o == Outcome::Player ? 'P' : o == Outcome::Banker ? 'B' : 'T';
    j["results"] = road;
    // Worked out from Results on each call, so it holds the whole shoe, including columns the
    // table has scrolled away.
    j["big_road"] = CellsJson(Bacc_Road::BigRoad(Results));
    return j;
}
