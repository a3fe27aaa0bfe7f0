#pragma once
// Where the game shows ads and which network serves each: the choice for every placement made in
// one place, from the placement's own order, and the reading of what came of a show.
//
// Both networks may have an ad ready. A placement then takes them in turns, beginning with its
// own first network; its turn is a counter its screen keeps (0 before the first show), so the
// order each placement gives is data of the placement, not code at its screen.

namespace plat {
class Engine;
}

enum class AdNetwork { Primary, Video };

struct AdPlacement {
    // A rewarded video (free chips) or an interstitial (a break, leaving a table).
    bool rewarded = false;
    // The network of the first show when both are ready; they alternate from there.
    AdNetwork first = AdNetwork::Video;
};

namespace AdPlacements {
// The lobby's free chips: the video network first.
inline constexpr AdPlacement LobbyFreeChips{true, AdNetwork::Video};
// The message tip's offer of free chips at a table: the primary network first.
inline constexpr AdPlacement TipOffer{true, AdNetwork::Primary};
// The interstitial of a table's break and of leaving a table: the video network first.
inline constexpr AdPlacement TableBreak{false, AdNetwork::Video};
}  // namespace AdPlacements

namespace AdChoice {

// Whether each network has the placement's kind of ad ready.
bool Ready(const AdPlacement& placement, AdNetwork network);
// Shows the placement's ad on the network its order and turn choose (the ready one when only one
// is), and moves the turn on when both were ready. False, showing nothing, when neither is ready.
bool Show(const AdPlacement& placement, int& turn);

// What came of a rewarded video, each report cleared as it is taken: a finished video on the
// video network, or on the primary network (two at once credit twice).
bool TakeVideoReward();
bool TakePrimaryReward();
// True when either network reports that a rewarded video asked for could not be opened.
bool VideoFailed();
// VideoFailed, and each failure report cleared, so a later video's outcome is read on its own.
bool TakeVideoFailure();
// Clears both networks' reports of a rewarded video, whatever they say.
void ClearRewardReports();

// True once the board reports that an interstitial has ended (or could not be shown) on either
// network, or `waitStart` lies more than `limit` seconds back.
bool InterstitialEnded(const plat::Engine& engine, float waitStart, float limit);
// Clears the board's end-of-interstitial values.
void ClearInterstitialEnd();

}  // namespace AdChoice
