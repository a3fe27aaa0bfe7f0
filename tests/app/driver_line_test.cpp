// How the driver splits an input line into words and reads its numbers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DriverLine.h"

namespace {

// Checks the splitter that turns a driver line into words, and the two parsers that turn a word
// into a number. Each row of the table becomes a test of its own that compares the whole word
// list, so a missing, extra or empty word fails it. The parsers get good texts, whose values are
// compared, and bad ones, where just the refusal counts.
struct WordsCase {
    const char* name;
    std::string line;
    std::vector<std::string> words;  // empty: the line gets no reply
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }

class DriverWordsTest : public ::testing::TestWithParam<WordsCase> {};

TEST_P(DriverWordsTest, SplitsAtEveryKindOfBlank) { EXPECT_EQ(app::driverWords(GetParam().line), GetParam().words); }

// A # opens a comment when it is the first character after any blanks; inside a word, as in a#b,
// it stays part of the word.
INSTANTIATE_TEST_SUITE_P(
    Lines, DriverWordsTest,
    ::testing::Values(WordsCase{"Empty", "", {}}, WordsCase{"SpacesAndTabs", " \t ", {}},
                      WordsCase{"FormFeed", "\f", {}}, WordsCase{"VerticalTab", " \v\t", {}},
                      WordsCase{"CarriageReturn", "\r", {}}, WordsCase{"Comment", "  # step 5", {}},
                      WordsCase{"CommentWithoutBlank", "#step", {}}, WordsCase{"OneWord", "state", {"state"}},
                      WordsCase{"TrailingCarriageReturn", "step 5\r", {"step", "5"}},
                      WordsCase{"MixedBlanks", "\funtil\vflow=Slt_Bet \t 3\f", {"until", "flow=Slt_Bet", "3"}},
                      WordsCase{"HashInsideAWord", "click a#b", {"click", "a#b"}}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });

TEST(DriverNumbersTest, OnlyWholeTextsAreNumbers) {
    long long n = 0;
    EXPECT_TRUE(app::parseDriverInt("10000000", n));
    EXPECT_EQ(n, 10000000);
    EXPECT_TRUE(app::parseDriverInt("-3", n));
    EXPECT_EQ(n, -3);
    // A minus sign is taken but a plus is not, and the twenty nines lie beyond the largest long
    // long, 9223372036854775807.
    for (const char* bad : {"", "5x", " 5", "+5", "99999999999999999999", "1.5"}) {
        EXPECT_FALSE(app::parseDriverInt(bad, n)) << bad;
    }
    double s = 0;
    EXPECT_TRUE(app::parseDriverSeconds("14410", s));
    // Exact comparison works here because 14410, 0.25 and -15 have exact double values.
    EXPECT_EQ(s, 14410);
    EXPECT_TRUE(app::parseDriverSeconds("0.25", s));
    EXPECT_EQ(s, 0.25);
    EXPECT_TRUE(app::parseDriverSeconds("-1.5e1", s));
    EXPECT_EQ(s, -15);
    // 1e999 is well formed but too large for a double, so overflow is refused like bad syntax.
    for (const char* bad : {"", "inf", "nan", "1e999", "2s", "0x10", "+1", "1.5.2"}) {
        EXPECT_FALSE(app::parseDriverSeconds(bad, s)) << bad;
    }
}

}  // namespace
