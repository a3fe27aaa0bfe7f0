#include "frontend/GameStats.h"

#include <algorithm>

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

void GameStats::SetRounds(std::vector<RoundRecord> rounds) {
    rounds_ = std::move(rounds);
    Build();
}

int GameStats::Pages() const {
    int listed = static_cast<int>(std::min<size_t>(rounds_.size(), kListedRounds));
    return 1 + (listed + kRoundsPerPage - 1) / kRoundsPerPage;
}

void GameStats::Build() {
    if (Txt_Title) Txt_Title->setText(_("Statistics").str());
    page_ = 0;
    BuildSummary();
    BuildPlot();
    ShowPage();
}

plat::Element* GameStats::AddLabel(plat::Element* parent, const std::string& name, const std::string& text, float x,
                                   float y, float w, float size, plat::Color color, plat::Align align) {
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
    l.height = size * 1.5f;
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
    if (!Summary) return;
    for (const auto& c : Summary->children()) engine().destroy(c.get());
    RoundHistory::Statistics stats = RoundHistory::Summarize(rounds_);
    // Columns: room, rounds, won, lost, pushed, blackjacks, five-card hands, biggest win, net.
    static const float xs[] = {-262, -190, -130, -75, -20, 38, 98, 166, 246};
    static const float ws[] = {84, 64, 56, 56, 56, 60, 60, 80, 96};
    const std::vector<std::string> heads = {_("Room").str(),   _("Rounds").str(), _("Won").str(),
                                            _("Lost").str(),   _("Push").str(),   _("BJ").str(),
                                            _("5-card").str(), _("Best").str(),   C_("statistics", "Net").str()};
    float y = 370;
    // Free chips, rewards and bonuses are not play: one line of their own, above the games.
    std::string credits;
    for (const auto& [kind, c] : credits_) {
        if (kind == ChipBook::kStart) continue;
        credits += fmt::format("{} {} {} {}   ", RoundHistory::CreditName(kind).str(), NumberText::Of(c.count),
                               C_("times", "x").str(), signedChips(c.chips));
    }
    if (!credits.empty()) {
        AddLabel(Summary, "Txt_Credits", credits, -280, y, 560, 16, kGold, plat::Align::Left);
        y -= 28;
    }
    if (stats.games.empty()) {
        AddLabel(Summary, "Txt_NoRounds", _("No rounds recorded yet").str(), 0, 300, 560, 26, kGrey);
        return;
    }
    int g = 0;
    for (const auto& [game, rooms] : stats.games) {
        plat::Element* block = engine().createElement(fmt::format("Game[{}]", g++), Summary);
        AddLabel(block, "Txt_Game", gameName(game), -280, y, 300, 22, kGold, plat::Align::Left);
        y -= 28;
        for (size_t c = 0; c < heads.size(); ++c) {
            AddLabel(block, fmt::format("Txt_Head[{}]", c), heads[c], xs[c], y, ws[c], 15, kGrey);
        }
        y -= 22;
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
                AddLabel(r, fmt::format("Txt_Cell[{}]", c), cells[c], xs[c], 0, ws[c], 17, colour);
            }
            y -= 24;
        };
        for (const auto& [room, t] : rooms) {
            if (!room.empty()) row(room, t);
        }
        row("", rooms.at(""));
        const RoundHistory::Tally& all = rooms.at("");
        if (!all.handTypes.empty()) {
            std::string types = _("Hands: ").str();
            for (const auto& [type, n] : all.handTypes) {
                types += fmt::format("{} {}   ", RoundHistory::KindName(type).str(), NumberText::Of(n));
            }
            AddLabel(block, "Txt_HandTypes", types, -280, y, 560, 16, kWhite, plat::Align::Left);
            y -= 24;
        }
        if (all.left > 0) {
            AddLabel(block, "Txt_Left",
                     fmt::format(fmt::runtime(_("Rounds left before the end: {}").str()), NumberText::Of(all.left)),
                     -280, y, 560, 16, kWhite, plat::Align::Left);
            y -= 24;
        }
        y -= 14;
    }
}

