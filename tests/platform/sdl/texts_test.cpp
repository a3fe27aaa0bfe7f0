// Every text the game can show, from the templates in both languages, from the code and from the
// stand-in ads' panels in both languages, drawn with the font the window picks: no character
// falls back to a missing-glyph box, and every button caption fits its button on one line at no
// less than the caption floor.

#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Texts.h"
#include "platform/sdl/AdOverlay.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Text.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Shown {
    std::string where;  // file and language
    std::string text;
};

// Both numbers are in the template's own units. The caption test takes the font size from the
// height and the room for the text from the width.
struct Caption {
    std::string where;
    std::string text;
    float width = 0, height = 0;
};

// The texts and captions of every template, each in both languages when it has two.
void Collect(const json& n, const std::string& file, std::vector<Shown>& texts, std::vector<Caption>& captions) {
    if (n.is_array()) {
        for (const auto& c : n) Collect(c, file, texts, captions);
        return;
    }
    if (!n.is_object()) return;
    auto both = [&](const json& v, const char* what) {
        std::vector<std::pair<std::string, std::string>> out;
        if (v.is_string()) out.push_back({file + " " + what, v.get<std::string>()});
        if (v.is_object()) {
            // Its English text, and its Chinese one from the Chinese texts' catalogue.
            plat::texts().choose("zh-TW");
            out.push_back({file + " " + what + " en", v["en"].get<std::string>()});
            out.push_back({file + " " + what + " zh", plat::text(v["en"].get<std::string>()).pick(false)});
        }
        return out;
    };
    if (n.contains("label") && n["label"].contains("text")) {
        for (auto& [w, t] : both(n["label"]["text"], "label")) texts.push_back({w, t});
    }
    if (n.contains("button") && n["button"].contains("caption")) {
        const json& b = n["button"];
        for (auto& [w, t] : both(b["caption"], "caption")) {
            texts.push_back({w, t});
            captions.push_back(
                {w + " of " + n.value("name", "?"), t, b.value("width", 160.0f), b.value("height", 60.0f)});
        }
    }
    for (auto it = n.begin(); it != n.end(); ++it) {
        if (it.key() != "label" && it.key() != "button") Collect(it.value(), file, texts, captions);
    }
}

void TemplateTexts(std::vector<Shown>& texts, std::vector<Caption>& captions) {
    for (const auto& e : fs::recursive_directory_iterator(CR_SOURCE_DIR "/resources")) {
        std::string p = e.path().string();
        // The extension of x.sprites.json is .json as well, so sprite lists have to be told apart
        // by the longer ending.
        if (e.path().extension() != ".json" || p.find(".sprites.json") != std::string::npos) continue;
        std::ifstream in(p);
        Collect(json::parse(in), e.path().filename().string(), texts, captions);
    }
}

// The string literals of the game's and the window's code, and of the catalogues' texts, that
// hold anything beyond plain ASCII (the ASCII range every face has), escapes undone.
std::vector<Shown> CodeTexts() {
    std::vector<Shown> out;
    std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(CR_SOURCE_DIR "/src")) files.push_back(e.path());
    for (const auto& e : fs::directory_iterator(CR_SOURCE_DIR "/po")) files.push_back(e.path());
    for (const fs::path& path : files) {
        if (path.extension() != ".cpp" && path.extension() != ".h" && path.extension() != ".po") continue;
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string src = ss.str();
        for (auto it = std::sregex_iterator(src.begin(), src.end(), literal); it != std::sregex_iterator(); ++it) {
            std::string s = (*it)[1];
            bool wide = false;
            for (unsigned char c : s) wide = wide || c >= 0x80;
            if (!wide) continue;
            std::string plain;
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == '\\' && i + 1 < s.size()) {
                    ++i;
                    plain += s[i] == 'n' ? '\n' : s[i];
                } else {
                    plain += s[i];
                }
            }
            out.push_back({path.filename().string(), plain});
        }
    }
    return out;
}

// Decodes UTF-8, which the input must be. The lead byte gives the length n, 0x7F >> n masks off
// its length bits, and each following byte adds six bits. For E4 BD A0, n is 3 and 0xE4 & 0x0F is
// 4; the next bytes make it 0x13D and then 0x4F60.
std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        // The bound on i + k keeps a sequence cut off at the end of the text from being read past
        // it.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

class Texts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true);
        TemplateTexts(texts, captions);
        // A changed template layout could leave little to check and let the tests pass on almost
        // nothing. This stops them before their bodies run.
        ASSERT_GT(texts.size(), 40u);
    }
    plat::sdl::FontLibrary fonts;
    std::vector<Shown> texts;
    std::vector<Caption> captions;
};

