// The rounds in the records store: the table "rounds" (see RecordsSchema.cpp), one row a round,
// its hands as a JSON list.

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/RoundHistory.h"

namespace RoundHistory {

namespace {

std::string handsJson(const std::vector<RoundHand>& hands) {
    nlohmann::json list = nlohmann::json::array();
    for (const RoundHand& h : hands) list.push_back({{"seat", h.seat}, {"cards", h.cards}, {"kind", h.kind}});
    return list.dump();
}

std::vector<RoundHand> handsFrom(const std::string& text) {
    std::vector<RoundHand> hands;
    nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return hands;
    for (const auto& h : list) {
        if (!h.is_object()) continue;
        hands.push_back({h.value("seat", ""), h.value("cards", ""), h.value("kind", "")});
    }
    return hands;
}

}  // namespace

std::function<bool()> Writer(plat::RecordsStore& records, RoundRecord round) {
    return [&records, round]() mutable {
        if (round.time == 0) round.time = static_cast<int64_t>(std::time(nullptr));
        return records.exec(
            "INSERT INTO rounds (played_at, game, room, stake, hands, outcome, net, balance_after) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {round.time, round.game, round.room, round.stake, handsJson(round.hands), round.outcome, round.net,
             round.balanceAfter});
    };
}

bool Record(plat::Engine& engine, const RoundRecord& round) {
    return engine.records().commit(Writer(engine.records(), round));
}

std::vector<RoundRecord> Load(plat::RecordsStore& records, int64_t limit) {
    std::vector<RoundRecord> rounds;
    // The newest rows by id, put back in the order they were played.
    records.query(
        "SELECT id, played_at, game, room, stake, hands, outcome, net, balance_after FROM rounds "
        "ORDER BY id DESC LIMIT ?",
        {limit > 0 ? limit : int64_t{-1}}, [&](const plat::SqlRow& row) {
            RoundRecord r;
            r.id = row.getInt(0);
            r.time = row.getInt(1);
            r.game = row.getText(2);
            r.room = row.getText(3);
            r.stake = row.getInt(4);
            r.hands = handsFrom(row.getText(5));
            r.outcome = row.getText(6);
            r.net = row.getInt(7);
            r.balanceAfter = row.getInt(8);
            rounds.push_back(std::move(r));
        });
    return {rounds.rbegin(), rounds.rend()};
}

std::function<bool()> RoundInProgress::Close(plat::Engine& engine, RoundRecord round, int64_t balanceAfter) {
    open_ = false;
    round.time =
        std::chrono::duration_cast<std::chrono::seconds>(engine.utcClock().utcNow().time_since_epoch()).count();
    round.net = ChipBook::SaturatingSub(balanceAfter, startCoins_);
    round.outcome = OutcomeOf(round.net);
    round.balanceAfter = balanceAfter;
    return Writer(engine.records(), std::move(round));
}

bool RoundInProgress::Record(plat::Engine& engine, RoundRecord round, int64_t balanceAfter) {
    return engine.records().commit(Close(engine, std::move(round), balanceAfter));
}

int64_t Count(plat::RecordsStore& records) { return records.queryInt("SELECT COUNT(*) FROM rounds").value_or(0); }

}  // namespace RoundHistory
