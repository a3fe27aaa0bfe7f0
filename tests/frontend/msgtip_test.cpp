// The message tip: captions and buttons, and where each mode routes the three buttons.

#include <gtest/gtest.h>

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/Cs_MsgTip.h"
#include "platform/Element.h"
#include "support/EngineFixture.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

class MsgTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        tip = h.engine->instantiate("Prefabs/Common/MsgTip");
        cs = tip->behaviour<Cs_MsgTip>();
        ASSERT_NE(cs, nullptr);
        // The routes move the Blackjack table's flow, as when its table shows the dialog.
        cs->SetPlayFlow(&Play2P_BJ21::Flow());
    }
    // Puts the run-long video network up and waits until both placements are loaded, or as far
    // as the ad settings let them get.
    void bootVideoNetwork() {
        plat::Element* holder = h.engine->createElement("Ads");
        h.engine->addBehaviour<Ads>(*holder);
        h.advance(1.0);
        ASSERT_NE(Ads::MyVideoAds, nullptr);
    }
    // Shows the dialog and fills it, as a caller does.
    void offer(const std::string& mode) {
        tip->setActive(true);
        cs->SetText("body", "No", "Yes", "", mode);
    }
    plat::Element* el(const std::string& name) { return tip->find(name); }

    testsupport::EngineHarness h;
    plat::Element* tip = nullptr;
    Cs_MsgTip* cs = nullptr;
};

TEST_F(MsgTipTest, SetTextFillsCaptionsAndHidesButtonsWithEmptyCaptions) {
    el("Tx_NoteLeft")->setText("left over");
    el("Btn_OK/Tx_OK")->setText("old OK");
    tip->setActive(true);
    cs->SetText("Body text", "否", "是", "", "AdsPoint");
    EXPECT_EQ(el("Tx_Note")->text(), "Body text");
    EXPECT_EQ(el("Tx_NoteLeft")->text(), "");
    EXPECT_EQ(el("Btn_NO/Tx_NO")->text(), "否");
    EXPECT_EQ(el("Btn_GO/Tx_GO")->text(), "是");
    EXPECT_TRUE(el("Btn_NO")->shown());
    EXPECT_TRUE(el("Btn_GO")->shown());
    EXPECT_FALSE(el("Btn_OK")->shown());
    EXPECT_EQ(el("Btn_OK/Tx_OK")->text(), "old OK");  // a hidden caption keeps its text
    EXPECT_EQ(cs->Go_Mode, "AdsPoint");

    // The next fill turns the buttons round: only OK, and the other captions stay as they were.
    el("Tx_NoteLeft")->setText("again");
    cs->SetText("Second", "", "", "確認", "Nothing");
    EXPECT_FALSE(el("Btn_NO")->shown());
    EXPECT_FALSE(el("Btn_GO")->shown());
    EXPECT_TRUE(el("Btn_OK")->shown());
    EXPECT_EQ(el("Btn_OK/Tx_OK")->text(), "確認");
    EXPECT_EQ(el("Btn_GO/Tx_GO")->text(), "是");
    EXPECT_EQ(el("Tx_NoteLeft")->text(), "");
    EXPECT_EQ(cs->Go_Mode, "Nothing");
}

TEST_F(MsgTipTest, ButtonsAreBoundByTheTemplateAndEveryPressCloses) {
    for (const char* button : {"Btn_GO", "Btn_NO", "Btn_OK"}) {
        SCOPED_TRACE(button);
        tip->setActive(true);
        cs->SetText("body", "No", "Yes", "OK", "Nothing");
        ASSERT_TRUE(h.engine->press(*el(button)));
        EXPECT_FALSE(tip->activeSelf());
        EXPECT_EQ(cs->Go_Mode, "Nothing");  // the mode outlives the close
    }
}

// What each button does besides closing, mode by mode.
TEST_F(MsgTipTest, RoutesTheTableModes) {
    struct Case {
        const char* mode;
        const char* button;
        const char* flowAfter;
        bool cardsBack;
    };
    const Case cases[] = {
        {"GoLobby02", "Btn_GO", "PA_GoLobby", false},        {"GoLobby02", "Btn_NO", "PA_WaitOver1", true},
        {"BJ21_ShowAD2P", "Btn_OK", "PA_Ads_cnt01", false},  {"BJ21_ShowAD2P", "Btn_NO", "PA_WaitOver1", false},
        {"Nothing", "Btn_OK", "PA_WaitOver1", false},        {"AdsPoint", "Btn_NO", "PA_WaitOver1", false},
        {"AdsPoint", "Btn_OK", "PA_WaitOver1", false},       {"GoLobby02", "Btn_OK", "PA_WaitOver1", false},
        {"Something else", "Btn_GO", "PA_WaitOver1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.button);
        Play2P_BJ21::Play_PA = "PA_WaitOver1";
        Play2P_BJ21::MainCardShow_sw = false;
        VideoAdInfo::Ads_Flow = "";
        AdNetworkInfo::IsVideoLoaded = "";
        tip->setActive(true);
        cs->SetText("body", "No", "Yes", "OK", c.mode);
        ASSERT_TRUE(h.engine->press(*el(c.button)));
        EXPECT_EQ(Play2P_BJ21::Play_PA, c.flowAfter);
        EXPECT_EQ(Play2P_BJ21::MainCardShow_sw, c.cardsBack);
        EXPECT_FALSE(tip->activeSelf());
        // Only GO in "AdsPoint" grants anything.
        EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
        EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "");
    }
}

