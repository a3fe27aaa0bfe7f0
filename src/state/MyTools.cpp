/*
 * Keeps signed 64-bit values as decimal text in a key-value store and formats a Unix time as local
 * date text. Both readers of stored values parse through ParseLong; GetLong turns a failure into
 * 0, while TryGetLong passes it on. ChangeTimeData checks the range, converts to local time,
 * expands a one-letter pattern through standardPattern and hands the result to formatCustom.
 * Pattern errors travel back as a text that ChangeTimeData logs before it returns the empty
 * string.
 */
#include "state/MyTools.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"

void MyTools::SetLong(plat::KeyValueStore& store, const std::string& key, int64_t value) {
    // std::to_string writes a plain minus and digits without grouping, so ParseLong reads back
    // every int64_t, both limits included.
    store.setString(key, std::to_string(value));
}

std::optional<int64_t> MyTools::ParseLong(const std::string& text) {
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // A leading '+' is accepted as the decimal parser of the class library accepts it.
    if (*begin == '+') ++begin;
    // A lone "+" leaves no digits to parse.
    if (begin == end) return std::nullopt;
    int64_t out = 0;
    auto [ptr, ec] = std::from_chars(begin, end, out);
    // from_chars skips no spaces and stops at the first character that does not fit, so "12a"
    // parses 12 but leaves ptr short of end and is refused. A value past the 64-bit limits, such
    // as 9223372036854775808, sets ec.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    // from_chars takes a minus sign itself, so once the plus is skipped "-5" would pass; begin
    // differs from text.data() only in that case.
    if (begin != text.data() && *begin == '-') return std::nullopt;  // "+-5"
    return out;
}

// A stored "0" and text that does not parse look alike here. Code that must tell them apart, as
// ChipBook::BookLeftovers does for the balance, uses TryGetLong.
int64_t MyTools::GetLong(const plat::KeyValueStore& store, const std::string& key) {
    return ParseLong(store.getString(key)).value_or(0);
}

std::optional<int64_t> MyTools::TryGetLong(const plat::KeyValueStore& store, const std::string& key) {
    if (!store.hasKey(key)) return std::nullopt;
    auto it = store.entries().find(key);
    if (it == store.entries().end()) return std::nullopt;
    // An entry can hold something other than a string; get_if then gives null and the entry counts
    // as missing.
    const auto* text = std::get_if<std::string>(&it->second);
    if (!text) return std::nullopt;
    return ParseLong(*text);
}

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// What formatCustom reads: calendar fields and UTC offset of the same instant, both filled in by
// ChangeTimeData.
struct LocalTime {
    std::tm tm{};
    long offsetSeconds = 0;  // local minus UTC
    int fraction = 0;        // milliseconds x 10^4 (ticks of 100 ns), always 0 for whole seconds
};

// Number of times c repeats from position i.
size_t runLength(const std::string& p, size_t i) {
    // Counts the character at i itself, so i must lie inside p and the result is at least 1;
    // formatCustom relies on that to move forward. For "yyyy-MM" at 0 it gives 4.
    size_t n = 1;
    while (i + n < p.size() && p[i + n] == p[i]) ++n;
    return n;
}

