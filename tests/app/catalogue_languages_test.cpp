// Our texts come from the catalogues: the Chinese shown is exactly the texts the game has always
// shown, every text of the code and the templates is in the Chinese catalogue, the texts the
// game's rules give in one form keep it in both languages, and a language is added by its
// catalogue alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "frontend/GameLobby.h"
#include "platform/DataPaths.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/MessageCatalog.h"
#include "platform/Texts.h"
#include "state/GsData.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"
#include "support/TestLocale.h"
#include "tablekit/TableBreak.h"

namespace {

// What a table's message tip was asked to show: its body and its captions.
std::string Tip(const std::function<void(const table_break::ShowTipFn&)>& show) {
    std::string out;
    show([&](const std::string& body, const std::string& no, const std::string& go, const std::string& ok,
             const std::string&) { out = body + "|" + no + "|" + go + "|" + ok; });
    return out;
}

struct Shown {
    const char* what;
    std::function<std::string(testsupport::EngineHarness&)> read;
    std::string zh;
    std::string en;
};

std::string Caption(testsupport::EngineHarness& h, const char* screen, const char* name) {
    h.engine->instantiate(screen);
    h.step();  // a table writes its texts as it starts
    plat::Element* e = h.find(name);
    if (!e) return "<no " + std::string(name) + ">";
    return e->button() && !e->label() ? e->button()->caption : e->text();
}

const std::vector<Shown>& ShownTexts() {
    static const std::vector<Shown> all = {
        {"the lobby's statistics button", [](auto& h) { return Caption(h, "Prefabs/Lobby/GameMenu", "MyBTN_Stats"); },
         "統計", "Stats"},
        {"the lobby's free chips", [](auto& h) { return Caption(h, "Prefabs/Lobby/GameMenu", "MyBTN_AdsCoins"); },
         "看影片 +5,000", "Free chips +5,000"},
        {"the lobby's no-video notice", [](auto&) { return GameLobby::NoVideoNotice(); },
         "目前無廣告!!\n\n並請開啟手機網路！", "Sorry！No Ad Video. \n\nPlease try again later!"},
        {"a NiuNiu seat", [](auto& h) { return Caption(h, "NiuNiu/Prefabs/Play2P_Niuniu", "Txt_Name[1]"); }, "西家",
         "West"},
        {"the Baccarat room", [](auto& h) { return Caption(h, "Baccarat/Prefabs/Play2P_Baccarat", "Txt_Romm"); },
         "百家樂", "Baccarat"},
        {"the statistics title", [](auto& h) { return Caption(h, "Prefabs/Lobby/GameStats", "Txt_Title"); }, "遊戲統計",
         "Statistics"},
        {"a recorded NiuNiu hand", [](auto&) { return RoundHistory::KindName("niu-7").str(); }, "牛七", "Niu 7"},
        {"the table's exit question", [](auto&) { return Tip(table_break::AskExit); }, "是否返回選單？|否|下一步|",
         "Back To Menu?|No|Next|"},
        {"free chips credited at once",
         [](auto&) {
             return Tip([](const auto& tip) { table_break::ConfirmFreeChips(tip, table_break::OfferConfirm(15000)); });
         },
         "+ 5000 點\n\n$：15000|||確認", "Get Free Chips !\n\n+ 5000 Points|||OK"},
        {"the second free-chips offer",
         [](auto&) { return Tip([](const auto& t) { table_break::OfferVideo(t, true); }); },
         "+ 5000！！\n\n是否接受影片任務賺點數？|否|是|", "Tips！Look Ad Video. \n\nGet Free Chips？|No|Yes|"},
        // Given in one form by the game's rules: the same in both languages.
        {"the break's notice", [](auto&) { return Tip([](const auto& t) { table_break::ShowBreakNotice(t, 2); }); },
         "恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點|||GO", "恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點|||GO"},
    };
    return all;
}

class ChineseAndEnglish : public ::testing::TestWithParam<bool> {};

// The Chinese texts, now the catalogue's, are exactly those shown before, on several screens;
// the English ones are the message ids.
TEST_P(ChineseAndEnglish, EachScreenShowsTodaysTexts) {
    const bool english = GetParam();
    for (const Shown& s : ShownTexts()) {
        testsupport::EngineHarness h(english ? "en-US" : "zh-TW");
        GsData::LanguageMode = english ? 1 : 0;
        ASSERT_EQ(h.engine->englishTexts(), english);
        EXPECT_EQ(s.read(h), english ? s.en : s.zh) << s.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ChineseAndEnglish, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("English") : std::string("Chinese"); });

// The messages of po/cardroom.pot with their context ("" for none) and the files they come from.
struct PotMessage {
    std::string context, id, refs;
};

std::vector<PotMessage> ReadPot(const std::string& file) {
    std::ifstream in(file);
    std::vector<PotMessage> out;
    PotMessage m;
    std::string* into = nullptr;
    auto unquote = [](const std::string& q) {
        std::string s;
        for (size_t i = 1; i + 1 < q.size(); ++i) {
            if (q[i] == '\\' && i + 2 < q.size()) {
                ++i;
                s += q[i] == 'n' ? '\n' : q[i] == 't' ? '\t' : q[i];
            } else {
                s += q[i];
            }
        }
        return s;
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#: ", 0) == 0) {
            m.refs += line.substr(3) + " ";
        } else if (line.rfind("msgctxt ", 0) == 0) {
            m.context = unquote(line.substr(8));
            into = &m.context;
        } else if (line.rfind("msgid ", 0) == 0) {
            m.id = unquote(line.substr(6));
            into = &m.id;
        } else if (line.rfind("msgstr ", 0) == 0) {
            if (!m.id.empty()) out.push_back(m);
            m = {};
            into = nullptr;
        } else if (!line.empty() && line[0] == '"' && into) {
            *into += unquote(line);
        }
    }
    return out;
}

