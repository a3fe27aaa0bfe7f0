#pragma once
// Small null-safe helpers for the table's template references: a template may leave any of them
// out, and the table then simply has nothing to show there.

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/LocaleText.h"
#include "state/GameRegistry.h"

namespace table_ui {

inline void show(plat::Element* e, bool on) {
    if (e) e->setActive(on);
}

inline void setText(plat::Element* e, const std::string& text) {
    if (e) e->setText(text);
}

inline void setText(plat::Element* e, const plat::Localized& text, bool english) {
    if (e) e->setText(text, english);
}

inline void setInteractable(plat::Element* e, bool on) {
    if (e && e->button()) e->setInteractable(on);
}

// Asks for the keyboard focus on a button: the first action of a decision as it opens, so the
// keys of the player who plays by keyboard go on from there rather than from a button of the
// round before (the window moves its focus ring; headless runs have none).
inline void focus(plat::Element* e) {
    if (e) e->engine().requestFocus(*e);
}

inline void setSelected(plat::Element* e, bool on) {
    if (e && e->button()) e->button()->selected = on;
}

// A closed room: its button cannot be pressed and says what balance opens it under its name and
// stake (its letter stays on its badge), in both languages so a switch of language applies to it,
// each with that language's grouping of the number.
inline void lockRoom(plat::Element* b, int64_t needs, bool english) {
    setInteractable(b, false);
    if (!b || !b->button()) return;
    plat::Localized own = b->button()->localizedCaption;
    if (own.empty()) own = plat::fixed(b->button()->caption);
    // "Supreme\n10,000" becomes "Supreme 10,000\nneeds 500,000".
    auto oneLine = [](std::string text) {
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    };
    b->button()->localizedCaption = plat::Localized::made([own, needs, oneLine](bool english) {
        return fmt::format(fmt::runtime(_("{}\nneeds {}").pick(english)), oneLine(own.pick(english)),
                           plat::formatNumber(needs, plat::localeOfLanguageMode(english ? 1 : 0)));
    });
    b->button()->caption = b->button()->localizedCaption.pick(english);
}

template <class T>
T at(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : T{};
}

// The rooms a balance does not open, closed as lockRoom closes one: the button of rooms[i] is
// buttons[i]; a room that opens at 0 is always open.
inline void lockRoomsByBalance(const std::vector<plat::Element*>& buttons, int64_t coins, bool english,
                               const std::vector<GameRoom>& rooms = GameRegistry::StandardRooms()) {
    for (size_t i = rooms.size(); i-- > 0;) {
        if (rooms[i].opensAt > 0 && coins < rooms[i].opensAt) {
            lockRoom(at(buttons, static_cast<int>(i)), rooms[i].opensAt, english);
        }
    }
}

}  // namespace table_ui
