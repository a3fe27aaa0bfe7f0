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
    void OnDestroy() override;

private:
    VideoAdNetwork* created_ = nullptr;
};
