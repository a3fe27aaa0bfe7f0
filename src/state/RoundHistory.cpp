/*
 * Turns round records into statistics, display names, CSV and plain text, and keeps no state
 * between calls. Summarize passes each record to count, which fills the tallies that StatsText
 * later prints; WriteCsv sends each record through CsvFields and then csvField. Records hold fixed
 * code words for hand kinds and seats, such as those NiuKind makes, and KindName and SeatName turn
 * them into names in the player's language only for display. A word they don't know is shown as it
 * was recorded, so older or odd records stay readable.
 */
#include "state/RoundHistory.h"

#include "platform/LocaleText.h"

#include <ctime>
#include <ostream>
#include <sstream>

#include <fmt/format.h>

#include "cards/CardValue.h"
#include "state/ChipBook.h"
#include "state/GameRegistry.h"

namespace RoundHistory {

namespace {

// Searching from position 0 makes this a prefix test, so "player", "player 2" and "player
// (banker)" all match. A split round can therefore add two hands to the tally of one round.
bool isPlayerHand(const RoundHand& h) { return h.seat.rfind("player", 0) == 0; }

// Whether the record counts the player's hand types for this game (RecordKind::HandTypes).
bool recordsHandTypes(const std::string& game) {
    // A game the registry doesn't know gives null and so false: its hand kinds are not tallied by
    // type, and StatsText prints the blackjack line for it instead.
    const GameEntry* g = GameRegistry::Find(game);
    return g && g->record == RecordKind::HandTypes;
}

// Adds one round to a tally. An outcome that is none of the four words still raises rounds, so the
// four outcome counts need not add up to it.
void count(Tally& t, const RoundRecord& r) {
    const bool countsHandTypes = recordsHandTypes(r.game);
    ++t.rounds;
    if (r.outcome == kWon) ++t.won;
    if (r.outcome == kLost) ++t.lost;
    if (r.outcome == kPushed) ++t.pushed;
    if (r.outcome == kLeft) ++t.left;
    for (const RoundHand& h : r.hands) {
        if (!isPlayerHand(h)) continue;
        if (h.kind == kHandBlackjack) ++t.blackjacks;
        if (h.kind == kHandFiveCard) ++t.fiveCards;
        // A hand without a kind is skipped, which keeps an empty name out of the map and out of
        // the "hand types" line.
        if (countsHandTypes && !h.kind.empty()) ++t.handTypes[h.kind];
    }
    // biggestWin starts at 0, so a lost or pushed round leaves it alone.
    if (r.net > t.biggestWin) t.biggestWin = r.net;
    t.net = ChipBook::SaturatingAdd(t.net, r.net);
}

// Quotes a field only when it holds a comma, a quote or a line break: a"b becomes "a""b", while
// plain text is returned unchanged.
std::string csvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

std::string CardCode(int num) {
    const std::optional<CardValue> card = CardValue::OfNum(num);
    return card ? card->Code() : "?";
}

// A base bet that matches no standard room gives its number as text, so 250 becomes room "250" and
// still gets its own tally.
std::string RoomOf(int gameBet) {
    for (const GameRoom& room : GameRegistry::StandardRooms()) {
        if (room.gameBet == gameBet) return room.name;
    }
    return std::to_string(gameBet);
}

std::string NiuKind(int type) {
    // The limits are tested first, so only 1 to 9 reach the last line: 7 gives "niu-7", and
    // anything above 11 still counts as "five-faces".
    if (type <= 0) return "no-niu";
    if (type == 10) return "niu-niu";
    if (type >= 11) return "five-faces";
    return "niu-" + std::to_string(type);
}

plat::Localized KindName(const std::string& kind) {
    // A NiuNiu hand "niu-1" .. "niu-9" is named with the language's numeral.
    static const char* kNiu[] = {N_("Niu 1"), N_("Niu 2"), N_("Niu 3"), N_("Niu 4"), N_("Niu 5"),
                                 N_("Niu 6"), N_("Niu 7"), N_("Niu 8"), N_("Niu 9")};
    if (kind == "no-niu") return _("No niu");
    if (kind == "niu-niu") return _("Niu-niu");
    if (kind == "five-faces") return _("Five faces");
    // The length and digit tests keep the index within the nine names: "niu-7" reads kNiu[6], "Niu
    // 7".
    if (kind.size() == 5 && kind.rfind("niu-", 0) == 0 && kind[4] >= '1' && kind[4] <= '9')
        return plat::text(kNiu[kind[4] - '1']);
    // A Baccarat hand's total: "points-6", or "natural-8" on two cards.
    if (kind.size() == 8 && kind.rfind("points-", 0) == 0 && kind[7] >= '0' && kind[7] <= '9') {
        const std::string n = kind.substr(7);
        return plat::format(n == "1" ? _("{} point") : _("{} points"), n);
    }
    // "natural-" is eight characters long, so substr(8) leaves just the digit.
    if (kind == "natural-8" || kind == "natural-9") return plat::format(_("Natural {}"), kind.substr(8));
    if (kind == kHandBlackjack) return C_("hand", "Blackjack");
    if (kind == kHandFiveCard) return _("Five cards");
    if (kind == "bust") return _("Bust");
    return plat::fixed(kind);
}

plat::Localized NiuSeatName(int seat) {
    static const char* const kNames[] = {N_("You"), N_("West"), N_("Northwest"), N_("Northeast"), N_("East")};
    // The range is checked before the array is read; any other seat is shown as its bare number.
    if (seat < 0 || seat > 4) return plat::fixed(std::to_string(seat));
    return plat::text(kNames[seat]);
}

plat::Localized SeatName(const std::string& game, const std::string& seat) {
    // A NiuNiu seat that banked carries the mark after its name.
    static const std::string kBankerMark = " (banker)";
    // The strict length test leaves a bare mark alone, so the seat name is never cut down to
    // nothing. "seat 2 (banker)" calls itself again with "seat 2" and becomes "Northwest" with the
    // mark added.
    if (game == kNiuNiu && seat.size() > kBankerMark.size() && seat.ends_with(kBankerMark)) {
        return plat::format(_("{} (banker)"), SeatName(game, seat.substr(0, seat.size() - kBankerMark.size())));
    }
    // In Baccarat "player" and "banker" name the two hands, not the user, so they must be settled
    // before the general "player" rule below answers "You".
    if (game == kBaccarat) {
        if (seat == "player") return C_("hand", "Player");
        if (seat == "banker") return C_("hand", "Banker");
        return plat::fixed(seat);
    }
    if (seat == "player") return game == kNiuNiu ? NiuSeatName(0) : _("You");
    if (seat == "player 2") return _("Your 2nd hand");
    if (seat == "dealer") return _("Dealer");
    if (game == kNiuNiu && seat.size() == 6 && seat.rfind("seat ", 0) == 0 && seat[5] >= '1' && seat[5] <= '4') {
        return NiuSeatName(seat[5] - '0');
    }
    return plat::fixed(seat);
}

const char* OutcomeOf(int64_t net) { return net > 0 ? kWon : net < 0 ? kLost : kPushed; }

// Counts each round twice, once under "" for the game's total and once under its room. As "" is
// the total's key, a record's room must not be empty.
Statistics Summarize(const std::vector<RoundRecord>& rounds) {
    Statistics s;
    for (const RoundRecord& r : rounds) {
        count(s.games[r.game][""], r);
        count(s.games[r.game][r.room], r);
    }
    return s;
}

std::string HandsText(const std::vector<RoundHand>& hands) {
    std::string out;
    for (const RoundHand& h : hands) {
        if (!out.empty()) out += " | ";
        out += h.seat + ": " + h.cards;
        if (!h.kind.empty()) out += " [" + h.kind + "]";
    }
    return out;
}

// gmtime_r fills the caller's tm rather than a shared one. A four-digit year gives 20 characters
// and the terminator, well within the buffer.
std::string TimeText(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::vector<std::string> CsvHeader() {
    return {"id", "time", "game", "room", "stake", "hands", "outcome", "net", "balance_after"};
}

// The order must match CsvHeader, since nothing but position ties a value to its column.
std::vector<std::string> CsvFields(const RoundRecord& r) {
    return {std::to_string(r.id),          TimeText(r.time),   r.game,    r.room,
            std::to_string(r.stake),       HandsText(r.hands), r.outcome, std::to_string(r.net),
            std::to_string(r.balanceAfter)};
}

void WriteCsv(std::ostream& out, const std::vector<RoundRecord>& rounds) {
    auto line = [&](const std::vector<std::string>& fields) {
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) out << ',';
            out << csvField(fields[i]);
        }
        out << "\r\n";
    };
    line(CsvHeader());
    for (const RoundRecord& r : rounds) line(CsvFields(r));
}

plat::Localized CreditName(const std::string& kind) {
    if (kind == ChipBook::kFreeChips) return _("Free chips");
    if (kind == ChipBook::kAdReward) return _("Ad rewards");
    if (kind == ChipBook::kBonus) return _("Bonuses");
    if (kind == ChipBook::kStart) return _("Starting balance");
    return plat::fixed(kind);
}

std::string StatsText(const Statistics& stats, int64_t roundsInAll, const Credits& credits) {
    // The text is English, its numbers grouped as English groups them; a sign before each net.
    auto num = [](int64_t n) { return plat::formatNumber(n, "en"); };
    // Zero also gets the plus, so an even result reads "+0".
    auto net = [&](int64_t n) { return (n >= 0 ? "+" : "") + num(n); };
    std::ostringstream out;
    out << "Rounds recorded: " << num(roundsInAll) << "\n";
    // The map sorts "" before every room name, so the "all rooms" block comes first within each
    // game.
    for (const auto& [game, rooms] : stats.games) {
        for (const auto& [room, t] : rooms) {
            out << "\n"
                << GameRegistry::NameOf(game, true) << (room.empty() ? ", all rooms" : ", room " + room) << "\n";
            // Rounds left undecided are named only where there are some, so the line reads as
            // before for a player who never left one.
            out << fmt::format("  rounds {}  won {}  lost {}  pushed {}", num(t.rounds), num(t.won), num(t.lost),
                               num(t.pushed))
                << (t.left > 0 ? fmt::format("  left {}", num(t.left)) : "") << "\n";
            if (!recordsHandTypes(game))
                out << fmt::format("  blackjacks {}  five-card hands {}\n", num(t.blackjacks), num(t.fiveCards));
            if (!t.handTypes.empty()) {
                out << "  hand types";
                for (const auto& [type, n] : t.handTypes) out << "  " << type << " " << num(n);
                out << "\n";
            }
            out << fmt::format("  biggest win {}  net chips {}\n", num(t.biggestWin), net(t.net));
        }
    }
    if (!credits.empty()) {
        out << "\nChips from outside play\n";
        for (const auto& [kind, c] : credits) {
            out << fmt::format("  {}: {} times, {}\n", CreditName(kind).pick(true), num(c.count), net(c.chips));
        }
    }
    return out.str();
}

}  // namespace RoundHistory
