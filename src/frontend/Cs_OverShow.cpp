#include "frontend/Cs_OverShow.h"

#include <string>

#include "frontend/PlayFlow.h"
#include "platform/Element.h"
#include "state/NumberText.h"

void Cs_OverShow::Bind(plat::Fields& f) {
    f.field("Txt_Bet", Txt_Bet);
    f.field("Txt_win", Txt_win);
    f.field("Txt_Net", Txt_Net);
    f.handler("Fun_Btn_Next", [this] { Fun_Btn_Next(); });
}

void Cs_OverShow::Set_Show(int64_t bet, int64_t win, const std::string& mode) {
    if (Txt_Bet) Txt_Bet->setText(std::to_string(bet));
    if (Txt_win) Txt_win->setText(std::to_string(win));
    GoMode = mode;
}

void Cs_OverShow::SetNet(int64_t net) {
    if (Txt_Net) Txt_Net->setText(NumberText::Signed(net));
}

void Cs_OverShow::Fun_Btn_Next() {
    // The panel stays up: it goes away with the table when the table reaches the lobby.
    if (GoMode == OverMode::Leave && table_) table_->ChangePlayFlow(DialogFlow::Pa_GoLobby01);
}
