#pragma once
// Texts by the conventions of the language they are shown in: whole numbers grouped as the
// language groups them ("10,000"), and the places where a line of text may break, by Unicode's
// line-breaking rules (no line starts with closing punctuation such as "。" or "！", none ends
// with an opening one such as "「").
//
// The desktop builds ask ICU (its number formatter and its line break iterator), loaded at
// its first use. The browser
// build has no ICU (its data alone would be larger than the rest of the site), so there the
// small rules of the plain functions below stand in: grouping by threes with "," and the line
// classes that the game's English and Traditional Chinese texts use. Both are always built, and
// the tests hold the plain rules to ICU's answers on every text of the game.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The locale tag of a language mode's texts: "zh-Hant-TW" for 0, "en" for 1.
const char* localeOfLanguageMode(int languageMode);

// value as the locale writes a whole number.
std::string formatNumber(int64_t value, const std::string& locale);
// The byte offsets into utf8 after which a line may break (not 0; the text's end included when
// it is not empty), in order. The rules are Unicode's, the same for every language the game
// writes.
std::vector<size_t> lineBreaks(std::string_view utf8);

// The stand-ins for the browser build.
namespace plain {
std::string formatNumber(int64_t value);
std::vector<size_t> lineBreaks(std::string_view utf8);
}  // namespace plain

}  // namespace plat
