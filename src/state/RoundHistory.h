#pragma once
// The player's record: every finished round of either table, and what is made of them (the
// statistics per game and room, the CSV export, the text summary).
//
// A table records a round in the same transaction as the round's last booking, so a round is
// in the history exactly when its chips are in the balance: hand the writer from Writer() to the
// booking's transaction, or call Record() when the round's last booking is already stored.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/Texts.h"

namespace plat {
class Engine;
class RecordsStore;
}  // namespace plat

// One hand of a round: whose it is, its cards and what it came to.
struct RoundHand {
    std::string seat;   // "player", "player 2" (the second hand of a split), "dealer", "seat 2", ...
    std::string cards;  // card codes (cards/CardValue.h) separated by spaces: "T1 A3"
    std::string kind;   // the hand's value or type: "19", "blackjack", "five-card", "bust", "牛7", ...
    bool operator==(const RoundHand&) const = default;
};

struct RoundRecord {
    int64_t id = 0;      // given by the store
    int64_t time = 0;    // when the round ended, Unix seconds (UTC)
    std::string game{};  // the game's key (GameRegistry): kBlackjack, kNiuNiu, ...
    std::string room{};  // "A" .. "D"
    int64_t stake = 0;   // the player's stakes in the round, all hands together
    std::vector<RoundHand> hands{};
    std::string outcome{};     // kWon, kLost, kPushed or kLeft, for the player
    int64_t net = 0;           // chips the player won (positive) or lost (negative)
    int64_t balanceAfter = 0;  // the balance once the round was booked
    bool operator==(const RoundRecord&) const = default;
};

