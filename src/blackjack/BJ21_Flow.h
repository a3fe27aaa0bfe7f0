#pragma once
// The Blackjack table's flow states, each spelled once: its own, and those every table shares
// (tablekit/TableFlow.h) under the names the Blackjack table's code uses for them.

#include "tablekit/TableFlow.h"

namespace BJ21_Flow {
using TableFlow::Nothing;
inline constexpr char Init[] = "Init";
inline constexpr char Slt_Room[] = "Slt_Room";
inline constexpr char Slt_De[] = "Slt_De";
using TableFlow::Ini_Game;
using TableFlow::PA_WashCard;
using TableFlow::Wait_Play;
inline constexpr char Slt_Bet[] = "Slt_Bet";
using TableFlow::PA_IniCard;
using TableFlow::PA_SendCard;
using TableFlow::PA_WaitSendCard;
inline constexpr char PA_CallCard[] = "PA_CallCard";
inline constexpr char PA_Do_CallCard[] = "PA_Do_CallCard";
inline constexpr char PA_CK_Point[] = "PA_CK_Point";
inline constexpr char PA_AI_CallCard[] = "PA_AI_CallCard";
inline constexpr char PA_WaitAI_CallCard[] = "PA_WaitAI_CallCard";
inline constexpr char PA_ChangPlayer[] = "PA_ChangPlayer";
using TableFlow::PA_ComPare;
inline constexpr char PA_ComPare1[] = "PA_ComPare1";
using ClosingFlow::ExitGame;
using ClosingFlow::PA_Ads_cnt;
using ClosingFlow::PA_Ads_cnt01;
using ClosingFlow::PA_Ads_cnt02;
using ClosingFlow::PA_GoLobby;
using ClosingFlow::Pa_GoLobby01;
using ClosingFlow::Pa_GoLobby02;
using ClosingFlow::PA_WaitAD;
using ClosingFlow::PA_WaitOver;
using ClosingFlow::PA_WaitOver1;
using ClosingFlow::PA_WaitShowAds;
using TableFlow::PA_ShowWin;
}  // namespace BJ21_Flow