// GO in "AdsPoint": which network is asked for the free-chips video.
TEST_F(MsgTipTest, FreeChipsGoAsksTheReadyNetwork) {
    struct Case {
        const char* name;
        const char* videoSettings;  // how far the video network's placements get
        const char* primary;        // IsVideoLoaded before the press
        const char* primaryAfter;
        const char* flowAfter;
    };
    const Case cases[] = {
        // Neither network has a video: the reward is posted without one.
        {"nothing ready", "video.interstitial=nofill,video.rewarded=nofill", "", "", "ShowAds_OK"},
        // The video network counts as ready by its interstitial placement and shows the rewarded one.
        {"video network only", "all=fill", "", "", "ShowRewardAds"},
        {"primary only", "video.interstitial=nofill,video.rewarded=nofill", "Yes", "Show", "nothing"},
        // Only the rewarded placement loaded is not ready: the primary network is asked, no turn taken.
        {"primary, video rewarded only", "video.interstitial=nofill", "Yes", "Show", "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::EngineHarness fresh;
        std::string error;
        ASSERT_TRUE(fresh.ads.apply(c.videoSettings, error)) << error;
        plat::Element* holder = fresh.engine->createElement("Ads");
        fresh.engine->addBehaviour<Ads>(*holder);
        fresh.advance(1.0);
        plat::Element* t = fresh.engine->instantiate("Prefabs/Common/MsgTip");
        auto* tipBehaviour = t->behaviour<Cs_MsgTip>();
        AdNetworkInfo::IsVideoLoaded = c.primary;
        t->setActive(true);
        tipBehaviour->SetText("body", "No", "Yes", "", "AdsPoint");
        ASSERT_TRUE(fresh.engine->press(*t->find("Btn_GO")));
        EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, c.primaryAfter);
        EXPECT_EQ(VideoAdInfo::Ads_Flow, c.flowAfter);
        EXPECT_EQ(tipBehaviour->VideoAdsMode(), 0);
        EXPECT_FALSE(t->activeSelf());
    }
}

TEST_F(MsgTipTest, FreeChipsTakeTurnsPrimaryVideoPrimaryWhenBothAreReady) {
    bootVideoNetwork();
    ASSERT_TRUE(Ads::MyVideoAds->IsReady());
    const char* expected[] = {"primary", "video", "primary"};
    for (const char* network : expected) {
        SCOPED_TRACE(network);
        AdNetworkInfo::IsVideoLoaded = "Yes";
        VideoAdInfo::Ads_Flow = "";
        offer("AdsPoint");
        ASSERT_TRUE(h.engine->press(*el("Btn_GO")));
        if (std::string(network) == "primary") {
            EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "Show");
            EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
        } else {
            EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "Yes");
            EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowRewardAds");
            // Let the video run to its end so the network is ready for the next turn.
            ASSERT_TRUE(h.until([] { return VideoAdInfo::Ads_Flow == "ShowAds_OK"; }, 3));
            h.advance(1.0);
        }
        ASSERT_TRUE(Ads::MyVideoAds->IsReady());
    }
}

TEST_F(MsgTipTest, ANewDialogStartsTheTurnsWithThePrimaryNetworkAgain) {
    bootVideoNetwork();
    AdNetworkInfo::IsVideoLoaded = "Yes";
    offer("AdsPoint");
    h.engine->press(*el("Btn_GO"));
    EXPECT_EQ(cs->VideoAdsMode(), 1);

    plat::Element* other = h.engine->instantiate("Prefabs/Common/MsgTip");
    auto* second = other->behaviour<Cs_MsgTip>();
    EXPECT_EQ(second->VideoAdsMode(), 0);
    EXPECT_EQ(second->Go_Mode, "");
    AdNetworkInfo::IsVideoLoaded = "Yes";
    other->setActive(true);
    second->SetText("body", "No", "Yes", "", "AdsPoint");
    h.engine->press(*other->find("Btn_GO"));
    EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "Show");
}

}  // namespace
