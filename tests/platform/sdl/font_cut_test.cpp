// The fonts cut down to the characters the game writes: a first library draws with the whole
// faces and cuts them for the next one, which draws with the cut copies exactly what the whole
// faces draw; a text with a character outside the list, and a cut copy that is damaged, are drawn
// with the whole face, and a damaged copy is made again.

#include <gtest/gtest.h>

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/Utf8.h"
#include "platform/sdl/Fonts.h"
#include "platform/sdl/Text.h"
#include "support/StoreFolder.h"

namespace {

namespace fs = std::filesystem;
using plat::sdl::FontLibrary;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same picture: size, format and every pixel.
::testing::AssertionResult SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b) return ::testing::AssertionFailure() << "no picture" << (a ? " (cut)" : " (whole)");
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) {
        return ::testing::AssertionFailure() << a->w << "x" << a->h << " against " << b->w << "x" << b->h;
    }
    const int row = a->w * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y) {
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<uint8_t*>(b->pixels) + y * b->pitch, row) != 0) {
            return ::testing::AssertionFailure() << "row " << y << " of " << a->h << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether every character of text but the line ends is on the list.
bool Listed(const std::string& list, const std::string& text) {
    size_t i = 0;
    char32_t c = 0;
    for (size_t start = 0; plat::nextCodePoint(text, i, c); start = i) {
        if (c != '\n' && list.find(text.substr(start, i - start)) == std::string::npos) return false;
    }
    return i == text.size();
}

class FontCutTest : public testsupport::StoreFolderTest {
public:
    void SetUp() override {
        StoreFolderTest::SetUp();
        cuts = {(dir / "faces").string(), std::string(CR_GENERATED_DIR) + "/fonts/characters.txt"};
        ASSERT_TRUE(fs::is_regular_file(cuts.characters)) << "the build makes the list";
        list = ReadAll(cuts.characters);
    }
    // Cuts both weights through a library that draws one text of each.
    void cutBoth() {
        FontLibrary first("", {}, cuts);
        for (bool bold : {false, true}) {
            ASSERT_NE(first.font(24, bold, "牌局 21"), nullptr);
            EXPECT_EQ(first.cutFile(bold), "") << "no copy yet: the whole face draws";
        }
    }
    std::vector<fs::path> copies() const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(cuts.folder, ec)) found.push_back(e.path());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Renders text through both libraries and compares the pictures and the widths.
    void expectSame(FontLibrary& cut, FontLibrary& whole, const std::string& text, int px, bool bold, int wrap,
                    const std::string& why) {
        plat::sdl::RenderedText a = plat::sdl::renderText(cut.font(px, bold, text), text, wrap);
        plat::sdl::RenderedText b = plat::sdl::renderText(whole.font(px, bold, text), text, wrap);
        EXPECT_TRUE(SamePixels(a.surface, b.surface)) << why;
        EXPECT_EQ(a.lines.size(), b.lines.size()) << why;
        EXPECT_EQ(a.lineSkip, b.lineSkip) << why;
        EXPECT_EQ(plat::sdl::textWidth(cut, text, px, bold, 1.0f), plat::sdl::textWidth(whole, text, px, bold, 1.0f))
            << why;
        SDL_FreeSurface(a.surface);
        SDL_FreeSurface(b.surface);
    }

    plat::sdl::FontCuts cuts;
    std::string list;
};

TEST_F(FontCutTest, AFirstLibraryCutsTheFacesAndTheNextDrawsWithTheCopies) {
    // A copy of another face or list, left by an earlier start, goes when the new one is written;
    // another folder's files do not.
    fs::create_directories(cuts.folder);
    std::ofstream(fs::path(cuts.folder) / "regular-0123456789abcdef-0123456789abcdef.otf") << "an older cut";
    std::ofstream(fs::path(cuts.folder) / "notes.txt") << "kept";
    cutBoth();
    std::vector<fs::path> made = copies();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0].filename().string().rfind("bold-", 0), 0u) << made[0];
    EXPECT_EQ(made[1].filename(), "notes.txt");
    EXPECT_EQ(made[2].filename().string().rfind("regular-", 0), 0u) << made[2];
    for (const fs::path& copy : {made[0], made[2]}) {
        EXPECT_EQ(copy.extension(), ".otf");
        // The whole faces are megabytes; the characters the game writes are a few hundred.
        EXPECT_LT(fs::file_size(copy), 1024u * 1024u) << copy;
    }

    FontLibrary next("", {}, cuts);
    EXPECT_NE(next.font(24, false, "你的"), nullptr);
    EXPECT_NE(next.font(24, true, "你的"), nullptr);
    EXPECT_EQ(next.cutFile(false), made[2].string());
    EXPECT_EQ(next.cutFile(true), made[0].string());
    EXPECT_EQ(copies(), made) << "nothing is cut again";

    // Another list is another copy.
    plat::sdl::FontCuts shorter = cuts;
    shorter.characters = path("short.txt");
    std::ofstream(shorter.characters) << " 0123456789你好";
    FontLibrary other("", {}, shorter);
    EXPECT_NE(other.font(24, false, "你的"), nullptr);
    EXPECT_EQ(other.cutFile(false), "");
}