namespace RoundHistory {

inline constexpr const char* kBlackjack = "blackjack";
inline constexpr const char* kNiuNiu = "niuniu";
inline constexpr const char* kBaccarat = "baccarat";
inline constexpr const char* kWon = "won";
inline constexpr const char* kLost = "lost";
inline constexpr const char* kPushed = "pushed";
// A round the player left before it was decided: its stake stays taken.
inline constexpr const char* kLeft = "left";
inline constexpr const char* kHandBlackjack = "blackjack";
inline constexpr const char* kHandFiveCard = "five-card";

// The card code of card number num (1..52, 13 * (suit - 1) + rank); "?" outside that range.
std::string CardCode(int num);
// The room of a table by its base bet: "A" (100), "B" (500), "C" (1000), "D" (10000).
std::string RoomOf(int gameBet);
// The kind of a NiuNiu hand of type 0 (no niu) .. 11 (five faces), as the record keeps it:
// "no-niu", "niu-1" .. "niu-9", "niu-niu", "five-faces".
std::string NiuKind(int type);
// The name of a recorded hand kind, in either language (a kind it does not know as it is).
plat::Localized KindName(const std::string& kind);
// The NiuNiu table's seats by where they sit, the player (0) at the south, then west, northwest,
// northeast and east.
plat::Localized NiuSeatName(int seat);
// A recorded hand's seat as the table that played it names it: the player's own hand ("player",
// "player 2" after a split), the dealer, the NiuNiu seats by where they sit ("seat 2", a banker's
// seat saying so), Baccarat's Player and Banker hands; a seat of another form as it is recorded.
plat::Localized SeatName(const std::string& game, const std::string& seat);
// The outcome word for a net result.
const char* OutcomeOf(int64_t net);

// Counts per game and room.
struct Tally {
    int64_t rounds = 0, won = 0, lost = 0, pushed = 0, left = 0;
    int64_t blackjacks = 0, fiveCards = 0;     // the player's hands of those kinds
    std::map<std::string, int64_t> handTypes;  // NiuNiu: the player's hand types
    int64_t biggestWin = 0;                    // the largest net of one round, 0 when none was won
    int64_t net = 0;                           // saturating sum
};
struct Statistics {
    // game -> room -> tally; room "" is the game's total.
    std::map<std::string, std::map<std::string, Tally>> games;
};
Statistics Summarize(const std::vector<RoundRecord>& rounds);

// Every round as CSV, RFC 4180: one header line, CRLF line ends, fields with a comma, a quote
// or a line break quoted, quotes doubled. The hands are one field: "seat: cards [kind]"
// joined by " | ". The time is ISO 8601 UTC.
void WriteCsv(std::ostream& out, const std::vector<RoundRecord>& rounds);
std::vector<std::string> CsvHeader();
std::vector<std::string> CsvFields(const RoundRecord& r);
std::string HandsText(const std::vector<RoundHand>& hands);
std::string TimeText(int64_t unixSeconds);
// The chips that came from outside play, by ledger kind (ChipBook::kFreeChips, ...).
struct CreditTally {
    int64_t count = 0;
    int64_t chips = 0;  // saturating sum
};
using Credits = std::map<std::string, CreditTally>;
// The statistics as plain text, in English; the credits apart from the rounds' play.
std::string StatsText(const Statistics& stats, int64_t roundsInAll, const Credits& credits = {});
// A credit kind's name, in either language.
plat::Localized CreditName(const std::string& kind);

// ---- the store ----

// The writes that store the round; run them inside the transaction of the round's last booking.
// The time is taken when the writer runs when the record has none.
std::function<bool()> Writer(plat::RecordsStore& records, RoundRecord round);
// Stores the round in a transaction of its own (with any unsaved entries of the key-value store).
bool Record(plat::Engine& engine, const RoundRecord& round);
// The most recent rounds, oldest first; limit 0 means every round.
std::vector<RoundRecord> Load(plat::RecordsStore& records, int64_t limit = 0);
int64_t Count(plat::RecordsStore& records);
// Every ledger entry but the rounds' own, by kind.
Credits LoadCredits(plat::RecordsStore& records);

// A table's round in progress, the one way both tables record: opened with the balance before
// its stake, closed once, in the transaction of its last booking.
class RoundInProgress {
public:
    // The round begins (its game, room and stake as given), before its stake is taken: its draft
    // is stored at once, so a run killed before the round is recorded has it recorded, as left,
    // at the next start.
    void Open(plat::Engine& engine, int64_t coinsBeforeStake, const RoundRecord& round);
    // The round ends without being recorded (nothing of it was booked); its draft goes.
    void Drop(plat::Engine& engine);
    bool IsOpen() const { return open_; }
    // The round is decided (its game, room, stake and hands as given): its draft, before
    // any of its winnings are journalled, so a run killed before its last booking has the round
    // recorded at the next start (CloseDrafts).
    void Draft(plat::Engine& engine, const RoundRecord& round);
    // Closes the round: the writes that store it (its game, room, stake and hands as given; the
    // time now by the engine's UTC clock; net and outcome from balanceAfter), to run in the
    // transaction of its last booking. A round whose outcome is given as kLeft keeps it.
    std::function<bool()> Close(plat::Engine& engine, RoundRecord round, int64_t balanceAfter);
    // Closes the round and stores it on its own, its last booking being stored already.
    bool Record(plat::Engine& engine, RoundRecord round, int64_t balanceAfter);
    // The saturating sum of the nets of every round closed here: what a table's visit won or lost.
    int64_t VisitNet() const { return visitNet_; }

private:
    void StoreDraft(plat::Engine& engine, const RoundRecord& round, bool decided);
    int64_t startCoins_ = 0;
    int64_t creditsAtOpen_ = 0;  // ChipBook::CreditsBooked() when the round opened
    int64_t visitNet_ = 0;
    bool open_ = false;
    int64_t draftId_ = 0;
};

// At start, once the pending credits of a killed run are booked: every round left as a draft is
// recorded with the balance as it now is (a round not yet decided as left), and its draft
// deleted, in one transaction. Returns how many were recorded.
int64_t CloseDrafts(plat::Engine& engine, int64_t balance);

}  // namespace RoundHistory
