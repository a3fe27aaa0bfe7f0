// The Blackjack table's entry in the registry of games.

#include "blackjack/Cs_Act_BJ21.h"
#include "blackjack/Cs_Act_Dragon.h"
#include "blackjack/Play2P_BJ21.h"
#include "cards/CardValue.h"
#include "platform/BehaviourRegistry.h"
#include "state/GameRegistry.h"
#include "state/RoundHistory.h"

namespace blackjack {

namespace {

using nlohmann::json;

// A card as the deck command names it (CardValue's code); "" for a place with no card.
std::string cardCode(const CARDINFO& c) {
    const CardValue card{c.cValue, c.cType};
    return card.valid() ? card.Code() : "";
}

// One hand of the table: its cards as dealt so far, totals, stake and what became of it.
json handJson(const Play2P_BJ21& t, int h) {
    const BJ21RESULT& R = t.GameResult[static_cast<size_t>(h)];
    json cards = json::array();
    const bool dealt = R.card[0].Num != 0;
    for (int k = 0; dealt && k <= R.card_inx; ++k) cards.push_back(cardCode(R.card[static_cast<size_t>(k)]));
    return {{"cards", cards},
            {"hard", R.BJ_Point},
            {"with_aces", R.BJ_PointWith_A},
            {"stake", t.User_Bet[static_cast<size_t>(h)]},
            {"win_score", R.WinScore},
            {"blackjack", R.IsBJ21},
            {"five_card", R.Is5Dragon},
            {"bust", R.IsBoom},
            {"doubled", R.IsDouble}};
}

// The table's hands: seat 0's one hand, or both split hands in playing order, and the
// dealer's (whose first card stays hidden until its turn, as on the table).
json tableJson(Play2P_BJ21& t) {
    json hands = json::array();
    hands.push_back(handJson(t, 0));
    const bool split = t.GameResult[0].IsSplite;
    if (split) hands.push_back(handJson(t, Play2P_BJ21::kSplitSeat));
    json dealer = handJson(t, t.De_P1P2);
    const bool hidden = Play2P_BJ21::NowPlay != t.De_P1P2 && !t.GameResult[static_cast<size_t>(t.De_P1P2)].IsBJ21;
    if (hidden && !dealer["cards"].empty()) {
        dealer["cards"][0] = "??";
        dealer["hard"] = nullptr;
        dealer["with_aces"] = nullptr;
    }
    // The coach's figures for the decision open now (whether or not they are shown): the
    // expected result per unit stake of each allowed action, and the best.
    json coach = {{"on", t.Coach_sw}, {"best", nullptr}, {"figures", nullptr}};
    if (const BJ21_Strategy::Advice* a = t.CoachAdvice()) {
        json figures = json::object();
        for (int i = 0; i < BJ21_Strategy::kActions; ++i) {
            const auto act = static_cast<BJ21_Strategy::Action>(i);
            if (a->allowed[static_cast<size_t>(i)])
                figures[BJ21_Strategy::ActionName(act)] = a->ev[static_cast<size_t>(i)];
        }
        coach["best"] = BJ21_Strategy::ActionName(a->best);
        coach["figures"] = figures;
    }
    return {{"hands", hands},   {"split", split},    {"hand_in_play", split ? t.SplitTurn : 0},
            {"dealer", dealer}, {"auto", t.Auto_sw}, {"coach", coach}};
}

}  // namespace

GameEntry Entry() {
    GameEntry g;
    g.key = RoundHistory::kBlackjack;
    g.name = _("Blackjack");
    g.screenPath = "BlackJack/Prefabs/Play2P_BlackJack";
    g.screenName = "Play2P_BlackJack";
    g.lobbyButton = "MyBTN_PlayBJ21";
    g.rooms = GameRegistry::StandardRooms();
    g.record = RecordKind::Naturals;
    g.keys = {
        {"1", "stake x1", {"BTN_Bet[0]"}},
        {"2", "stake x3", {"BTN_Bet[1]"}},
        {"3", "stake x5", {"BTN_Bet[2]"}},
        {"4", "stake x10", {"BTN_Bet[3]"}},
        {"keypad 1", "as 1", {"BTN_Bet[0]"}},
        {"keypad 2", "as 2", {"BTN_Bet[1]"}},
        {"keypad 3", "as 3", {"BTN_Bet[2]"}},
        {"keypad 4", "as 4", {"BTN_Bet[3]"}},
        {"Enter", "confirm the stake, play Blackjack in the lobby", {"BTN_BetOK", "MyBTN_PlayBJ21"}},
        {"keypad Enter", "as Enter", {"BTN_BetOK", "MyBTN_PlayBJ21"}},
        {"H", "hit", {"BTN_CallCard"}},
        {"S", "stand", {"BTN_StopCard"}},
        {"D", "double", {"BTN_Double"}},
        {"P", "split", {"BTN_SpliteCard"}},
        {"C", "strategy coach on / off", {"BTN_Coach"}},
        {"B", "play Blackjack (lobby)", {"MyBTN_PlayBJ21"}},
    };
    g.registerBehaviours = [](plat::BehaviourRegistry& registry) {
        registry.add<Play2P_BJ21>("Play2P_BJ21");
        registry.add<Cs_Act_BJ21>("Cs_Act_BJ21");
        registry.add<Cs_Act_Dragon>("Cs_Act_Dragon");
    };
    g.resetStatics = [] { Play2P_BJ21::ResetStatics(); };
    g.driver.flow = [] { return Play2P_BJ21::Play_PA; };
    g.driver.nowPlay = [] { return Play2P_BJ21::NowPlay; };
    g.driver.state = [](plat::Element& screen, json& state) {
        if (auto* table = screen.behaviour<Play2P_BJ21>()) state["table"] = tableJson(*table);
    };
    // Its flow lives in static fields that outlive the table, so the driver reports it in the
    // lobby too.
    g.reportsFlowOffTable = true;
    return g;
}

}  // namespace blackjack
