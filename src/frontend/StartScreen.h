#pragma once
// The first screen until the loading screen exists: the balance and a button that counts its
// presses, so a run can be checked from end to end.

#include "platform/Behaviour.h"

namespace plat {
class Element;
}

class StartScreen : public plat::Behaviour {
public:
    plat::Element* Txt_Credit = nullptr;
    plat::Element* Txt_Presses = nullptr;
    plat::Element* BTN_Hidden = nullptr;
    int Presses = 0;

    void Bind(plat::Fields& f) override;
    void Start() override;
    void BTN_Press();
};
