#pragma once
// The automation driver: one command a line in, one JSON reply a line out, frames run on a
// virtual clock only when a command asks for them.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {
class Engine;
class Display;
class Element;
class AdSettings;
}  // namespace plat

namespace app {

class Driver {
public:
    Driver(plat::Engine& engine, plat::Display& display, plat::AdSettings& ads, int fps);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Handles one input line. Returns the reply line, or the empty text when the line gets none
    // (an empty line, a comment).
    std::string handle(const std::string& line);
    bool quitRequested() const { return quit_; }
    // Runs one frame of the virtual clock and draws it.
    void stepFrame();
    double time() const;

    // The game's state as the driver's state command reports it.
    static nlohmann::json StateJson(plat::Engine& engine);
    static nlohmann::json ElementJson(plat::Element& e);

private:
    nlohmann::json run(const std::vector<std::string>& words);
    bool condition(const std::string& cond, std::string& error, bool check);

    plat::Engine& engine_;
    plat::Display& display_;
    plat::AdSettings& ads_;
    int fps_;
    uint64_t frames_ = 0;
    bool quit_ = false;
    int sink_ = 0;
    std::vector<std::pair<bool, std::string>> logLines_;  // (is error, text)
};

}  // namespace app
