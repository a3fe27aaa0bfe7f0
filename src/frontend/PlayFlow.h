#pragma once
// What the shared dialogs (the message tip, the round-over panel) need of the table screen that
// opened them: its flow state, a way to move its flow machine, and the request to show the
// deck's card objects again. Every table screen implements it; the dialogs know no table type.

#include <string>

// The flow states the shared dialogs move a table to, spelled once for every table.
namespace DialogFlow {
// The exit question's GO: the table begins to leave.
inline constexpr char PA_GoLobby[] = "PA_GoLobby";
// The break notice's OK: the advertisement break ends.
inline constexpr char PA_Ads_cnt01[] = "PA_Ads_cnt01";
// The round-over panel's Next: the table goes on leaving.
inline constexpr char Pa_GoLobby01[] = "Pa_GoLobby01";
}  // namespace DialogFlow

class PlayFlow {
public:
    virtual ~PlayFlow() = default;

    // The table's current flow state.
    virtual const std::string& PlayFlowState() const = 0;
    // Moves the table's flow machine to ToGo.
    virtual void ChangePlayFlow(const std::string& ToGo) = 0;
    // Asks the table to show (or not) its deck's card objects again at its next frame step.
    virtual void SetMainCardShow(bool sw) = 0;
};
