#pragma once
// The device services: language, screen set-up, sleep, web pages, quitting.

#include <string>

namespace plat {

class Device {
public:
    virtual ~Device() = default;
    // The device language as a locale tag, e.g. "zh-TW", "en".
    virtual std::string language() const = 0;
    virtual void requestResolution(int width, int height, bool fullscreen) = 0;
    // Seconds before the screen sleeps; negative: never.
    virtual void setSleepTimeout(int seconds) = 0;
    // Asks the system to open a web page; false when it could not be handed over.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
};

}  // namespace plat
