#pragma once
// A gettext message catalogue read from its compiled form (.mo, GNU gettext's documented binary
// format: a header, then two tables of lengths and offsets, the original strings' sorted by
// their bytes and the translations' in the same order), by our own reader, so the desktop and
// the browser builds read the same files without a gettext library.
//
// The texts of the screen templates are English message ids; the Chinese texts come from
// po/zh_TW.po, compiled by the build into <locale>/zh_TW/LC_MESSAGES/cardroom.mo.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class MessageCatalog {
public:
    // The catalogue in the bytes of a .mo file; nothing (with error saying why) when they are not
    // one: a wrong magic number, a revision we do not know, or a table or string out of bounds.
    static std::optional<MessageCatalog> parse(std::string bytes, std::string& error);
    static std::optional<MessageCatalog> read(const std::string& file, std::string& error);

    // The translation of msgid (for a message with plural forms, its singular id gives its first
    // form; a message in a context is looked up as "context\x04msgid"), or nullptr when the
    // catalogue has none or an empty one.
    const std::string* find(std::string_view msgid) const;
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string id;
        std::string text;
    };
    std::vector<Entry> entries_;  // sorted by id
};

}  // namespace plat
