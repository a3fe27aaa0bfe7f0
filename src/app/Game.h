#pragma once
// The game as the app starts it: its behaviours, its static state and its first scene.

#include <string>

namespace plat {
class BehaviourRegistry;
class Engine;
class Element;
}  // namespace plat

namespace app {

// The first scene's file: the run-long objects, and the first screen it opens.
inline constexpr const char* kFirstScene = "Scenes/Main";

void registerGameBehaviours(plat::BehaviourRegistry& registry);
// Puts every static holder of the game back to its initial values.
void ResetAllStatics();
// Instantiates the first scene (kept alive for the whole run) and opens its first screen.
// Throws plat::TemplateError when a template is bad.
plat::Element* bootGame(plat::Engine& engine, const std::string& scene = kFirstScene);

}  // namespace app
