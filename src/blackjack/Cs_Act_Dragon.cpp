/*
 * Notes when it starts and, polling in Update, destroys its element after kLifetime.
 */
#include "blackjack/Cs_Act_Dragon.h"

#include "platform/Element.h"
#include "platform/Engine.h"

void Cs_Act_Dragon::Start() { Now_Timer = engine().time(); }

void Cs_Act_Dragon::Update() {
    if (engine().delayPassed(Now_Timer, kLifetime)) engine().destroy(&element());
}
