/*
 * Stamps its start time, then destroys its element once kLifetime has passed.
 */
#include "blackjack/Cs_Act_BJ21.h"

#include "platform/Element.h"
#include "platform/Engine.h"

void Cs_Act_BJ21::Start() { Now_Timer = engine().time(); }

void Cs_Act_BJ21::Update() {
    if (engine().delayPassed(Now_Timer, kLifetime)) engine().destroy(&element());
}
