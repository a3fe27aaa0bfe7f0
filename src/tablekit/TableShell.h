#pragma once
// What a table screen has alike around its own round: the template fields of its frame (the
// balance, the room's label, the play button, the message tip, the round-over panel, the waits,
// the rules panel, the sound switch, the room chooser), its clips and audio channels, the
// advertisement countdown and the visit's totals; and what is built on them alone: the message
// tip shown for the table, the free-chips offer, the reward step of the frame and the Steps of
// the closing states. A table derives from it, binds these with BindShell beside its own fields
// and keeps only its round.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tablekit/TableBreak.h"

namespace plat {
class AudioChannel;
class Element;
class Engine;
class Fields;
struct Clip;
struct Sprite;
}  // namespace plat
class Cs_MsgTip;
class PlayFlow;

class TableShell {
public:
    // ---- template references, by the names the templates give them ----
    plat::Element* Txt_Credit = nullptr;
    plat::Element* Txt_Romm = nullptr;
    plat::Element* BTN_Play = nullptr;
    plat::Element* Tip = nullptr;
    Cs_MsgTip* Cs_Tip = nullptr;
    plat::Element* GameOverUI = nullptr;
    plat::Element* WaitUI = nullptr;
    plat::Element* LoadWaitUI = nullptr;
    plat::Element* Tmg_Rule = nullptr;
    plat::Element* MyBTN_SoundOff = nullptr;
    plat::Element* Slt_Room = nullptr;
    std::vector<plat::Element*> BTN_Room;
    std::vector<const plat::Sprite*> Sound_Tx;
    const plat::Clip* PlayMusic = nullptr;
    const plat::Clip* WashCard = nullptr;
    const plat::Clip* CardOut = nullptr;
    const plat::Clip* GameWin = nullptr;
    const plat::Clip* Button = nullptr;
    int Ads_NeedCnt = 2;

    // ---- state every table keeps alike ----
    int Ads_cnt = 0;
    int Ads_mode = 0;
    float Now_Timer = 0;
    float AdWait_Timer = 0;
    // This visit's chips paid and chips won, for the round-over panel.
    int64_t G_TotalBet = 0;
    int64_t G_TotalWin = 0;
    bool IsSoundOff = false;
    plat::AudioChannel* Music_Audio = nullptr;
    plat::AudioChannel* Sound_Audio = nullptr;

protected:
    // What Txt_Credit writes before the balance.
    explicit TableShell(const char* creditPrefix) : creditPrefix_(creditPrefix) {}
    ~TableShell() = default;

    // Binds the fields above by their names.
    void BindShell(plat::Fields& f);
    // The table's two audio channels, the music looping.
    void StartAudio(plat::Element& table);
    // A clip on the sound channel, or on another of the table's channels.
    void Play(const plat::Clip* clip);
    void Play(plat::AudioChannel* channel, const plat::Clip* clip);
    void ShowCredit();
    // Shows the message tip for this table (its buttons move `flow`) and fills it.
    table_break::ShowTipFn TipFn(PlayFlow& flow);
    // The free-chips offer: a rewarded video when one is ready, else the chips at once, booked,
    // with their confirmation.
    void OfferFreeChips(plat::Engine& engine, PlayFlow& flow);
    // The reward step of a frame: every finished rewarded video credits the free chips, a video
    // that could not be opened says there is none, and a refused record is told once.
    void CheckRewards(plat::Engine& engine, PlayFlow& flow);
    // The closing states' Steps on these fields.
    table_break::Steps ClosingSteps(plat::Engine& engine, plat::Element& table, PlayFlow& flow,
                                    std::function<void(bool)> mainCardShow, const char* who, int64_t visitNet);
    // What a table does besides the balance label once free chips are booked, before their
    // confirmation is shown.
    virtual void AfterFreeChips() {}

private:
    void CreditFreeChips(plat::Engine& engine, PlayFlow& flow, const char* kind, const plat::Localized& confirm);
    const char* creditPrefix_;
};
