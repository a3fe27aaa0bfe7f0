#pragma once
// Headless services: audio that only keeps state, and a device that records what it was asked.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Device.h"

namespace plat {

class HeadlessAudio : public AudioBackend {
public:
    // How many of the newest started clips history() keeps; a long run stays within a fixed size.
    static constexpr size_t kHistoryLength = 1000;
    struct Channel {
        std::string clip;
        bool loop = false;
        float volume = 1;
        bool playing = false;
    };
    void play(int channel, const Clip& clip, bool loop, float volume) override;
    void stop(int channel) override;
    void setVolume(int channel, float volume) override;
    bool isPlaying(int channel) const override;
    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    void release(int channel) override { channels_.erase(channel); }
    const std::map<int, Channel>& channels() const { return channels_; }
    // Names of the newest clips started, oldest first (at most kHistoryLength).
    const std::deque<std::string>& history() const { return history_; }
    // How many clips were started in all.
    uint64_t started() const { return started_; }

private:
    std::map<int, Channel> channels_;
    std::deque<std::string> history_;
    uint64_t started_ = 0;
    bool paused_ = false;
};

class HeadlessDevice : public Device {
public:
    explicit HeadlessDevice(std::string language) : language_(std::move(language)) {}
    std::string language() const override { return language_; }
    void requestResolution(int width, int height, bool fullscreen) override;
    void setSleepTimeout(int seconds) override { sleepTimeout_ = seconds; }
    bool openUrl(const std::string& url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

    int width = 0;
    int height = 0;
    bool fullscreen = false;
    int sleepTimeout() const { return sleepTimeout_; }
    const std::vector<std::string>& openedUrls() const { return urls_; }

private:
    std::string language_;
    int sleepTimeout_ = 0;
    bool quit_ = false;
    std::vector<std::string> urls_;
};

}  // namespace plat
