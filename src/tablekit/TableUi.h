#pragma once
// Small null-safe helpers for the table's template references: a template may leave any of them
// out, and the table then simply has nothing to show there.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Element.h"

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

inline void setSelected(plat::Element* e, bool on) {
    if (e && e->button()) e->button()->selected = on;
}

// A closed room: its button cannot be pressed and says what balance opens it (its letter stays
// on its badge), in both languages so a switch of language applies to it.
inline void lockRoom(plat::Element* b, const char* needs, bool english) {
    setInteractable(b, false);
    if (!b || !b->button()) return;
    b->button()->localizedCaption = {std::string("需要 ") + needs, std::string("needs ") + needs};
    b->button()->caption = b->button()->localizedCaption.pick(english);
}

template <class T>
T at(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : T{};
}

// The rooms a balance does not open, closed as lockRoom closes one; room A (0) is always open.
inline void lockRoomsByBalance(const std::vector<plat::Element*>& rooms, int64_t coins, bool english) {
    if (coins <= 499999) lockRoom(at(rooms, 3), "500,000", english);
    if (coins <= 49999) lockRoom(at(rooms, 2), "50,000", english);
    if (coins <= 9999) lockRoom(at(rooms, 1), "10,000", english);
}

}  // namespace table_ui
