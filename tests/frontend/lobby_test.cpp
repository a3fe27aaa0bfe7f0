// The lobby, opened by the first scene as the app opens it: balance, the watch-video button and
// its reward step, the game buttons, the web pages and quit.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "frontend/Cs_MsgTip.h"
#include "frontend/GameLobby.h"
#include "platform/Element.h"
#include "state/GsData.h"
#include "support/EngineFixture.h"

namespace {

// Runs the lobby inside a whole engine. A test calls start() first and then works through the
// helpers, which look elements up by name in the running harness. Ad outcomes and the balance live
// in shared fields such as VideoAdInfo::Ads_Flow and GsData::MyCoins, which tests read and also
// set by hand to play the part of a network.
class LobbyTest : public ::testing::Test {
protected:
    // Starts the game: the first scene's start-up and ad holder, the lobby, then time for the
    // video network to load.
    void start(const std::string& language = "zh-TW", const std::string& settings = "all=fill") {
        // Each call replaces the harness, so a test may start once per case; element pointers
        // taken before the call are no longer valid after it.
        h = std::make_unique<testsupport::EngineHarness>(language);
        std::string error;
        ASSERT_TRUE(h->ads.apply(settings, error)) << error;
        // Kept alive because the ad holder must outlast the change from the loading screen to the
        // lobby and from there to a table.
        h->engine->keepAlive(h->engine->instantiate(app::kFirstScene));
        // The loading screen sets the language and the balance up and then opens the lobby.
        h->engine->instantiate("Prefabs/Loading/GameLoading");
        ASSERT_TRUE(h->until([this] { return screen() == "GameMenu"; }, 40));
        h->advance(1.0);
    }
    std::string screen() {
        plat::Element* s = h->engine->currentScreen();
        return s ? s->name() : "";
    }
    plat::Element* find(const std::string& name) { return h->find(name); }
    std::string text(const std::string& name) { return find(name)->text(); }
    // The element is dereferenced unchecked, so the name must exist on the current screen. The
    // result tells whether the press was taken.
    bool click(const std::string& name) { return h->engine->press(*find(name)); }
    // Reads the saved entries rather than the live balance, so it shows a credit only once it has
    // been saved. The two bracketed answers can't be mistaken for digits.
    std::string storedBalance() {
        auto it = h->store.savedEntries().find("Tamber_Credit");
        if (it == h->store.savedEntries().end()) return "(none)";
        const auto* s = std::get_if<std::string>(&it->second);
        return s ? *s : "(not text)";
    }
    // Valid only while the lobby is the current screen; on a table the behaviour is not there.
    GameLobby* lobby() { return h->engine->currentScreen()->behaviour<GameLobby>(); }

