#pragma once
// The run-long holder of the video ad network, and the lobby's reward mode.

#include <string>

#include "platform/Behaviour.h"

class VideoAdNetwork;

class Ads : public plat::Behaviour {
public:
    static inline VideoAdNetwork* MyVideoAds = nullptr;
    static inline std::string Ads_mode;

    static void ResetStatics() {
        MyVideoAds = nullptr;
        Ads_mode.clear();
    }

    // Keeps the holder's object alive across screen changes.
    void Awake() override;
    // Adds the one video ad network to the holder's object and publishes it.
    void Start() override;
    // Gives up on a full-screen ad of either network that has been up for kShowLimit without
    // ending (a video that hangs): it is closed without a reward, so its network ends its show,
    // loads again and the free chips come back, and nothing waits on it for ever. (In the window
    // the person is offered a way out after a minute too.)
    void Update() override;
    static constexpr float kShowLimit = 60.0f;
    void OnDestroy() override;

private:
    VideoAdNetwork* created_ = nullptr;
};
