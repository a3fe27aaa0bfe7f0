#pragma once
// The display of headless runs: nothing is drawn and no screenshot can be taken.

#include "platform/Display.h"

namespace plat {

class NullDisplay : public Display {
public:
    void draw(Engine&) override {}
    bool saveScreenshot(const std::string&, std::string& error) override {
        error = "Screenshots need a window: run with --driver.";
        return false;
    }
    bool pumpEvents(Engine&) override { return true; }
};

}  // namespace plat
