#pragma once
// What every table screen does alike around its rounds: the free-chips offer and the reward
// step's confirmations, the choice of an interstitial, the advertisement countdown kept under
// "Ads_cnt" (one count across every table), the break's notice, the exit question, the way back
// to the lobby and the sound switch. Each table keeps its own fields and flow states and calls
// these with them, so both tables say and store exactly the same things.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Texts.h"

#include <span>

namespace plat {
class Element;
class Engine;
class KeyValueStore;
struct Prefab;
struct Sprite;
}  // namespace plat
class PlayFlow;

namespace table_break {

// Shows the table's message tip and fills it: body, NO caption, GO caption, OK caption, mode.
using ShowTipFn = std::function<void(const std::string& body, const std::string& no, const std::string& go,
                                     const std::string& ok, const std::string& mode)>;

// Seconds a wait for an advertisement's end may last before the table goes on without it.
inline constexpr float kAdWaitLimit = 60.0f;
inline constexpr int64_t kFreeChips = 5000;
inline constexpr int64_t kBreakBonus = 3000;

// True when the texts are in English (no catalogue in force, Texts.h).
bool English();
// A rewarded video is ready on either network.
bool RewardedVideoReady();
// The free-chips offer with a video ready, mode "AdsPoint". `second` is the table's second
// offer (Get_FreeChip_TipExp), which reads differently in Chinese.
void OfferVideo(const ShowTipFn& tip, bool second);
// With no video to offer: the lobby's no-video notice, mode "Nothing".
void SayNoVideo(const ShowTipFn& tip);
// The confirmation of a credit of free chips, mode "Nothing", in the table's language.
void ConfirmFreeChips(const ShowTipFn& tip, const plat::Localized& confirm);
// The reward step's confirmation and the free-chips offer's when no video is ready.
plat::Localized RewardConfirm();
plat::Localized OfferConfirm(int64_t balanceAfter);
// What came of a rewarded video is read by AdChoice (ads/AdPlacement.h).
// Once a run, when the records have refused a write: the player is told, mode "Nothing", that
// the chips are still booked but the record cannot be kept.
void WarnIfRecordsRefused(const ShowTipFn& tip);

// The break's interstitial (AdPlacements::TableBreak, through AdChoice::Show); false when
// neither network has one.
bool ShowAds(int& Ads_mode);
// True once the board reports that the awaited advertisement has ended (or could not be shown),
// or the wait began more than kAdWaitLimit ago.
bool AdEnded(const plat::Engine& engine, float waitStart);
// Clears the board's end-of-advertisement values.
void ClearAdEnd();

// The countdown at a table's creation: the stored "Ads_cnt" as it stands (0 or less: the next
// finished round is a break), or Ads_NeedCnt written and saved when it is missing; an entry
// that is not an integer (a damaged store) counts as missing, with an error line.
int LoadAdsCount(plat::KeyValueStore& store, int Ads_NeedCnt);
void SaveAdsCount(plat::KeyValueStore& store, int Ads_cnt);
// The notice at the end of a break, mode "BJ21_ShowAD2P" (one text in both languages).
void ShowBreakNotice(const ShowTipFn& tip, int Ads_NeedCnt);
// The exit question, mode "GoLobby02".
void AskExit(const ShowTipFn& tip);

// Opens the lobby, then destroys the table; a lobby that cannot be opened leaves the table up.
void GoLobby(plat::Engine& engine, plat::Element& table, const std::string& who);
// The rules panel on or off.
void ToggleRule(plat::Element* panel);
// The sound switch: its picture and the global audio pause.
void ToggleSound(plat::Engine& engine, bool& IsSoundOff, plat::Element* button,
                 const std::vector<const plat::Sprite*>& Sound_Tx);

// One step of the shuffle animation: the pile card `w` (made from `design` when its slot is
// empty) is put on the pile at `x`, `y`, each card a little above the one before. True once the
// whole pile is laid (w below 0 next).
bool WashOneCard(plat::Engine& engine, plat::Element& table, std::span<plat::Element*> pile, const plat::Prefab& design,
                 int& Wash_inx, float x, float y);

// What the end of a round and the way out need of a table: its fields, its flow and its
// services. A table makes one when it runs those states.
struct Steps {
    plat::Engine& engine;
    plat::Element& table;
    PlayFlow& flow;
    int& Ads_cnt;
    int Ads_NeedCnt;
    int& Ads_mode;
    float& Now_Timer;
    float& AdWait_Timer;
    int64_t G_TotalBet;
    int64_t G_TotalWin;
    plat::Element* Txt_Credit;
    plat::Element* WaitUI;
    plat::Element* LoadWaitUI;
    plat::Element* GameOverUI;
    std::function<void(bool)> MainCardShow;
    ShowTipFn tip;
    std::string who;                       // the table's name, for error lines
    plat::Element* Tip = nullptr;          // the message tip's element, which carries the break's notice
    int64_t visitNet = 0;                  // what the visit's rounds won or lost, for the round-over panel
    const char* creditPrefix = "";         // written before the balance in Txt_Credit ("$" at the NiuNiu table)
    plat::Element* roomChooser = nullptr;  // hidden once the table is being left, so nothing shows behind the panel
};

// Runs the work of the states every table shares once a round is over: the count of the round
// ("PA_WaitOver"), the advertisement break ("PA_Ads_cnt02", "PA_WaitAD", "PA_Ads_cnt", "PA_Ads_cnt01"), the
// round-over panel ("PA_GoLobby") and the way back to the lobby ("Pa_GoLobby01",
// "Pa_GoLobby02", "ExitGame"), with their delays. False when `state` is none of them.
bool RunClosingState(const std::string& state, Steps& t);
// The round-over panel with the visit's totals; its Next moves this table's flow.
void ShowOver(Steps& t);

}  // namespace table_break
