// Numbers and line breaks by the language's conventions: ICU's answers, and the browser build's
// plain rules held to them on every text of the game's templates, in both languages.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/LocaleText.h"

namespace {

using plat::formatNumber;
using plat::lineBreaks;

struct NumberCase {
    int64_t value;
    const char* text;
};

TEST(LocaleNumbers, GroupByThreesInBothLanguagesAndThePlainRulesAgree) {
    const NumberCase cases[] = {{0, "0"},
                                {7, "7"},
                                {999, "999"},
                                {1000, "1,000"},
                                {10000, "10,000"},
                                {-50000, "-50,000"},
                                {500000, "500,000"},
                                {1234567, "1,234,567"},
                                {std::numeric_limits<int64_t>::max(), "9,223,372,036,854,775,807"},
                                {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
    for (const char* locale : {"en", "zh-Hant-TW"}) {
        for (const NumberCase& c : cases) {
            EXPECT_EQ(formatNumber(c.value, locale), c.text) << locale << " " << c.value;
            EXPECT_EQ(plat::plain::formatNumber(c.value), c.text) << c.value;
        }
    }
    // Another language groups its own way (the page, without ICU, keeps the comma).
    EXPECT_EQ(formatNumber(1234567, "de"), "1.234.567");
}

// The characters no line may start with: closing punctuation, full-width and not.
bool closing(const std::string& s, size_t at) {
    static const std::vector<std::string> signs = {"。", "，", "、", "！", "？", "：", "；", "」", "』", "）",
                                                   "》", "〉", "】", ")",  ",",  ".",  "!",  "?",  ":",  ";"};
    for (const std::string& sign : signs) {
        if (s.compare(at, sign.size(), sign) == 0) return true;
    }
    return false;
}

TEST(LocaleLineBreaks, NoLineStartsWithClosingPunctuation) {
    for (const std::string text :
         {"恭喜達成 8 次下注遊戲任務!\n\n獲得 3000 點", "籌碼不足！請觀看影片領取免費籌碼。",
          "確定要離開嗎？目前的注碼將會輸掉。", "莊家：「要牌」。", "Hit, stand (or double)!"}) {
        std::vector<size_t> breaks = lineBreaks(text);
        ASSERT_FALSE(breaks.empty()) << text;
        EXPECT_EQ(breaks.back(), text.size()) << text;
        for (size_t b : breaks) {
            if (b < text.size()) {
                EXPECT_FALSE(closing(text, b)) << text << " breaks before byte " << b;
            }
        }
    }
    // Between ideographs a line may break anywhere else; between the letters of a word never.
    std::string zh = "請選擇房間";
    EXPECT_EQ(lineBreaks(zh), (std::vector<size_t>{3, 6, 9, 12, 15}));
    EXPECT_EQ(lineBreaks("needs 50,000"), (std::vector<size_t>{6, 12}));
    EXPECT_TRUE(lineBreaks("").empty());
}

// Every text of every template, in both languages, line by line: the browser's rules break it
// where ICU does.
void collectTexts(const nlohmann::json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.value().is_string() &&
                (it.key() == "zh" || it.key() == "en" || it.key() == "text" || it.key() == "caption")) {
                std::string s = it.value();
                size_t start = 0;
                while (true) {
                    size_t nl = s.find('\n', start);
                    std::string line = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                    if (!line.empty()) out.insert(line);
                    if (nl == std::string::npos) break;
                    start = nl + 1;
                }
            } else {
                collectTexts(it.value(), out);
            }
        }
    } else if (j.is_array()) {
        for (const auto& e : j) collectTexts(e, out);
    }
}

TEST(LocaleLineBreaks, ThePlainRulesAgreeWithIcuOnEveryTemplateText) {
    std::set<std::string> texts;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(CR_SOURCE_DIR) + "/resources")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        collectTexts(nlohmann::json::parse(in, nullptr, false), texts);
    }
    ASSERT_GT(texts.size(), 100u);
    for (const std::string& t : texts) EXPECT_EQ(plat::plain::lineBreaks(t), lineBreaks(t)) << t;
}

}  // namespace
