#pragma once
// The registry of games: one entry per table the room offers, which everything around the tables
// reads instead of naming a game: the lobby (its buttons), the driver (its flow and its part of
// `state`), the round record and the statistics (names, what is counted), the key map (its
// keys) and the game host (its behaviours, its static holders).
//
// A game is a folder under src/ with a GameEntry.cpp that defines `GameEntry <folder>::Entry()`.
// The build finds those folders and lists them for All(), in the folders' name order, so adding
// a game edits no list.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Element.h"
#include "platform/KeyMap.h"

namespace plat {
class BehaviourRegistry;
class Engine;
}  // namespace plat

// A room of a table: its letter, its base bet and the balance that opens it.
struct GameRoom {
    std::string name;
    int gameBet = 0;
    int64_t opensAt = 0;
};

// What the record counts of the player's hands, and so what the statistics show of them.
enum class RecordKind {
    // Naturals and five-card hands ("blackjack", "five-card"), two columns of the summary.
    Naturals,
    // Every hand type the player held, a line under the game's rows ("niu-7 3  no-niu 2").
    HandTypes,
};

// The game's part of the driver's `state` while its table is the screen.
struct DriverView {
    // The table's flow state and the seat whose turn it is (`flow`, `now_play`).
    std::function<std::string()> flow;
    std::function<int()> nowPlay;
    // Adds the table's own fields to the state (under a key of its own: "table", "niuniu").
    std::function<void(plat::Element& screen, nlohmann::json& state)> state;
};

struct GameEntry {
    // The game's key: the record's and the CSV's `game`, the statistics' block.
    std::string key;
    // Its name for the player, in Chinese and in English.
    plat::Localized name;
    // Its table screen: the template the lobby opens and the root's name (`state.screen`).
    std::string screenPath;
    std::string screenName;
    // The lobby's button that opens it (the handler's name in the lobby's template).
    std::string lobbyButton;
    std::vector<GameRoom> rooms;
    RecordKind record = RecordKind::Naturals;
    // Keys of the table and of its lobby button, bound after those every screen shares.
    std::vector<plat::KeyBinding> keys;
    // Registers the behaviour types its templates name.
    std::function<void(plat::BehaviourRegistry&)> registerBehaviours;
    // Resets its static holders (app::ResetAllStatics).
    std::function<void()> resetStatics;
    DriverView driver;
    // True for the game whose flow the driver reports while no table is up: its flow lives in
    // static fields, which outlive its table.
    bool reportsFlowOffTable = false;
};

namespace GameRegistry {

// The card pictures every table draws, as sprite sets: the 52 faces in card-number order and the
// backs. The window's deck renderer draws the installed decks into these (plat::CardPictures).
inline constexpr const char* kCardFaces = "Cards/Faces";
inline constexpr const char* kCardBacks = "Cards/Backs";

// The four rooms both tables offer: A (100), B (500, from 10,000), C (1000, from 50,000) and
// D (10000, from 500,000).
const std::vector<GameRoom>& StandardRooms();

// Every game the build found, in its folders' name order.
const std::vector<GameEntry>& All();
// The game of that key, or of that table screen's root name; nullptr when there is none.
const GameEntry* Find(const std::string& key);
const GameEntry* ForScreen(const std::string& screenName);
// The game's name in the player's language, or the key itself for a game no longer built.
std::string NameOf(const std::string& key, bool english);

}  // namespace GameRegistry
