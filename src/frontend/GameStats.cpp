#include "frontend/GameStats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "cards/CardValue.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/ChipBook.h"
#include "state/GameRegistry.h"
#include "state/GsData.h"
#include "state/MyTools.h"
#include "state/NumberText.h"

namespace {

const char* const kFaces = GameRegistry::kCardFaces;
const plat::Color kGold{255, 215, 90, 255};
const plat::Color kWhite{255, 255, 255, 255};
const plat::Color kGrey{200, 200, 200, 255};
const plat::Color kWinColour{120, 230, 120, 255};
const plat::Color kLossColour{255, 120, 110, 255};

bool english() { return plat::texts().english(); }

std::string gameName(const std::string& game) { return GameRegistry::NameOf(game, english()); }

// Whether the game's record counts hand types, shown as a line, instead of naturals and
// five-card hands, shown as columns.
bool countsHandTypes(const std::string& game) {
    const GameEntry* g = GameRegistry::Find(game);
    return g && g->record == RecordKind::HandTypes;
}

std::string outcomeName(const std::string& outcome) {
    if (outcome == RoundHistory::kWon) return _("won").str();
    if (outcome == RoundHistory::kLost) return _("lost").str();
    if (outcome == RoundHistory::kPushed) return _("push").str();
    if (outcome == RoundHistory::kLeft) return _("left").str();
    return outcome;
}

// What the player put up in a round: its stake, or, for a NiuNiu round the player banked (the
// banker stakes nothing, it pays and takes the others' stakes), the word banker.
std::string stakeText(const RoundRecord& r) {
    for (const RoundHand& h : r.hands) {
        if (r.stake == 0 && h.seat.rfind("player", 0) == 0 && h.seat.find("(banker)") != std::string::npos)
            return _("banker").str();
    }
    return _("stake").str() + " " + NumberText::Of(r.stake);
}

// Card numbers back from codes, "T1" -> 10.
int cardNumber(const std::string& code) {
    const std::optional<CardValue> card = CardValue::Parse(code);
    return card ? card->Num() : 0;
}

// Splits at spaces and drops empty pieces, so doubled or trailing spaces add no card. An
// unreadable code stays in the result as 0.
std::vector<int> cardsOf(const std::string& cards) {
    std::vector<int> out;
    size_t at = 0;
    while (at < cards.size()) {
        size_t end = cards.find(' ', at);
        if (end == std::string::npos) end = cards.size();
        if (end > at) out.push_back(cardNumber(cards.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

// When a round was played, in the player's local time, to the minute.
std::string localTime(int64_t unixSeconds) { return MyTools::ChangeTimeData(unixSeconds, "yyyy-MM-dd HH:mm"); }

std::string signedChips(int64_t n) { return NumberText::Signed(n); }

// Where a hand kind stands in its game's order: NiuNiu's from no niu up to five faces, a
// Baccarat total from 0 to 9 with each natural after its total; other kinds after these.
double kindOrder(const std::string& kind) {
    for (int t = 0; t <= 11; ++t) {
        if (RoundHistory::NiuKind(t) == kind) return t;
    }
    if (kind.size() == 8 && kind.rfind("points-", 0) == 0) return 100 + (kind[7] - '0');
    if (kind.size() == 9 && kind.rfind("natural-", 0) == 0) return 100.5 + (kind[8] - '0');
    return 1000;
}

// The summary's page: from under the page's name down to above the buttons (the Summary's and
// the rounds' own coordinates, the screen's centre at 0).
constexpr float kPageTop = 372;
constexpr float kPageBottom = -276;
// The plot: its bars at least this tall where it follows the tallies, at most this tall; its
// title above and its scale under it take kPlotChrome besides.
constexpr float kPlotMinH = 120, kPlotMaxH = 300, kPlotChrome = 64;
// The hand-type table: this many pairs of columns (the type, its count) across a row.
constexpr int kTypeCols = 3;
constexpr float kTypeRowH = 22;
// A round's row on the rounds' pages, and its cards.
constexpr float kRowH = 130, kCardW = 42, kCardH = 56;

}  // namespace

void GameStats::Bind(plat::Fields& f) {
    f.field("Txt_Title", Txt_Title);
    f.field("Txt_Page", Txt_Page);
    f.field("Summary", Summary);
    f.field("Plot", Plot);
    f.field("Rounds", Rounds);
    f.field("Btn_StatsPrev", Btn_StatsPrev);
    f.field("Btn_StatsNext", Btn_StatsNext);
    f.handler("BTN_StatsBack", [this] { BTN_StatsBack(); });
    f.handler("BTN_StatsPrev", [this] { BTN_StatsPrev(); });
    f.handler("BTN_StatsNext", [this] { BTN_StatsNext(); });
}

void GameStats::Awake() {
    faces_ = engine().resources().loadAllSprites(kFaces);
    rounds_ = RoundHistory::Load(engine().records());
    credits_ = RoundHistory::LoadCredits(engine().records());
    Build();
}

// Replaces the rounds on screen without writing to the records store, and returns to the summary
// page.
void GameStats::SetRounds(std::vector<RoundRecord> rounds) {
    rounds_ = std::move(rounds);
    Build();
}

int GameStats::Pages() const {
    int listed = static_cast<int>(std::min<size_t>(rounds_.size(), kListedRounds));
    return summaryPages_ + (listed + kRoundsPerPage - 1) / kRoundsPerPage;
}

void GameStats::Build() {
    if (Txt_Title) Txt_Title->setText(_("Statistics").str());
    page_ = 0;
    BuildSummary();
    ShowPage();
}

plat::Element* GameStats::AddLabel(plat::Element* parent, const std::string& name, const std::string& text, float x,
                                   float y, float w, float size, plat::Color color, plat::Align align, float h) {
    plat::Element* e = engine().createElement(name, parent);
    // x is where the text is anchored: its left end, its centre or its right end.
    float boxX = align == plat::Align::Left ? x + w / 2 : align == plat::Align::Right ? x - w / 2 : x;
    e->setLocalPosition({boxX, y, 0});
    plat::Label& l = e->addLabel();
    l.text = text;
    l.fontSize = size;
    l.color = color;
    l.align = align;
    l.width = w;
    l.height = h > 0 ? h : size * 1.5f;
    // One line in its box: a text longer than the box is drawn smaller, never over a neighbour.
    l.fit = true;
    return e;
}

plat::Element* GameStats::AddPanel(plat::Element* parent, const std::string& name, float x, float y, float w, float h,
                                   plat::Color color) {
    plat::Element* e = engine().createElement(name, parent);
    e->setLocalPosition({x, y, 0});
    plat::Panel& p = e->addPanel();
    p.color = color;
    p.width = w;
    p.height = h;
    return e;
}

void GameStats::BuildSummary() {
    summaryPages_ = 1;
    plotPage_ = 0;
    if (Plot) {
        for (const auto& c : Plot->children()) engine().destroy(c.get());
    }
    if (!Summary) return;
    for (const auto& c : Summary->children()) engine().destroy(c.get());
    RoundHistory::Statistics stats = RoundHistory::Summarize(rounds_);
    // Columns: room, rounds, won, lost, pushed, blackjacks, five-card hands, biggest win, net.
    static const float xs[] = {-262, -190, -130, -75, -20, 38, 98, 166, 246};
    static const float ws[] = {84, 64, 56, 56, 56, 60, 60, 80, 96};
    const std::vector<std::string> heads = {_("Room").str(),   _("Rounds").str(), _("Won").str(),
                                            _("Lost").str(),   _("Push").str(),   _("BJ").str(),
                                            _("5-card").str(), _("Best").str(),   C_("statistics", "Net").str()};
    std::vector<plat::Element*> pages;
    auto newPage = [&] {
        pages.push_back(engine().createElement(fmt::format("SummaryPage[{}]", pages.size()), Summary));
        return pages.back();
    };
    plat::Element* page = newPage();
    float y = kPageTop - 2;
    // Free chips, rewards and bonuses are not play: one line of their own, above the games.
    std::string credits;
    for (const auto& [kind, c] : credits_) {
        if (kind == ChipBook::kStart) continue;
        credits += fmt::format("{} {} {} {}   ", RoundHistory::CreditName(kind).str(), NumberText::Of(c.count),
                               C_("times", "x").str(), signedChips(c.chips));
    }
    if (!credits.empty()) {
        AddLabel(page, "Txt_Credits", credits, -280, y, 560, 16, kGold, plat::Align::Left);
        y -= 28;
    }
    if (stats.games.empty()) {
        AddLabel(page, "Txt_NoRounds", _("No rounds recorded yet").str(), 0, 300, 560, 26, kGrey);
        return;
    }
    int g = 0;
    for (const auto& [game, rooms] : stats.games) {
        const RoundHistory::Tally& all = rooms.at("");
        // The block's height, so a block that would run into the buttons begins the next page.
        const size_t types = all.handTypes.size();
        const float typeRows = types == 0 ? 0 : std::ceil(static_cast<float>(types) / kTypeCols) + 1;
        const float height = 28 + 24 + 24 * static_cast<float>(rooms.size()) + kTypeRowH * typeRows +
                             (types > 0 ? 6 : 0) + (all.left > 0 ? 24 : 0) + 14;
        if (g > 0 && y - height < kPageBottom) {
            page = newPage();
            y = kPageTop - 2;
        }
        plat::Element* block = engine().createElement(fmt::format("Game[{}]", g++), page);
        AddLabel(block, "Txt_Game", gameName(game), -280, y, 300, 22, kGold, plat::Align::Left);
        y -= 28;
        for (size_t c = 0; c < heads.size(); ++c) {
            AddLabel(block, fmt::format("Txt_Head[{}]", c), heads[c], xs[c], y, ws[c], 15, kGrey);
        }
        y -= 24;
        // A named copy: a lambda may not capture a structured binding everywhere.
        const bool handTypes = countsHandTypes(game);
        auto row = [&](const std::string& room, const RoundHistory::Tally& t) {
            std::string name = room.empty() ? "Row_All" : "Row_" + room;
            plat::Element* r = engine().createElement(name, block);
            r->setLocalPosition({0, y, 0});
            if (room.empty()) AddPanel(r, "Line", 0, 12, 560, 1, kGrey);
            std::vector<std::string> cells = {room.empty() ? _("All").str() : room,
                                              NumberText::Of(t.rounds),
                                              NumberText::Of(t.won),
                                              NumberText::Of(t.lost),
                                              NumberText::Of(t.pushed),
                                              handTypes ? "-" : NumberText::Of(t.blackjacks),
                                              handTypes ? "-" : NumberText::Of(t.fiveCards),
                                              NumberText::Of(t.biggestWin),
                                              signedChips(t.net)};
            for (size_t c = 0; c < cells.size(); ++c) {
                plat::Color colour = c == 8 ? (t.net > 0 ? kWinColour : t.net < 0 ? kLossColour : kWhite) : kWhite;
                AddLabel(r, fmt::format("Txt_Cell[{}]", c), cells[c], xs[c], 0, ws[c], 17, colour, plat::Align::Center,
                         24);
            }
            y -= 24;
        };
        for (const auto& [room, t] : rooms) {
            if (!room.empty()) row(room, t);
        }
        row("", all);
        if (!all.handTypes.empty()) {
            y -= 6;
            BuildHandTypes(block, all.handTypes, y);
        }
        if (all.left > 0) {
            AddLabel(block, "Txt_Left",
                     fmt::format(fmt::runtime(_("Rounds left before the end: {}").str()), NumberText::Of(all.left)),
                     -280, y, 560, 16, kWhite, plat::Align::Left);
            y -= 24;
        }
        y -= 14;
    }
    if (!Plot) {
        summaryPages_ = static_cast<int>(pages.size());
        return;
    }
    // The plot follows the tallies at once, as tall as the room left allows; where too little is
    // left it has a page of its own.
    float top = y + 14;
    if (top - kPageBottom - kPlotChrome < kPlotMinH) {
        newPage();
        top = kPageTop;
    }
    plotPage_ = static_cast<int>(pages.size()) - 1;
    summaryPages_ = static_cast<int>(pages.size());
    BuildPlot(top, std::min(kPlotMaxH, top - kPageBottom - kPlotChrome));
}

void GameStats::BuildHandTypes(plat::Element* block, const std::map<std::string, int64_t>& types, float& y) {
    // The player's hand types in their game's order, as a small table: pairs of columns, a
    // type's name and the rounds it came in, under a head naming them.
    std::vector<std::pair<std::string, int64_t>> listed(types.begin(), types.end());
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto& a, const auto& b) { return kindOrder(a.first) < kindOrder(b.first); });
    plat::Element* table = engine().createElement("HandTypes", block);
    table->setLocalPosition({0, y, 0});
    constexpr float kPairW = 560.0f / kTypeCols, kNameW = 118, kCountW = 52;
    const int cols = std::min(kTypeCols, static_cast<int>(listed.size()));
    for (int c = 0; c < cols; ++c) {
        const float x0 = -280 + kPairW * static_cast<float>(c);
        AddLabel(table, fmt::format("Txt_TypeHead[{}]", c), _("Hand").str(), x0 + 6, 0, kNameW, 14, kGrey,
                 plat::Align::Left, kTypeRowH);
        AddLabel(table, fmt::format("Txt_TypeCountHead[{}]", c), _("Rounds").str(), x0 + 6 + kNameW + kCountW, 0,
                 kCountW, 14, kGrey, plat::Align::Right, kTypeRowH);
    }
    AddPanel(table, "Line", 0, -kTypeRowH / 2, 560, 1, {90, 110, 95, 255});
    for (size_t i = 0; i < listed.size(); ++i) {
        const int c = static_cast<int>(i) % kTypeCols;
        const float x0 = -280 + kPairW * static_cast<float>(c);
        const float ty = -kTypeRowH * static_cast<float>(1 + i / kTypeCols);
        AddLabel(table, fmt::format("Txt_Type[{}]", i), RoundHistory::KindName(listed[i].first).str(), x0 + 6, ty,
                 kNameW, 15, kWhite, plat::Align::Left, kTypeRowH);
        AddLabel(table, fmt::format("Txt_TypeCount[{}]", i), NumberText::Of(listed[i].second),
                 x0 + 6 + kNameW + kCountW, ty, kCountW, 15, kWhite, plat::Align::Right, kTypeRowH);
    }
    y -= kTypeRowH * static_cast<float>(1 + (listed.size() + kTypeCols - 1) / kTypeCols);
}

void GameStats::BuildPlot(float top, float kH) {
    constexpr float kW = 560;
    size_t n = std::min<size_t>(rounds_.size(), kPlotRounds);
    // With no round there is nothing to plot: the summary says so, and no empty frame is shown.
    if (n == 0) return;
    // The title's box above the frame and the scale's below it: kPlotChrome in all.
    Plot->setLocalPosition({0, top - kH / 2 - kPlotChrome / 2, 0});
    AddPanel(Plot, "Frame", 0, 0, kW + 8, kH + 8, {8, 30, 18, 255});
    AddLabel(Plot, "Txt_PlotTitle",
             n == 1 ? _("Balance after the last round").str()
                    : fmt::format(fmt::runtime(_("Balance over the last {} rounds").str()),
                                  NumberText::Of(static_cast<int64_t>(n))),
             0, kH / 2 + 18, kW, 18, kGold);
    auto first = rounds_.end() - static_cast<std::ptrdiff_t>(n);
    int64_t lo = first->balanceAfter, hi = first->balanceAfter;
    for (auto it = first; it != rounds_.end(); ++it) {
        lo = std::min(lo, it->balanceAfter);
        hi = std::max(hi, it->balanceAfter);
    }
    // The scale starts a little below the lowest balance so the lowest round still shows a bar.
    double span = static_cast<double>(hi - lo);
    double base = static_cast<double>(lo) - (span > 0 ? span * 0.05 : 1.0);
    double topValue = static_cast<double>(hi) + (span > 0 ? 0.0 : 1.0);
    float step = kW / static_cast<float>(n);
    float barW = std::max(1.0f, step);
    for (size_t i = 0; i < n; ++i) {
        const RoundRecord& r = *(first + static_cast<std::ptrdiff_t>(i));
        float h = static_cast<float>((static_cast<double>(r.balanceAfter) - base) / (topValue - base) * kH);
        h = std::clamp(h, 1.0f, kH);
        float x = -kW / 2 + step * (static_cast<float>(i) + 0.5f);
        plat::Color c = r.net > 0   ? plat::Color{90, 200, 110, 255}
                        : r.net < 0 ? plat::Color{220, 90, 80, 255}
                                    : plat::Color{200, 200, 120, 255};
        AddPanel(Plot, fmt::format("Bar[{}]", i), x, -kH / 2 + h / 2, barW, h, c);
    }
    // The scale's ends and the balance after the last round, on one line under the frame, clear of
    // the bars. The last round's balance, not "now": free chips and rewards since are not plotted.
    AddLabel(Plot, "Txt_PlotRange",
             fmt::format("{} {}   {} {}   {} {}", _("High").str(), NumberText::Of(hi), _("Low").str(),
                         NumberText::Of(lo), _("Last round").str(), NumberText::Of(rounds_.back().balanceAfter)),
             0, -kH / 2 - 20, kW, 16, kWhite);
}

void GameStats::BuildRoundsPage() {
    if (!Rounds) return;
    for (const auto& c : Rounds->children()) engine().destroy(c.get());
    if (page_ < summaryPages_) return;
    // Newest first: the first page of rounds holds the last ones.
    size_t skip = static_cast<size_t>(page_ - summaryPages_) * kRoundsPerPage;
    for (int i = 0; i < kRoundsPerPage; ++i) {
        size_t back = skip + static_cast<size_t>(i);
        if (back >= rounds_.size() || back >= static_cast<size_t>(kListedRounds)) break;
        const RoundRecord& r = rounds_[rounds_.size() - 1 - back];
        plat::Element* row = engine().createElement(fmt::format("Round[{}]", i), Rounds);
        // The row's top edge; its parts lie below it.
        row->setLocalPosition({0, kPageTop - kRowH * static_cast<float>(i), 0});
        AddPanel(row, "Back", 0, -(kRowH - 6) / 2, 600, kRowH - 6, {10, 34, 22, 255});
        std::string head =
            fmt::format("#{}  {}  {} {}  {}  {}  {}", NumberText::Of(r.id), localTime(r.time), gameName(r.game), r.room,
                        stakeText(r), outcomeName(r.outcome), signedChips(r.net));
        plat::Color colour = r.net > 0 ? kWinColour : r.net < 0 ? kLossColour : kWhite;
        AddLabel(row, "Txt_Round", head, -292, -12, 444, 15, colour, plat::Align::Left, 22);
        AddLabel(row, "Txt_Balance", "$ " + NumberText::Of(r.balanceAfter), 292, -12, 136, 15, kGold,
                 plat::Align::Right, 22);
        BuildHands(row, r);
    }
}

void GameStats::BuildHands(plat::Element* row, const RoundRecord& r) {
    // Each hand in a slot of its own across the row: its seat's name over its cards, what it came
    // to under them. The cards overlap by what the slot needs, never so far that a card's corner
    // (its rank and suit) is covered.
    std::vector<std::pair<const RoundHand*, std::vector<int>>> hands;
    for (const RoundHand& h : r.hands) {
        std::vector<int> cards;
        for (int num : cardsOf(h.cards)) {
            if (num >= 1 && num <= static_cast<int>(faces_.size())) cards.push_back(num);
        }
        if (!cards.empty()) hands.emplace_back(&h, std::move(cards));
    }
    if (hands.empty()) return;
    constexpr float kLeft = -292, kWidth = 584, kGap = 8, kMinStep = 15;
    const float slotW = kWidth / static_cast<float>(hands.size());
    const bool you = r.game != RoundHistory::kBaccarat;
    for (size_t s = 0; s < hands.size(); ++s) {
        const RoundHand& h = *hands[s].first;
        const std::vector<int>& cards = hands[s].second;
        const float x0 = kLeft + slotW * static_cast<float>(s);
        const float room = slotW - kGap - kCardW;
        const float step =
            cards.size() > 1 ? std::clamp(room / static_cast<float>(cards.size() - 1), kMinStep, kCardW + 3) : 0;
        plat::Element* hand = engine().createElement(fmt::format("Hand[{}]", s), row);
        const bool own = you && h.seat.rfind("player", 0) == 0;
        // Boxes tall enough for the descenders, between the row's head and the cards.
        AddLabel(hand, "Txt_Seat", RoundHistory::SeatName(r.game, h.seat).str(), x0, -35, slotW - kGap, 14,
                 own ? kGold : kWhite, plat::Align::Left, 22);
        for (size_t k = 0; k < cards.size(); ++k) {
            plat::Element* card = engine().createElement(fmt::format("Card[{}]", k), hand);
            card->setLocalPosition({x0 + kCardW / 2 + step * static_cast<float>(k), -46 - kCardH / 2, 0});
            plat::Image& img = card->addImage();
            img.sprite = faces_[static_cast<size_t>(cards[k] - 1)];
            img.width = kCardW;
            img.height = kCardH;
        }
        if (!h.kind.empty()) {
            AddLabel(hand, "Txt_Kind", RoundHistory::KindName(h.kind).str(), x0, -114, slotW - kGap, 14, kGrey,
                     plat::Align::Left, 22);
        }
    }
}

void GameStats::ShowPage() {
    int pages = Pages();
    page_ = std::clamp(page_, 0, pages - 1);
    if (Summary) {
        Summary->setActive(page_ < summaryPages_);
        for (const auto& c : Summary->children()) {
            if (!c->destroyed()) c->setActive(c->name() == fmt::format("SummaryPage[{}]", page_));
        }
    }
    if (Plot) Plot->setActive(page_ == plotPage_);
    if (Rounds) Rounds->setActive(page_ >= summaryPages_);
    BuildRoundsPage();
    if (Txt_Page) {
        const int listPages = pages - summaryPages_;
        Txt_Page->setText(
            page_ < summaryPages_
                ? (summaryPages_ == 1 ? _("Summary").str()
                                      : fmt::format("{} {} / {}", _("Summary").str(), page_ + 1, summaryPages_))
                : fmt::format("{} {} / {}", _("Last rounds").str(), page_ - summaryPages_ + 1, listPages));
    }
    if (Btn_StatsPrev) Btn_StatsPrev->setInteractable(page_ > 0);
    if (Btn_StatsNext) Btn_StatsNext->setInteractable(page_ + 1 < pages);
}

void GameStats::BTN_StatsPrev() {
    --page_;
    ShowPage();
}

void GameStats::BTN_StatsNext() {
    ++page_;
    ShowPage();
}

// The lobby is built before this screen is destroyed. If its template fails, the error is logged
// and the statistics stay open, so the player still has a screen.
void GameStats::BTN_StatsBack() {
    try {
        engine().instantiate(kLobbyPath);
    } catch (const plat::TemplateError& e) {
        plat::logError(fmt::format("The statistics cannot go back to the lobby: {}", e.what()));
        return;
    }
    engine().destroy(&element());
}
