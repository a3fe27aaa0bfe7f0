/*
 * Turns the command line and the environment into the settings the game starts with. parseOptions
 * declares the options, has parseCommandLine read them, answers the ones that print and exit, and
 * then checks the rest before filling in Options. The outcome travels in a ParseResult: while run
 * stays true the caller goes on, otherwise it prints output or error and exits with exitCode. Of
 * the functions that read the environment, parseOptions uses just debugFromEnvironment; the
 * language and the data folder are separate questions, asked by the caller when the options leave
 * them open.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <random>

#include <CLI/CLI.hpp>

#include "cards/Bacc_Odds.h"
#include "cards/BJ21_Strategy.h"
#include "cards/Niu_Coach.h"
#include "platform/Language.h"
#include "platform/Texts.h"

namespace app {

namespace {

// Rounds of the NiuNiu chart: about half a second, every grab figure within 0.3 of its mean.
constexpr int64_t kNiuChartRounds = 2'000'000;

// Returns the result it has just filled, so a check can end parseOptions in one statement. The
// Options may be partly filled by then, so a caller has to look at run before using them.
ParseResult fail(ParseResult& result, std::string error) {
    result.run = false;
    result.exitCode = 2;
    result.error = std::move(error);
    return result;
}

}  // namespace

bool parseSeed(const std::string& text, uint64_t& out) {
    // Decimal digits only: no sign, no blank, nothing after the number, nothing beyond 64 bits.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // A number such as 18446744073709551616 passes the digit check but is one too large:
    // from_chars then reports an error and leaves out as it was.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseCommandLine(CLI::App& cli, int argc, const char* const* argv, const std::string& program,
                      ParseResult& result) {
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a kind of ParseError, so it must be caught first; otherwise --help
        // would end as an error with code 2. Here exitCode keeps its 0.
        result.run = false;
        result.output = cli.help();
        return false;
    } catch (const CLI::ParseError& e) {
        result.run = false;
        result.exitCode = 2;
        std::string what = e.what();
        // Some messages run over several lines; the breaks become blanks because error is promised
        // to be one line.
        for (auto& ch : what) {
            if (ch == '\n') ch = ' ';
        }
        result.error = program + ": " + what;
        return false;
    }
    return true;
}

ParseResult parseOptions(int argc, const char* const* argv, Options& options) {
    ParseResult result;
    CLI::App cli{"cardroom: Blackjack and NiuNiu at the card table, with a chip balance that is kept between runs.",
                 "cardroom"};
    bool headless = false, driver = false, version = false, strategy = false;
    // These three are read into plain strings first and copied into the optionals of Options
    // further down, so that "not given" stays different from "given but empty".
    std::string dataDir, lang, seed;
    cli.add_flag("--headless", headless, "Run with no window or audio; the driver reads commands on standard input");
    cli.add_flag("--driver", driver, "Run the driver and its virtual clock with the window's drawing and audio");
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "Folder of the saved store (created if missing)");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator");
    auto* langOpt =
        cli.add_option("--lang", lang, "Device language as a locale tag (zh-TW, zh-Hant, zh, zh-CN, en, ...)");
    // The range check runs inside the parse, so --fps 0 ends as a bad option and no frame rate
    // below 1 gets through.
    cli.add_option("--fps", options.fps, "Frames per second of the headless frame clock")->check(CLI::Range(1, 1000));
    auto* adsOpt = cli.add_option("--ads", options.ads,
                                  "Behaviour of the stand-in ad networks, e.g. all=fill,video.rewarded=skip");
    cli.add_option("--deck", options.deck,
                   "Card deck to draw the cards with: a deck's key, or drawn for the built-in art");
    auto* logOpt = cli.add_option("--log", options.logFile, "Also append every log line to this file");
    cli.add_flag("-v,--verbose", options.verbose,
                 "Also write the debug lines to standard error (else only the error lines go there)");
    cli.add_flag("--version", version, "Print the version and exit");
    cli.add_flag("--strategy", strategy,
                 "Print the best-play charts: Blackjack with the house edge of perfect play, NiuNiu's grab and bet by "
                 "four-card strength, and the house edge of each Baccarat bet, then exit");
    auto* exportOpt = cli.add_option("--export-history", options.exportHistory,
                                     "Write every recorded round of the data folder as CSV to FILE, then exit")
                          ->type_name("FILE");
    cli.add_flag("--stats", options.stats, "Print the statistics of the recorded rounds, then exit");
    cli.set_help_flag("-h,--help", "Print this help and exit");
    if (!parseCommandLine(cli, argc, argv, "cardroom", result)) return result;
    // Looked at before --strategy and before the checks below: --version together with --headless
    // and --driver prints the version and reports no conflict.
    if (version) {
        result.run = false;
        result.output = std::string("cardroom ") + CR_VERSION + "\n";
        return result;
    }
    if (strategy) {
        result.run = false;
        result.output = BJ21_Strategy::ChartText(BJ21_Strategy::MakeChart());
        // The NiuNiu chart is sampled: a fixed seed, so the chart prints the same every time.
        std::mt19937_64 gen(1);
        // The draw is from 0 to n - 1 with both ends included, so n must be at least 1. The
        // generator is captured by reference, so that each draw moves the same sequence on instead
        // of repeating its start.
        result.output +=
            "\n" + niu_coach::ChartText(niu_coach::MakeChart(
                       [&gen](int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen); }, kNiuChartRounds));
        result.output += Bacc_Odds::EdgeText();
        return result;
    }
    if (headless && driver) return fail(result, "cardroom: --headless and --driver cannot be used together");
    options.mode = headless ? Mode::Headless : driver ? Mode::Driver : Mode::Window;
    // The option pointer tests true when the option stood on the command line, whatever its value.
    if (*dataOpt) {
        if (dataDir.empty()) return fail(result, "cardroom: --data-dir needs a folder");
        options.dataDir = dataDir;
    }
    // 0 is a valid seed, so its absence is told by the empty optional and not by a special number.
    if (*seedOpt) {
        uint64_t value = 0;
        if (!parseSeed(seed, value)) {
            return fail(result,
                        "cardroom: --seed needs a whole number from 0 to 18446744073709551615, not \"" + seed + "\"");
        }
        options.seed = value;
    }
    // logFile, ads and exportHistory are bound straight to Options, where an empty string also
    // means "not given". Asking the option itself catches a value that was given empty, which
    // would otherwise pass as if the option were absent.
    if (*logOpt && options.logFile.empty()) return fail(result, "cardroom: --log needs a file name");
    if (*adsOpt && options.ads.empty()) return fail(result, "cardroom: --ads needs settings, e.g. all=fill");
    if (*exportOpt && options.exportHistory.empty())
        return fail(result, "cardroom: --export-history needs a file name");
    if (*langOpt) options.lang = lang;
    // The environment can only add the debug lines: CARDROOM_DEBUG=0 does not cancel a --verbose.
    if (debugFromEnvironment()) options.verbose = true;
    return result;
}

std::string localeToTag(const std::string& locale) {
    std::string s = locale;
    // "zh_TW.UTF-8@variant" -> "zh_TW"
    size_t cut = s.find_first_of(".@");
    if (cut != std::string::npos) s = s.substr(0, cut);
    for (auto& c : s) {
        if (c == '_') c = '-';
    }
    // Compared after the cut, so "C.UTF-8" has become "C" by now and gives "en" as well.
    if (s == "C" || s == "POSIX") return "en";
    return s;
}

std::string languageFromEnvironment() {
    // LANGUAGE lists the languages in the order the user prefers them ("fr:zh_TW:en"): the first
    // one the game has texts for decides: English, Traditional Chinese, or a language with a
    // catalogue of its own; the others (and Simplified Chinese, unless a catalogue of its own is
    // added) are passed over.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string all = list;
        size_t start = 0;
        // Equality is allowed for a list that ends in a colon: for "fr:" start reaches the length,
        // substr gives an empty entry there, and the loop ends at the missing colon.
        while (start <= all.size()) {
            size_t colon = all.find(':', start);
            std::string entry = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!entry.empty()) {
                std::string tag = localeToTag(entry);
                // Without a hyphen find returns npos and substr keeps the whole tag, so "en" and
                // "en-GB" both give "en" here.
                std::string lang = tag.substr(0, tag.find('-'));
                if (lang == "en" || plat::languageModeForTag(tag) == 0 || !plat::texts().catalogueFor(tag).empty())
                    return tag;
            }
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    // Else the locale of the messages decides, whatever its language.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // A variable that is set but empty counts as unset and the next one is asked.
        if (v && *v) return localeToTag(v);
    }
    return "en";
}

bool debugFromEnvironment() {
    const char* v = std::getenv("CARDROOM_DEBUG");
    if (!v) return false;
    std::string s = v;
    return !s.empty() && s != "0" && s != "no";
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/cardroom";
    const char* home = std::getenv("HOME");
    // With no usable HOME the folder is relative to the current directory:
    // ./.local/share/cardroom.
    return std::string(home && *home ? home : ".") + "/.local/share/cardroom";
}

}  // namespace app