    // Null until start() has run, so no helper may be used before it.
    std::unique_ptr<testsupport::EngineHarness> h;
};

TEST_F(LobbyTest, ShowsTheBalanceInBareDigits) {
    start();
    EXPECT_EQ(text("Txt_MyCoins"), "10000");
    EXPECT_FALSE(find("MsgTip")->shown());
    for (const char* button :
         {"MyBTN_PlayBJ21", "MyBTN_PlayNiuNiu", "MyBTN_AdsCoins", "BTN_Policy", "MyBTN_MoreGame", "MyBTN_QUIT"}) {
        EXPECT_TRUE(find(button)->shown()) << button;
    }
}

TEST_F(LobbyTest, WatchVideoWithNothingReadyShowsTheNoticeAndStillTurnsTheRewardModeOn) {
    struct Case {
        const char* language;
        const char* notice;
    };
    const Case cases[] = {
        {"zh-TW", "目前無廣告!!\n\n並請開啟手機網路！"},
        {"en", "Sorry！No Ad Video. \n\nPlease try again later!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        start(c.language, "all=nofill");
        // A new start clears the mode, which the case before left at "Coins".
        EXPECT_EQ(Ads::Ads_mode, "");
        ASSERT_TRUE(click("MyBTN_AdsCoins"));
        EXPECT_TRUE(find("MsgTip")->shown());
        EXPECT_EQ(text("MsgTip/Tx_Note"), c.notice);
        EXPECT_TRUE(find("MsgTip/Btn_OK")->shown());
        EXPECT_FALSE(find("MsgTip/Btn_GO")->shown());
        EXPECT_FALSE(find("MsgTip/Btn_NO")->shown());
        EXPECT_EQ(text("MsgTip/Btn_OK/Tx_OK"), "OK");
        EXPECT_EQ(Ads::Ads_mode, "Coins");
        EXPECT_EQ(GameLobby::NoVideoNotice(), c.notice);
        // OK only closes: no chips.
        ASSERT_TRUE(click("MsgTip/Btn_OK"));
        // Time passes before the balance is checked, so that a late credit would show up too.
        h->advance(2.0);
        EXPECT_FALSE(find("MsgTip")->shown());
        EXPECT_EQ(GsData::MyCoins, 10000);
    }
}

// The press posts "ShowRewardAds" for the video network; once the video has finished, the lobby's
// reward step pays 5000 and empties the field.
TEST_F(LobbyTest, FinishedRewardedVideoCreditsFiveThousandAndSavesAtOnce) {
    start();
    ASSERT_TRUE(Ads::MyVideoAds->IsReady());
    ASSERT_TRUE(click("MyBTN_AdsCoins"));
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowRewardAds");
    EXPECT_EQ(Ads::Ads_mode, "Coins");
    // Stops on the frame where the balance changes, so the checks below show that saving, label
    // and notice belong to that same frame.
    ASSERT_TRUE(h->until([] { return GsData::MyCoins == 15000; }, 2));
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
    EXPECT_EQ(storedBalance(), "15000");
    EXPECT_EQ(text("Txt_MyCoins"), "15000");
    EXPECT_TRUE(find("MsgTip")->shown());
    EXPECT_EQ(text("MsgTip/Tx_Note"), "+ 5000 \n\n$：15000");
    EXPECT_EQ(find("MsgTip")->behaviour<Cs_MsgTip>()->Go_Mode, "Nothing");
    // Credited once.
    h->advance(1.0);
    EXPECT_EQ(GsData::MyCoins, 15000);
}

TEST_F(LobbyTest, SkippedOrFailedRewardedVideoGrantsNothing) {
    // A video that could not be opened is answered with the no-video notice; one skipped or
    // still running is not.
    struct Case {
        const char* behaviour;
        bool notice;
    };
    for (const Case& c : {Case{"skip", false}, Case{"fail", true}, Case{"hang", false}}) {
        SCOPED_TRACE(c.behaviour);
        start("zh-TW", std::string("video.rewarded=") + c.behaviour);
        ASSERT_TRUE(click("MyBTN_AdsCoins"));
        h->advance(5.0);
        EXPECT_EQ(GsData::MyCoins, 10000);
        EXPECT_EQ(storedBalance(), "10000");
        // Only the failed video empties the field; after a skipped or hanging one the request is
        // still standing when the five seconds are over.
        EXPECT_EQ(VideoAdInfo::Ads_Flow, c.notice ? "" : "ShowRewardAds");
        EXPECT_EQ(find("MsgTip")->shown(), c.notice);
        if (c.notice) {
            EXPECT_EQ(find("Tx_Note")->text(), GameLobby::NoVideoNotice());
        }
    }
}

// The lobby's turns begin with the video network, whereas the message tip's begin with the primary
// one. Turns are taken only while both are ready, so readiness is restored before each press.
TEST_F(LobbyTest, WatchVideoTakesTurnsVideoNetworkFirstWhenBothAreReady) {
    start();
    const char* expected[] = {"video", "primary", "video"};
    for (const char* network : expected) {
        SCOPED_TRACE(network);
        ASSERT_TRUE(Ads::MyVideoAds->IsReady());
        // Set by hand to stand for a loaded video of the primary network. A press that picks this
        // network turns "Yes" into "Show".
        AdNetworkInfo::IsVideoLoaded = "Yes";
        ASSERT_TRUE(click("MyBTN_AdsCoins"));
        if (std::string(network) == "video") {
            EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowRewardAds");
            EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "Yes");
            ASSERT_TRUE(h->until([] { return VideoAdInfo::Ads_Flow == ""; }, 2));  // credited
            h->advance(1.0);                                                       // the placement loads again
        } else {
            EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "Show");
        }
    }
    EXPECT_EQ(GsData::MyCoins, 20000);  // the two videos of the video network; the primary's never ran

