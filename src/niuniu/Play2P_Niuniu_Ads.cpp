// The NiuNiu table's free chips, advertisement breaks, round-over panel and way back to the
// lobby: the steps every table shares, on this table's flow.

#include "niuniu/Play2P_Niuniu.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/GsData.h"
#include "tablekit/TableUi.h"

using table_ui::show;
namespace nf = Niu_Flow;

void Play2P_Niuniu::Get_FreeChip_Tip() { OfferFreeChips(engine(), *this); }

void Play2P_Niuniu::Check_AdReward() { CheckRewards(engine(), *this); }

// Built afresh on each call, so the visit's net is the one at that moment; Update runs LeaveRound
// before it when the player goes to the lobby, so a round played out on leaving is counted.
table_break::Steps Play2P_Niuniu::Steps() {
    return ClosingSteps(
        engine(), element(), *this, [this](bool sw) { MainCardShow(sw); }, "Play2P_Niuniu", round_.VisitNet());
}

void Play2P_Niuniu::ShowOver_UI() {
    table_break::Steps steps = Steps();
    table_break::ShowOver(steps);
}

void Play2P_Niuniu::BTN_PLay() {
    // Once a press has moved the flow to Ini_Game, a second one does nothing.
    if (!flow(nf::PA_WaitOver1)) return;
    if (!niu_table::CanStartRound(GsData::MyCoins, GameBet)) {
        Get_FreeChip_Tip();
        return;
    }
    Play(Sound_Audio, Button);
    show(BTN_Play, false);
    MoveFlow(nf::Ini_Game);
}

void Play2P_Niuniu::BTN_GameExit() {
    Play(Sound_Audio, Button);
    // The pile cards come back when SetMainCardShow(true) raises the flag that Update reads at the
    // end of its frame.
    MainCardShow(false);
    table_break::AskExit(TipFn(*this));
}

void Play2P_Niuniu::BTN_Rule() { table_break::ToggleRule(Tmg_Rule); }

void Play2P_Niuniu::BTN_SoundOff() { table_break::ToggleSound(engine(), IsSoundOff, MyBTN_SoundOff, Sound_Tx); }
