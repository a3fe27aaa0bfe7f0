// Card decks: finding the installed decks, reading a deck's card ids, rendering a deck into the
// cache folder, and the service that picks the deck, skips a deck it cannot read and reuses
// what is cached. The decks are small SVG files the tests write, so nothing depends on which
// deck packages a machine has.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/sdl/CardDecks.h"

namespace {

namespace fs = std::filesystem;
using plat::sdl::CardSets;
using plat::sdl::DeckArt;
using plat::sdl::DeckIds;
using plat::sdl::DeckSource;

// Builds tiny decks as SVG text and follows them through the card deck code: matching ids, finding
// decks in data folders, rendering them to PNG files, and the DeckArt service on top. Each card's
// fill colour is computed from its number, so one pixel of a rendered file tells which card it
// shows. Rendering is tried both in this process and in a child process, and failures must leave
// the folder as it was. The DeckArt tests also read the log, since its lines show whether a deck
// was rendered, reused or rejected.
const char* kSuits[] = {"diamond", "club", "heart", "spade"};
// Card i has suit i / 13 and rank i % 13 throughout these tests: card 14 is suit 1, rank 1, the
// two of clubs, and card 51 is the king of spades.
const char* kRanks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "jack", "queen", "king"};

// The two id styles a deck may use, "1_diamond" or "diamond_1".
enum class Naming { RankSuit, SuitRank };

// An SVG deck: every card a 100 x 140 rectangle of its own colour in a grid, grouped under the
// card's id. skip names a card left out; oddSize makes that card's group larger than a card.
std::string DeckSvg(Naming naming, const std::string& skip = "", const std::string& oddSize = "") {
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1400' height='800' viewBox='0 0 1400 800'>\n";
    auto card = [&](const std::string& id, int i, const std::string& colour) {
        if (id == skip) return;
        // The grid steps are 5 units larger than a card, so neighbours never touch. Card 14 sits
        // at x 105, y 145; the back, in slot 52, starts a fifth row at y 580 and still ends inside
        // the 800-unit height.
        int x = (i % 13) * 105, y = (i / 13) * 145;
        int w = id == oddSize ? 300 : 100;
        svg += "<g id='" + id + "'><rect x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' width='" +
               std::to_string(w) + "' height='140' fill='" + colour + "'/></g>\n";
    };
    for (int i = 0; i < 52; ++i) {
        std::string suit = kSuits[i / 13], rank = kRanks[i % 13];
        std::string id = naming == Naming::RankSuit ? rank + "_" + suit : suit + "_" + rank;
        char colour[8];
        // The eight bytes hold '#', six hex digits and the terminator. Over the 52 cards red runs
        // from 40 to 244 and green from 200 down to 47, so each component stays within two digits.
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", 40 + i * 4, 200 - i * 3, 90);
        card(id, i, colour);
    }
    card("back", 52, "#2040c0");
    return svg + "</svg>\n";
}

CardSets SmallSets() {
    CardSets sets;
    sets.faceSet = "Faces/Set";
    sets.backSet = "Backs/Set";
    for (int i = 0; i < 52; ++i) sets.faceNames.push_back(fmt::format("face_{:02}", i));
    sets.backNames = {"back_0", "back_1"};
    // Half of the 100 x 140 drawn card, so the pictures keep its proportions.
    sets.width = 50;
    sets.height = 70;
    return sets;
}

