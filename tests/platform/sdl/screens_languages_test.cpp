// Every screen of the game drawn by the software renderer in Chinese, in English and in the
// tests' French catalogue, saved as screens-<language>-<screen>.png for a person to look at, and
// its shown texts checked as a reader of that language would: no Chinese on the English screens
// and no English words of ours on the Chinese ones (but the forms the game's rules fix), no line
// that begins with closing punctuation, and every number of four digits or more grouped, but in
// the balance and stake labels whose bare digits the rules fix.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "baccarat/Play2P_Baccarat.h"
#include "blackjack/Play2P_BJ21.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/Texts.h"
#include "platform/sdl/Text.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "support/TestLocale.h"

namespace {

using plat::Element;

struct Language {
    const char* name;
    const char* tag;
    bool chinese;
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.name; }

// Whether s holds a Chinese character (an ideograph or a kana); the full-width signs belong to
// the English texts the rules quote ("Tips！Look Ad Video.") as much as to the Chinese ones.
bool HasCjk(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if ((cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF))
            return true;
        i += static_cast<size_t>(n);
    }
    return false;
}

// The texts the game's rules give in one form for both languages, and the labels whose bare
// digits they fix.
bool FixedForm(const Element& e, const std::string& text) {
    static const std::vector<std::string> kFixed = {"點", "恭喜達成", "很抱歉！點數不足以當莊哦！", "$："};
    for (const std::string& f : kFixed) {
        if (text.find(f) != std::string::npos) return true;
    }
    // Each language's button is named in its own language, and the game in its own name.
    return e.name() == "BTN_LangEn" || e.name() == "BTN_LangZh" || text == "cardroom";
}

bool BareDigitsFixed(const Element& e) {
    static const std::set<std::string> kBare = {"Txt_Credit", "Txt_MyCoins", "Txt_Bet", "Txt_win", "Tx_Note"};
    const std::string& n = e.name();
    return kBare.count(n) || n.rfind("Txt_Bet", 0) == 0 || n.rfind("Txt_Chip", 0) == 0 || n.rfind("BTN_Chip", 0) == 0;
}

class ScreensInEachLanguage : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        locale_ = testsupport::LocaleWithFrench();
        plat::texts().setDirectory(locale_);
        ASSERT_TRUE(sdltest::OpenCanvas(fonts, canvas));
        h = std::make_unique<testsupport::EngineHarness>(GetParam().tag, 7);
        GsData::LanguageMode = GetParam().chinese ? 0 : 1;
    }
    void TearDown() override {
        h.reset();
        sdltest::CloseCanvas(fonts, canvas);
        plat::texts().setDirectory("");
    }
    bool Press(const std::string& name) {
        Element* e = h->find(name);
        return e && e->shown() && e->button() && e->button()->interactable && h->engine->press(*e);
    }
    void Open(const std::string& screen) {
        for (Element* r : h->engine->roots()) h->engine->destroy(r);
        h->step();
        h->engine->instantiate(screen);
        h->step();
    }

    // Draws and saves the screen, then reads each shown text as the language's reader would.
    void Shoot(const std::string& screen) {
        canvas->draw(*h->engine);
        const std::string file =
            std::string(CR_BUILD_DIR) + "/screenshots/screens-" + GetParam().name + "-" + screen + ".png";
        EXPECT_EQ(IMG_SavePNG(canvas->surface(), file.c_str()), 0) << file;
        ++shots_;
        static const std::regex kUngrouped("(^|[^0-9,.:-])[0-9]{4,}(?![0-9-])");
        static const std::regex kEnglishWord("[A-Za-z]{3,}");
        static const std::string kClosing[] = {"。", "，", "、", "！", "？", "：", "；", "」", "』",
                                               "）", "…",  ")",  ".",  ",",  "!",  "?",  ":"};
        plat::sdl::forEachShown(*h->engine, [&](Element& e) {
            const std::string* shown = sdltest::DrawnText(e);
            if (!shown || shown->find_first_not_of(" \n") == std::string::npos) return;
            const std::string& t = *shown;
            const std::string where = screen + ": " + e.path() + " \"" + t + "\"";
            if (!FixedForm(e, t)) {
                if (GetParam().chinese) {
                    EXPECT_FALSE(std::regex_search(t, kEnglishWord)) << where << " is English in Chinese";
                } else {
                    EXPECT_FALSE(HasCjk(t)) << where << " is Chinese in " << GetParam().name;
                }
            }
            if (!BareDigitsFixed(e)) {
                EXPECT_FALSE(std::regex_search(t, kUngrouped)) << where << ": a number not grouped";
            }
            if (const plat::Label* l = e.label()) {
                const plat::Vec3 sc = e.worldScale();
                TTF_Font* font = fonts->font(static_cast<int>(std::lround(l->fontSize * std::abs(sc.y))), l->bold, t);
                const int wrap = l->fit ? 0 : static_cast<int>(std::lround(l->width * std::abs(sc.x)));
                const std::vector<std::string> lines = plat::sdl::layoutLines(font, t, wrap);
                for (size_t i = 1; i < lines.size(); ++i) {
                    for (const std::string& c : kClosing) {
                        EXPECT_NE(lines[i].rfind(c, 0), 0u) << where << ": line " << i + 1 << " begins with " << c;
                    }
                }
            }
        });
    }

    std::string locale_;
    std::unique_ptr<plat::sdl::FontLibrary> fonts;
    std::unique_ptr<plat::sdl::SoftwareCanvas> canvas;
    std::unique_ptr<testsupport::EngineHarness> h;
    int shots_ = 0;
};

