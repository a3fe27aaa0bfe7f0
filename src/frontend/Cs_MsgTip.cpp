#include "frontend/Cs_MsgTip.h"

#include "ads/AdBoard.h"
#include "ads/AdPlacement.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/PlayFlow.h"
#include "platform/Element.h"

void Cs_MsgTip::Bind(plat::Fields& f) {
    f.field("Tx_Note", Tx_Note);
    f.field("Tx_NoteLeft", Tx_NoteLeft);
    f.field("Tx_GO", Tx_GO);
    f.field("Tx_OK", Tx_OK);
    f.field("Tx_NO", Tx_NO);
    f.field("Btn_GO", Btn_GO);
    f.field("Btn_OK", Btn_OK);
    f.field("Btn_NO", Btn_NO);
    f.handler("MyBTN_GO", [this] { MyBTN_GO(); });
    f.handler("MyBTN_NO", [this] { MyBTN_NO(); });
    f.handler("MyBTN_OK", [this] { MyBTN_OK(); });
}

namespace {

// A non-empty caption is written to its label and shows its button; an empty one hides the
// button and leaves the label's old text alone.
void applyCaption(const std::string& caption, plat::Element* label, plat::Element* button) {
    if (!caption.empty()) {
        if (label) label->setText(caption);
        if (button) button->setActive(true);
    } else if (button) {
        button->setActive(false);
    }
}

}  // namespace

void Cs_MsgTip::SetText(const std::string& ShowWord, const std::string& _NO, const std::string& _GO,
                        const std::string& _OK, const std::string& go_Mode) {
    if (Tx_Note) Tx_Note->setText(ShowWord);
    if (Tx_NoteLeft) Tx_NoteLeft->setText("");
    applyCaption(_GO, Tx_GO, Btn_GO);
    applyCaption(_NO, Tx_NO, Btn_NO);
    applyCaption(_OK, Tx_OK, Btn_OK);
    Go_Mode = go_Mode;
}

void Cs_MsgTip::MyBTN_GO() {
    if (Go_Mode == TipMode::AdsPoint) {
        if (!AdChoice::Show(AdPlacements::TipOffer, Video_AdsMode)) {
            // No video anywhere: the reward is granted without one, by whoever watches the board.
            VideoAdInfo::Ads_Flow = BoardValue::ShowAds_OK;
        }
    } else if (Go_Mode == TipMode::GoLobby02) {
        if (table_) table_->ChangePlayFlow(DialogFlow::PA_GoLobby);
    }
    CloseMsgTip();
}

void Cs_MsgTip::MyBTN_NO() {
    // The exit question hid the table's cards; saying no brings them back at its next frame.
    if (Go_Mode == TipMode::GoLobby02 && table_) table_->SetMainCardShow(true);
    CloseMsgTip();
}

void Cs_MsgTip::MyBTN_OK() {
    if (Go_Mode == TipMode::BreakNotice && table_) table_->ChangePlayFlow(DialogFlow::PA_Ads_cnt01);
    CloseMsgTip();
}

void Cs_MsgTip::CloseMsgTip() { element().setActive(false); }
