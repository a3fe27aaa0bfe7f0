/*
 * Keeps sound and device requests as plain state that callers can read back, so a run needs
 * neither speakers nor a window. play and setVolume create a channel on first use; stop and
 * isPlaying look it up without creating one.
 */
#include "platform/headless/HeadlessBackend.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/Template.h"

namespace plat {

void HeadlessAudio::play(int channel, const Clip& clip, bool loop, float volume) {
    auto& c = channels_[channel];
    c.clip = clip.name;
    c.loop = loop;
    c.volume = volume;
    c.playing = true;
    // Dropping the oldest name first holds the list at kHistoryLength; started_ goes on counting
    // past it.
    if (history_.size() == kHistoryLength) history_.pop_front();
    history_.push_back(clip.name);
    ++started_;
}

void HeadlessAudio::stop(int channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end()) it->second.playing = false;
}

void HeadlessAudio::setVolume(int channel, float volume) { channels_[channel].volume = volume; }

bool HeadlessAudio::isPlaying(int channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.playing;
}

void HeadlessDevice::requestResolution(int w, int h, bool fs) {
    width = w;
    height = h;
    fullscreen = fs;
}

bool HeadlessDevice::openUrl(const std::string& url) {
    urls_.push_back(url);
    logDebug(fmt::format("Open URL {}", url));
    return true;
}

}  // namespace plat