// A folder of its own for one test, removed before and after.
struct TempDir {
    // The process id keeps test runs going on side by side apart. Removing the folder first clears
    // what a crashed run with the same id may have left.
    explicit TempDir(const std::string& tag)
        : path(fs::temp_directory_path() / ("cardroom-decks-" + tag + "-" + std::to_string(getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    // Creates the parent folders as needed and returns the full path. The stream is a temporary,
    // so the text is on file before the caller uses the path.
    std::string write(const std::string& rel, const std::string& text) const {
        fs::path p = path / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path path;
};

// The colour at the centre of a PNG.
SDL_Color CentreOf(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    EXPECT_NE(s, nullptr) << file;
    SDL_Color c{0, 0, 0, 0};
    // The failure is already recorded above; returning transparent black avoids using a null
    // surface.
    if (!s) return c;
    // Converting to a 32-bit format lets the pixel be read as one uint32_t, whatever format the
    // PNG was loaded in.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    // The pitch counts bytes, so the middle row is located through a byte pointer before the cast
    // to pixels.
    const auto* row = static_cast<const uint8_t*>(argb->pixels) + (argb->h / 2) * argb->pitch;
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[argb->w / 2];
    SDL_GetRGBA(v, argb->format, &c.r, &c.g, &c.b, &c.a);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(s);
    return c;
}

struct IdCase {
    const char* name;
    Naming naming;
    const char* skip;  // a card the deck lacks
    bool found;
    const char* missing;  // what the failure names
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.name; }

class DeckIdsTest : public ::testing::TestWithParam<IdCase> {};

TEST_P(DeckIdsTest, ReadsEitherNamingOrNamesTheMissingCard) {
    const IdCase& c = GetParam();
    std::set<std::string> present;
    for (int i = 0; i < 52; ++i) {
        std::string suit = kSuits[i / 13], rank = kRanks[i % 13];
        // The lookup is asked for ids with a leading '#', as in a link to a part of an SVG, while
        // the card named on failure comes without it.
        present.insert("#" + (c.naming == Naming::RankSuit ? rank + "_" + suit : suit + "_" + rank));
    }
    present.insert("#back");
    present.erase(std::string("#") + c.skip);
    DeckIds ids;
    std::string missing;
    bool ok = plat::sdl::matchDeckIds([&](const std::string& id) { return present.count(id) > 0; }, ids, missing);
    EXPECT_EQ(ok, c.found);
    if (c.found) {
        // An assertion rather than an expectation, because the lines below index up to 51.
        ASSERT_EQ(ids.faces.size(), 52u);
        // Card-number order: diamonds, clubs, hearts, spades; ace to king.
        EXPECT_EQ(ids.faces[0], c.naming == Naming::RankSuit ? "#1_diamond" : "#diamond_1");
        EXPECT_EQ(ids.faces[14], c.naming == Naming::RankSuit ? "#2_club" : "#club_2");
        EXPECT_EQ(ids.faces[51], c.naming == Naming::RankSuit ? "#king_spade" : "#spade_king");
        EXPECT_EQ(ids.back, "#back");
    } else {
        EXPECT_EQ(missing, c.missing);
    }
}

INSTANTIATE_TEST_SUITE_P(Decks, DeckIdsTest,
                         ::testing::Values(IdCase{"RankThenSuit", Naming::RankSuit, "", true, ""},
                                           IdCase{"SuitThenRank", Naming::SuitRank, "", true, ""},
                                           IdCase{"MissingQueen", Naming::SuitRank, "heart_queen", false,
                                                  "heart_queen"},
                                           IdCase{"MissingBack", Naming::RankSuit, "back", false, "back"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(findDecks, ReadsBothLayoutsBestFirstAndIgnoresOtherFiles) {
    TempDir dir("find");
    std::string data = (dir.path / "share").string();
    dir.write("share/carddecks/svg-standard/index.desktop",
              "[KDE Backdeck]\nName[ru]=Стандарт\nName=Standard\nName[de]=Standard DE\nName[zh_CN]=标准\n"
              "Name[zh_TW]=標準\nName[zh]=標准\nSVG=standard.svgz\n");
    dir.write("share/carddecks/svg-plain/index.desktop", "[KDE Backdeck]\nName=Plain\nSVG=plain.svgz\n");
    dir.write("share/carddecks/svg-standard/standard.svgz", "x");
    dir.write("share/carddecks/notadeck/readme.txt", "no index here");
    dir.write("share/aisleriot/cards/zeta.svg", "x");
    dir.write("share/aisleriot/cards/bellot.svgz", "x");
    dir.write("share/aisleriot/cards/notes.txt", "x");
    std::vector<DeckSource> decks = plat::sdl::findDecks({data, (dir.path / "missing").string()});
    std::vector<std::string> keys;
    for (const auto& d : decks) keys.push_back(d.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"gnome-bellot", "kde-standard", "gnome-zeta", "kde-plain"}));
    ASSERT_EQ(decks.size(), 4u);
    // English reads Name=, Chinese the Traditional Chinese name; no other language's name shows.
    EXPECT_EQ(decks[1].name, "Standard");
    EXPECT_EQ(decks[1].localName, "標準");
    EXPECT_EQ(decks[1].file, (dir.path / "share/carddecks/svg-standard/standard.svgz").string());
    EXPECT_EQ(decks[2].name, "Zeta");
    EXPECT_EQ(decks[2].localName, "Zeta");
    EXPECT_EQ(decks[3].localName, "Plain") << "a deck without a Chinese name keeps its own in Chinese";
}

TEST(renderDeck, WritesEveryCardAsTheSpriteSetsPicturesInCardOrder) {
    TempDir dir("render");
    DeckSource deck{"gnome-test", "Test", dir.write("test.svg", DeckSvg(Naming::SuitRank))};
    CardSets sets = SmallSets();
    std::string out = (dir.path / "cache" / "test").string();
    std::string error;
    ASSERT_TRUE(plat::sdl::renderDeck(deck, sets, out, error)) << error;
    // Card 0 is the ace of diamonds, the first colour; card 51 the king of spades, the last.
    SDL_Color first = CentreOf(out + "/Faces/Set/face_00.png");
    SDL_Color last = CentreOf(out + "/Faces/Set/face_51.png");
    // Card 0 has the colour 40, 200 and card 51 has 40 + 204 = 244 and 200 - 153 = 47. Swapped or
    // shifted cards would give other values.
    EXPECT_EQ(first.r, 40);
    EXPECT_EQ(first.g, 200);
    EXPECT_EQ(last.r, 40 + 51 * 4);
    EXPECT_EQ(last.g, 200 - 51 * 3);
    // The deck draws a single back, which must be written under each of the set's back names.
    for (const char* back : {"back_0", "back_1"}) {
        SDL_Color b = CentreOf(out + "/Backs/Set/" + back + ".png");
        EXPECT_EQ(b.b, 0xc0) << back;
        EXPECT_EQ(b.a, 255) << back;
    }
    SDL_Surface* s = IMG_Load((out + "/Faces/Set/face_10.png").c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 50);
    EXPECT_EQ(s->h, 70);
    SDL_FreeSurface(s);
    // Nothing half-written is left beside the folder.
    int entries = 0;
    // Only folders are counted, and the finished deck must be the only one in the cache.
    for (const auto& e : fs::directory_iterator(dir.path / "cache")) entries += e.is_directory() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

struct BadDeck {
    const char* name;
    std::string text;
    const char* reason;  // a part of the error
};

void PrintTo(const BadDeck& c, std::ostream* os) { *os << c.name; }

class UnreadableDeck : public ::testing::TestWithParam<BadDeck> {};

TEST_P(UnreadableDeck, FailsWithAReasonAndLeavesNoFolder) {
    TempDir dir("bad");
    DeckSource deck{"gnome-bad", "Bad", dir.write("bad.svg", GetParam().text)};
    std::string out = (dir.path / "out").string();
    // Rendered here and in a child process of its own: the same failure, told the same way.
    for (bool apart : {false, true}) {
        std::string error;
        // Both paths get the same deck and the same output folder, so leftovers of the first pass
        // would show up in the second.
        EXPECT_FALSE(apart ? plat::sdl::renderDeckApart(deck, SmallSets(), out, error)
                           : plat::sdl::renderDeck(deck, SmallSets(), out, error));
        EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
        EXPECT_FALSE(error.empty()) << (apart ? "apart" : "here");
        // Nothing but the deck itself is left: no folder, no half-written pictures beside it.
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"bad.svg"}) << (apart ? "apart" : "here");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Decks, UnreadableDeck,
    ::testing::Values(BadDeck{"NotSvg", "this is not a picture", ""},
                      BadDeck{"NoSpadeKing", DeckSvg(Naming::RankSuit, "king_spade"), "king_spade"},
                      BadDeck{"OddSizedJack", DeckSvg(Naming::SuitRank, "", "club_jack"), "club_jack is not the size"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(renderDeckApart, ARendererNotDoneInTimeIsStoppedAndLeavesNoFolder) {
    TempDir dir("late");
    DeckSource deck{"gnome-late", "Late", dir.write("late.svg", DeckSvg(Naming::SuitRank))};
    std::string out = (dir.path / "out").string();
    std::string error;
    std::vector<int> running;
    plat::sdl::RenderApart how;
    // With no time allowed, the child is overdue as soon as it starts, so the test needs no slow
    // deck.
    how.limitMs = 0;
    // The callback gets the child's process id at the start and 0 once the child has ended, so a
    // caller never keeps an id that could by then belong to another process.
    how.running = [&](int pid) { running.push_back(pid); };
    EXPECT_FALSE(plat::sdl::renderDeckApart(deck, SmallSets(), out, error, how));
    EXPECT_NE(error.find("stopped after"), std::string::npos) << error;
    // Exactly one start and one end, also when the child is stopped; the two lines below rely on
    // both entries.
    ASSERT_EQ(running.size(), 2u);
    EXPECT_GT(running[0], 0);
    EXPECT_EQ(running[1], 0) << "the child is no longer offered for stopping once it ends";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"late.svg"});
    // Given time, the same deck renders.
    how.limitMs = 60000;
    // The same output folder is used again, so this also shows that the stopped attempt left
    // nothing that blocks a new one.
    EXPECT_TRUE(plat::sdl::renderDeckApart(deck, SmallSets(), out, error, how)) << error;
    EXPECT_TRUE(fs::exists(out + "/Faces/Set/face_51.png"));
}

// Gives each test a deck that renders, one that does not, and a cache folder of its own, and
// collects the log lines about card decks.
class DeckArtTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink = plat::addLogSink([this](plat::LogLevel level, std::string_view text) {
            // Other parts of the program log too, so only lines with this text are kept. Each gets
            // its level in front, and everything below an error is marked as debug.
            if (std::string(text).find("Card deck") != std::string::npos) {
                lines.push_back((level == plat::LogLevel::Error ? "error: " : "debug: ") + std::string(text));
            }
        });
        // The text breaks off inside its first tag, so it cannot be parsed as SVG.
        broken = {"gnome-broken", "Broken", dir.write("broken.svg", "<svg")};
        good = {"gnome-good", "Good", dir.write("good.svg", DeckSvg(Naming::RankSuit))};
        cache = (dir.path / "cache").string();
    }
    // The sink writes to lines through this, so it must be gone before the fixture is destroyed.
    void TearDown() override { plat::removeLogSink(sink); }
    int count(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the start of the line, so this
        // counts the lines that begin with the prefix.
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    TempDir dir{"art"};
    DeckSource broken, good;
    std::string cache;
    std::vector<std::string> lines;
    int sink = 0;
};

TEST_F(DeckArtTest, BestReadableDeckIsShownAndAnUnreadableOneIsSkippedWithOneLine) {
    // Decks are rendered in a child process: the game never loads the SVG renderer itself.
    const bool loadedBefore = dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    // The broken deck is listed first, so the service has to fail on it before it reaches the good
    // one.
    DeckArt art({broken, good}, SmallSets(), cache, "");
    // With false the rendering is done within the call, so the result can be checked at once. The
    // return value tells whether the shown deck changed.
    EXPECT_TRUE(art.poll(false));
    // RTLD_NOLOAD only asks whether the library is present. An earlier test in the same process
    // may have loaded it through renderDeck, and then the question proves nothing.
    if (!loadedBefore) {
        EXPECT_EQ(dlopen("librsvg-2.so.2", RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
    EXPECT_EQ(art.shownKey(), "gnome-good");
    EXPECT_EQ(art.current(), "gnome-good");
    // The cache folder depends on the picture size as well as the deck, so pictures of another
    // size are not taken for these.
    EXPECT_EQ(art.shownDir(), plat::sdl::deckCacheDir(cache, "gnome-good", 50, 70));
    EXPECT_TRUE(fs::exists(art.shownDir() + "/Faces/Set/face_51.png"));
    EXPECT_EQ(count("error: Card deck Broken"), 1) << ::testing::PrintToString(lines);
    // Nothing more happens on later frames, and the broken deck is no longer offered.
    EXPECT_FALSE(art.poll(false));
    EXPECT_EQ(count("error: "), 1);
    std::vector<std::string> offered;
    for (const auto& d : art.decks()) offered.push_back(d.key);
    // The fallback is offered along with the decks, and the rejected one has left the list.
    EXPECT_EQ(offered, (std::vector<std::string>{plat::CardArt::kFallback, "gnome-good"}));
}

// The deck cache keeps one folder a deck: rendering a deck removes its folders of other sizes
// and older renderings, and leaves every other deck's, even one whose key begins alike.
TEST_F(DeckArtTest, RenderingADeckAgainLeavesOneFolderOfIt) {
    const std::vector<std::string> stale = {plat::sdl::deckCacheDir(cache, "gnome-good", 40, 56),
                                            plat::sdl::deckCacheDir(cache, "gnome-good", 100, 140)};
    const std::string older = cache + "/gnome-good-50x70-v0";
    const std::string other = plat::sdl::deckCacheDir(cache, "gnome-good-large", 40, 56);
    for (const std::string& d : stale) fs::create_directories(d + "/Faces");
    fs::create_directories(older);
    fs::create_directories(other + "/Faces");
    DeckArt art({good}, SmallSets(), cache, "gnome-good");
    art.poll(false);
    ASSERT_EQ(art.shownDir(), plat::sdl::deckCacheDir(cache, "gnome-good", 50, 70));
    for (const std::string& d : stale) EXPECT_FALSE(fs::exists(d)) << d;
    EXPECT_FALSE(fs::exists(older));
    EXPECT_TRUE(fs::exists(other)) << "another deck's folder";
    int folders = 0;
    for (const auto& e : fs::directory_iterator(cache)) folders += e.is_directory();
    EXPECT_EQ(folders, 2);
}

TEST_F(DeckArtTest, ChoosingSwitchesAtOnceAndACachedDeckIsNotRenderedAgain) {
    {
        // The inner scope ends this service before the next one starts, so only the cache folder
        // carries the rendered deck over.
        DeckArt art({good}, SmallSets(), cache, "gnome-good");
        art.poll(false);
        EXPECT_EQ(count("debug: Card deck Good rendered"), 1);
        EXPECT_TRUE(art.choose(plat::CardArt::kFallback));
        EXPECT_TRUE(art.poll(false));
        EXPECT_EQ(art.shownDir(), "");
        // An unknown key is refused and the earlier choice stands.
        EXPECT_FALSE(art.choose("gnome-nosuchdeck"));
        EXPECT_EQ(art.current(), plat::CardArt::kFallback);
    }
    // A later run finds the deck in the cache.
    DeckArt again({good}, SmallSets(), cache, "gnome-good");
    EXPECT_TRUE(again.poll(false));
    EXPECT_EQ(again.shownKey(), "gnome-good");
    // The lines of both services are collected together, so a count that is still 1 means the
    // second one rendered nothing.
    EXPECT_EQ(count("debug: Card deck Good rendered"), 1);
}

TEST_F(DeckArtTest, InTheBackgroundTheDeckArrivesOnALaterFrame) {
    DeckArt art({good}, SmallSets(), cache, "");
    bool changed = false;
    // With true the call does not wait for the rendering, so the loop polls like successive
    // frames, up to 2000 times with a 1 ms pause, and ends at the first change.
    for (int i = 0; i < 2000 && !changed; ++i) {
        changed = art.poll(true);
        if (!changed) usleep(1000);
    }
    EXPECT_TRUE(changed);
    EXPECT_EQ(art.shownKey(), "gnome-good");
}

TEST_F(DeckArtTest, TheFallbackNeedsNoDeckAndNoCache) {
    DeckArt art({good}, SmallSets(), "", "");
    art.poll(false);
    EXPECT_EQ(art.shownDir(), "");
    // The log must show neither a rendering nor a failure, so the deck on offer was left alone.
    EXPECT_TRUE(lines.empty());
}

// A cached deck is checked picture by picture when it is loaded: one that is cut short, not a
// picture, of another size or a link (to a file outside the cache), or a deck folder left empty,
// has the deck rendered again with an error line naming the cache file; the file a link pointed
// to is never touched.
struct CacheDamage {
    const char* name;
    void (*damage)(const std::string& deckDir, const fs::path& outside);
    const char* named;  // the file the error line names, below the deck folder
};

void PrintTo(const CacheDamage& c, std::ostream* os) { *os << c.name; }

void Truncate(const std::string& deckDir, const fs::path&) { fs::resize_file(deckDir + "/Faces/Set/face_07.png", 20); }
void Garbage(const std::string& deckDir, const fs::path&) {
    std::ofstream(deckDir + "/Faces/Set/face_07.png", std::ios::binary | std::ios::trunc) << std::string(900, 'x');
}
void WrongSize(const std::string& deckDir, const fs::path&) {
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 10, 14, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(small, nullptr);
    ASSERT_EQ(IMG_SavePNG(small, (deckDir + "/Faces/Set/face_07.png").c_str()), 0);
    SDL_FreeSurface(small);
}
void Symlinked(const std::string& deckDir, const fs::path& outside) {
    fs::copy_file(deckDir + "/Faces/Set/face_07.png", outside);
    fs::remove(deckDir + "/Faces/Set/face_07.png");
    fs::create_symlink(outside, deckDir + "/Faces/Set/face_07.png");
}
void Emptied(const std::string& deckDir, const fs::path&) {
    fs::remove_all(deckDir);
    fs::create_directories(deckDir);
}

class DamagedDeckCache : public DeckArtTest, public ::testing::WithParamInterface<CacheDamage> {};

TEST_P(DamagedDeckCache, IsRenderedAgainAndTheLineNamesTheFile) {
    const CacheDamage& c = GetParam();
    std::string deckDir;
    {
        DeckArt art({good}, SmallSets(), cache, "gnome-good");
        art.poll(false);
        deckDir = art.shownDir();
    }
    ASSERT_FALSE(deckDir.empty());
    const fs::path outside = dir.path / "outside.png";
    c.damage(deckDir, outside);
    const auto outsideBefore = fs::exists(outside) ? fs::file_size(outside) : 0;
    DeckArt again({good}, SmallSets(), cache, "gnome-good");
    EXPECT_TRUE(again.poll(false));
    EXPECT_EQ(again.shownKey(), "gnome-good");
    EXPECT_EQ(count("debug: Card deck Good rendered"), 2) << ::testing::PrintToString(lines);
    ASSERT_EQ(count("error: Card deck Good: the cached picture " + deckDir + "/" + c.named), 1)
        << ::testing::PrintToString(lines);
    std::string bad;
    EXPECT_TRUE(plat::sdl::cachedDeckSound(SmallSets(), again.shownDir(), bad)) << bad;
    if (fs::exists(outside)) {
        EXPECT_EQ(fs::file_size(outside), outsideBefore) << "the linked file was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, DamagedDeckCache,
                         ::testing::Values(CacheDamage{"Truncated", Truncate, "Faces/Set/face_07.png"},
                                           CacheDamage{"Garbage", Garbage, "Faces/Set/face_07.png"},
                                           CacheDamage{"WrongSize", WrongSize, "Faces/Set/face_07.png"},
                                           CacheDamage{"Symlinked", Symlinked, "Faces/Set/face_07.png"},
                                           CacheDamage{"EmptyDeckFolder", Emptied, "Faces/Set/face_00.png"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
