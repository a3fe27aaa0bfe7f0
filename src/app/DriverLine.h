#pragma once
// How the driver reads one input line: its words, and the numbers its commands take. Plain text
// in, plain values out, so any line can be tried on it.

#include <string>
#include <string_view>
#include <vector>

namespace app {

// Whether c separates words: a space, tab, line feed, carriage return, form feed or vertical tab.
bool IsDriverBlank(char c);
// The words of a line, split at blanks. Nothing (no reply) for a line of blanks only or one whose
// first word starts with '#'; otherwise at least one word, none empty, none holding a blank.
std::vector<std::string> driverWords(std::string_view line);
// A whole decimal number that fills the text, within the range of long long.
bool parseDriverInt(std::string_view text, long long& out);
// A finite decimal number that fills the text.
bool parseDriverSeconds(std::string_view text, double& out);

}  // namespace app
