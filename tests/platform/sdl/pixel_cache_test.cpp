// The cache of pictures at their drawn size: what it gives back is exactly what was kept, an
// entry that does not match its source file or is damaged is never used, and a scene drawn
// through it reads its pictures from it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "SdlTestSupport.h"
#include "platform/sdl/PixelCache.h"
#include "support/StoreFolder.h"

namespace {

namespace fs = std::filesystem;
using plat::sdl::PixelCache;
using sdltest::PixelAt;

// Gives each test a source file and a 5 by 3 picture to keep for it. The source is plain text, not
// a real PNG, which is enough because the tests hand the pixels to store() themselves.
class PixelCacheTest : public testsupport::StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        source = (dir / "source.png").string();
        std::ofstream(source) << "picture";
        picture = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(picture, nullptr);
        auto* px = static_cast<Uint32*>(picture->pixels);
        // Every pixel gets its own value, with all three colour channels rising at different
        // rates: the last, i = 14, is 0xff0e1c2a. Swapped channels or shifted pixels would
        // therefore show up.
        for (int i = 0; i < 15; ++i) px[i] = 0xff000000u | static_cast<Uint32>(i * 0x010203);
    }
    // Also runs when SetUp stopped at its assertion; SDL_FreeSurface accepts the null pointer left
    // in that case.
    void TearDown() override {
        SDL_FreeSurface(picture);
        StoreFolderTest::TearDown();
    }
    // Returns the first file in the cache folder, or an empty path if there is none. It identifies
    // an entry only while a single one is kept, as in the tests that call it.
    fs::path entry() const {
        for (const auto& e : fs::directory_iterator(dir / "cache")) return e.path();
        return {};
    }

    std::string source;
    SDL_Surface* picture = nullptr;
};

TEST_F(PixelCacheTest, GivesBackExactlyWhatWasKept) {
    PixelCache cache((dir / "cache").string());
    bool opaque = false;
    EXPECT_EQ(cache.load(source, 5, 3, opaque), nullptr) << "nothing kept yet";
    cache.store(source, picture, true);
    // The caller owns the surface that load() returns and has to free it. `opaque` was false
    // before, so the true checked below comes from the entry.
    SDL_Surface* back = cache.load(source, 5, 3, opaque);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(opaque);
    EXPECT_EQ(back->format->format, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 3; ++y) {
        // Compared row by row over the 20 bytes of pixels, since the two surfaces may have
        // different pitches and the padding means nothing.
        EXPECT_EQ(std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch,
                              static_cast<Uint8*>(picture->pixels) + y * picture->pitch, 5 * 4),
                  0)
            << "row " << y;
    }
    SDL_FreeSurface(back);
    EXPECT_EQ(cache.load(source, 6, 3, opaque), nullptr) << "another size is another entry";
    EXPECT_EQ(PixelCache("").load(source, 5, 3, opaque), nullptr) << "no folder: no cache";
}

// One way to make a kept entry invalid, by changing either the entry or its source. The name
// becomes part of the test's name, so it has to be unique and made of letters and digits.
struct Spoil {
    std::string name;
    std::function<void(const fs::path& entry, const std::string& source)> apply;
    friend void PrintTo(const Spoil& s, std::ostream* os) { *os << s.name; }
};

class SpoiledEntry : public PixelCacheTest, public ::testing::WithParamInterface<Spoil> {};

TEST_P(SpoiledEntry, IsNotUsed) {
    PixelCache cache((dir / "cache").string());
    cache.store(source, picture, false);
    // Without this check a store() that wrote nothing would pass the test, because load() gives
    // null for a missing entry as well.
    ASSERT_FALSE(entry().empty());
    GetParam().apply(entry(), source);
    bool opaque = false;
    EXPECT_EQ(cache.load(source, 5, 3, opaque), nullptr);
}

void Resize(const fs::path& p, std::uintmax_t size) { fs::resize_file(p, size); }

INSTANTIATE_TEST_SUITE_P(
    Entries, SpoiledEntry,
    ::testing::
        Values(Spoil{"SourceRewritten",
                     [](const fs::path&, const std::string& source) {
                         // The text grows from 7 to 15 bytes, so the size differs even if the file
                         // system's clock is too coarse to show a new time.
                         std::ofstream(source) << "another picture";  // another size and time
                     }},
               Spoil{"SourceTouched",
                     [](const fs::path&, const std::string& source) {
                         // Size and content stay the same here, so the changed time alone has to
                         // rule the entry out.
                         fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(5));
                     }},
               Spoil{"SourceGone", [](const fs::path&, const std::string& source) { fs::remove(source); }},
               Spoil{"Truncated", [](const fs::path& e, const std::string&) { Resize(e, fs::file_size(e) - 7); }},
               Spoil{"HeaderOnly", [](const fs::path& e, const std::string&) { Resize(e, 40); }},
               Spoil{"Empty", [](const fs::path& e, const std::string&) { Resize(e, 0); }},
               Spoil{"Longer", [](const fs::path& e, const std::string&) { std::ofstream(e, std::ios::app) << "x"; }},
               Spoil{
                   "OtherMagic",
                   [](const fs::path& e, const std::string&) {
                       // Opening for both reading and writing keeps the rest of the file. Only the
                       // first 8 bytes change and the length stays right, so the entry can't be
                       // refused for its size.
                       std::fstream f(e, std::ios::in | std::ios::out | std::ios::binary);
                       f.seekp(0);
                       f << "NOTMINE!";
                   }}),
    [](const ::testing::TestParamInfo<Spoil>& info) { return info.param.name; });

