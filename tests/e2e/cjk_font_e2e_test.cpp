// The game draws its texts with whichever CJK font is installed, Noto Sans CJK or WenQuanYi Micro
// Hei (the package depends on either): with fontconfig shown only one of them, the window finds
// that one for the Traditional Chinese texts and reports no missing font.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/DriverProcess.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DriverProcess;

struct FontCase {
    const char* name;
    const char* dir;
    const char* file;  // part of the font file's name
};

class CjkFont : public ::testing::TestWithParam<FontCase> {};

TEST_P(CjkFont, DrawsTheChineseTextsWithTheOneInstalled) {
    const FontCase& c = GetParam();
    ASSERT_TRUE(fs::is_directory(c.dir)) << c.dir << " is missing (scripts/install-deps installs it)";
    fs::path root = fs::path(CR_BUILD_DIR) / "cjk-font-test" / c.name;
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path conf = root / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><dir>"
                        << c.dir << "</dir><cachedir>" << (root / "cache").string() << "</cachedir></fontconfig>\n";
    DriverProcess p({"--driver", "--lang", "zh-TW", "--seed", "1"},
                    {"FONTCONFIG_FILE=" + conf.string(), "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
    ASSERT_TRUE(p.send("until screen=GameMenu 60")["ok"]) << p.stderrText();
    fs::path shot = root / "lobby.png";
    ASSERT_TRUE(p.send("shot " + shot.string())["ok"]);
    nlohmann::json log = p.send("log");
    bool drawnWith = false;
    for (auto& l : log["lines"]) {
        std::string text = l["text"];
        if (text.rfind("Texts are drawn with ", 0) == 0) {
            EXPECT_NE(text.find(c.file), std::string::npos) << text;
            drawnWith = true;
        }
        EXPECT_NE(l["level"], "error") << text;
    }
    EXPECT_TRUE(drawnWith) << log;
    p.send("quit");
    EXPECT_EQ(p.finish(), 0);
    // The screenshot stays for a look: build/cjk-font-test/<font>/lobby.png.
}

INSTANTIATE_TEST_SUITE_P(Fonts, CjkFont,
                         ::testing::Values(FontCase{"Noto", "/usr/share/fonts/opentype/noto", "NotoSansCJK"},
                                           FontCase{"WenQuanYi", "/usr/share/fonts/truetype/wqy", "wqy-microhei"}),
                         [](const ::testing::TestParamInfo<FontCase>& i) { return std::string(i.param.name); });

}  // namespace
