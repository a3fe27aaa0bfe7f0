#pragma once
// The flow states every table's machine shares, each spelled once. They stay texts compared
// exactly, as the game defines them (note the lower-case "a" of the "Pa_" states on the way back
// to the lobby); a table names its own states in a namespace of its own and takes these from
// here, so a misspelt name fails to compile where a misspelt text would leave the table waiting
// in a state that does nothing.

#include "frontend/PlayFlow.h"

// The states of a round's opening and of its showdown that each table passes through.
namespace TableFlow {
// Before a room is chosen; the creation of each table sets the flow back here.
inline constexpr char Nothing[] = "Nothing";
inline constexpr char Ini_Game[] = "Ini_Game";
inline constexpr char Wait_Play[] = "Wait_Play";
inline constexpr char PA_WashCard[] = "PA_WashCard";
inline constexpr char PA_IniCard[] = "PA_IniCard";
inline constexpr char PA_SendCard[] = "PA_SendCard";
inline constexpr char PA_WaitSendCard[] = "PA_WaitSendCard";
inline constexpr char PA_ComPare[] = "PA_ComPare";
inline constexpr char PA_ShowWin[] = "PA_ShowWin";
}  // namespace TableFlow

// The states after a round, run alike for every table by table_break::RunClosingState: the count
// of the round, the advertisement break, the round-over panel and the way back to the lobby.
namespace ClosingFlow {
inline constexpr char PA_WaitOver[] = "PA_WaitOver";
// Where the play button starts the next round.
inline constexpr char PA_WaitOver1[] = "PA_WaitOver1";
inline constexpr char PA_Ads_cnt02[] = "PA_Ads_cnt02";
inline constexpr char PA_WaitAD[] = "PA_WaitAD";
inline constexpr char PA_Ads_cnt[] = "PA_Ads_cnt";
using DialogFlow::PA_Ads_cnt01;
using DialogFlow::PA_GoLobby;
inline constexpr char PA_WaitShowAds[] = "PA_WaitShowAds";
using DialogFlow::Pa_GoLobby01;
inline constexpr char Pa_GoLobby02[] = "Pa_GoLobby02";
inline constexpr char ExitGame[] = "ExitGame";
}  // namespace ClosingFlow
