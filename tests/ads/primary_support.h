/*
 * Sets up the two ad controllers on a fresh engine and answers questions about what they did. The
 * constructor applies the ad settings first, then adds each controller to its own element and
 * writes the unit ids into the public fields. It steps no frame itself, so a test can still adjust
 * fields before it moves the clock with startUp. The query helpers only read the harness's log and
 * recorded loads.
 */
#pragma once
// A headless engine with the primary network's controller and the app-open behaviour on objects
// of their own, as the first scene carries them.

#include <string>
#include <vector>

#include "ads/AdBoard.h"
#include "ads/AdNetworkController.h"
#include "ads/AppOpenAdManager.h"
#include "ads/OpenAdController.h"
#include "support/EngineFixture.h"

namespace primarytest {

struct Ids {
    bool testMode = false;
    std::string interstitial = "unit/interstitial";
    std::string banner = "unit/banner";
    std::string rewarded = "unit/rewarded";
    std::string openAds = "unit/app-open";
    std::string rewardedInterstitial = "unit/rewarded-interstitial";
};

class PrimaryRig {
public:
    // Empty settings leave the harness's ad set-up as it is. A rejected string is reported with
    // EXPECT_TRUE because googletest's ASSERT macros return from the function, which a constructor
    // does not allow.
    explicit PrimaryRig(const std::string& adSettings = "", Ids ids = {}) {
        if (!adSettings.empty()) {
            std::string error;
            EXPECT_TRUE(h.ads.apply(adSettings, error)) << error;
        }
        plat::Element* e = h.engine->createElement("AdNetworkController");
        controller = h.engine->addBehaviour<AdNetworkController>(*e);
        controller->IsTestMode = ids.testMode;
        controller->androidInterstitial = ids.interstitial;
        controller->androidBanner = ids.banner;
        controller->androidRewardedVideo = ids.rewarded;
        controller->android_OpenAds = ids.openAds;
        controller->Rew_androidInterstitial = ids.rewardedInterstitial;
        plat::Element* o = h.engine->createElement("OpenAdController");
        openAds = h.engine->addBehaviour<OpenAdController>(*o);
    }
    // Runs the start-up: initialisation, the start-up loads and their completions.
    void startUp() { h.advance(1.0); }
    // Loads recorded by the stand-in for one format, in order.
    std::vector<plat::PrimaryAdSim::LoadRecord> loadsOf(const std::string& format) const {
        std::vector<plat::PrimaryAdSim::LoadRecord> out;
        for (auto& l : h.primaryAds->loads()) {
            if (l.format == format) out.push_back(l);
        }
        return out;
    }
    // An rfind limited to position 0 matches only at the start of the line, and the level must
    // match too.
    bool hasLogStartingWith(const std::string& prefix, bool error) const {
        for (auto& l : h.log) {
            if (l.error == error && l.text.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
    int countLog(const std::string& text) const {
        int n = 0;
        for (auto& l : h.log) n += l.text == text;
        return n;
    }
    // The first line with this text decides. A text that was never logged also gives false, so
    // pair it with countLog when its presence matters.
    bool isError(const std::string& text) const {
        for (auto& l : h.log) {
            if (l.text == text) return l.error;
        }
        return false;
    }

    testsupport::EngineHarness h;
    AdNetworkController* controller = nullptr;
    OpenAdController* openAds = nullptr;
};

}  // namespace primarytest
