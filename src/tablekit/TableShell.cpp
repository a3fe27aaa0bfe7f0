/*
 * Runs what a table screen does apart from its own round: sound, the balance label, the message
 * tip and free chips. BindShell has to come before StartAudio, which takes the music clip from the
 * bound fields. Free chips, offered at once or earned by a video, are booked along one path,
 * CreditFreeChips, and messages go through the function TipFn builds. ClosingSteps hands the same
 * fields and tip to the closing states.
 */
#include "tablekit/TableShell.h"

#include "ads/AdPlacement.h"
#include "frontend/Cs_MsgTip.h"
#include "platform/Audio.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "tablekit/TableUi.h"

void TableShell::BindShell(plat::Fields& f) {
    f.field("Txt_Credit", Txt_Credit);
    f.field("Txt_Romm", Txt_Romm);
    f.field("BTN_Play", BTN_Play);
    f.field("Tip", Tip);
    f.field("Cs_Tip", Cs_Tip);
    f.field("GameOverUI", GameOverUI);
    f.field("WaitUI", WaitUI);
    f.field("LoadWaitUI", LoadWaitUI);
    f.field("Tmg_Rule", Tmg_Rule);
    f.field("MyBTN_SoundOff", MyBTN_SoundOff);
    f.field("Slt_Room", Slt_Room);
    f.field("BTN_Room", BTN_Room);
    f.field("Sound_Tx", Sound_Tx);
    f.field("PlayMusic", PlayMusic);
    f.field("WashCard", WashCard);
    f.field("CardOut", CardOut);
    f.field("GameWin", GameWin);
    f.field("Button", Button);
    f.field("Ads_NeedCnt", Ads_NeedCnt);
}

void TableShell::StartAudio(plat::Element& table) {
    Music_Audio = &table.addAudioChannel();
    Sound_Audio = &table.addAudioChannel();
    Music_Audio->setClip(PlayMusic);
    Music_Audio->setLoop(true);
    Music_Audio->setVolume(0.6f);
    Music_Audio->play();
}

void TableShell::Play(const plat::Clip* clip) { Play(Sound_Audio, clip); }

// Does nothing when the channel is missing, as before StartAudio, or when there is no clip.
void TableShell::Play(plat::AudioChannel* channel, const plat::Clip* clip) {
    if (!channel || !clip) return;
    channel->setClip(clip);
    channel->play();
}

void TableShell::ShowCredit() { table_ui::setText(Txt_Credit, creditPrefix_ + std::to_string(GsData::MyCoins)); }

// The returned function holds this shell and the flow by reference, so it must not outlive either.
// Without Cs_Tip the Tip element is still shown, but nothing is written to it.
table_break::ShowTipFn TableShell::TipFn(PlayFlow& flow) {
    return [this, &flow](const std::string& body, const std::string& no, const std::string& go, const std::string& ok,
                         const std::string& mode) {
        table_ui::show(Tip, true);
        if (!Cs_Tip) return;
        Cs_Tip->SetPlayFlow(&flow);
        Cs_Tip->SetText(body, no, go, ok, mode);
    };
}

void TableShell::CreditFreeChips(plat::Engine& engine, PlayFlow& flow, const char* kind,
                                 const plat::Localized& confirm) {
    // Booked first, because ShowCredit takes the balance for the label from GsData::MyCoins.
    ChipBook::Credit(engine, kind, table_break::kFreeChips);
    ShowCredit();
    AfterFreeChips();
    table_break::ConfirmFreeChips(TipFn(flow), confirm);
}

void TableShell::OfferFreeChips(plat::Engine& engine, PlayFlow& flow) {
    table_ui::show(Tip, true);
    if (table_break::RewardedVideoReady()) {
        table_break::OfferVideo(TipFn(flow), false);
        return;
    }
    // The confirmation is built before the chips are booked, so the grant is added here: a balance
    // of 10,000 and a grant of 5,000 give 15,000.
    CreditFreeChips(engine, flow, ChipBook::kFreeChips,
                    table_break::OfferConfirm(ChipBook::SaturatingAdd(GsData::MyCoins, table_break::kFreeChips)));
}

void TableShell::CheckRewards(plat::Engine& engine, PlayFlow& flow) {
    // The two rewards are checked independently: when both are reported in one frame, the chips
    // are credited twice.
    if (AdChoice::TakeVideoReward()) {
        CreditFreeChips(engine, flow, ChipBook::kAdReward, table_break::RewardConfirm());
    }
    if (AdChoice::TakePrimaryReward()) {
        CreditFreeChips(engine, flow, ChipBook::kAdReward, table_break::RewardConfirm());
    }
    // A video that could not be opened earns nothing; the player is told there is no video now
    // and the table stays where it was, so the offer can be taken again or the table left.
    if (AdChoice::TakeVideoFailure()) table_break::SayNoVideo(TipFn(flow));
    table_break::WarnIfRecordsRefused(TipFn(flow));
}

table_break::Steps TableShell::ClosingSteps(plat::Engine& engine, plat::Element& table, PlayFlow& flow,
                                            std::function<void(bool)> mainCardShow, const char* who, int64_t visitNet) {
    // Filled by position, so the order has to follow the members of table_break::Steps; neighbours
    // of one type, such as Ads_cnt and Ads_NeedCnt, would swap without a compile error.
    return {engine,      table,     flow,         Ads_cnt,    Ads_NeedCnt,
            Ads_mode,    Now_Timer, AdWait_Timer, G_TotalBet, G_TotalWin,
            Txt_Credit,  WaitUI,    LoadWaitUI,   GameOverUI, std::move(mainCardShow),
            TipFn(flow), who,       Tip,          visitNet,   creditPrefix_,
            Slt_Room};
}
