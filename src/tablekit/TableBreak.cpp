/*
 * Carries a table from the end of a round through the advertisement break, or out through the
 * round-over panel to the lobby, with helpers for message tips, sound and the shuffle.
 * RunClosingState is the centre: given the flow's state, it does that state's work through the
 * references in Steps, then moves the flow on or returns to be called again. Nothing is kept here
 * between calls; timers and counts live in the caller's fields, the balance in GsData::MyCoins and
 * the countdown in the store. Ads_cnt should come from LoadAdsCount before PA_WaitOver first
 * subtracts from it.
 */
#include "tablekit/TableBreak.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <variant>

#include "ads/AdBoard.h"
#include "ads/AdPlacement.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/Cs_MsgTip.h"
#include "frontend/Cs_OverShow.h"
#include "frontend/GameLobby.h"
#include "frontend/PlayFlow.h"
#include "platform/Behaviour.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/MyTools.h"
#include "tablekit/TableFlow.h"
#include "tablekit/TableUi.h"

namespace table_break {

bool English() { return plat::texts().english(); }

bool RewardedVideoReady() {
    return AdChoice::Ready(AdPlacements::TipOffer, AdNetwork::Video) ||
           AdChoice::Ready(AdPlacements::TipOffer, AdNetwork::Primary);
}

void OfferVideo(const ShowTipFn& tip, bool second) {
    // One English offer that the Chinese texts write two ways.
    plat::Localized body = second ? C_("second offer", "Tips！Look Ad Video. \n\nGet Free Chips？")
                                  : C_("first offer", "Tips！Look Ad Video. \n\nGet Free Chips？");
    tip(body.str(), _("No").str(), _("Yes").str(), "", TipMode::AdsPoint);
}

void SayNoVideo(const ShowTipFn& tip) { tip(GameLobby::NoVideoNotice(), "", "", "OK", TipMode::Nothing); }

void ConfirmFreeChips(const ShowTipFn& tip, const plat::Localized& confirm) {
    tip(confirm.str(), "", "", _("OK").str(), TipMode::Nothing);
}

// The Chinese confirmations differ where the English one does not: the reward step's says the
// credit, the offer's (credited at once, with no video to show) adds the balance in bare digits.
plat::Localized RewardConfirm() { return C_("reward", "Get Free Chips !\n\n+ 5000 Points"); }
plat::Localized OfferConfirm(int64_t balanceAfter) {
    return plat::format(C_("credited at once", "Get Free Chips !\n\n+ 5000 Points"), std::to_string(balanceAfter));
}

void WarnIfRecordsRefused(const ShowTipFn& tip) {
    if (!ChipBook::TakeRecordsWarning()) return;
    tip(_("The record cannot be kept!\n\nChips are still booked into the balance,\nbut rounds are not recorded.").str(),
        "", "", _("OK").str(), TipMode::Nothing);
}

bool ShowAds(int& Ads_mode) { return AdChoice::Show(AdPlacements::TableBreak, Ads_mode); }

bool AdEnded(const plat::Engine& engine, float waitStart) {
    return AdChoice::InterstitialEnded(engine, waitStart, kAdWaitLimit);
}

void ClearAdEnd() { AdChoice::ClearInterstitialEnd(); }

int LoadAdsCount(plat::KeyValueStore& store, int Ads_NeedCnt) {
    auto entry = store.entries().find(MyTools::kAdsCountKey);
    // Null both for a missing entry and for one of another type; the test of entry further down
    // tells them apart, so only the second is logged.
    const int64_t* stored = entry == store.entries().end() ? nullptr : std::get_if<int64_t>(&entry->second);
    if (stored) {
        // Taken as it stands: 0 or less makes the next finished round a break, a larger one
        // counts down from there. Held within the table's count, which is decremented once a
        // round, so it can never run past the smallest integer.
        plat::logDebug(fmt::format("Ads_cnt:{}", *stored));
        return static_cast<int>(
            std::clamp<int64_t>(*stored, std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max()));
    }
    if (entry != store.entries().end()) {
        plat::logError(
            fmt::format("The stored ad countdown is not a whole number; it starts again at {}.", Ads_NeedCnt));
    }
    // Writing the fresh count at once replaces a missing or mistyped entry, so the next table to
    // load finds a whole number.
    SaveAdsCount(store, Ads_NeedCnt);
    return Ads_NeedCnt;
}

void SaveAdsCount(plat::KeyValueStore& store, int Ads_cnt) {
    store.setInt(MyTools::kAdsCountKey, Ads_cnt);
    store.save();
}

// The 3000 is written into the text by hand, so it has to change together with kBreakBonus, the
// amount RunClosingState really credits.
void ShowBreakNotice(const ShowTipFn& tip, int Ads_NeedCnt) {
    tip("恭喜達成 " + std::to_string(Ads_NeedCnt) + " 次下注遊戲任務!\n\n獲得 3000 點", "", "", "GO",
        TipMode::BreakNotice);
}

void AskExit(const ShowTipFn& tip) {
    tip(_("Back To Menu?").str(), _("No").str(), _("Next").str(), "", TipMode::GoLobby02);
}

// A table already destroyed returns at once, so a repeated call cannot open a second lobby. The
// whole tree is removed through table.root(), not just the element passed in.
void GoLobby(plat::Engine& engine, plat::Element& table, const std::string& who) {
    if (table.destroyed()) return;
    try {
        engine.instantiate("Prefabs/Lobby/GameMenu");
    } catch (const plat::TemplateError& e) {
        // Without a lobby to go to, the table stays: leaving it would leave nothing on screen.
        plat::logError(who + ": cannot open the lobby: " + e.what());
        return;
    }
    engine.destroy(table.root());
}

void ToggleRule(plat::Element* panel) {
    if (panel) panel->setActive(!panel->activeSelf());
}

// Sound_Tx holds the picture for sound on at 0 and for sound off at 1. The flag and the audio
// pause change even when there is no button to redraw.
void ToggleSound(plat::Engine& engine, bool& IsSoundOff, plat::Element* button,
                 const std::vector<const plat::Sprite*>& Sound_Tx) {
    IsSoundOff = !IsSoundOff;
    if (button) {
        const plat::Sprite* icon = table_ui::at(Sound_Tx, IsSoundOff ? 1 : 0);
        if (button->button()) button->button()->sprite = icon;
        if (button->image()) button->setSprite(icon);
    }
    engine.audio().setPaused(IsSoundOff);
}

// Works downwards: the caller starts Wash_inx at the top index and calls until this returns true,
// which happens on the call that handles card 0. An index beyond the pile lays nothing but still
// counts down, so the animation ends anyway.
bool WashOneCard(plat::Engine& engine, plat::Element& table, std::span<plat::Element*> pile, const plat::Prefab& design,
                 int& Wash_inx, float x, float y) {
    const int w = Wash_inx;
    if (w >= 0 && static_cast<size_t>(w) < pile.size()) {
        plat::Element*& slot = pile[static_cast<size_t>(w)];
        // A card is made only for an empty slot; later shuffles move the same elements again.
        if (!slot && !design.empty()) slot = engine.instantiate(design);
        if (slot) {
            slot->setParent(&table, true);
            float z = slot->position().z;
            // The shift grows with the index: card 0 lies exactly at x, y, and card 10 lies 1.0
            // further along both.
            slot->setPosition({x + 0.1f * w, y + 0.1f * w, z + 0.01f * w});
            slot->setName("MainCard_" + std::to_string(w));
            slot->setActive(true);
        }
    }
    Wash_inx = w - 1;
    return Wash_inx < 0;
}

void ShowOver(Steps& t) {
    table_ui::show(t.roomChooser, false);
    table_ui::show(t.GameOverUI, true);
    if (!t.GameOverUI) return;
    if (auto* over = t.GameOverUI->behaviour<Cs_OverShow>()) {
        over->SetPlayFlow(&t.flow);
        over->Set_Show(t.G_TotalBet, t.G_TotalWin, OverMode::Leave);
        over->SetNet(t.visitNet);
    }
}

// Returns true also while a delay or an advertisement is still running, so the caller does not
// mistake the state for one of its own. It must be called repeatedly, because each wait is just an
// early return that tests the time again.
bool RunClosingState(const std::string& state, Steps& t) {
    auto move = [&](const char* to) { t.flow.ChangePlayFlow(to); };
    // Now_Timer is shared by the delays, so a state that leads to a timed one calls restart first;
    // otherwise waited would measure from an older moment.
    auto restart = [&] { t.Now_Timer = t.engine.time(); };
    auto waited = [&](float d) { return t.engine.delayPassed(t.Now_Timer, d); };
    if (state == ClosingFlow::PA_WaitOver) {
        // One countdown for every table: it lives in the store under "Ads_cnt".
        t.Ads_cnt -= 1;
        // A count of 5 becomes 4 and is saved; a count of 1 becomes 0 and starts the break, as
        // does a stored 0, which becomes -1.
        if (t.Ads_cnt <= 0) {
            // The bonus is booked before any advertisement is tried, so it does not depend on one
            // being shown. The text is set afterwards because it reads the new balance.
            ChipBook::Credit(t.engine, ChipBook::kBonus, kBreakBonus);
            table_ui::setText(t.Txt_Credit, t.creditPrefix + std::to_string(GsData::MyCoins));
            t.MainCardShow(false);
            table_ui::show(t.WaitUI, true);
            restart();
            move(ClosingFlow::PA_Ads_cnt02);
        } else {
            SaveAdsCount(t.engine.store(), t.Ads_cnt);
            move(ClosingFlow::PA_WaitOver1);
        }
    } else if (state == ClosingFlow::PA_Ads_cnt02) {
        if (!waited(2.0f)) return true;
        table_ui::show(t.WaitUI, false);
        if (ShowAds(t.Ads_mode)) {
            // The advertisement has its own timer, from which AdEnded measures kAdWaitLimit: a
            // missing end report holds the table for about 60 seconds at most.
            t.AdWait_Timer = t.engine.time();
            move(ClosingFlow::PA_WaitAD);
        } else {
            move(ClosingFlow::PA_WaitOver1);
        }
        // Done whether or not an advertisement was shown, so the next break is again Ads_NeedCnt
        // finished rounds away.
        t.Ads_cnt = t.Ads_NeedCnt;
        SaveAdsCount(t.engine.store(), t.Ads_cnt);
    } else if (state == ClosingFlow::PA_WaitAD) {
        if (!AdEnded(t.engine, t.AdWait_Timer)) return true;
        // The end values are cleared once used; left standing, they would end the next wait, here
        // or in ExitGame, as soon as it began.
        ClearAdEnd();
        ShowBreakNotice(t.tip, t.Ads_NeedCnt);
        table_ui::setText(t.Txt_Credit, t.creditPrefix + std::to_string(GsData::MyCoins));
        move(ClosingFlow::PA_Ads_cnt);
    } else if (state == ClosingFlow::PA_Ads_cnt) {
        // The break waits for its notice's OK. A confirmation of free chips can take the
        // notice's place in the message tip; once the tip is closed, whichever it showed, the
        // break ends as the notice's OK would have ended it, so the table cannot stay here.
        if (t.Tip && !t.Tip->shown()) move(ClosingFlow::PA_Ads_cnt01);
    } else if (state == ClosingFlow::PA_Ads_cnt01) {
        t.MainCardShow(true);
        restart();
        move(ClosingFlow::PA_WaitOver1);
    } else if (state == ClosingFlow::PA_GoLobby) {
        ShowOver(t);
        // PA_WaitShowAds has no branch here: the panel's Next moves the flow onward through the
        // PlayFlow that ShowOver gave it.
        move(ClosingFlow::PA_WaitShowAds);
    } else if (state == ClosingFlow::Pa_GoLobby01) {
        restart();
        table_ui::show(t.roomChooser, false);
        table_ui::show(t.LoadWaitUI, true);
        move(ClosingFlow::Pa_GoLobby02);
    } else if (state == ClosingFlow::Pa_GoLobby02) {
        if (!waited(2.5f)) return true;
        // With an advertisement up, the lobby waits for its end in ExitGame; with none, it opens
        // at once.
        if (ShowAds(t.Ads_mode)) {
            t.AdWait_Timer = t.engine.time();
            move(ClosingFlow::ExitGame);
        } else {
            GoLobby(t.engine, t.table, t.who);
        }
    } else if (state == ClosingFlow::ExitGame) {
        if (!AdEnded(t.engine, t.AdWait_Timer)) return true;
        ClearAdEnd();
        GoLobby(t.engine, t.table, t.who);
    } else {
        // Reached also for PA_WaitOver1 and PA_WaitShowAds, which this function moves to but
        // leaves to the caller.
        return false;
    }
    return true;
}

}  // namespace table_break
