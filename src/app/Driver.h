#pragma once
// The automation driver: one command a line in, one JSON reply a line out, frames run on a
// virtual clock only when a command asks for them.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {
class Engine;
class Element;
}  // namespace plat

namespace app {

class GameHost;

class Driver {
public:
    // Drives the host's game; the host keeps the log lines the log command reports.
    explicit Driver(GameHost& host);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Handles one input line. Returns the reply line, or the empty text when the line gets none
    // (an empty line, a comment).
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }

    // The game's state as the driver's state command reports it.
    static nlohmann::json StateJson(plat::Engine& engine);
    static nlohmann::json ElementJson(plat::Element& e);

private:
    nlohmann::json run(const std::vector<std::string>& words);
    bool condition(const std::string& cond, std::string& error, bool check);

    GameHost& host_;
    plat::Engine& engine_;
    bool quit_ = false;
};

}  // namespace app
