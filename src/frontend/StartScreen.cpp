/*
 * Bind registers the names first; Start then writes the balance once, so later coin changes do not
 * appear here.
 */
#include "frontend/StartScreen.h"

#include <string>

#include "platform/Element.h"
#include "state/GsData.h"

void StartScreen::Bind(plat::Fields& f) {
    f.field("Txt_Credit", Txt_Credit);
    f.field("Txt_Presses", Txt_Presses);
    f.field("BTN_Hidden", BTN_Hidden);
    f.handler("BTN_Press", [this] { BTN_Press(); });
}

void StartScreen::Start() {
    if (Txt_Credit) Txt_Credit->setText("$" + std::to_string(GsData::MyCoins));
    if (BTN_Hidden) BTN_Hidden->setActive(false);
}

void StartScreen::BTN_Press() {
    // Counted before the label check, so presses add up even when Txt_Presses is null.
    ++Presses;
    if (Txt_Presses) Txt_Presses->setText(std::to_string(Presses));
}
