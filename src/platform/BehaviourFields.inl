#pragma once
// Template list and array application for Fields; kept apart so Behaviour.h stays readable.

#include <nlohmann/json.hpp>

#include "platform/Element.h"
#include "platform/Template.h"

namespace plat {

template <class T>
void Fields::applyBehaviour(const nlohmann::json& j, T*& v) {
    Element* e = nullptr;
    applyOne(j, e);
    v = e ? e->template behaviour<T>() : nullptr;
    if (e && !v) throw TemplateError("the element " + e->path() + " has no behaviour of the needed type");
}

template <class T>
void Fields::applyList(const nlohmann::json& j, std::vector<T>& v) {
    if (!j.is_array()) throw TemplateError("expected a list");
    v.clear();
    v.reserve(j.size());
    for (const auto& item : j) {
        T one{};
        applyOne(item, one);
        v.push_back(one);
    }
}

template <class T, size_t N>
void Fields::applyArray(const nlohmann::json& j, std::array<T, N>& v) {
    if (!j.is_array()) throw TemplateError("expected a list");
    if (j.size() > N) throw TemplateError("list longer than " + std::to_string(N));
    for (size_t i = 0; i < j.size(); ++i) applyOne(j[i], v[i]);
}

}  // namespace plat