    // Only one network ready: that one, every time.
    AdNetworkInfo::IsVideoLoaded = "Yes";
    std::string error;
    // IsReady() goes by the interstitial placement, so refusing that one and loading it again
    // makes the network count as not ready, even with its rewarded video loaded.
    ASSERT_TRUE(h->ads.apply("video.interstitial=nofill", error));
    Ads::MyVideoAds->LoadAd_I();
    h->advance(1.0);
    ASSERT_FALSE(Ads::MyVideoAds->IsReady());
    ASSERT_TRUE(click("MyBTN_AdsCoins"));
    EXPECT_EQ(AdNetworkInfo::IsVideoLoaded, "Show");
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
}

// A rewarded video that never ends holds nothing up for good: with both networks' videos hung
// by two presses, the waits end, and once the networks fill again the next press pays.
TEST_F(LobbyTest, FreeChipsComeBackAfterRewardedVideosHang) {
    start("en", "video.rewarded=hang,primary.rewarded=hang");
    ASSERT_TRUE(click("MyBTN_AdsCoins"));
    h->advance(2.0);
    ASSERT_TRUE(click("MyBTN_AdsCoins"));
    h->advance(2.0);
    std::string error;
    ASSERT_TRUE(h->ads.apply("all=fill", error)) << error;
    // Long enough for the waits on both hung videos to run out and for the placements to load
    // again under the new settings.
    h->advance(120.0);
    if (find("MsgTip")->shown()) {
        ASSERT_TRUE(click("Btn_OK"));
    }
    // Taken after the wait, so the check below measures the last press alone.
    const int64_t before = GsData::MyCoins;
    ASSERT_TRUE(click("MyBTN_AdsCoins"));
    EXPECT_TRUE(h->until([&] { return GsData::MyCoins == before + 5000; }, 10))
        << "the balance stayed at " << GsData::MyCoins << "; the lobby says " << text("Tx_Note");
}

// The reward step handles one outcome a frame, the video network's before the primary's, and
// clears the field it has paid for so that the next frame can't pay again.
TEST_F(LobbyTest, RewardStepCreditsOnlyInCoinsModeAndEachOutcomeOnce) {
    start();
    // Before the first press of the watch-video button a finished video is left for the table.
    VideoAdInfo::Ads_Flow = "ShowAds_OK";
    h->advance(1.0);
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "ShowAds_OK");
    EXPECT_EQ(GsData::MyCoins, 10000);

    // Both networks' outcomes at once: two frames, 10000 in all, the second notice on top.
    Ads::Ads_mode = "Coins";
    // The "ShowAds_OK" from above is still standing, so both outcomes are now pending: 10000
    // becomes 15000 on the first frame and 20000 on the second.
    AdNetworkInfo::IsVideoShowed = "Show_Ok";
    h->step();
    EXPECT_EQ(GsData::MyCoins, 15000);
    EXPECT_EQ(VideoAdInfo::Ads_Flow, "");
    EXPECT_EQ(AdNetworkInfo::IsVideoShowed, "Show_Ok");
    EXPECT_EQ(text("MsgTip/Tx_Note"), "+ 5000 \n\n$：15000");
    h->step();
    EXPECT_EQ(GsData::MyCoins, 20000);
    EXPECT_EQ(AdNetworkInfo::IsVideoShowed, "");
    EXPECT_EQ(text("MsgTip/Tx_Note"), "+ 5000 \n\n$：20000");
    EXPECT_EQ(storedBalance(), "20000");
    EXPECT_EQ(text("Txt_MyCoins"), "20000");
    h->advance(1.0);
    EXPECT_EQ(GsData::MyCoins, 20000);
}

