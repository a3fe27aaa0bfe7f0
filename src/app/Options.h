#pragma once
// Command-line options of cardroom.

#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace app {

enum class Mode { Window, Headless, Driver };

struct Options {
    Mode mode = Mode::Window;
    std::optional<std::string> dataDir;
    std::optional<uint64_t> seed;
    std::optional<std::string> lang;
    int fps = 60;
    std::string ads;
    std::string logFile;
    // Debug lines on standard error too (--verbose, or CARDROOM_DEBUG=1 in the environment); by
    // default standard error gets the error lines only.
    bool verbose = false;
    // The card deck to draw cards with (a deck key or "drawn"); "" is the default: the best
    // installed deck in the window, the drawn art under the driver.
    std::string deck;
    // Write every recorded round as CSV to this file, then exit; print the statistics, then exit.
    std::string exportHistory;
    bool stats = false;
};

struct ParseResult {
    bool run = true;  // false: exit with exitCode at once
    int exitCode = 0;
    std::string output;  // text for standard output (help, version)
    std::string error;   // one line for standard error
};

ParseResult parseOptions(int argc, const char* const* argv, Options& options);
// Parses a command line with cli as every program of ours does: --help puts the help in
// result.output, a bad option one line "program: what" in result.error with exit code 2; both
// return false (nothing to run).
bool parseCommandLine(CLI::App& cli, int argc, const char* const* argv, const std::string& program,
                      ParseResult& result);
// A seed as --seed takes it: a decimal number from 0 to 2^64 - 1.
bool parseSeed(const std::string& text, uint64_t& out);

// The device language from the environment, as a locale tag ("zh_TW.UTF-8" becomes "zh-TW"):
// the first entry of the LANGUAGE list in English or Traditional Chinese, else the first of
// LC_ALL, LC_MESSAGES and LANG that is set; "en" when none decides.
std::string languageFromEnvironment();
// True when the environment asks for debug lines on standard error: CARDROOM_DEBUG set to
// something other than "", "0" or "no".
bool debugFromEnvironment();
std::string localeToTag(const std::string& locale);
// The window mode's store folder: $XDG_DATA_HOME/cardroom, else ~/.local/share/cardroom.
std::string defaultDataDir();

}  // namespace app