// width counts digits only and the sign goes in front afterwards: pad(7, 2) is "07", pad(-7, 2) is
// "-07". Longer numbers are not cut.
std::string pad(long v, size_t width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

// Walks the pattern one run of equal letters at a time. The loop header does not advance i, so
// every case has to do it or the loop would not end. On false, error is set and out may already
// hold part of the text.
bool formatCustom(const std::string& p, const LocalTime& t, std::string& out, std::string& error) {
    const std::tm& tm = t.tm;
    long year = tm.tm_year + 1900;
    for (size_t i = 0; i < p.size();) {
        char c = p[i];
        size_t n = runLength(p, i);
        switch (c) {
            case 'y':
                // For 2005, "y" gives "5" and "yy" gives "05"; three or more letters pad the whole
                // year, so "yyyyy" gives "02005".
                if (n <= 2) {
                    out += n == 1 ? std::to_string(year % 100) : pad(year % 100, 2);
                } else {
                    out += pad(year, n);
                }
                i += n;
                break;
            case 'M':
                // tm_mon runs from 0 to 11: the numeric forms add 1, the name forms use it
                // directly as the index into kMonths.
                if (n == 1)
                    out += std::to_string(tm.tm_mon + 1);
                else if (n == 2)
                    out += pad(tm.tm_mon + 1, 2);
                else if (n == 3)
                    out += std::string(kMonths[tm.tm_mon]).substr(0, 3);
                else
                    out += kMonths[tm.tm_mon];
                i += n;
                break;
            case 'd':
                // One or two letters mean the day of the month, three or more the weekday. tm_wday
                // is 0 for Sunday, which is why kDays starts there.
                if (n == 1)
                    out += std::to_string(tm.tm_mday);
                else if (n == 2)
                    out += pad(tm.tm_mday, 2);
                else if (n == 3)
                    out += std::string(kDays[tm.tm_wday]).substr(0, 3);
                else
                    out += kDays[tm.tm_wday];
                i += n;
                break;
            case 'H':
                out += n == 1 ? std::to_string(tm.tm_hour) : pad(tm.tm_hour, 2);
                i += n;
                break;
            case 'h': {
                // The 12-hour clock has no hour 0: 0 and 12 both show as 12, and 13 shows as 1.
                int h = tm.tm_hour % 12;
                if (h == 0) h = 12;
                out += n == 1 ? std::to_string(h) : pad(h, 2);
                i += n;
                break;
            }
            case 'm':
                out += n == 1 ? std::to_string(tm.tm_min) : pad(tm.tm_min, 2);
                i += n;
                break;
            case 's':
                out += n == 1 ? std::to_string(tm.tm_sec) : pad(tm.tm_sec, 2);
                i += n;
                break;
            case 'f':
            case 'F': {
                if (n > 7) {
                    error = "more than seven fraction digits";
                    return false;
                }
                // The fraction is padded to its full seven digits before cutting, so leading zeros
                // keep their place; the check above keeps n within those seven.
                std::string digits = pad(t.fraction, 7).substr(0, n);
                if (c == 'F') {
                    while (!digits.empty() && digits.back() == '0') digits.pop_back();
                }
                out += digits;
                i += n;
                break;
            }
            case 't': {
                const char* ampm = tm.tm_hour < 12 ? "AM" : "PM";
                out += n == 1 ? std::string(1, ampm[0]) : std::string(ampm);
                i += n;
                break;
            }
            case 'z': {
                // The sign is split off so that hours and minutes come from the magnitude: -12600
                // gives 3 and 30, written "-3", "-03" or "-03:30" for one, two or more letters.
                long off = t.offsetSeconds;
                char sign = off < 0 ? '-' : '+';
                long a = off < 0 ? -off : off;
                long hours = a / 3600, mins = (a % 3600) / 60;
                if (n == 1)
                    out += fmt::format("{}{}", sign, hours);
                else if (n == 2)
                    out += fmt::format("{}{:02}", sign, hours);
                else
                    out += fmt::format("{}{:02}:{:02}", sign, hours, mins);
                i += n;
                break;
            }
            case 'K': {
                long off = t.offsetSeconds;
                long a = off < 0 ? -off : off;
                out += fmt::format("{}{:02}:{:02}", off < 0 ? '-' : '+', a / 3600, (a % 3600) / 60);
                // Takes one letter, not the run, so "KK" writes the offset twice.
                i += 1;
                break;
            }
            case ':':
                out += ':';
                ++i;
                break;
            case '/':
                out += '/';
                ++i;
                break;
            case '\'':
            case '"': {
                size_t close = p.find(c, i + 1);
                // A backslash inside quotes escapes the next character.
                std::string lit;
                size_t j = i + 1;
                for (; j < p.size() && p[j] != c; ++j) {
                    // Steps over the backslash so that the escaped character, even the closing
                    // quote, is added as text: 'it\'s' gives it's.
                    if (p[j] == '\\' && j + 1 < p.size()) ++j;
                    lit += p[j];
                }
                if (j >= p.size() || close == std::string::npos) {
                    error = "a quoted text is not closed";
                    return false;
                }
                out += lit;
                // j stands on the closing quote, so reading resumes just after it.
                i = j + 1;
                break;
            }
            case '\\':
                if (i + 1 >= p.size()) {
                    error = "an escape at the end of the pattern";
                    return false;
                }
                // The next character is copied without being read as a pattern letter: "\d" gives
                // the letter d.
                out += p[i + 1];
                i += 2;
                break;
            case '%':
                if (i + 1 >= p.size() || p[i + 1] == '%') {
                    error = "a % must be followed by one pattern letter";
                    return false;
                }
                // Only the % is skipped; the next pass handles the letter. This allows a single
                // custom letter: "%d" is two characters long, so ChangeTimeData does not take it
                // for the standard pattern "d".
                ++i;
                break;
            default:
                out += c;
                ++i;
                break;
        }
    }
    return true;
}

// The result is a pattern for formatCustom, not finished text. An empty result marks an unknown
// letter, which ChangeTimeData reports.
std::string standardPattern(char c) {
    switch (c) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'M':
        case 'm':
            return "MMMM dd";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'Y':
        case 'y':
            return "yyyy MMMM";
        default:
            return "";
    }
}

}  // namespace

std::string MyTools::ChangeTimeData(int64_t _RecTime, const std::string& _mode) {
    // The instant is built by adding the seconds, as a double, to the epoch.
    double secs = static_cast<double>(_RecTime);
    // Years 1..9999 only.
    if (!(secs > -62135596800.0 - 86400 && secs < 253402300800.0 + 86400)) {
        plat::logError(fmt::format("ChangeTimeData: {} is outside the years 1 to 9999", _RecTime));
        return "";
    }
    // Within the range just checked a double holds whole seconds exactly, so no second is lost on
    // the way.
    std::time_t tt = static_cast<std::time_t>(std::floor(secs));
    LocalTime lt;
    if (!localtime_r(&tt, &lt.tm)) {
        plat::logError(fmt::format("ChangeTimeData: {} cannot be converted to local time", _RecTime));
        return "";
    }
    // Seconds east of UTC for this very instant, daylight saving included.
    lt.offsetSeconds = lt.tm.tm_gmtoff;
    long year = lt.tm.tm_year + 1900L;
    // The first check leaves a day of slack at both ends because the local offset can move an
    // instant into another year; the local year decides here.
    if (year < 1 || year > 9999) {
        plat::logError(fmt::format("ChangeTimeData: {} is outside the years 1 to 9999", _RecTime));
        return "";
    }
    std::string pattern = _mode;
    if (pattern.size() == 1) {
        pattern = standardPattern(_mode[0]);
        if (pattern.empty()) {
            plat::logError(fmt::format("ChangeTimeData: \"{}\" is not a date pattern", _mode));
            return "";
        }
    }
    if (pattern.empty()) pattern = "G";  // the empty pattern is the general pattern
    // Matters only for the empty pattern, since a "G" passed in was already expanded above.
    if (pattern == "G") pattern = standardPattern('G');
    std::string out, error;
    if (!formatCustom(pattern, lt, out, error)) {
        plat::logError(fmt::format("ChangeTimeData: bad pattern \"{}\": {}", _mode, error));
        return "";
    }
    return out;
}
