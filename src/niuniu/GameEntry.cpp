// The NiuNiu table's entry in the registry of games.

#include "niuniu/Play2P_Niuniu.h"
#include "platform/BehaviourRegistry.h"
#include "state/GameRegistry.h"
#include "state/RoundHistory.h"

namespace niuniu {

namespace {

using nlohmann::json;

// Builds a fresh snapshot of the table on each call and only reads from it. Fields indexed by seat
// or choice keep the table's own numbering, so a reader can match them by position.
json niuniuJson(const Play2P_Niuniu& t) {
    json j;
    j["game_bet"] = t.GameBet;
    j["bids"] = t.Bid;
    j["bets"] = t.BetRate;
    j["stakes"] = t.User_Bet;
    j["banker"] = t.Banker.seat;
    j["multiple"] = t.Banker.multiple;
    j["raised"] = t.Raised;
    auto [up, down] = t.RaisedSums();
    j["sums"] = {up, down};
    // Both start as explicit arrays because a default json value is null. Before a result exists
    // they are written as [], and afterwards they hold one entry per seat, with index p meaning
    // the same seat in both.
    json types = json::array(), scores = json::array();
    if (t.Result) {
        for (int p = 0; p < Play2P_Niuniu::kSeats; ++p) {
            types.push_back(t.Result->hands[static_cast<size_t>(p)].NiuType);
            scores.push_back(t.Result->score(p));
        }
    }
    j["types"] = types;
    j["scores"] = scores;
    // The coach: whether it is on, and its figures for the decision open now once they are
    // worked out (null while they are, or with no decision open): each open choice's expected
    // result per unit of the base with its standard error, the best, and whether its lead is
    // clear of the error.
    json coach = {{"on", t.Coach_sw}, {"stage", nullptr}, {"best", nullptr}, {"figures", nullptr}};
    // A null pointer means there is no advice to show, so stage, best and figures keep the nulls
    // set above. The keys clear, samples and bet_after are then absent altogether, not null, so a
    // reader must check that they exist.
    if (const niu_coach::Advice* a = t.CoachAdvice()) {
        json figures = json::array();
        for (const niu_coach::Figure& f : a->figures)
            figures.push_back({{"choice", f.choice}, {"mean", f.mean}, {"se", f.se}, {"equal", f.equal}});
        coach["stage"] = a->stage == niu_coach::Stage::Grab ? "grab" : "bet";
        coach["best"] = a->best;
        coach["figures"] = figures;
        coach["clear"] = a->clear;
        coach["samples"] = a->samples;
        // Written for the grab stage only. The best choice serves directly as the index into
        // betAfter, so it must be a valid position there.
        if (a->stage == niu_coach::Stage::Grab) coach["bet_after"] = a->betAfter[static_cast<size_t>(a->best)];
    }
    j["coach"] = coach;
    return j;
}

}  // namespace

GameEntry Entry() {
    GameEntry g;
    g.key = RoundHistory::kNiuNiu;
    g.name = _("NiuNiu");
    g.screenPath = "NiuNiu/Prefabs/Play2P_Niuniu";
    g.screenName = "Play2P_Niuniu";
    g.lobbyButton = "MyBTN_PlayNiuNiu";
    g.rooms = GameRegistry::StandardRooms();
    g.record = RecordKind::HandTypes;
    // A key may name buttons from different decisions. Bet buttons count from x1 at index 0, while
    // grab index 0 is the pass, so the two are offset by one: key 3 names BTN_Bet[2] and
    // BTN_Grab[3], both x3.
    g.keys = {
        {"1", "grab x1 / bet x1", {"BTN_Bet[0]", "BTN_Grab[1]"}},
        {"2", "grab x2 / bet x2", {"BTN_Bet[1]", "BTN_Grab[2]"}},
        {"3", "grab x3 / bet x3", {"BTN_Bet[2]", "BTN_Grab[3]"}},
        {"4", "grab x4 / bet x4", {"BTN_Bet[3]", "BTN_Grab[4]"}},
        {"5", "NiuNiu bet x5", {"BTN_Bet[4]"}},
        {"keypad 1", "as 1", {"BTN_Bet[0]", "BTN_Grab[1]"}},
        {"keypad 2", "as 2", {"BTN_Bet[1]", "BTN_Grab[2]"}},
        {"keypad 3", "as 3", {"BTN_Bet[2]", "BTN_Grab[3]"}},
        {"keypad 4", "as 4", {"BTN_Bet[3]", "BTN_Grab[4]"}},
        {"keypad 5", "as 5", {"BTN_Bet[4]"}},
        {"Enter", "confirm the bet", {"BTN_BetOk"}},
        {"keypad Enter", "as Enter", {"BTN_BetOk"}},
        {"H", "NiuNiu hint", {"BTN_Hint"}},
        {"P", "NiuNiu pass", {"BTN_Grab[0]"}},
        {"T", "NiuNiu: turn the fifth card", {"BTN_Turn"}},
        {"6", "NiuNiu: raise or lower card one", {"BTN_Card[0]"}},
        {"7", "NiuNiu: raise or lower card two", {"BTN_Card[1]"}},
        {"8", "NiuNiu: raise or lower card three", {"BTN_Card[2]"}},
        {"9", "NiuNiu: raise or lower card four", {"BTN_Card[3]"}},
        {"0", "NiuNiu: raise or lower card five", {"BTN_Card[4]"}},
        {"X", "NiuNiu: no niu", {"BTN_NoNiu"}},
        {"C", "strategy coach on / off", {"BTN_Coach"}},
        {"N", "play NiuNiu (lobby) / NiuNiu niu", {"MyBTN_PlayNiuNiu", "BTN_Niu"}},
    };
    g.registerBehaviours = [](plat::BehaviourRegistry& registry) { registry.add<Play2P_Niuniu>("Play2P_Niuniu"); };
    g.resetStatics = [] { Play2P_Niuniu::ResetStatics(); };
    // The driver callbacks capture nothing and read the class's statics when called, so they give
    // the current value, not the one at registration.
    g.driver.flow = [] { return Play2P_Niuniu::Play_PA; };
    g.driver.nowPlay = [] { return Play2P_Niuniu::NowPlay; };
    g.driver.state = [](plat::Element& screen, json& state) {
        // On a screen without this table the lookup yields null and state is left untouched, with
        // no niuniu key added.
        if (auto* table = screen.behaviour<Play2P_Niuniu>()) state["niuniu"] = niuniuJson(*table);
    };
    return g;
}

}  // namespace niuniu
