#pragma once
// The Blackjack hand effect: removes its own copy 2.0 s after it appeared. The lifetime is the
// table's rule, so the window's fast animation speed leaves it as it is.

#include "platform/Behaviour.h"

class Cs_Act_BJ21 : public plat::Behaviour {
public:
    static constexpr float kLifetime = 2.0f;
    float Now_Timer = 0;

    void Start() override;
    void Update() override;
};