TEST_F(FontCutTest, TheCopiesDrawWhatTheWholeFacesDraw) {
    cutBoth();
    FontLibrary cut("", {}, cuts);
    FontLibrary whole;
    struct Case {
        std::string text;
        int wrap;  // pixels, 0: one line
    };
    const Case cases[] = {
        {"百家樂 Baccarat", 0},
        {"押注：1,250,000 籌碼（免費）！", 0},
        {"0123456789 +-×±% $ABCXYZ abcxyz", 0},
        {"「莊家」贏，『閒家』輸……請再試一次～", 0},
        {"玩家與莊家各拿兩張牌，點數最近九點的贏。Blackjack pays 3 to 2, dealer stands on 17.", 9},
        {"第一局\n第二局 Second line\n", 0},
    };
    for (bool bold : {false, true}) {
        for (int px : {12, 17, 24, 33, 48, 64}) {
            for (const Case& c : cases) {
                ASSERT_TRUE(Listed(list, c.text)) << c.text;
                expectSame(cut, whole, c.text, px, bold, c.wrap * px,
                           c.text + " at " + std::to_string(px) + (bold ? " bold" : ""));
            }
        }
        EXPECT_NE(cut.cutFile(bold), "") << "the copies drew";
    }
}

TEST_F(FontCutTest, ATextWithACharacterOutsideTheListIsDrawnWithTheWholeFace) {
    cutBoth();
    FontLibrary cut("", {}, cuts);
    FontLibrary whole;
    // Characters the game does not write (a rare ideograph, a currency sign), one
    // amid listed ones.
    for (const std::string odd : {"龘", "€"}) {
        ASSERT_EQ(list.find(odd), std::string::npos) << odd << " is on the list";
        const std::string text = "牌局 " + odd + " 21";
        for (bool bold : {false, true}) {
            expectSame(cut, whole, text, 24, bold, 0, text + (bold ? " bold" : ""));
            // The cut copy itself would draw a box.
            TTF_Font* copy = cut.font(24, bold, "牌局 21");
            ASSERT_NE(copy, nullptr);
            EXPECT_NE(cut.cutFile(bold), "");
            plat::sdl::RenderedText boxed = plat::sdl::renderText(copy, text, 0);
            plat::sdl::RenderedText right = plat::sdl::renderText(whole.font(24, bold, text), text, 0);
            EXPECT_FALSE(SamePixels(boxed.surface, right.surface)) << "the copy has " << odd;
            SDL_FreeSurface(boxed.surface);
            SDL_FreeSurface(right.surface);
        }
    }
}

TEST_F(FontCutTest, ADamagedCopyIsNotUsedAndIsMadeAgain) {
    cutBoth();
    const fs::path good = copies().back();
    ASSERT_EQ(good.filename().string().rfind("regular-", 0), 0u);
    const std::string bytes = ReadAll(good);
    const std::string stem = good.filename().string();
    const std::string prefix = stem.substr(0, stem.size() - std::string("0123456789abcdef.otf").size());
    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    const Damage damages[] = {
        {"cut short", [&] { std::ofstream(good, std::ios::binary) << bytes.substr(0, bytes.size() / 2); }},
        {"empty", [&] { std::ofstream(good, std::ios::binary | std::ios::trunc); }},
        // The tables are where they were, so the font opens, but outlines are overwritten.
        {"outlines overwritten",
         [&] {
             std::string changed = bytes;
             std::fill(changed.begin() + changed.size() / 2, changed.begin() + changed.size() / 2 + 4096, '\x55');
             std::ofstream(good, std::ios::binary) << changed;
         }},
        {"garbage",
         [&] {
             std::string junk(bytes.size(), '\0');
             for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 + 7);
             std::ofstream(good, std::ios::binary) << junk;
         }},
        // Bytes that match the name they are under but are no font.
        {"garbage named for its bytes",
         [&] {
             fs::remove(good);
             const std::string junk = "not a font at all";
             std::ofstream(fs::path(cuts.folder) /
                           fmt::format("{}{:016x}.otf", prefix, std::hash<std::string_view>{}(junk)))
                 << junk;
         }},
    };
    FontLibrary whole;
    for (const Damage& d : damages) {
        d.apply();
        {
            FontLibrary damaged("", {}, cuts);
            expectSame(damaged, whole, "百家樂 Baccarat 21", 24, false, 0, d.what);
            EXPECT_EQ(damaged.cutFile(false), "") << d.what;
            EXPECT_TRUE(errors.empty()) << d.what << ": " << (errors.empty() ? "" : errors[0]);
        }
        EXPECT_EQ(ReadAll(good), bytes) << d.what << ": made again";
        FontLibrary again("", {}, cuts);
        EXPECT_NE(again.font(24, false, "百家樂"), nullptr);
        EXPECT_EQ(again.cutFile(false), good.string()) << d.what;
        EXPECT_EQ(copies().size(), 2u) << d.what << ": the damaged one is gone";
    }
}

TEST_F(FontCutTest, FacesOpenedAheadDrawTheSameAndLogOnTheCallersThread) {
    cutBoth();
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::thread::id> loggedFrom;
    const int sink =
        plat::addLogSink([&](plat::LogLevel, std::string_view) { loggedFrom.push_back(std::this_thread::get_id()); });
    {
        FontLibrary ahead("", {}, cuts);
        ahead.openAhead();
        FontLibrary whole;
        expectSame(ahead, whole, "百家樂 Baccarat 21", 24, true, 0, "bold, at the size opened");
        expectSame(ahead, whole, "百家樂 Baccarat 21", 17, false, 0, "regular, at another size");
        EXPECT_NE(ahead.cutFile(true), "");
        EXPECT_NE(ahead.cutFile(false), "");
        // No face at all: the one error line comes when the caller asks.
        FontLibrary none("", [](const std::string&, bool, std::string&, int&) { return false; });
        none.openAhead();
        EXPECT_EQ(none.font(24, false, "21"), nullptr);
        EXPECT_EQ(errors.size(), 1u);
    }
    plat::removeLogSink(sink);
    EXPECT_FALSE(loggedFrom.empty());
    for (const std::thread::id& id : loggedFrom) EXPECT_EQ(id, caller) << "a line logged off the caller's thread";
}

}  // namespace
