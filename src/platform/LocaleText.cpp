#include "platform/LocaleText.h"

#include <cstdint>

#ifdef CR_HAVE_ICU
#include <dlfcn.h>
#include <fmt/format.h>
#include <unicode/ubrk.h>
#include <unicode/unumberformatter.h>
#include <unicode/ustring.h>
#include <unicode/uvernum.h>

#include <map>
#include <utility>

#include "platform/Log.h"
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

#define CR_ICU_STRING(x) #x
// ICU's C functions carry its version in their names (ubrk_open is ubrk_open_72): the headers
// rename them, and the name looked up is the renamed one.
#define CR_ICU_NAME(f) CR_ICU_STRING(f)

// ICU is opened at its first use rather than linked: its libraries and data are neither mapped
// nor relocated before the first frame, which seldom groups a number or breaks a line (the
// window's first frame and its memory stay as they were without it). When it cannot be loaded
// the plain rules stand in, with one error line.
struct Icu {
    bool ok = false;
    decltype(&ubrk_open) breakOpen = nullptr;
    decltype(&ubrk_setText) breakSetText = nullptr;
    decltype(&ubrk_next) breakNext = nullptr;
    decltype(&u_strFromUTF8) fromUtf8 = nullptr;
    decltype(&u_strToUTF8) toUtf8 = nullptr;
    decltype(&unumf_openForSkeletonAndLocale) numberOpen = nullptr;
    decltype(&unumf_openResult) resultOpen = nullptr;
    decltype(&unumf_formatInt) formatInt = nullptr;
    decltype(&unumf_resultToString) resultToString = nullptr;
    // One line-break iterator, and a number formatter with its result per locale; they live as
    // long as the process.
    UBreakIterator* lines = nullptr;
    std::map<std::string, std::pair<UNumberFormatter*, UFormattedNumber*>> numbers;
};

template <class F>
bool take(void* lib, const char* name, F& out) {
    out = lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
    return out != nullptr;
}

Icu& icu() {
    // Made once and never destroyed: the formatters stay reachable until the process ends.
    static Icu* made = new Icu([] {
        Icu i;
        void* uc = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
        void* i18n = uc ? dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL) : nullptr;
        i.ok = take(uc, CR_ICU_NAME(ubrk_open), i.breakOpen) && take(uc, CR_ICU_NAME(ubrk_setText), i.breakSetText) &&
               take(uc, CR_ICU_NAME(ubrk_next), i.breakNext) && take(uc, CR_ICU_NAME(u_strFromUTF8), i.fromUtf8) &&
               take(uc, CR_ICU_NAME(u_strToUTF8), i.toUtf8) &&
               take(i18n, CR_ICU_NAME(unumf_openForSkeletonAndLocale), i.numberOpen) &&
               take(i18n, CR_ICU_NAME(unumf_openResult), i.resultOpen) &&
               take(i18n, CR_ICU_NAME(unumf_formatInt), i.formatInt) &&
               take(i18n, CR_ICU_NAME(unumf_resultToString), i.resultToString);
        if (i.ok) {
            UErrorCode status = U_ZERO_ERROR;
            i.lines = i.breakOpen(UBRK_LINE, "", nullptr, 0, &status);
            if (U_FAILURE(status)) i.lines = nullptr;
        }
        if (!i.ok) {
            const char* why = dlerror();
            logError(fmt::format("ICU cannot be loaded ({}); numbers and line breaks follow the plain rules",
                                 why ? why : "a function is missing"));
        }
        return i;
    }());
    return *made;
}

// UTF-16 from UTF-8; empty when ICU refuses the text.
std::u16string toUtf16(Icu& i, std::string_view utf8) {
    std::u16string out(utf8.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    i.fromUtf8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
               static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<size_t>(length));
    return out;
}

}  // namespace

std::string formatNumber(int64_t value, const std::string& locale) {
    Icu& i = icu();
    if (!i.ok) return plain::formatNumber(value);
    auto [it, made] = i.numbers.try_emplace(locale, nullptr, nullptr);
    if (made) {
        // An ICU locale name: "zh-Hant-TW" is "zh_Hant_TW".
        std::string name = locale;
        for (char& c : name) c = c == '-' ? '_' : c;
        UErrorCode status = U_ZERO_ERROR;
        it->second.first = i.numberOpen(u"", 0, name.c_str(), &status);
        if (U_SUCCESS(status)) it->second.second = i.resultOpen(&status);
        if (U_FAILURE(status)) it->second = {nullptr, nullptr};
    }
    auto [formatter, result] = it->second;
    if (!formatter || !result) return plain::formatNumber(value);
    UErrorCode status = U_ZERO_ERROR;
    i.formatInt(formatter, value, result, &status);
    UChar text[64];
    int32_t length = U_SUCCESS(status) ? i.resultToString(result, text, 64, &status) : 0;
    char utf8[256];
    int32_t bytes = 0;
    if (U_SUCCESS(status)) i.toUtf8(utf8, sizeof utf8, &bytes, text, length, &status);
    if (U_FAILURE(status)) return plain::formatNumber(value);
    return std::string(utf8, static_cast<size_t>(bytes));
}

std::vector<size_t> lineBreaks(std::string_view utf8) {
    Icu& i = icu();
    if (!i.ok || !i.lines) return plain::lineBreaks(utf8);
    std::u16string text = toUtf16(i, utf8);
    if (text.empty() && !utf8.empty()) return plain::lineBreaks(utf8);
    UErrorCode status = U_ZERO_ERROR;
    i.breakSetText(i.lines, reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return plain::lineBreaks(utf8);
    // ICU counts in UTF-16 units; the offsets go back to UTF-8 bytes.
    std::vector<size_t> out;
    size_t byte = 0;
    size_t unit = 0;
    for (int32_t at = i.breakNext(i.lines); at != UBRK_DONE; at = i.breakNext(i.lines)) {
        while (unit < static_cast<size_t>(at) && unit < text.size()) {
            char16_t c = text[unit];
            bool pair = c >= 0xD800 && c <= 0xDBFF && unit + 1 < text.size();
            uint32_t cp = pair ? 0x10000 : c;
            unit += pair ? 2 : 1;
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
