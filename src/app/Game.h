#pragma once
// The game as the app starts it: its behaviours, its static state and its first scene.

#include <string>

namespace plat {
class BehaviourRegistry;
class Engine;
class Element;
class KeyMap;
}  // namespace plat

namespace app {

// The first scene's file: the run-long objects, and the first screen it opens.
inline constexpr const char* kFirstScene = "Scenes/Main";

// The behaviour types of every screen and of every game in the registry of games.
void registerGameBehaviours(plat::BehaviourRegistry& registry);
// Fills the key map afresh: the keys every screen shares, then each game's (after the rooms'),
// then those every table shares.
void registerGameKeys(plat::KeyMap& keys);
// Puts every static holder of the game back to its initial values.
void ResetAllStatics();
// Instantiates the first scene (kept alive for the whole run) and opens its first screen.
// Throws plat::TemplateError when a template is bad.
plat::Element* bootGame(plat::Engine& engine, const std::string& scene = kFirstScene);

}  // namespace app
