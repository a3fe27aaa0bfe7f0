// Our own texts of a template, in English and from the Chinese catalogue: the engine shows the
// language the device's picks at start, and switches every shown one at once; the words over
// the table's pictures (the felt's rules, the marks) among them.

#include <gtest/gtest.h>

#include <string>

#include "platform/Template.h"
#include "support/EngineFixture.h"

namespace {

using plat::Element;

struct LanguageCase {
    const char* name;
    const char* tag;
    bool english;
};

void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class LocalizedTexts : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LocalizedTexts, TheDeviceLanguagePicksEveryTextAndAChangeAppliesAtOnce) {
    testsupport::EngineHarness h(GetParam().tag);
    plat::Engine& engine = *h.engine;
    EXPECT_EQ(engine.englishTexts(), GetParam().english);
    engine.instantiate("BlackJack/Prefabs/Play2P_BlackJack");
    auto texts = [&] {
        return h.find("Fun_Btn_Next")->button()->caption + "|" + h.find("Txt_OverTitle")->text() + "|" +
               h.find("Txt_FeltPays")->text() + "|" + h.find("ActWinner[0]")->text() + "|" +
               h.find("ActWinner[0]")->image()->sprite->name;
    };
    const std::string en = "Next|This visit|BLACKJACK PAYS 3 TO 2|WIN|mark_win";
    const std::string zh = "下一步|本次戰績|黑傑克賠 3 比 2|贏|mark_win";
    EXPECT_EQ(texts(), GetParam().english ? en : zh);
    engine.setEnglishTexts(!GetParam().english);
    EXPECT_EQ(texts(), GetParam().english ? zh : en);

    // A text the game sets itself is its own from then on.
    h.find("Txt_OverTitle")->setText("42");
    engine.setEnglishTexts(GetParam().english);
    EXPECT_EQ(h.find("Txt_OverTitle")->text(), "42");
    EXPECT_EQ(h.find("Fun_Btn_Next")->button()->caption, GetParam().english ? "Next" : "下一步");
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizedTexts,
                         ::testing::Values(LanguageCase{"TraditionalChinese", "zh-TW", false},
                                           LanguageCase{"English", "en", true},
                                           LanguageCase{"SimplifiedRegionGetsEnglish", "zh-CN", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