TEST_P(ScreensInEachLanguage, EveryScreenReadsInItsLanguage) {
    std::string error;
    ASSERT_TRUE(h->ads.apply("all=nofill", error)) << error;
    h->host.boot();
    h->step(2);
    Shoot("loading");
    ASSERT_TRUE(h->until([&] { return h->engine->currentScreen()->name() == "GameMenu"; }, 40));
    GsData::MyCoins = 1234567;
    ChipBook::Book(*h->engine, 0);
    Open("Prefabs/Lobby/GameMenu");
    Shoot("lobby");
    ASSERT_TRUE(Press("MyBTN_AdsCoins"));
    h->step(3);
    Shoot("lobby-no-video");
    ASSERT_TRUE(Press("Btn_OK"));
    ASSERT_TRUE(Press("BTN_Settings"));
    h->step();
    Shoot("settings");

    // Blackjack: the rooms, a round, the question on leaving and the visit's totals.
    Open("BlackJack/Prefabs/Play2P_BlackJack");
    Shoot("blackjack-rooms");
    h->engine->random().setDeckOverride(testsupport::CardNumbers("T1 91 T2 82 52 62 22"));
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(h->until([&] { return Play2P_BJ21::Play_PA == "Slt_Bet"; }, 20));
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    ASSERT_TRUE(Press("BTN_BetOK"));
    ASSERT_TRUE(h->until([&] { return Play2P_BJ21::Play_PA == "PA_Do_CallCard"; }, 20));
    h->advance(0.3);
    Shoot("blackjack-round");
    ASSERT_TRUE(Press("BTN_StopCard"));
    ASSERT_TRUE(h->until([&] { return Play2P_BJ21::Play_PA == "PA_WaitOver1"; }, 30));
    Shoot("blackjack-result");
    ASSERT_TRUE(Press("BTN_GameExit"));
    h->step();
    Shoot("blackjack-leave");
    ASSERT_TRUE(Press("Btn_GO"));
    h->advance(0.5);
    Shoot("blackjack-totals");

    // NiuNiu: the rooms and the grab.
    Open("NiuNiu/Prefabs/Play2P_Niuniu");
    Shoot("niuniu-rooms");
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(h->until([&] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Grab; }, 20));
    h->advance(1.3);
    Shoot("niuniu-grab");

    // Baccarat: the rooms, the chips on a box, a coup's result.
    Open("Baccarat/Prefabs/Play2P_Baccarat");
    Shoot("baccarat-rooms");
    ASSERT_TRUE(Press("BTN_Room[0]"));
    ASSERT_TRUE(h->until([&] { return Play2P_Baccarat::Play_PA == Bacc_Flow::Slt_Bet; }, 20));
    ASSERT_TRUE(Press("BTN_Chip[3]"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Press("BTN_Box[0]"));
    Shoot("baccarat-bets");
    ASSERT_TRUE(Press("BTN_Deal"));
    ASSERT_TRUE(h->until([&] { return Play2P_Baccarat::Play_PA == Bacc_Flow::PA_PayChips; }, 30));
    h->advance(2);
    Shoot("baccarat-result");

    // The statistics of the rounds just played.
    Open("Prefabs/Lobby/GameStats");
    Shoot("stats-summary");
    if (Press("Btn_StatsNext")) {
        h->step();
        Shoot("stats-rounds");
    }
    EXPECT_GE(shots_, 16);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreensInEachLanguage,
                         ::testing::Values(Language{"Chinese", "zh-TW", true}, Language{"English", "en", false},
                                           Language{"French", "fr-FR", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
