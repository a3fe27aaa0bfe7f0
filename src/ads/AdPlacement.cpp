/*
 * Picks which of two ad networks serves a placement and reads back what came of it. Show asks
 * Ready about both networks and hands its choice to ShowOn, which calls the video network directly
 * but only posts a request on the board for the primary one. Outcomes come back as text in shared
 * static fields, where a report can be read again until a Take or Clear function empties it or a
 * network writes over it.
 */
#include "ads/AdPlacement.h"

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "platform/Engine.h"

namespace AdChoice {

namespace {

// Ads::MyVideoAds is used without a null test, so Ready must have returned true for the network
// first; Show sees to that.
void ShowOn(const AdPlacement& placement, AdNetwork network) {
    if (network == AdNetwork::Video) {
        if (placement.rewarded) {
            Ads::MyVideoAds->ShowRewardedAd();
        } else {
            Ads::MyVideoAds->ShowAd();
        }
    } else if (placement.rewarded) {
        // Show replaces the Yes that Ready looks for, so the primary network does not count as
        // ready again until Yes is posted anew.
        AdNetworkInfo::IsVideoLoaded = BoardValue::Show;
    } else {
        AdNetworkInfo::IsAdInterstitial = BoardValue::Show;
    }
}

AdNetwork Other(AdNetwork n) { return n == AdNetwork::Video ? AdNetwork::Primary : AdNetwork::Video; }

}  // namespace

bool Ready(const AdPlacement& placement, AdNetwork network) {
    if (network == AdNetwork::Video) {
        VideoAdNetwork* video = Ads::MyVideoAds;
        return video && (placement.rewarded ? video->IsReady() : video->IsReadyShow());
    }
    return (placement.rewarded ? AdNetworkInfo::IsVideoLoaded : AdNetworkInfo::IsAdInterstitial) == BoardValue::Yes;
}

bool Show(const AdPlacement& placement, int& turn) {
    const bool first = Ready(placement, placement.first);
    const bool second = Ready(placement, Other(placement.first));
    if (first && second) {
        // Turn 0 is the placement's first network's, any other the second's.
        ShowOn(placement, turn == 0 ? placement.first : Other(placement.first));
        // For TableBreak with both ready, turn 0 shows the video network and becomes 1; the next
        // such call shows the primary network and sets it back to 0.
        turn = turn == 0 ? 1 : 0;
        return true;
    }
    // With a single network ready the turn stays put, so the alternation resumes where it stopped.
    if (first) {
        ShowOn(placement, placement.first);
        return true;
    }
    if (second) {
        ShowOn(placement, Other(placement.first));
        return true;
    }
    return false;
}

bool TakeVideoReward() {
    if (VideoAdInfo::Ads_Flow != BoardValue::ShowAds_OK) return false;
    VideoAdInfo::Ads_Flow = "";
    return true;
}

bool TakePrimaryReward() {
    if (AdNetworkInfo::IsVideoShowed != BoardValue::Show_Ok) return false;
    AdNetworkInfo::IsVideoShowed = "";
    return true;
}

bool VideoFailed() {
    return VideoAdInfo::Ads_Flow == BoardValue::ShowRewardAds_Failed ||
           AdNetworkInfo::IsVideoShowed == BoardValue::Failed;
}

// Both fields are tested even after the first matches, since a second failure left behind would be
// taken for a later video's.
bool TakeVideoFailure() {
    bool failed = false;
    if (VideoAdInfo::Ads_Flow == BoardValue::ShowRewardAds_Failed) {
        VideoAdInfo::Ads_Flow = "";
        failed = true;
    }
    if (AdNetworkInfo::IsVideoShowed == BoardValue::Failed) {
        AdNetworkInfo::IsVideoShowed = "";
        failed = true;
    }
    return failed;
}

void ClearRewardReports() {
    VideoAdInfo::Ads_Flow = "";
    AdNetworkInfo::IsVideoShowed = "";
}

bool InterstitialEnded(const plat::Engine& engine, float waitStart, float limit) {
    const std::string& v = VideoAdInfo::Ads_Flow;
    const std::string& p = AdNetworkInfo::IsAdInterstitial_Close;
    return v == BoardValue::Video_ShowAds_OK || v == BoardValue::Video_ShowAds_Skipped ||
           v == BoardValue::Video_ShowAds_Failed || p == BoardValue::Closed || p == BoardValue::Failed ||
           engine.delayPassed(waitStart, limit);
}

void ClearInterstitialEnd() {
    VideoAdInfo::Ads_Flow = "";
    AdNetworkInfo::IsAdInterstitial_Close = "";
}

}  // namespace AdChoice