void GameStats::BuildPlot() {
    if (!Plot) return;
    for (const auto& c : Plot->children()) engine().destroy(c.get());
    constexpr float kW = 560, kH = 200;
    size_t n = std::min<size_t>(rounds_.size(), kPlotRounds);
    // With no round there is nothing to plot: the summary says so, and no empty frame is shown.
    if (n == 0) return;
    AddPanel(Plot, "Frame", 0, 0, kW + 8, kH + 8, {8, 30, 18, 255});
    AddLabel(Plot, "Txt_PlotTitle",
             n == 1 ? _("Balance after the last round").str()
                    : fmt::format(fmt::runtime(_("Balance over the last {} rounds").str()),
                                  NumberText::Of(static_cast<int64_t>(n))),
             0, kH / 2 + 22, kW, 18, kGold);
    auto first = rounds_.end() - static_cast<std::ptrdiff_t>(n);
    int64_t lo = first->balanceAfter, hi = first->balanceAfter;
    for (auto it = first; it != rounds_.end(); ++it) {
        lo = std::min(lo, it->balanceAfter);
        hi = std::max(hi, it->balanceAfter);
    }
    // The scale starts a little below the lowest balance so the lowest round still shows a bar.
    double span = static_cast<double>(hi - lo);
    double base = static_cast<double>(lo) - (span > 0 ? span * 0.05 : 1.0);
    double top = static_cast<double>(hi) + (span > 0 ? 0.0 : 1.0);
    float step = kW / static_cast<float>(n);
    float barW = std::max(1.0f, step);
    for (size_t i = 0; i < n; ++i) {
        const RoundRecord& r = *(first + static_cast<std::ptrdiff_t>(i));
        float h = static_cast<float>((static_cast<double>(r.balanceAfter) - base) / (top - base) * kH);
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
    if (page_ < 1) return;
    // Newest first: page 1 holds the last ten rounds.
    size_t skip = static_cast<size_t>(page_ - 1) * kRoundsPerPage;
    constexpr float kRowH = 66, kTop = 362;
    for (int i = 0; i < kRoundsPerPage; ++i) {
        size_t back = skip + static_cast<size_t>(i);
        if (back >= rounds_.size() || back >= static_cast<size_t>(kListedRounds)) break;
        const RoundRecord& r = rounds_[rounds_.size() - 1 - back];
        plat::Element* row = engine().createElement(fmt::format("Round[{}]", i), Rounds);
        row->setLocalPosition({0, kTop - kRowH * static_cast<float>(i), 0});
        AddPanel(row, "Back", 0, -14, 600, kRowH - 4, {10, 34, 22, 255});
        std::string head =
            fmt::format("#{}  {}  {} {}  {}  {}  {}", NumberText::Of(r.id), localTime(r.time), gameName(r.game), r.room,
                        stakeText(r), outcomeName(r.outcome), signedChips(r.net));
        plat::Color colour = r.net > 0 ? kWinColour : r.net < 0 ? kLossColour : kWhite;
        AddLabel(row, "Txt_Round", head, -292, 6, 460, 15, colour, plat::Align::Left);
        AddLabel(row, "Txt_Balance", "$ " + NumberText::Of(r.balanceAfter), 292, 6, 140, 15, kGold, plat::Align::Right);
        // Every hand's cards, small, side by side; a gap between hands.
        size_t cards = 0;
        for (const RoundHand& h : r.hands) {
            for (int num : cardsOf(h.cards)) cards += num >= 1 && num <= static_cast<int>(faces_.size());
        }
        float gap = 10, avail = 584 - gap * static_cast<float>(r.hands.size() > 0 ? r.hands.size() - 1 : 0);
        float cw = std::min(26.0f, cards ? avail / static_cast<float>(cards) : 26.0f), ch = cw * 1.4f;
        float x = -292;
        int k = 0;
        for (const RoundHand& h : r.hands) {
            for (int num : cardsOf(h.cards)) {
                if (num < 1 || num > static_cast<int>(faces_.size())) continue;
                plat::Element* card = engine().createElement(fmt::format("Card[{}]", k++), row);
                card->setLocalPosition({x + cw / 2, -26, 0});
                plat::Image& img = card->addImage();
                img.sprite = faces_[static_cast<size_t>(num - 1)];
                img.width = cw - 1;
                img.height = ch;
                x += cw;
            }
            x += gap;
        }
    }
}

void GameStats::ShowPage() {
    int pages = Pages();
    page_ = std::clamp(page_, 0, pages - 1);
    if (Summary) Summary->setActive(page_ == 0);
    if (Plot) Plot->setActive(page_ == 0);
    if (Rounds) Rounds->setActive(page_ > 0);
    BuildRoundsPage();
    if (Txt_Page) {
        Txt_Page->setText(page_ == 0 ? _("Summary").str()
                                     : fmt::format("{} {} / {}", _("Last rounds").str(), page_, pages - 1));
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

void GameStats::BTN_StatsBack() {
    try {
        engine().instantiate(kLobbyPath);
    } catch (const plat::TemplateError& e) {
        plat::logError(fmt::format("The statistics cannot go back to the lobby: {}", e.what()));
        return;
    }
    engine().destroy(&element());
}
