#pragma once
// Our own texts and the catalogue they are shown from.
//
// Every text of ours is written in English in the code and the templates; that English text is
// its message id. It is shown in English, or in the language of the catalogue in force, read
// from po/<lang>.po as the build compiles it (<locale>/<lang>/LC_MESSAGES/cardroom.mo). A new
// language is a new po/<lang>.po and a line in po/LINGUAS; nothing in the code names one.
//
// In the code (po/update-catalogues gives xgettext the keywords _ and N_):
//
//   label->setText(_("Statistics"), english);               a text, shown in either language
//   label->setText(plat::format(_("{} cards left"), n), e);  a text with values in it; the
//                                                            translation places them ("剩 {} 張")
//   static const char* kNames[] = {N_("Banker"), ...};       an id kept in a table: N_ only marks
//   plat::Localized name = plat::text(kNames[i]);            it; plat::text makes it the text
//   std::string s = _("Won").str();                          the text itself, in the language
//                                                            in force, for composing
//   C_("second offer", "Get Free Chips？")                   one English text that a language
//                                                            writes twice over, by context
//   plat::fixed("恭喜達成 ...")                               a text the game's rules give in one
//                                                            form for every language: never
//                                                            translated (and not marked)
//
// `english` is the engine's englishTexts(). A Localized is made again from its id each time it
// is picked, so a change of language (the settings panel) shows every such text in the new one.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/MessageCatalog.h"

namespace plat {

// One of our own texts in every language: the engine shows the one its text language picks,
// and shows it again in the other as soon as the language is changed.
class Localized {
public:
    Localized() = default;
    // The text in English (english) or in the catalogue in force.
    std::string pick(bool english) const { return make_ ? make_(english) : std::string(); }
    // The text in the language in force (English when no catalogue is).
    std::string str() const;
    bool empty() const { return !make_; }

    // A text made from the language: the maker gets english and gives the text.
    static Localized made(std::function<std::string(bool english)> maker) {
        Localized out;
        out.make_ = std::move(maker);
        return out;
    }

private:
    std::function<std::string(bool english)> make_;
};

// The catalogues of our texts, found by language, and the one in force.
class Texts {
public:
    // Where the compiled catalogues lie (<dir>/<lang>/LC_MESSAGES/cardroom.mo); by default the
    // data paths' locale folder.
    void setDirectory(std::string dir);
    const std::string& directory() const;
    // The catalogue a language tag ("fr-FR", "zh_TW.UTF-8", "zh-Hant-HK") is shown from: its own
    // (ll_CC, then ll), else zh_TW for every Chinese that is not Simplified; "" when there is
    // none, and for English (the message ids are the English texts).
    std::string catalogueFor(const std::string& tag) const;
    // Puts the catalogue for tag in force (reading it the first time); none for English, for a
    // language without one, or when it cannot be read (said once in the error log).
    void choose(const std::string& tag);
    const MessageCatalog* catalogue() const { return current_; }
    // True when no catalogue is in force: the texts are the English message ids.
    bool english() const { return current_ == nullptr; }
    // The name of the catalogue in force ("zh_TW"), "" for English.
    const std::string& language() const { return currentName_; }
    // The text of id in the catalogue in force; id itself when it has none.
    std::string translate(std::string_view id) const;

private:
    std::string dir_;
    std::map<std::string, std::optional<MessageCatalog>> loaded_;
    const MessageCatalog* current_ = nullptr;
    std::string currentName_;
};

// The game's one set of catalogues (the game runs one engine at a time, on one thread).
Texts& texts();

inline std::string Localized::str() const { return pick(texts().english()); }

// The text of a message id: English, or its translation in the catalogue in force.
inline Localized text(std::string id) {
    return Localized::made([id = std::move(id)](bool english) { return english ? id : texts().translate(id); });
}

// The same in a context: one English text that a language writes in two ways, told apart by
// the context (gettext's msgctxt) in the catalogue.
inline Localized text(const std::string& context, std::string id) {
    return Localized::made([key = context + '\x04' + id, id](bool english) {
        if (english) return id;
        std::string t = texts().translate(key);
        return t == key ? id : t;
    });
}

// A text in one form whatever the language.
inline Localized fixed(std::string form) {
    return Localized::made([form = std::move(form)](bool) { return form; });
}

namespace detail {
template <class T>
decltype(auto) inLanguage(const T& value, bool) {
    return value;
}
inline std::string inLanguage(const Localized& value, bool english) { return value.pick(english); }
}  // namespace detail

// A text with values in it: the picked form of f (a translation places the values where its
// language puts them) formatted with the values, each Localized among them picked alike.
template <class... Args>
Localized format(Localized f, Args... args) {
    return Localized::made([f = std::move(f), args...](bool english) {
        return fmt::format(fmt::runtime(f.pick(english)), detail::inLanguage(args, english)...);
    });
}

}  // namespace plat

// The markers xgettext looks for: _() makes a text of its id, C_() of its id in a context,
// N_() only marks an id.
#define _(id) ::plat::text(id)
#define C_(context, id) ::plat::text(context, id)
#define N_(id) id
