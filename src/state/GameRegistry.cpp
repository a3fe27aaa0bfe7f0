/*
 * Holds the list of games and looks entries up by key or by screen name, scanning in list order
 * and returning the first match.
 */
#include "state/GameRegistry.h"

// Made by the build from the game folders it finds (cmake/GameFolders.cmake).
std::vector<GameEntry> FoundGames();

namespace GameRegistry {

const std::vector<GameRoom>& StandardRooms() {
    static const std::vector<GameRoom> rooms = {
        {"A", 100, 0}, {"B", 500, 10000}, {"C", 1000, 50000}, {"D", 10000, 500000}};
    return rooms;
}

const std::vector<GameEntry>& All() {
    // Filled on the first call and never changed afterwards, so the pointers Find and ForScreen
    // return stay valid while the program runs.
    static const std::vector<GameEntry> games = FoundGames();
    return games;
}

const GameEntry* Find(const std::string& key) {
    for (const GameEntry& g : All()) {
        if (g.key == key) return &g;
    }
    return nullptr;
}

const GameEntry* ForScreen(const std::string& screenName) {
    for (const GameEntry& g : All()) {
        if (g.screenName == screenName) return &g;
    }
    return nullptr;
}

std::string NameOf(const std::string& key, bool english) {
    const GameEntry* g = Find(key);
    return g ? g->name.pick(english) : key;
}

}  // namespace GameRegistry
