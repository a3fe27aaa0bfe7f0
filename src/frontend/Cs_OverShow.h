#pragma once
// The round-over panel the table shows when the player leaves: total stake, total win, the
// visit's net result, Next.

#include <cstdint>
#include <string>

#include "platform/Behaviour.h"

namespace plat {
class Element;
}
class PlayFlow;

// The Next button's one routing mode: the table goes on leaving. The text is the game's own and
// still carries the name of the first table that used it; every table passes it.
namespace OverMode {
inline constexpr char Leave[] = "GoLobby_BJ21";
}  // namespace OverMode

class Cs_OverShow : public plat::Behaviour {
public:
    plat::Element* Txt_Bet = nullptr;
    plat::Element* Txt_win = nullptr;
    plat::Element* Txt_Net = nullptr;

    void Bind(plat::Fields& f) override;
    // The table whose flow Next moves; the table that fills the panel sets itself here.
    void SetPlayFlow(PlayFlow* table) { table_ = table; }
    void Set_Show(int64_t bet, int64_t win, const std::string& mode);
    // What the visit's rounds won or lost in all, signed ("+1500", "-300", "0"). The two totals
    // cannot give it: a double's extra stake is not in the stakes, its doubled payout is in the win.
    void SetNet(int64_t net);
    void Fun_Btn_Next();
    const std::string& Mode() const { return GoMode; }

private:
    std::string GoMode;
    PlayFlow* table_ = nullptr;
};
