// The stand-in primary network's record of the loads it was asked for stays within a fixed size.

#include <gtest/gtest.h>

#include <string>

#include "platform/adsim/PrimaryAdSim.h"
#include "support/EngineFixture.h"

// Requests three more ads than the record can hold, lets a second pass so that the callbacks
// arrive, then checks the record's size and both of its ends.
TEST(PrimaryAdSimTest, TheRecordOfLoadsKeepsOnlyTheNewest) {
    testsupport::EngineHarness h;
    plat::PrimaryAdSim& sim = *h.primaryAds;
    sim.Initialize(nullptr);
    h.step();
    const size_t total = plat::PrimaryAdSim::kLoadRecords + 3;
    int loaded = 0;
    for (size_t i = 0; i < total; ++i) {
        sim.LoadInterstitialAd("unit/" + std::to_string(i), plat::AdRequest{},
                               [&](std::shared_ptr<plat::InterstitialAd> ad, const plat::LoadAdError*) {
                                   if (ad) ++loaded;
                               });
    }
    h.advance(1);
    // Dropping an old record costs no callback: the three requests no longer listed still got
    // their ad.
    EXPECT_EQ(loaded, static_cast<int>(total));
    ASSERT_EQ(sim.loads().size(), plat::PrimaryAdSim::kLoadRecords);
    // Units 0, 1 and 2 were pushed out, so the oldest one left is unit 3.
    EXPECT_EQ(sim.loads().front().adUnitId, "unit/3");
    EXPECT_EQ(sim.loads().back().adUnitId, "unit/" + std::to_string(total - 1));
    EXPECT_EQ(sim.loads().back().format, "primary.interstitial");
}
