#include "platform/LocaleText.h"

#include <cstdint>

#ifdef CR_HAVE_ICU
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#endif

namespace plat {

const char* localeOfLanguageMode(int languageMode) { return languageMode == 0 ? "zh-Hant-TW" : "en"; }

namespace plain {

std::string formatNumber(int64_t value) {
    // The magnitude as unsigned, so the lowest value has one too.
    uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    if (value < 0) out = "-";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

namespace {

// The line classes of Unicode's line-breaking rules that the game's texts meet, reduced to what
// decides a break between two characters.
enum class Cls {
    Space,
    Ideograph,    // CJK: a line may break before and after each
    CloseWide,    // "。", "，", "！", "」" ...: never starts a line, a break may follow
    CloseNarrow,  // ",", ".", ":", ";", ")", "%": never starts a line, keeps the word after it
    Exclaim,      // "!", "?": never starts a line, a break may follow before a word
    Open,         // "(", "「" ...: never ends a line
    Quote,        // '"', "'": stays with both sides
    Nonstarter,   // "ー", "々" ...: never starts a line
    Hyphen,       // "-": a break may follow before a letter, not before a digit
    Slash,        // "/": likewise
    Letter,
    Digit,
};

Cls classOf(uint32_t cp) {
    switch (cp) {
        case ' ':
        case '\t':
            return Cls::Space;
        case 0x3001:
        case 0x3002:
        case 0xFF0C:
        case 0xFF0E:
        case 0xFF01:
        case 0xFF1F:
        case 0xFF1A:
        case 0xFF1B:
        case 0x300D:
        case 0x300F:
        case 0x3009:
        case 0x300B:
        case 0x3011:
        case 0xFF09:
        case 0xFF3D:
        case 0xFF5D:
        case 0x2019:
        case 0x201D:
        case 0x2026:
            return Cls::CloseWide;
        case ',':
        case '.':
        case ':':
        case ';':
        case ')':
        case ']':
        case '}':
        case '%':
            return Cls::CloseNarrow;
        case '!':
        case '?':
            return Cls::Exclaim;
        case '(':
        case '[':
        case '{':
        case 0x300C:
        case 0x300E:
        case 0x3008:
        case 0x300A:
        case 0x3010:
        case 0xFF08:
        case 0xFF3B:
        case 0xFF5B:
        case 0x2018:
        case 0x201C:
            return Cls::Open;
        case '"':
        case '\'':
            return Cls::Quote;
        case 0x30FC:
        case 0x3005:
        case 0x309D:
        case 0x309E:
        case 0x30FD:
        case 0x30FE:
            return Cls::Nonstarter;
        case '-':
            return Cls::Hyphen;
        case '/':
            return Cls::Slash;
        default:
            break;
    }
    if (cp >= '0' && cp <= '9') return Cls::Digit;
    if (cp >= 0x2E80) return Cls::Ideograph;
    return Cls::Letter;
}

bool breakBetween(Cls a, Cls b) {
    switch (b) {
        // No line starts with these, and spaces stay on the line they end.
        case Cls::Space:
        case Cls::CloseWide:
        case Cls::CloseNarrow:
        case Cls::Exclaim:
        case Cls::Nonstarter:
        case Cls::Hyphen:
        case Cls::Slash:
        case Cls::Quote:
            return false;
        default:
            break;
    }
    if (a == Cls::Open || a == Cls::Quote) return false;
    if (a == Cls::Space) return true;
    if (a == Cls::Ideograph || b == Cls::Ideograph) return true;
    switch (a) {
        case Cls::CloseWide:
            return true;
        case Cls::CloseNarrow:
            return b == Cls::Open;
        case Cls::Exclaim:
            return true;
        case Cls::Hyphen:
        case Cls::Slash:
            return b == Cls::Letter;
        default:
            return false;
    }
}

size_t seqLength(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

}  // namespace

std::vector<size_t> lineBreaks(std::string_view s) {
    std::vector<size_t> out;
    struct Char {
        size_t end;
        Cls cls;
    };
    std::vector<Char> chars;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = seqLength(c);
        if (i + n > s.size()) n = 1;
        uint32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        chars.push_back({i + n, classOf(cp)});
        i += n;
    }
    for (size_t k = 0; k + 1 < chars.size(); ++k) {
        if (breakBetween(chars[k].cls, chars[k + 1].cls)) out.push_back(chars[k].end);
    }
    if (!s.empty()) out.push_back(s.size());
    return out;
}

}  // namespace plain

#ifdef CR_HAVE_ICU

namespace {

// One formatter and one break iterator per locale, made at their first use.
struct IcuForLocale {
    std::unique_ptr<icu::number::LocalizedNumberFormatter> numbers;
    std::unique_ptr<icu::BreakIterator> lines;
};

IcuForLocale* icuFor(const std::string& locale) {
    static std::map<std::string, IcuForLocale> made;
    auto it = made.find(locale);
    if (it != made.end()) return &it->second;
    IcuForLocale& entry = made[locale];
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale loc = icu::Locale::forLanguageTag(locale, status);
    if (U_FAILURE(status)) loc = icu::Locale::getRoot();
    entry.numbers =
        std::make_unique<icu::number::LocalizedNumberFormatter>(icu::number::NumberFormatter::withLocale(loc));
    status = U_ZERO_ERROR;
    entry.lines.reset(icu::BreakIterator::createLineInstance(loc, status));
    if (U_FAILURE(status)) entry.lines.reset();
    return &entry;
}

}  // namespace

std::string formatNumber(int64_t value, const std::string& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString text = icuFor(locale)->numbers->formatInt(value, status).toString(status);
    if (U_FAILURE(status)) return plain::formatNumber(value);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::vector<size_t> lineBreaks(std::string_view utf8) {
    icu::BreakIterator* it = icuFor("")->lines.get();
    if (!it) return plain::lineBreaks(utf8);
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    it->setText(text);
    // ICU counts in UTF-16 units; the offsets go back to UTF-8 bytes.
    std::vector<size_t> out;
    size_t byte = 0;
    int32_t unit = 0;
    for (int32_t at = it->next(); at != icu::BreakIterator::DONE; at = it->next()) {
        while (unit < at && byte < utf8.size()) {
            UChar32 cp = text.char32At(unit);
            unit += U16_LENGTH(cp);
            byte += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        }
        out.push_back(byte);
    }
    return out;
}

#else

std::string formatNumber(int64_t value, const std::string&) { return plain::formatNumber(value); }
std::vector<size_t> lineBreaks(std::string_view utf8) { return plain::lineBreaks(utf8); }

#endif

}  // namespace plat