// The folder stays within its cap: the entries least recently used go first (reading an entry
// counts as a use), and an entry larger than half the cap is never written.
TEST_F(PixelCacheTest, KeepsTheFolderWithinItsCapLeastRecentlyUsedOut) {
    // Four pictures of 30 pixels each: entries of the same size, three of which fit in the cap.
    const std::pair<int, int> sizes[] = {{10, 3}, {3, 10}, {5, 6}, {6, 5}};
    auto pictureOf = [](int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xff336699u);
        return s;
    };
    auto keep = [&](PixelCache& cache, int w, int h) {
        SDL_Surface* s = pictureOf(w, h);
        cache.store(source, s, true);
        SDL_FreeSurface(s);
    };
    auto kept = [&](PixelCache& cache, int w, int h) {
        bool opaque = false;
        SDL_Surface* s = cache.load(source, w, h, opaque);
        SDL_FreeSurface(s);
        return s != nullptr;
    };
    fs::path folder = dir / "cache";
    PixelCache measure(folder.string());
    keep(measure, 10, 3);
    const int64_t entryBytes = measure.sizeOnDisk();
    ASSERT_GT(entryBytes, 30 * 4);
    fs::remove_all(folder);

    PixelCache cache(folder.string(), 3 * entryBytes);
    for (int i = 0; i < 3; ++i) keep(cache, sizes[i].first, sizes[i].second);
    ASSERT_EQ(cache.sizeOnDisk(), 3 * entryBytes);
    // Ages set apart (first oldest), then the oldest read again: the second is now the least
    // recently used and goes when the fourth is written.
    auto now = fs::file_time_type::clock::now();
    int age = 300;
    for (int i = 0; i < 3; ++i, age -= 100) {
        for (const auto& e : fs::directory_iterator(folder)) {
            std::string name = e.path().filename().string();
            if (name.find(fmt::format("-{}x{}.px", sizes[i].first, sizes[i].second)) != std::string::npos) {
                fs::last_write_time(e.path(), now - std::chrono::seconds(age));
            }
        }
    }
    EXPECT_TRUE(kept(cache, 10, 3));
    keep(cache, 6, 5);
    EXPECT_TRUE(kept(cache, 10, 3)) << "read just now";
    EXPECT_FALSE(kept(cache, 3, 10)) << "the least recently used";
    EXPECT_TRUE(kept(cache, 5, 6));
    EXPECT_TRUE(kept(cache, 6, 5)) << "just written";
    EXPECT_LE(cache.sizeOnDisk(), 3 * entryBytes);

    // A cap under twice an entry's size keeps no such entry.
    fs::remove_all(folder);
    PixelCache small(folder.string(), 2 * entryBytes - 1);
    keep(small, 10, 3);
    EXPECT_FALSE(kept(small, 10, 3));
    EXPECT_EQ(small.sizeOnDisk(), 0);
}

// A scene drawn through the cache takes the picture from it: an entry kept for the card's file
// at its drawn size, all one colour, is what the frame shows.
class DrawnThroughCache : public sdltest::Scene {};

TEST_F(DrawnThroughCache, TakesThePictureFromTheCache) {
    fs::path dir = fs::path(CR_BUILD_DIR) / "pixel-cache-test" / "scene";
    fs::remove_all(dir);
    PixelCache cache(dir.string());
    auto faces = engine().resources().loadAllSprites("Cards/Faces");
    ASSERT_FALSE(faces.empty());
    plat::Element* face = engine().createElement("Face", root);
    face->setPosition({200, 600, 0});
    auto& im = face->addImage();
    im.sprite = faces[3];
    im.width = 120;
    im.height = 168;
    canvas->scene().setPixelCache(&cache);
    SDL_Surface* first = SDL_ConvertSurface(draw(), canvas->surface()->format, 0);
    ASSERT_TRUE(fs::exists(dir)) << "the drawn picture was kept";
    // A second renderer reading the same entry draws the same frame.
    auto again = std::make_unique<plat::sdl::SoftwareCanvas>(*fonts, CR_GENERATED_DIR);
    again->scene().setPixelCache(&cache);
    again->draw(engine());
    int differing = 0;
    for (int y = 0; y < 960; y += 3) {
        for (int x = 0; x < 640; x += 3) differing += PixelAt(first, x, y) != PixelAt(again->surface(), x, y);
    }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(first);
    // The entry replaced by a plain picture of the same size: a new renderer draws that.
    std::string source = std::string(CR_GENERATED_DIR) + "/" + faces[3]->set + "/" + faces[3]->name + ".png";
    std::string variant = std::string(CR_GENERATED_DIR) + "/" + faces[3]->set + "/" + faces[3]->name + ".120x168.png";
    if (fs::exists(variant)) source = variant;
    SDL_Surface* plain = SDL_CreateRGBSurfaceWithFormat(0, 120, 168, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(plain, nullptr, 0xff10e020u);
    cache.store(source, plain, true);
    SDL_FreeSurface(plain);
    auto third = std::make_unique<plat::sdl::SoftwareCanvas>(*fonts, CR_GENERATED_DIR);
    third->scene().setPixelCache(&cache);
    third->draw(engine());
    EXPECT_EQ(PixelAt(third->surface(), 200, 600), (plat::Color{0x10, 0xe0, 0x20, 255}));
    // That entry cut short: a new renderer draws the card from its file again, nothing of the
    // damaged entry.
    for (const auto& e : fs::directory_iterator(dir)) fs::resize_file(e.path(), fs::file_size(e.path()) - 9);
    auto fourth = std::make_unique<plat::sdl::SoftwareCanvas>(*fonts, CR_GENERATED_DIR);
    fourth->scene().setPixelCache(&cache);
    fourth->draw(engine());
    EXPECT_EQ(PixelAt(fourth->surface(), 200, 600), PixelAt(again->surface(), 200, 600));
    fs::remove_all(dir);
}

}  // namespace