TEST_F(Texts, EveryTextOfTheTemplatesAndTheCodeHasItsGlyphsInTheFont) {
    std::vector<Shown> all = texts;
    std::vector<Shown> code = CodeTexts();
    ASSERT_GT(code.size(), 10u);
    all.insert(all.end(), code.begin(), code.end());
    // The stand-in ads' own texts as the window composes them, in each language.
    for (bool english : {false, true}) {
        for (const std::string& t : plat::sdl::AdOverlay::texts(english)) {
            all.push_back({english ? "ad overlay (en)" : "ad overlay (zh)", t});
        }
    }
    for (bool bold : {false, true}) {
        TTF_Font* font = fonts.font(24, bold, "");
        ASSERT_NE(font, nullptr);
        std::set<std::string> reported;
        for (const Shown& s : all) {
            for (uint32_t cp : CodePoints(s.text)) {
                if (cp == '\n' || cp == ' ') continue;
                if (!TTF_GlyphIsProvided32(font, cp)) {
                    std::string key = s.where + std::to_string(cp);
                    if (reported.insert(key).second) {
                        ADD_FAILURE() << s.where << (bold ? " (bold)" : "") << ": U+" << std::hex << cp
                                      << " has no glyph in \"" << s.text.substr(0, 60) << "\"";
                    }
                }
            }
        }
    }
}

TEST_F(Texts, EveryCaptionFitsItsButtonOnOneLineInBothLanguages) {
    ASSERT_GT(captions.size(), 20u);
    for (const Caption& c : captions) {
        if (c.text.empty() || c.text.find('\n') != std::string::npos) continue;
        // The starting size is 0.42 of the height, at most 30: a height of 60 gives 25.2, and from
        // about 71.4 upwards the cap holds. 16 units of the width stay free, so a button 160 wide
        // leaves 144.
        float size = std::min(c.height * 0.42f, 30.0f);
        float room = c.width - 16;
        float fitted = plat::sdl::FitCaptionSize(fonts, c.text, size, room, true, 1.0f);
        EXPECT_GE(fitted, size * plat::sdl::kCaptionFloor - 1e-3) << c.where;
        EXPECT_LE(plat::sdl::textWidth(fonts, c.text, fitted, true, 1.0f), room)
            << c.where << ": \"" << c.text << "\" does not fit " << c.width << " units";
    }
}

// The pictures the art tool draws carry no words: the badges, the marks, the effects and the
// felt are drawn plain ("badge:plain", "felt:plain"; no ":zh" picture of a language), and the
// words over them are labels of the templates, in the language of the texts.
std::vector<std::pair<std::string, std::string>> PictureHints() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& e : fs::recursive_directory_iterator(CR_SOURCE_DIR "/resources")) {
        const std::string file = e.path().filename().string();
        if (file.find(".sprites.json") == std::string::npos) continue;
        std::ifstream in(e.path());
        for (const json& s : json::parse(in).value("sprites", json::array()))
            out.push_back({file + " " + s.value("name", ""), s.value("art", "")});
    }
    return out;
}

void ImageSprites(const json& n, const std::string& file, std::vector<std::pair<std::string, json>>& out) {
    if (n.is_array()) {
        for (const auto& c : n) ImageSprites(c, file, out);
        return;
    }
    if (!n.is_object()) return;
    if (n.contains("image") && n["image"].is_object() && n["image"].contains("sprite")) {
        out.push_back({file + " " + n.value("name", "?"), n["image"]["sprite"]});
    }
    for (auto it = n.begin(); it != n.end(); ++it) ImageSprites(it.value(), file, out);
}

TEST_F(Texts, NoPictureCarriesWordsOfALanguage) {
    int plain = 0;
    for (const auto& [where, art] : PictureHints()) {
        EXPECT_FALSE(art.size() > 3 && art.compare(art.size() - 3, 3, ":zh") == 0) << where << ": " << art;
        if (art.rfind("badge:", 0) == 0 || art.rfind("felt", 0) == 0) {
            EXPECT_TRUE(art == "badge:plain" || art == "felt:plain") << where << " has words on it: " << art;
            ++plain;
        }
    }
    EXPECT_GE(plain, 4) << "the dealer's and the banker's badges, the table's and the lobby's felts";
    std::vector<std::pair<std::string, json>> shown;
    for (const auto& e : fs::recursive_directory_iterator(CR_SOURCE_DIR "/resources")) {
        const std::string p = e.path().string();
        if (e.path().extension() != ".json" || p.find(".sprites.json") != std::string::npos) continue;
        std::ifstream in(p);
        ImageSprites(json::parse(in), e.path().filename().string(), shown);
    }
    ASSERT_FALSE(shown.empty());
    for (const auto& [where, sprite] : shown) EXPECT_TRUE(sprite.is_string()) << where << ": a picture per language";
}

TEST_F(Texts, ALongCaptionIsShrunkAndAShortOneKeepsItsSize) {
    float size = 24;
    EXPECT_EQ(plat::sdl::FitCaptionSize(fonts, "OK", size, 100, true, 1.0f), size);
    // The room is set to four fifths of the measured width, so it is too narrow whatever font is
    // in use.
    float wide = plat::sdl::textWidth(fonts, "Free chips +5000", size, true, 1.0f);
    float fitted = plat::sdl::FitCaptionSize(fonts, "Free chips +5000", size, wide * 0.8f, true, 1.0f);
    EXPECT_LT(fitted, size);
    EXPECT_LE(plat::sdl::textWidth(fonts, "Free chips +5000", fitted, true, 1.0f), wide * 0.8f);
    // Never below the floor, even when it cannot fit.
    EXPECT_GE(plat::sdl::FitCaptionSize(fonts, "Free chips +5000", size, 10, true, 1.0f),
              size * plat::sdl::kCaptionFloor - 1e-3);
}

}  // namespace
