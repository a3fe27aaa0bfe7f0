// The chosen font files kept between starts: a later library takes them from the cache without
// asking the matcher, a cache that no longer describes the files (or is damaged in any way) is
// never used and is written again from a new match, and a library with no cache file asks every
// time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/sdl/Fonts.h"
#include "support/StoreFolder.h"

namespace {

namespace fs = std::filesystem;
using plat::sdl::FontLibrary;
using plat::sdl::FontMatcher;

class FontCacheTest : public testsupport::StoreFolderTest {
public:
    void SetUp() override {
        StoreFolderTest::SetUp();
        regular = (dir / "Sans Regular.ttc").string();  // a space in the name is kept whole
        bold = (dir / "Sans-Bold.ttc").string();
        std::ofstream(regular) << "regular face";
        std::ofstream(bold) << "bold face";
        cache = (dir / "cache" / "fonts").string();
    }

    // A matcher that gives the fixture's files, the bold one at face index 2, and counts its calls.
    FontMatcher matcher() {
        return [this](const std::string& lang, bool isBold, std::string& file, int& index) {
            ++asked;
            EXPECT_EQ(lang, "zh-tw");
            file = isBold ? bold : regular;
            index = isBold ? 2 : 0;
            return true;
        };
    }
    // Resolves both weights through a new library on the cache and checks what it chose.
    void expectBoth(const std::string& why) {
        FontLibrary fonts(cache, matcher());
        EXPECT_EQ(fonts.file(false), regular) << why;
        EXPECT_EQ(fonts.faceIndex(false), 0) << why;
        EXPECT_EQ(fonts.file(true), bold) << why;
        EXPECT_EQ(fonts.faceIndex(true), 2) << why;
    }
    std::string cacheText() const {
        std::ifstream in(cache);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void rewrite(const std::function<std::string(std::string)>& change) {
        std::string text = change(cacheText());
        std::ofstream(cache, std::ios::trunc) << text;
    }
    void replace(const std::string& from, const std::string& to) {
        rewrite([&](std::string text) {
            auto at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
            return text;
        });
    }

    std::string regular, bold, cache;
    int asked = 0;
};

TEST_F(FontCacheTest, ALaterStartTakesTheFilesFromTheCache) {
    expectBoth("first start");
    EXPECT_EQ(asked, 2) << "each weight matched once";
    ASSERT_TRUE(fs::exists(cache));
    asked = 0;
    expectBoth("second start");
    EXPECT_EQ(asked, 0) << "the cache answered for both weights";

    // No cache file: the matcher is asked every time, and nothing is written.
    fs::remove(cache);
    asked = 0;
    FontLibrary uncached("", matcher());
    EXPECT_EQ(uncached.file(true), bold);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fs::exists(cache));
}

// A run that draws only one weight keeps what an earlier run kept for the other.
TEST_F(FontCacheTest, AWeightNotLookedUpKeepsItsEntry) {
    FontLibrary(cache, matcher()).file(true);
    FontLibrary(cache, matcher()).file(false);
    asked = 0;
    expectBoth("both kept");
    EXPECT_EQ(asked, 0);
}

TEST_F(FontCacheTest, AWeightWithNoFaceOfItsOwnKeepsTheRegularOne) {
    auto noBold = [this](const std::string&, bool isBold, std::string& file, int& index) {
        ++asked;
        if (isBold) return false;
        file = regular;
        index = 1;
        return true;
    };
    {
        FontLibrary fonts(cache, noBold);
        EXPECT_EQ(fonts.file(true), regular);
        EXPECT_EQ(fonts.faceIndex(true), 1);
    }
    asked = 0;
    FontLibrary again(cache, noBold);
    EXPECT_EQ(again.file(true), regular);
    EXPECT_EQ(again.faceIndex(true), 1);
    EXPECT_EQ(asked, 0);
}

struct Spoil {
    std::string name;
    std::function<void(FontCacheTest& t)> apply;
    friend void PrintTo(const Spoil& s, std::ostream* os) { *os << s.name; }
};

class SpoiledFontCache : public FontCacheTest, public ::testing::WithParamInterface<Spoil> {};

// A spoiled cache gives the same faces as a first start, from the matcher, and is written again
// so the start after it takes them from the cache.
TEST_P(SpoiledFontCache, IsNotUsedAndIsWrittenAgain) {
    expectBoth("first start");
    GetParam().apply(*this);
    asked = 0;
    expectBoth("after the cache was spoiled");
    EXPECT_GE(asked, 1) << "the matcher was asked again";
    asked = 0;
    expectBoth("the start after that");
    EXPECT_EQ(asked, 0) << "the cache was written again";
}

INSTANTIATE_TEST_SUITE_P(
    Caches, SpoiledFontCache,
    ::testing::Values(
        Spoil{"FontRewritten", [](FontCacheTest& t) { std::ofstream(t.bold) << "another bold face"; }},
        Spoil{"FontTouched",
              [](FontCacheTest& t) {
                  fs::last_write_time(t.regular, fs::last_write_time(t.regular) + std::chrono::seconds(5));
              }},
        Spoil{"Empty", [](FontCacheTest& t) { fs::resize_file(t.cache, 0); }},
        Spoil{"Truncated",
              [](FontCacheTest& t) { fs::resize_file(t.cache, fs::file_size(t.cache) - 4); }},  // "end" is gone
        Spoil{"OtherHeader", [](FontCacheTest& t) { t.replace("cardroom-fonts 1", "cardroom-fonts 9"); }},
        Spoil{"FoldersChanged", [](FontCacheTest& t) { t.replace("folders ", "folders 7 "); }},
        Spoil{"IndexNotANumber", [](FontCacheTest& t) { t.replace("bold 2 ", "bold x2 "); }},
        Spoil{"RelativePath", [](FontCacheTest& t) { t.replace(" " + t.bold, " " + t.bold.substr(1)); }},
        Spoil{"TextAfterTheEnd",
              [](FontCacheTest& t) { t.rewrite([](std::string s) { return s + "regular 0 1 1 /x\n"; }); }},
        Spoil{"Binary",
              [](FontCacheTest& t) {
                  std::ofstream(t.cache, std::ios::binary | std::ios::trunc) << std::string("\0\xff\x01garbage", 10);
              }}),
    [](const ::testing::TestParamInfo<Spoil>& info) { return info.param.name; });

}  // namespace