TEST_F(LobbyTest, NiuNiuButtonOpensTheTableWhichLeadsBackThroughTheRoundOverPanel) {
    struct Case {
        const char* language;
        const char* question;
    };
    const Case cases[] = {
        {"zh-TW", "是否返回選單？"},
        {"en-US", "Back To Menu?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        start(c.language);
        ASSERT_TRUE(click("MyBTN_PlayNiuNiu"));
        h->step();
        EXPECT_EQ(screen(), "Play2P_Niuniu");
        // Searches the whole engine, since a lobby left behind the table would not show up as the
        // current screen.
        EXPECT_EQ(h->engine->findByPathSuffix("GameMenu").size(), 0u);  // the lobby is gone
        EXPECT_TRUE(h->find("Slt_Room")->shown());
        ASSERT_TRUE(click("BTN_GameExit"));
        EXPECT_EQ(text("Tip/Tx_Note"), c.question);
        ASSERT_TRUE(click("Btn_GO"));
        h->step(2);
        EXPECT_TRUE(h->find("GameOverUI")->shown());
        // No round was played, so the panel shows a bet of 0 and the balance is still 10000 back
        // in the lobby.
        EXPECT_EQ(text("GameOverUI/Txt_Bet"), "0");
        ASSERT_TRUE(click("Fun_Btn_Next"));
        ASSERT_TRUE(h->until([&] { return screen() == "GameMenu"; }, 10));
        EXPECT_EQ(h->engine->findByPathSuffix("Play2P_Niuniu").size(), 0u);
        EXPECT_EQ(text("Txt_MyCoins"), "10000");
    }
}

TEST_F(LobbyTest, BlackjackButtonOpensTheTableAndRemovesTheLobby) {
    start();
    if (!std::filesystem::exists(CR_SOURCE_DIR "/resources/BlackJack/Prefabs/Play2P_BlackJack.json")) {
        // Until the table's template exists the lobby stays, with an error line.
        ASSERT_TRUE(click("MyBTN_PlayBJ21"));
        h->step();
        EXPECT_EQ(screen(), "GameMenu");
        bool logged = false;
        // The error line must name the table, so that an unrelated error doesn't satisfy the
        // check.
        for (auto& l : h->log) logged = logged || (l.error && l.text.find("Play2P_BlackJack") != std::string::npos);
        EXPECT_TRUE(logged);
        return;
    }
    ASSERT_TRUE(click("MyBTN_PlayBJ21"));
    h->step();
    EXPECT_EQ(screen(), "Play2P_BlackJack");
    EXPECT_EQ(h->engine->findByPathSuffix("GameMenu").size(), 0u);
}

TEST_F(LobbyTest, WebPagesOpenTheirFixedAddressesAndQuitQuits) {
    start();
    ASSERT_TRUE(click("BTN_Policy"));
    ASSERT_TRUE(click("MyBTN_MoreGame"));
    // The count is asserted first because the next lines index the list; the order is that of the
    // presses.
    ASSERT_EQ(h->device.openedUrls().size(), 2u);
    EXPECT_EQ(h->device.openedUrls()[0], lobby()->PolicyUrl);
    EXPECT_EQ(h->device.openedUrls()[1], lobby()->MoreGameUrl);
    // rfind with start position 0 matches only at the very beginning, which makes it a prefix
    // test.
    EXPECT_EQ(lobby()->PolicyUrl.rfind("https://", 0), 0u);
    EXPECT_EQ(lobby()->MoreGameUrl.rfind("https://", 0), 0u);
    EXPECT_NE(lobby()->PolicyUrl, lobby()->MoreGameUrl);
    EXPECT_FALSE(h->device.quitRequested());
    ASSERT_TRUE(click("MyBTN_QUIT"));
    EXPECT_TRUE(h->device.quitRequested());
}

TEST_F(LobbyTest, AnOpenedWebPageLeavesANoteForAFewSeconds) {
    start();
    EXPECT_EQ(text("Txt_UrlNote"), "");
    ASSERT_TRUE(click("MyBTN_MoreGame"));
    EXPECT_EQ(text("Txt_UrlNote"), "已在瀏覽器開啟網頁。");
    // Half a second before the note's time is up it still stands; the further second below ends
    // half a second past it.
    h->advance(GameLobby::kUrlNoteSeconds - 0.5);
    EXPECT_EQ(text("Txt_UrlNote"), "已在瀏覽器開啟網頁。");
    h->advance(1.0);
    EXPECT_EQ(text("Txt_UrlNote"), "");
}

}  // namespace
