// The Baccarat table's free chips, advertisement breaks, round-over panel and way back to the
// lobby: the steps every table shares (tablekit), on this table's flow.

#include "baccarat/Play2P_Baccarat.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/GsData.h"
#include "tablekit/TableUi.h"

using table_ui::show;
namespace bf = Bacc_Flow;

void Play2P_Baccarat::Get_FreeChip_Tip() { OfferFreeChips(engine(), *this); }

void Play2P_Baccarat::Check_AdReward() { CheckRewards(engine(), *this); }

table_break::Steps Play2P_Baccarat::Steps() {
    return ClosingSteps(
        engine(), element(), *this, [this](bool sw) { MainCardShow(sw); }, "Play2P_Baccarat", round_.VisitNet());
}

void Play2P_Baccarat::ShowOver_UI() {
    table_break::Steps steps = Steps();
    table_break::ShowOver(steps);
}

void Play2P_Baccarat::BTN_PLay() {
    if (!flow(bf::PA_WaitOver1)) return;
    if (GsData::MyCoins < ChipValue(0)) {
        Get_FreeChip_Tip();
        return;
    }
    Play(Button);
    show(BTN_Play, false);
    MoveFlow(bf::Ini_Game);
}

void Play2P_Baccarat::BTN_GameExit() {
    Play(Button);
    MainCardShow(false);
    table_break::AskExit(TipFn(*this));
}

void Play2P_Baccarat::BTN_Rule() { table_break::ToggleRule(Tmg_Rule); }

void Play2P_Baccarat::BTN_SoundOff() { table_break::ToggleSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }
