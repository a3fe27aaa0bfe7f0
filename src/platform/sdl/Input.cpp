/*
 * Turns pointer positions and keys into the button they reach. buttonAt walks the shown elements
 * in drawing order and applies the covering and modal rules; reachable runs it on a button's own
 * position, and buttonForKey and focusableButtons keep only buttons that pass, so pointer, keys
 * and focus agree on what is covered. Only dismissAt presses anything itself; the other functions
 * just return elements and leave the press to the caller.
 */
#include "platform/sdl/Input.h"

#include "platform/Engine.h"
#include "platform/sdl/SceneRenderer.h"

namespace plat::sdl {

namespace {

// Climbs from e itself towards the root and gives the nearest element with a button, or nullptr
// when there is none, also for a null e.
Element* owningButton(Element* e) {
    for (Element* p = e; p; p = p->parent()) {
        if (p->button()) return p;
    }
    return nullptr;
}

}  // namespace

Element* modalDialog(Engine& engine) { return engine.modalDialog(); }

// False means the press was not used: no modal, one that does not close this way, one without a
// panel, a point inside the panel, or no cancel button to be had. The cancel button is looked up
// through the Esc bindings, so it must lie within the modal, be interactable and be uncovered.
bool dismissAt(Engine& engine, float x, float y) {
    Element* modal = modalDialog(engine);
    if (!modal || !modal->dismissedOutside() || !modal->panel() || panelRect(*modal).contains(x, y)) return false;
    Element* cancel = buttonForKey(engine, SDLK_ESCAPE);
    if (!cancel) return false;
    engine.press(*cancel);
    return true;
}

Element* buttonAt(Engine& engine, float x, float y) {
    Element* top = nullptr;
    forEachShown(engine, [&](Element& e) {
        // Elements are drawn in this order, so the last hit is the topmost.
        if (const Panel* p = e.panel()) {
            // A fully transparent panel neither covers nor takes the press. The same holds for a
            // picture below, which is also passed over when it is a world picture or its renderer
            // is off. A button counts by its rectangle alone, whatever it looks like.
            if (p->color.a > 0 && panelRect(e).contains(x, y)) top = &e;
        }
        if (const Image* im = e.image()) {
            if (!im->world && im->rendererEnabled && im->color.a > 0 && imageRect(e).contains(x, y)) top = &e;
        }
        if (e.button() && buttonRect(e).contains(x, y)) top = &e;
    });
    if (!top) return nullptr;
    // Nothing outside a modal dialog takes a press while it is shown.
    if (Element* modal = modalDialog(engine); modal && !top->isWithin(*modal)) return nullptr;
    // Button comes first: an element with both a panel and a button is returned as the button. A
    // panel without one ends in nullptr further down, even when a parent is a button.
    if (top->button()) return top;
    // A picture that is part of a button (its icon or face) passes the press to the button.
    if (top->image() && !top->panel()) return owningButton(top);
    return nullptr;
}

// One point decides: a button covered at its position counts as unreachable even if its edges are
// free, and one covered only at an edge still counts as reachable.
bool reachable(Engine& engine, Element& button) {
    Vec3 p = button.position();
    return buttonAt(engine, p.x, p.y) == &button;
}

// Order within a row is priority. O lists BTN_SettingsClose before BTN_Settings, so it closes the
// panel when the close button can be pressed and otherwise opens it; Esc tries Btn_NO before
// Btn_OK, so a message offering both is answered with no. Keypad keys have rows of their own that
// repeat the buttons of the main keys.
const std::vector<KeyBinding>& keyBindings() {
    // Rooms and stakes are never offered at the same time, so they share the number keys. Enter
    // and Esc answer a message first, since it covers the screen beneath it.
    static const std::vector<KeyBinding> bindings = {
        {SDLK_1, "1", "room A / stake x1 / grab x1 / bet x1", {"BTN_Room[0]", "BTN_Bet[0]", "BTN_Grab[1]"}},
        {SDLK_2, "2", "room B / stake x3 / grab x2 / bet x2", {"BTN_Room[1]", "BTN_Bet[1]", "BTN_Grab[2]"}},
        {SDLK_3, "3", "room C / stake x5 / grab x3 / bet x3", {"BTN_Room[2]", "BTN_Bet[2]", "BTN_Grab[3]"}},
        {SDLK_4, "4", "room D / stake x10 / grab x4 / bet x4", {"BTN_Room[3]", "BTN_Bet[3]", "BTN_Grab[4]"}},
        {SDLK_5, "5", "NiuNiu bet x5", {"BTN_Bet[4]"}},
        {SDLK_KP_1, "keypad 1", "as 1", {"BTN_Room[0]", "BTN_Bet[0]", "BTN_Grab[1]"}},
        {SDLK_KP_2, "keypad 2", "as 2", {"BTN_Room[1]", "BTN_Bet[1]", "BTN_Grab[2]"}},
        {SDLK_KP_3, "keypad 3", "as 3", {"BTN_Room[2]", "BTN_Bet[2]", "BTN_Grab[3]"}},
        {SDLK_KP_4, "keypad 4", "as 4", {"BTN_Room[3]", "BTN_Bet[3]", "BTN_Grab[4]"}},
        {SDLK_KP_5, "keypad 5", "as 5", {"BTN_Bet[4]"}},
        {SDLK_RETURN,
         "Enter",
         "confirm: message OK / GO, confirm the stake, next round, round-over Next, play Blackjack in the lobby",
         {"Btn_OK", "Btn_GO", "BTN_BetOK", "BTN_BetOk", "BTN_Play", "Fun_Btn_Next", "MyBTN_PlayBJ21"}},
        {SDLK_KP_ENTER,
         "keypad Enter",
         "as Enter",
         {"Btn_OK", "Btn_GO", "BTN_BetOK", "BTN_BetOk", "BTN_Play", "Fun_Btn_Next", "MyBTN_PlayBJ21"}},
        {SDLK_ESCAPE,
         "Esc",
         "back: message NO / OK, close the rules or settings panel, the table's exit dialog, the lobby from the "
         "statistics",
         {"Btn_NO", "Btn_OK", "BTN_RuleClose", "BTN_SettingsClose", "BTN_GameExit", "BTN_StatsBack"}},
        {SDLK_o, "O", "settings panel", {"BTN_SettingsClose", "BTN_Settings"}},
        {SDLK_h, "H", "hit / NiuNiu hint", {"BTN_CallCard", "BTN_Hint"}},
        {SDLK_s, "S", "stand", {"BTN_StopCard"}},
        {SDLK_d, "D", "double", {"BTN_Double"}},
        {SDLK_p, "P", "split / NiuNiu pass", {"BTN_SpliteCard", "BTN_Grab[0]"}},
        {SDLK_t, "T", "NiuNiu: turn the fifth card / statistics (lobby)", {"BTN_Turn", "MyBTN_Stats"}},
        {SDLK_6, "6", "NiuNiu: raise or lower card one", {"BTN_Card[0]"}},
        {SDLK_7, "7", "NiuNiu: raise or lower card two", {"BTN_Card[1]"}},
        {SDLK_8, "8", "NiuNiu: raise or lower card three", {"BTN_Card[2]"}},
        {SDLK_9, "9", "NiuNiu: raise or lower card four", {"BTN_Card[3]"}},
        {SDLK_0, "0", "NiuNiu: raise or lower card five", {"BTN_Card[4]"}},
        {SDLK_x, "X", "NiuNiu: no niu", {"BTN_NoNiu"}},
        {SDLK_c, "C", "strategy coach on / off", {"BTN_Coach"}},
        {SDLK_r, "R", "rules panel", {"BTN_Rule"}},
        {SDLK_m, "M", "sound on / off", {"MyBTN_SoundOff", "BTN_SoundOff"}},
        {SDLK_v, "V", "free chips for a video (lobby)", {"MyBTN_AdsCoins"}},
        {SDLK_b, "B", "play Blackjack (lobby)", {"MyBTN_PlayBJ21"}},
        {SDLK_n, "N", "play NiuNiu (lobby) / NiuNiu niu", {"MyBTN_PlayNiuNiu", "BTN_Niu"}},
        {SDLK_q, "Q", "quit (lobby)", {"MyBTN_QUIT"}},
    };
    return bindings;
}

// Names are tried in order, and each may match several elements. With key 2, when no BTN_Room[1]
// is shown, the search moves on to BTN_Bet[1] and then BTN_Grab[2].
Element* buttonForKey(Engine& engine, SDL_Keycode key) {
    Element* modal = modalDialog(engine);
    for (const KeyBinding& b : keyBindings()) {
        if (b.key != key) continue;
        for (const std::string& name : b.buttons) {
            for (Element* e : engine.findByPathSuffix(name)) {
                if (modal && !e->isWithin(*modal)) continue;
                if (e->shown() && e->button() && e->button()->interactable && reachable(engine, *e)) return e;
            }
        }
        // Only the first row for a key is used, so a second row with the same key would never be
        // reached; further buttons belong in the existing row.
        return nullptr;
    }
    return nullptr;
}

// Candidates are collected first and tested afterwards, since reachable walks the shown elements
// again for each one. The modal needs no check here: buttonAt already refuses whatever lies
// outside it.
std::vector<Element*> focusableButtons(Engine& engine) {
    std::vector<Element*> out;
    forEachShown(engine, [&](Element& e) {
        if (e.button() && e.button()->interactable) out.push_back(&e);
    });
    std::vector<Element*> found;
    for (Element* e : out) {
        if (reachable(engine, *e)) found.push_back(e);
    }
    return found;
}

// Id 0 stands for no element. Destroyed elements still met in the tree are skipped, so an id kept
// from an earlier event gives nullptr once its element is gone.
Element* findById(Engine& engine, uint64_t id) {
    if (id == 0) return nullptr;
    Element* found = nullptr;
    for (Element* r : engine.roots()) {
        r->visit([&](Element& e) {
            if (!found && e.id() == id && !e.destroyed()) found = &e;
        });
        if (found) break;
    }
    return found;
}

}  // namespace plat::sdl
