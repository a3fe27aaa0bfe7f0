#pragma once
// The statistics screen, opened from the lobby: per game and room the rounds, won, lost and
// pushed, the player's blackjacks, five-card hands and NiuNiu hand types, the biggest win and
// the net chips; a plot of the balance over the last rounds; and, page by page, the last
// rounds with their cards drawn small. Back returns to the lobby.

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
    static constexpr int kRoundsPerPage = 10;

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
    // Shows the given rounds (every recorded round, oldest first) in place of what was loaded.
    void SetRounds(std::vector<RoundRecord> rounds);

private:
    void Build();
    void BuildSummary();
    void BuildPlot();
    void BuildRoundsPage();
    void ShowPage();
    plat::Element* AddLabel(plat::Element* parent, const std::string& name, const std::string& text, float x, float y,
                            float w, float size, plat::Color color, plat::Align align = plat::Align::Center);
    plat::Element* AddPanel(plat::Element* parent, const std::string& name, float x, float y, float w, float h,
                            plat::Color color);

    std::vector<RoundRecord> rounds_;  // every recorded round, oldest first
    RoundHistory::Credits credits_;    // the chips that came from outside play, by kind
    int page_ = 0;
    std::vector<const plat::Sprite*> faces_;
};
