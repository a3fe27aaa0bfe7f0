#pragma once
// The Blackjack table's flow states, each spelled once. They stay texts compared exactly (note
// the lower-case "a" of the "Pa_" states on the way back to the lobby); a misspelt name here
// fails to compile where a misspelt text would leave the table waiting in a state that does
// nothing.

#include "frontend/PlayFlow.h"

namespace BJ21_Flow {
inline constexpr char Nothing[] = "Nothing";
inline constexpr char Init[] = "Init";
inline constexpr char Slt_Room[] = "Slt_Room";
inline constexpr char Slt_De[] = "Slt_De";
inline constexpr char Ini_Game[] = "Ini_Game";
inline constexpr char Wait_Play[] = "Wait_Play";
inline constexpr char PA_WashCard[] = "PA_WashCard";
inline constexpr char Slt_Bet[] = "Slt_Bet";
inline constexpr char PA_IniCard[] = "PA_IniCard";
inline constexpr char PA_SendCard[] = "PA_SendCard";
inline constexpr char PA_WaitSendCard[] = "PA_WaitSendCard";
inline constexpr char PA_CallCard[] = "PA_CallCard";
inline constexpr char PA_Do_CallCard[] = "PA_Do_CallCard";
inline constexpr char PA_CK_Point[] = "PA_CK_Point";
inline constexpr char PA_AI_CallCard[] = "PA_AI_CallCard";
inline constexpr char PA_WaitAI_CallCard[] = "PA_WaitAI_CallCard";
inline constexpr char PA_ChangPlayer[] = "PA_ChangPlayer";
inline constexpr char PA_ComPare[] = "PA_ComPare";
inline constexpr char PA_ComPare1[] = "PA_ComPare1";
inline constexpr char PA_ShowWin[] = "PA_ShowWin";
inline constexpr char PA_WaitOver[] = "PA_WaitOver";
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
}  // namespace BJ21_Flow
