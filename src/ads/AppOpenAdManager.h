#pragma once
// The app-open ad: loads it, keeps it, tells whether it is fresh enough to show, shows it and
// reports the progress of the last attempt in NowShowStep, which the loading screen and
// OpenAdController poll. A plain object with a single instance, created on first use.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Clock.h"
#include "platform/PrimaryAdSdk.h"

class AppOpenAdManager {
public:
    using Clock = std::chrono::system_clock;

    // How long a loaded app-open ad stays fresh enough to be shown.
    static constexpr double kFreshHours = 4.0;

    // The single instance, created on first use.
    static AppOpenAdManager& Instance();
    // The instance when one exists, without creating it.
    static AppOpenAdManager* Existing() { return instance.get(); }
    // Forgets the instance and the ad it holds (a new run, or a test, starts from here).
    static void ResetStatics() { instance.reset(); }

    // The ad unit of the last load; every reload uses it.
    std::string AD_UNIT_ID = plat::PrimaryTestAdUnits::AppOpen;
    std::shared_ptr<plat::AppOpenAd> appOpenAd;
    // When appOpenAd finished loading, in UTC.
    std::optional<Clock::time_point> loadTime;
    // 0 nothing shown yet, 1 asked to show, 2 opened, 3 closed, 4 failed to open, 99 nothing to
    // show, 999 the last load failed.
    int32_t NowShowStep = 0;
    // The current UTC time: the engine's UTC clock once UseClock gave it, else the system's; a
    // test puts its own clock here.
    std::function<Clock::time_point()> UtcNow = [] { return Clock::now(); };

    // The SDK the loads go to.
    void UseSdk(plat::PrimaryAdSdk* sdk) { sdk_ = sdk; }
    // The clock the age of the held ad is measured on; it outlives the manager (the engine's).
    void UseClock(const plat::UtcClock& clock) {
        UtcNow = [&clock] { return clock.utcNow(); };
    }

    int IsShowIngAd() const { return NowShowStep; }
    // An ad is held and it finished loading less than four hours ago.
    bool IsAdAvailable() const;
    // Drops the held ad and loads a new one for adUnitId.
    void LoadAd(const std::string& adUnitId);
    // Shows the held ad when it can be shown and is fresh; otherwise records 99.
    void ShowAdIfAvailable();
    void RegisterEventHandlers(const std::shared_ptr<plat::AppOpenAd>& ad);

private:
    static inline std::unique_ptr<AppOpenAdManager> instance;
    plat::PrimaryAdSdk* sdk_ = nullptr;
    // Load completions that arrive after the instance is gone find this expired.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
