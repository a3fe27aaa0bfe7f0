#pragma once
// The window side of a backend: drawing after each frame, screenshots and window events.
// The headless backend has none of these and uses its NullDisplay.

#include <string>

namespace plat {

class Engine;

class Display {
public:
    virtual ~Display() = default;
    // Draws the frame that has just run.
    virtual void draw(Engine& engine) = 0;
    // Saves the last drawn frame as a PNG; false with a reason when it cannot.
    virtual bool saveScreenshot(const std::string& file, std::string& error) = 0;
    // Handles window events (input becomes engine posts); false once the window was closed.
    virtual bool pumpEvents(Engine& engine) = 0;
};

}  // namespace plat
