/*
 * Runs two placements, an interstitial and a rewarded one, through the same cycle of load, show
 * and load again. Awake must pick the identifiers before Start initialises the SDK with this
 * object as listener, and the first loads follow from OnInitializationComplete. The SDK's
 * callbacks are told apart by placement identifier; they set the ready flags, write outcomes to
 * VideoAdInfo::Ads_Flow and report failures to one LoadBackoff per placement, which Update polls.
 */
#include "ads/VideoAdNetwork.h"

#include <fmt/format.h>

#include "ads/AdBoard.h"
#include "platform/Engine.h"
#include "platform/Log.h"

// Looks the service up on each call and logs when it is absent. The result may be null, so each
// caller tests it before use.
plat::VideoAdSdk* VideoAdNetwork::sdk() {
    plat::VideoAdSdk* s = engine().service<plat::VideoAdSdk>();
    if (!s) plat::logError("Vantora Ads: no video ad SDK is available; no video can be loaded or shown.");
    return s;
}

void VideoAdNetwork::Awake() {
    // This is the Android build; an iOS build takes the iOS counterparts.
    I_adUnitId = I_androidAdUnitId;
    R_adUnitId = R_androidAdUnitId;
    _gameid = gameId;
}

void VideoAdNetwork::Start() {
    if (auto* s = sdk()) s->initialize(_gameid, _testMode, this);
}

void VideoAdNetwork::Update() {
    // Due answers true once per waiting attempt, so one load goes out, not one per frame. After a
    // first failure at 100 s it goes out on the first frame past 105 s; if that load fails too,
    // the next wait is 10 s.
    if (I_Retry.Due(engine().time())) LoadAd_I();
    if (R_Retry.Due(engine().time())) LoadAd_R();
}

// Starts the backoff of the placement that failed; an identifier that matches neither placement
// changes nothing.
void VideoAdNetwork::RetryLater(const std::string& placementId) {
    if (placementId == I_adUnitId) I_Retry.Failed(engine().time());
    if (placementId == R_adUnitId) R_Retry.Failed(engine().time());
}

void VideoAdNetwork::OnInitializationComplete() {
    plat::logDebug("Vantora Ads initialization complete.");
    LoadAd_I();
    LoadAd_R();
}

void VideoAdNetwork::OnInitializationFailed(plat::VideoAdError error, const std::string& message) {
    plat::logDebug(fmt::format("Vantora Ads Initialization Failed: {} - {}", plat::videoAdErrorName(error), message));
}

void VideoAdNetwork::LoadAd_I() {
    // Cleared before the request, so IsReady stays false until OnAdLoaded reports this placement.
    I_IsReady = false;
    if (auto* s = sdk()) s->load(I_adUnitId, this);
}

void VideoAdNetwork::LoadAd_R() {
    R_IsReady = false;
    if (auto* s = sdk()) s->load(R_adUnitId, this);
}

void VideoAdNetwork::OnAdLoaded(const std::string& placementId) {
    plat::logDebug("loading Ad Unit:" + placementId);
    if (placementId == R_adUnitId) {
        R_IsReady = true;
        // A load that worked puts the delay back to its first value, so old failures do not slow
        // later retries.
        R_Retry.Succeeded();
    }
    if (placementId == I_adUnitId) {
        I_IsReady = true;
        I_Retry.Succeeded();
    }
}

void VideoAdNetwork::OnAdFailedToLoad(const std::string& placementId, plat::VideoAdError error,
                                      const std::string& message) {
    plat::logDebug(
        fmt::format("Error loading Ad Unit: {} - {} - {}", placementId, plat::videoAdErrorName(error), message));
    RetryLater(placementId);
}

void VideoAdNetwork::ShowAd() {
    if (auto* s = sdk()) s->show(I_adUnitId, this);
    VideoAdInfo::Ads_Flow = BoardValue::Video_ShowAds;
}

void VideoAdNetwork::ShowRewardedAd() {
    if (auto* s = sdk()) s->show(R_adUnitId, this);
    VideoAdInfo::Ads_Flow = BoardValue::ShowRewardAds;
}

void VideoAdNetwork::OnShowStart(const std::string& placementId) { plat::logDebug(placementId + " Ad ShowStart"); }

void VideoAdNetwork::OnShowClick(const std::string& placementId) { plat::logDebug(placementId + " Ad Click"); }

void VideoAdNetwork::OnShowFailure(const std::string& placementId, plat::VideoAdError error,
                                   const std::string& message) {
    plat::logDebug(
        fmt::format("Error showing Ad Unit {}: {} - {}", placementId, plat::videoAdErrorName(error), message));
    // An interstitial that cannot be shown still ends the wait of whoever asked for it; a
    // rewarded video that cannot be shown earns nothing, and says so, so the one who asked for
    // it can tell the player.
    if (placementId == I_adUnitId) VideoAdInfo::Ads_Flow = BoardValue::Video_ShowAds_Failed;
    if (placementId == R_adUnitId) VideoAdInfo::Ads_Flow = BoardValue::ShowRewardAds_Failed;
    // Either placement is loaded again after its backoff, so a broken video does not stay
    // offered for the rest of the run.
    RetryLater(placementId);
}

void VideoAdNetwork::OnShowComplete(const std::string& placementId, plat::VideoAdCompletion state) {
    plat::logDebug(placementId + " Ad Completed");
    // The reward is announced only for a video watched to its end. The reload clears R_IsReady, so
    // IsReadyShow is false until the next video has loaded.
    if (placementId == R_adUnitId && state == plat::VideoAdCompletion::Completed) {
        plat::logDebug("Vantora Ads Rewarded Ad Completed");
        VideoAdInfo::Ads_Flow = BoardValue::ShowAds_OK;
        LoadAd_R();
    }
    if (placementId == I_adUnitId && state == plat::VideoAdCompletion::Completed) {
        plat::logDebug("Vantora Ads Interstitial Ad Completed");
        VideoAdInfo::Ads_Flow = BoardValue::Video_ShowAds_OK;
        LoadAd_I();
    }
    // A skipped interstitial is reported under its own value, but it is used up like a completed
    // one and is loaded again at once.
    if (placementId == I_adUnitId && state == plat::VideoAdCompletion::Skipped) {
        plat::logDebug("Vantora Ads Interstitial Ad Skipped");
        VideoAdInfo::Ads_Flow = BoardValue::Video_ShowAds_Skipped;
        LoadAd_I();
    }
}
