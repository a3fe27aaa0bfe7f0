#pragma once
// The statistics screen, opened from the lobby: per game and room the rounds, won, lost and
// pushed, the player's blackjacks and five-card hands, the biggest win and the net chips, with
// a small table of the player's hand types where the game counts them (NiuNiu, Baccarat); a
// plot of the balance over the last rounds right under them, as tall as the page leaves room
// for; and, page by page, the last rounds with every hand's cards under its seat's name and
// what the hand came to. Summaries that do not fit one page go on over the next. Back returns
// to the lobby.

#include <map>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "state/RoundHistory.h"

namespace plat {
class Element;
struct Sprite;
}  // namespace plat

class GameStats : public plat::Behaviour {
public:
    static constexpr const char* kPath = "Prefabs/Lobby/GameStats";
    static constexpr const char* kLobbyPath = "Prefabs/Lobby/GameMenu";
    static constexpr int kPlotRounds = 500;
    static constexpr int kListedRounds = 50;
    static constexpr int kRoundsPerPage = 5;

    plat::Element* Txt_Title = nullptr;
    plat::Element* Txt_Page = nullptr;
    plat::Element* Summary = nullptr;  // page 0: the tallies and the plot
    plat::Element* Plot = nullptr;
    plat::Element* Rounds = nullptr;  // pages 1 ..: the last rounds
    plat::Element* Btn_StatsPrev = nullptr;
    plat::Element* Btn_StatsNext = nullptr;

    void Bind(plat::Fields& f) override;
    void Awake() override;

    void BTN_StatsBack();
    void BTN_StatsPrev();
    void BTN_StatsNext();

    int Page() const { return page_; }
    int Pages() const;
    // The pages of tallies (the plot on the last of them); the rounds' pages follow.
    int SummaryPages() const { return summaryPages_; }
    // Shows the given rounds (every recorded round, oldest first) in place of what was loaded.
    void SetRounds(std::vector<RoundRecord> rounds);

private:
    void Build();
    // Lays the games' tallies out page by page and the plot after them.
    void BuildSummary();
    void BuildHandTypes(plat::Element* block, const std::map<std::string, int64_t>& types, float& y);
    // The plot under the top edge `top` of its place, its bars `height` tall.
    void BuildPlot(float top, float height);
    void BuildRoundsPage();
    void BuildHands(plat::Element* row, const RoundRecord& r);
    void ShowPage();
    // A one-line text in a box w wide and h tall (0: one and a half times the size).
    plat::Element* AddLabel(plat::Element* parent, const std::string& name, const std::string& text, float x, float y,
                            float w, float size, plat::Color color, plat::Align align = plat::Align::Center,
                            float h = 0);
    plat::Element* AddPanel(plat::Element* parent, const std::string& name, float x, float y, float w, float h,
                            plat::Color color);

    std::vector<RoundRecord> rounds_;  // every recorded round, oldest first
    RoundHistory::Credits credits_;    // the chips that came from outside play, by kind
    int page_ = 0;
    int summaryPages_ = 1;
    int plotPage_ = 0;
    std::vector<const plat::Sprite*> faces_;
};
