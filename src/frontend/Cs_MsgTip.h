#pragma once
// The one message dialog: a body text and up to three buttons (GO, NO, OK) whose routing is
// chosen by a mode text: "AdsPoint", "GoLobby02", "BJ21_ShowAD2P", anything else like "Nothing".

#include <string>

#include "platform/Behaviour.h"

namespace plat {
class Element;
}
class PlayFlow;

// The routing modes of the dialog, compared exactly. Any other text routes like Nothing. The
// texts are the game's own; the break notice's still carries the name of the first table that
// used it, and serves every table, so its constant says what it does instead.
namespace TipMode {
inline constexpr char AdsPoint[] = "AdsPoint";          // GO: a rewarded video for free chips
inline constexpr char GoLobby02[] = "GoLobby02";        // GO: leave the table; NO: cards back
inline constexpr char BreakNotice[] = "BJ21_ShowAD2P";  // OK: the advertisement break ends
inline constexpr char Nothing[] = "Nothing";            // every button only closes
}  // namespace TipMode

class Cs_MsgTip : public plat::Behaviour {
public:
    plat::Element* Tx_Note = nullptr;
    plat::Element* Tx_NoteLeft = nullptr;
    plat::Element* Tx_GO = nullptr;
    plat::Element* Tx_OK = nullptr;
    plat::Element* Tx_NO = nullptr;
    plat::Element* Btn_GO = nullptr;
    plat::Element* Btn_OK = nullptr;
    plat::Element* Btn_NO = nullptr;
    std::string Go_Mode;

    void Bind(plat::Fields& f) override;

    // The table whose flow the buttons move ("GoLobby02", "BJ21_ShowAD2P"). The table that shows
    // the dialog sets itself here; without a table those routes only close the dialog.
    void SetPlayFlow(PlayFlow* table) { table_ = table; }

    // Body, NO caption, GO caption, OK caption, mode. An empty caption hides its button. The
    // caller shows the dialog's element first.
    void SetText(const std::string& ShowWord, const std::string& _NO, const std::string& _GO, const std::string& _OK,
                 const std::string& go_Mode);
    void MyBTN_GO();
    void MyBTN_NO();
    void MyBTN_OK();
    // Hides the element that carries the dialog.
    void CloseMsgTip();

    int VideoAdsMode() const { return Video_AdsMode; }

private:
    int Video_AdsMode = 0;
    PlayFlow* table_ = nullptr;
};
