/*
 * Turns the bytes of a compiled .mo catalogue into a list of messages sorted by id, then answers
 * lookups by binary search. Reading a file loads it whole and hands the bytes to the parser, which
 * checks each offset before using it and gives up on the whole catalogue at the first bad entry.
 * Failures come back as an empty optional with the reason in error.
 */
#include "platform/MessageCatalog.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace plat {

namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kMagicSwapped = 0xde120495;

uint32_t swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24); }

}  // namespace

std::optional<MessageCatalog> MessageCatalog::parse(std::string bytes, std::string& error) {
    // A word of the file at a byte offset, in the file's byte order; false beyond its end.
    bool swapped = false;
    // Captures swapped by reference: the magic number is read while it is still false, and every
    // later word follows the order the magic revealed. The 64-bit offset keeps at + 4 from
    // wrapping.
    auto word = [&](uint64_t at, uint32_t& out) {
        if (at + 4 > bytes.size()) return false;
        uint32_t v = 0;
        // Assembles the word low byte first whatever the host's order, so bytes de 12 04 95 give
        // 0x950412de.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<uint64_t>(i)]);
        out = swapped ? swap32(v) : v;
        return true;
    };
    uint32_t magic = 0, revision = 0, count = 0, originals = 0, translations = 0;
    if (!word(0, magic) || (magic != kMagic && magic != kMagicSwapped)) {
        error = "not a message catalogue (no .mo magic number)";
        return std::nullopt;
    }
    swapped = magic == kMagicSwapped;
    if (!word(4, revision) || !word(8, count) || !word(12, originals) || !word(16, translations)) {
        error = "the catalogue's header is cut short";
        return std::nullopt;
    }
    // Only the upper half, the major revision, is checked; 0 and 1 pass with any minor revision.
    if ((revision >> 16) > 1) {
        error = fmt::format("catalogue revision {} is not known", revision >> 16);
        return std::nullopt;
    }
    // A string of a table: its length and offset, and the NUL after it, inside the file.
    auto string = [&](uint32_t table, uint32_t i, std::string& out) {
        uint32_t length = 0, offset = 0;
        uint64_t at = static_cast<uint64_t>(table) + static_cast<uint64_t>(i) * 8;
        if (!word(at, length) || !word(at + 4, offset)) return false;
        // The sum is made in 64 bits, so a huge offset plus length cannot wrap round and pass as
        // inside the file.
        if (static_cast<uint64_t>(offset) + length + 1 > bytes.size() || bytes[offset + length] != '\0') return false;
        out.assign(bytes, offset, length);
        return true;
    };
    MessageCatalog catalog;
    // A message takes 8 bytes in each of two tables, so a false count in a 1600-byte file reserves
    // at most 100 entries.
    catalog.entries_.reserve(std::min<size_t>(count, bytes.size() / 16));
    for (uint32_t i = 0; i < count; ++i) {
        Entry e;
        if (!string(originals, i, e.id) || !string(translations, i, e.text)) {
            error = fmt::format("message {} of the catalogue lies outside the file", i);
            return std::nullopt;
        }
        // The header (the empty id) is no message; of plural forms the first, by the singular id.
        if (e.id.empty()) continue;
        e.id = e.id.substr(0, e.id.find('\0'));
        e.text = e.text.substr(0, e.text.find('\0'));
        // An untranslated message is left out, so find() returns nullptr for it as for an unknown
        // id.
        if (!e.text.empty()) catalog.entries_.push_back(std::move(e));
    }
    // find() relies on this order; its comparison must stay the same as this one.
    std::sort(catalog.entries_.begin(), catalog.entries_.end(),
              [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return catalog;
}

std::optional<MessageCatalog> MessageCatalog::read(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot read {}", file);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<MessageCatalog> catalog = parse(std::move(bytes), error);
    if (!catalog) error = fmt::format("{}: {}", file, error);
    return catalog;
}

const std::string* MessageCatalog::find(std::string_view msgid) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), msgid,
                               [](const Entry& e, std::string_view id) { return e.id < id; });
    // lower_bound gives the first id not less than msgid, which may be a different one, hence the
    // equality test. The pointer refers into the catalogue's own entries.
    return it != entries_.end() && it->id == msgid ? &it->text : nullptr;
}

}  // namespace plat
