#pragma once
// Card faces and backs from the SVG card decks installed on the system, rendered once into a
// cache folder as the pictures of the card sprite sets, so the scene renderer reads them as it
// reads the drawn art.
//
// Two layouts of installed decks are known: a folder per deck with an index.desktop naming the
// SVG file (<data>/carddecks/*), and a folder of SVG files, one per deck (<data>/aisleriot/cards).
// The element ids of the cards differ between them ("1_club" and "club_1"), so each deck's ids
// are read from the deck itself. The renderer library is loaded only when a deck has to be
// rendered, so a run whose deck is cached costs no more start-up than the drawn art.

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/CardArt.h"

namespace plat {
class Resources;
}

namespace plat::sdl {

struct DeckSource {
    std::string key;   // stable, file-name safe: "kde-oxygen", "gnome-anglo"
    std::string name;  // for the player, in English
    std::string file;  // the SVG or SVGZ file
    // For the player in Traditional Chinese: the deck's Name[zh_TW] (else Name[zh_HK], Name[zh]),
    // else name.
    std::string localName = {};
};

// The data folders decks are looked for in: $XDG_DATA_DIRS, else /usr/local/share:/usr/share.
std::vector<std::string> systemDataDirs();

// Every deck installed under the data folders, best looking first (decks with drawn court
// figures and large corner indices lead), each key once.
std::vector<DeckSource> findDecks(const std::vector<std::string>& dataDirs);

// The element ids of the 52 faces in card-number order (card i: suit i / 13 + 1 of diamonds,
// clubs, hearts, spades; rank i % 13 + 1) and of the back.
struct DeckIds {
    std::vector<std::string> faces;
    std::string back;
};

// Finds the deck's ids by asking whether it has each candidate (hasId gets "#id"); false with
// the first card no naming scheme finds.
bool matchDeckIds(const std::function<bool(const std::string&)>& hasId, DeckIds& ids, std::string& missing);

// Where rendered pictures are written and what they are named after.
struct CardSets {
    std::string faceSet;                 // resource path of the faces' sprite set
    std::vector<std::string> faceNames;  // in card-number order, 52
    std::string backSet;
    std::vector<std::string> backNames;  // every back sprite gets the deck's back
    int width = 0;                       // pixels of each picture
    int height = 0;
};

// Whether the deck cached in dir can be shown: every picture of sets is a file of its own (no
// link) in a real folder there and is a whole PNG (every chunk's checksum holds) of the sets' size. Names the first
// that is not in bad.
bool cachedDeckSound(const CardSets& sets, const std::string& dir, std::string& bad);

// The card sprite sets the game names (plat::cardPictures()), at twice their listed size (as the
// drawn art).
CardSets gameCardSets(Resources& resources);

// Renders a deck's cards into dir/<set>/<name>.png (the layout of the drawn art's folder).
// The pictures are written beside dir and moved in whole, so a folder that exists is complete.
bool renderDeck(const DeckSource& deck, const CardSets& sets, const std::string& dir, std::string& error);

// renderDeck in a child process of its own, waited for: the SVG renderer, the libraries it loads
// (some 13 MB of code that cannot be unloaded) and the deck's document live only there and are
// gone with it, and a deck that crashes the renderer, or is not done within limitMs, costs that
// deck, not the game. peakKb, when given, gets the child's peak resident memory (0 when unknown).
// running, when given, is called with the child's id once it runs and with 0 before it is
// reaped, so the child can be stopped in between (and only then).
struct RenderApart {
    long* peakKb = nullptr;
    std::function<void(int pid)> running;
    int limitMs = 120000;
};
bool renderDeckApart(const DeckSource& deck, const CardSets& sets, const std::string& dir, std::string& error,
                     const RenderApart& how = {});

// $XDG_CACHE_HOME/cardroom/decks, else ~/.cache/cardroom/decks ("" when neither is set to an absolute path).
std::string defaultDeckCacheRoot();
// The cache folder of one deck at one picture size.
std::string deckCacheDir(const std::string& root, const std::string& key, int width, int height);
// Removes the deck's other folders under root (another size, an older rendering), keeping keep.
void pruneDeckCache(const std::string& root, const std::string& key, const std::string& keep);

// The card art service of the window: keeps which deck is wanted, renders it on a worker
// thread when it is not cached, and tells the main thread which folder to read cards from.
class DeckArt : public CardArt {
public:
    // wanted: a deck key, "" for the best readable deck, or CardArt::kFallback.
    DeckArt(std::vector<DeckSource> decks, CardSets sets, std::string cacheRoot, std::string wanted);
    ~DeckArt() override;
    DeckArt(const DeckArt&) = delete;
    DeckArt& operator=(const DeckArt&) = delete;

    std::vector<CardDeckChoice> decks() const override;
    std::string current() const override;
    bool choose(const std::string& key) override;

    // Main thread, once a frame: writes the log lines of the worker, starts the work the wanted
    // deck needs, and returns true when the folder to read cards from has changed. background:
    // rendering may run on the worker while frames go on; otherwise it is finished here.
    bool poll(bool background);
    // True while the worker renders.
    bool working() const { return !done_; }
    // The folder of the shown deck's pictures; "" for the drawn art.
    const std::string& shownDir() const { return shownDir_; }
    const std::string& shownKey() const { return shownKey_; }
    const CardSets& sets() const { return sets_; }

private:
    void work(std::vector<DeckSource> order);
    void join();
    // Stops a running child renderer (a run that ends does not wait for its deck).
    void stopRenderer();

    std::vector<DeckSource> decks_;
    CardSets sets_;
    std::string cacheRoot_;
    std::string wanted_;
    std::string started_;  // the wanted value the running or last work was for
    bool startedOnce_ = false;
    std::string shownDir_;
    std::string shownKey_;
    std::thread worker_;
    std::atomic<bool> done_{true};
    std::mutex mutex_;                                    // guards what the worker hands over
    std::vector<std::pair<bool, std::string>> logLines_;  // error?, text; written by the main thread
    std::vector<std::string> failed_;
    std::string resultDir_;
    std::string resultKey_;
    std::set<std::string> unreadable_;
    std::mutex childMutex_;  // guards child_, so it is stopped only while not yet reaped
    int child_ = 0;
    std::atomic<bool> stopping_{false};
};

}  // namespace plat::sdl
