// The device language read from the environment: the whole LANGUAGE list first, then LC_ALL,
// LC_MESSAGES and LANG; then the language rule (Chinese texts for Chinese and Traditional
// Chinese, English for every other language, Simplified Chinese included).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "app/Options.h"
#include "platform/Language.h"

namespace {

// Runs the language lookup against chosen settings of four environment variables, then feeds the
// tag it returns to the rule that picks the text mode. Each row gives the four values with the tag
// and mode they must lead to. The fixture saves the process's own values before a test and puts
// them back after it, since the environment is shared by all tests in the binary.
struct EnvCase {
    const char* name;
    const char* language;  // nullptr: unset
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::string tag;
    int mode;  // 0 Chinese, 1 English
};

void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class LanguageEnvironment : public ::testing::TestWithParam<EnvCase> {
protected:
    // The values are copied into strings because the pointer from getenv may stop being valid once
    // setenv or unsetenv changes that variable.
    void SetUp() override {
        for (const char* var : kVars) {
            const char* v = std::getenv(var);
            saved_[index(var)] = v ? std::optional<std::string>(v) : std::nullopt;
        }
    }
    // Runs after a failed test too. A variable that was unset is removed again rather than set to
    // an empty text.
    void TearDown() override {
        for (const char* var : kVars) set(var, saved_[index(var)] ? saved_[index(var)]->c_str() : nullptr);
    }
    static void set(const char* var, const char* value) {
        if (value) {
            setenv(var, value, 1);
        } else {
            unsetenv(var);
        }
    }
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    // Finds the slot of a variable in saved_ by comparing texts. The callers pass entries of
    // kVars, so the final return is there just to give every path a value.
    static size_t index(const char* var) {
        for (size_t i = 0; i < 4; ++i) {
            if (std::string(kVars[i]) == var) return i;
        }
        return 0;
    }
    std::optional<std::string> saved_[4];
};

TEST_P(LanguageEnvironment, PicksTheLanguage) {
    // All four variables are set or removed before the lookup, so nothing from the developer's own
    // shell can reach the result.
    const EnvCase& c = GetParam();
    set("LANGUAGE", c.language);
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    std::string tag = app::languageFromEnvironment();
    EXPECT_EQ(tag, c.tag);
    // The mode is worked out from the tag actually returned, so a wrong tag can fail both checks.
    EXPECT_EQ(plat::languageModeForTag(tag), c.mode);
}

// List entries without texts of their own are passed over: fr:zh_TW gives zh-TW, and so does
// zh_CN:zh_TW. English does have texts, so en_GB:zh_TW stops at en-GB. With fr:de nothing in the
// list fits and LC_ALL decides. An LC_ALL of C gives en, and the zh_TW in LANG is not used.
INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageEnvironment,
    ::testing::Values(EnvCase{"NothingSet", nullptr, nullptr, nullptr, nullptr, "en", 1},
                      EnvCase{"LangTraditional", nullptr, nullptr, nullptr, "zh_TW.UTF-8", "zh-TW", 0},
                      EnvCase{"LangSimplified", nullptr, nullptr, nullptr, "zh_CN.UTF-8", "zh-CN", 1},
                      EnvCase{"LangFrench", nullptr, nullptr, nullptr, "fr_FR.UTF-8", "fr-FR", 1},
                      EnvCase{"ListFrenchThenTraditional", "fr:zh_TW", nullptr, nullptr, "fr_FR.UTF-8", "zh-TW", 0},
                      EnvCase{"ListSimplifiedThenTraditional", "zh_CN:zh_TW", nullptr, nullptr, nullptr, "zh-TW", 0},
                      EnvCase{"ListEnglishFirst", "en_GB:zh_TW", nullptr, nullptr, "zh_TW.UTF-8", "en-GB", 1},
                      EnvCase{"ListPlainChinese", "de:zh", nullptr, nullptr, nullptr, "zh", 0},
                      EnvCase{"ListHongKong", "ja:zh_HK", nullptr, nullptr, nullptr, "zh-HK", 0},
                      EnvCase{"ListNothingKnownFallsToLcAll", "fr:de", "zh_TW.UTF-8", "en_US.UTF-8", "fr_FR.UTF-8",
                              "zh-TW", 0},
                      EnvCase{"ListEmptyEntries", "::fr::zh_TW::", nullptr, nullptr, nullptr, "zh-TW", 0},
                      EnvCase{"LcMessagesBeforeLang", nullptr, nullptr, "zh_TW.UTF-8", "en_US.UTF-8", "zh-TW", 0},
                      EnvCase{"LcAllBeforeLcMessages", "", "en_US.UTF-8", "zh_TW.UTF-8", nullptr, "en-US", 1},
                      EnvCase{"CLocale", nullptr, "C", nullptr, "zh_TW.UTF-8", "en", 1}),
    [](const ::testing::TestParamInfo<EnvCase>& i) { return std::string(i.param.name); });

}  // namespace