// Every text of the code and of the templates has its Chinese text in the catalogue, and every
// one of the code's is there at all (xgettext found it marked).
TEST(ChineseCatalogue, TranslatesEveryTextOfTheCodeAndTheTemplates) {
    std::string error;
    auto zh = plat::MessageCatalog::read(plat::dataPaths().locale + "/zh_TW/LC_MESSAGES/cardroom.mo", error);
    ASSERT_TRUE(zh) << error;
    size_t code = 0, templates = 0;
    for (const PotMessage& m : ReadPot(std::string(CR_SOURCE_DIR) + "/po/cardroom.pot")) {
        const bool ours = m.refs.find("src/") != std::string::npos || m.refs.find("resources/") != std::string::npos;
        if (!ours) continue;
        code += m.refs.find("src/") != std::string::npos;
        templates += m.refs.find("resources/") != std::string::npos;
        const std::string key = m.context.empty() ? m.id : m.context + '\x04' + m.id;
        const std::string* text = zh->find(key);
        EXPECT_TRUE(text && !text->empty() && *text != m.id)
            << "no Chinese text for \"" << m.id << "\" (" << m.refs << ")";
    }
    // The code's tables, dialogs and statistics, and the templates' screens.
    EXPECT_GT(code, 100u);
    EXPECT_GT(templates, 50u);
}

// The templates hold English texts only; a template with a Chinese text beside it is refused,
// naming where the Chinese text belongs.
TEST(ChineseCatalogue, ATemplateTextIsItsEnglishIdAlone) {
    std::function<void(const nlohmann::json&, const std::string&, const std::string&)> walk =
        [&](const nlohmann::json& j, const std::string& key, const std::string& where) {
            if (j.is_object()) {
                if (key != "sprite") {
                    EXPECT_FALSE(j.contains("zh") && j.contains("en")) << where << ": " << j.dump();
                }
                for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), it.key(), where);
            } else if (j.is_array()) {
                for (const auto& e : j) walk(e, key, where);
            }
        };
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(CR_SOURCE_DIR) + "/resources")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        walk(nlohmann::json::parse(in), "", e.path().string());
    }
}

// A language the game does not ship, added as a catalogue beside the others: a French locale
// shows its texts, from the templates and from the code, and the English ones where it has
// none (never the Chinese). LANGUAGE=fr:zh_TW then picks French; without the catalogue, Chinese.
TEST(AddedLanguage, ACatalogueAloneBringsItsTextsToItsLocale) {
    const std::string locale = testsupport::LocaleWithFrench();
    plat::texts().setDirectory(locale);
    {
        testsupport::EngineHarness h("fr-FR");
        h.host.boot();
        ASSERT_TRUE(h.until([&] { return h.engine->currentScreen()->name() == "GameMenu"; }, 40));
        EXPECT_FALSE(h.engine->englishTexts());
        EXPECT_EQ(plat::texts().language(), "fr");
        EXPECT_EQ(GsData::LanguageMode, 1) << "French is not Chinese: the forms the rules fix are the English ones";
        EXPECT_EQ(h.find("MyBTN_Stats")->button()->caption, "Bilan");
        EXPECT_EQ(h.find("MyBTN_AdsCoins")->button()->caption, "Jetons gratuits +5 000");
        EXPECT_EQ(h.find("MyBTN_PlayBJ21")->button()->caption, "Blackjack") << "untranslated: English";
        EXPECT_EQ(Caption(h, "NiuNiu/Prefabs/Play2P_Niuniu", "Txt_Name[1]"), "Ouest");
        EXPECT_EQ(Tip(table_break::AskExit), "Retour au menu ?|No|Next|");
        // The settings panel's Chinese is still the Chinese catalogue's.
        h.engine->setEnglishTexts(false);
        EXPECT_EQ(h.find("MyBTN_Stats")->button()->caption, "統計");
        EXPECT_EQ(h.find("Txt_Name[1]")->text(), "西家");
    }
    const char* saved = std::getenv("LANGUAGE");
    const std::string keep = saved ? saved : "";
    setenv("LANGUAGE", "fr:zh_TW", 1);
    EXPECT_EQ(app::languageFromEnvironment(), "fr");
    plat::texts().setDirectory("");
    EXPECT_EQ(app::languageFromEnvironment(), "zh-TW") << "without a French catalogue";
    if (saved) {
        setenv("LANGUAGE", keep.c_str(), 1);
    } else {
        unsetenv("LANGUAGE");
    }
}

}  // namespace
