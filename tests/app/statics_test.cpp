// app::ResetAllStatics puts every static holder of the game back to its initial values: each
// holder is dirtied field by field and must come back, and a scan of the sources finds no static
// state outside the holders listed here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>

#include "ads/AdBoard.h"
#include "ads/AdNetworkController.h"
#include "ads/Ads.h"
#include "ads/AppOpenAdManager.h"
#include "app/Game.h"
#include "cards/Niu_Data.h"
#include "state/GsData.h"
#include "baccarat/Play2P_Baccarat.h"
#include "niuniu/Play2P_Niuniu.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

// Proves that one reset call restores the game's static state, in two steps. A table lists the
// holders, each with a function that changes its fields and one that tells whether they have their
// initial values; a parameterised test resets, dirties and resets again. A scan of the headers
// then looks for static state in files the table does not name. A new static field therefore needs
// a place in app::ResetAllStatics and in both functions of its row, while a new header with such
// fields needs a row.
struct Holder {
    const char* name;
    const char* header;  // where its static fields are declared, under src/
    std::function<void()> dirty;
    std::function<bool()> initial;
};

void PrintTo(const Holder& h, std::ostream* os) { *os << h.name; }

// Stands in for a run-long object; never dereferenced.
int someObject = 0;

// Every value written by dirty must differ from the initial one. The check turns false as soon as
// a single field differs, so a field that dirty leaves out would go unnoticed. The
// AppOpenAdManager row works on the object itself: Instance brings it into being, and after a
// reset Existing must give null.
const Holder kHolders[] = {
    {"GsData", "state/GsData.h",
     [] {
         GsData::MyCoins = 1;
         GsData::MyTickets = 0;
         GsData::LanguageMode = 1;
         GsData::ReShowCoins = true;
         GsData::IsShowBonusGameUI = false;
         GsData::MyBetMax = 0;
     },
     [] {
         return GsData::MyCoins == 10000 && GsData::MyTickets == 1 && GsData::LanguageMode == 0 &&
                !GsData::ReShowCoins && GsData::IsShowBonusGameUI && GsData::MyBetMax == 1600;
     }},
    {"AdNetworkInfo", "ads/AdBoard.h",
     [] {
         // These ten strings must be the same ten that the check below walks through.
         for (std::string* f : {&AdNetworkInfo::IsAdInterstitial_Close, &AdNetworkInfo::IsAdInterstitial,
                                &AdNetworkInfo::IsHandleAdLoaded, &AdNetworkInfo::IsVideoLoaded,
                                &AdNetworkInfo::IsVideoShowed, &AdNetworkInfo::BannerCmd,
                                &AdNetworkInfo::Rew_IsHandleAdLoaded, &AdNetworkInfo::Rew_IsAdInterstitial_Close,
                                &AdNetworkInfo::Rew_IsAdInterstitial, &AdNetworkInfo::Rew_IsAdInterstitial_Showed})
             *f = "Yes";
     },
     [] {
         for (const std::string* f :
              {&AdNetworkInfo::IsAdInterstitial_Close, &AdNetworkInfo::IsAdInterstitial,
               &AdNetworkInfo::IsHandleAdLoaded, &AdNetworkInfo::IsVideoLoaded, &AdNetworkInfo::IsVideoShowed,
               &AdNetworkInfo::BannerCmd, &AdNetworkInfo::Rew_IsHandleAdLoaded,
               &AdNetworkInfo::Rew_IsAdInterstitial_Close, &AdNetworkInfo::Rew_IsAdInterstitial,
               &AdNetworkInfo::Rew_IsAdInterstitial_Showed})
             if (!f->empty()) return false;
         return true;
     }},
    {"VideoAdInfo", "ads/AdBoard.h", [] { VideoAdInfo::Ads_Flow = "ShowAds_OK"; },
     [] { return VideoAdInfo::Ads_Flow == "nothing"; }},
    {"Ads", "ads/Ads.h",
     [] {
         // The address only has to be something other than null. The reset must drop the pointer
         // without deleting what it points to, as someObject was not made with new.
         Ads::MyVideoAds = reinterpret_cast<VideoAdNetwork*>(&someObject);
         Ads::Ads_mode = "Coins";
     },
     [] { return Ads::MyVideoAds == nullptr && Ads::Ads_mode.empty(); }},
    {"AdNetworkController", "ads/AdNetworkController.h",
     [] { AdNetworkController::instance = reinterpret_cast<AdNetworkController*>(&someObject); },
     [] { return AdNetworkController::instance == nullptr; }},
    {"AppOpenAdManager", "ads/AppOpenAdManager.h", [] { AppOpenAdManager::Instance().NowShowStep = 3; },
     [] { return AppOpenAdManager::Existing() == nullptr; }},
    {"Play2P_BJ21", "blackjack/Play2P_BJ21.h",
     [] {
         Play2P_BJ21::Play_PA = "PA_WaitOver1";
         Play2P_BJ21::NowPlay = 1;
         Play2P_BJ21::MainCardShow_sw = true;
     },
     [] { return Play2P_BJ21::Play_PA == "Nothing" && Play2P_BJ21::NowPlay == 0 && !Play2P_BJ21::MainCardShow_sw; }},
    // The evaluation writes the group and pair sums into places 5 and 6 of the rows.
    {"Play2P_Niuniu", "niuniu/Play2P_Niuniu.h",
     [] {
         Play2P_Niuniu::Play_PA = "PA_Reveal";
         Play2P_Niuniu::NowPlay = 3;
         Play2P_Niuniu::LastBanker = 2;
     },
     [] {
         // The initial banker is the last seat, so the 2 written above counts as a change as long
         // as kSeats is not 3.
         return Play2P_Niuniu::Play_PA == "Nothing" && Play2P_Niuniu::NowPlay == 0 &&
                Play2P_Niuniu::LastBanker == Play2P_Niuniu::kSeats - 1;
     }},
    {"Play2P_Baccarat", "baccarat/Play2P_Baccarat.h", [] { Play2P_Baccarat::Play_PA = "PA_SendCard"; },
     [] { return Play2P_Baccarat::Play_PA == "Nothing"; }},
    {"Niu_Data", "cards/Niu_Rules.h",
     [] {
         Niu_Data::CardData[0][5] = 17;
         Niu_Data::CardData[9][6] = 4;
         // Place 0 belongs to the fixed part of a row. Changing it catches a reset that clears
         // just the two sum places.
         Niu_Data::CardData[3][0] = 5;
     },
     [] {
         // The three rows that dirty touches, as they must look after a reset: five card places,
         // then two zeros where the sums go.
         const std::array<int32_t, 7> first{1, 2, 3, 4, 5, 0, 0}, fourth{1, 3, 4, 2, 5, 0, 0},
             last{3, 4, 5, 1, 2, 0, 0};
         return Niu_Data::CardData[0] == first && Niu_Data::CardData[3] == fourth && Niu_Data::CardData[9] == last;
     }},
};

class ResetAllStatics : public ::testing::TestWithParam<Holder> {
protected:
    // Also runs when an assertion has stopped the test halfway, so a dirtied holder, with its
    // pointer to someObject, does not reach the next test.
    void TearDown() override { app::ResetAllStatics(); }
};

TEST_P(ResetAllStatics, PutsTheHolderBack) {
    const Holder& h = GetParam();
    // Earlier tests in the same process may have left values behind, so the starting point is made
    // by a reset, not assumed.
    app::ResetAllStatics();
    ASSERT_TRUE(h.initial()) << h.name << " does not start at its initial values";
    h.dirty();
    // Without this check a dirty function that changes nothing would let the last expectation pass
    // for no reason.
    ASSERT_FALSE(h.initial()) << "the test does not change " << h.name;
    app::ResetAllStatics();
    EXPECT_TRUE(h.initial()) << h.name << " is left out of app::ResetAllStatics";
}

INSTANTIATE_TEST_SUITE_P(Holders, ResetAllStatics, ::testing::ValuesIn(kHolders),
                         [](const ::testing::TestParamInfo<Holder>& i) { return std::string(i.param.name); });

// A static data member is a line that declares one: `static`, no constant, no function.
bool DeclaresStaticState(const std::string& line) {
    // Matches a line that begins with static and runs to a semicolon without any parenthesis,
    // which rules out functions; a trailing // comment is allowed. Both patterns are static so
    // that they are built once and not for every line scanned.
    static const std::regex decl(R"(^\s*static\s+(inline\s+)?[^()]*;\s*(//.*)?$)");
    // Constants such as kSeats = 4 match the first pattern too, and this one takes them out again.
    static const std::regex constant(R"(\bconst(expr)?\b)");
    return std::regex_search(line, decl) && !std::regex_search(line, constant);
}

TEST(ResetAllStaticsScan, EveryHeaderWithStaticStateIsAHolderAbove) {
    // The pattern is tried on known lines first, since a pattern that matched nothing would make
    // the whole scan pass.
    ASSERT_TRUE(DeclaresStaticState("    static inline std::string Play_PA = BJ21_Flow::Nothing;"));
    ASSERT_TRUE(DeclaresStaticState("    static std::array<std::array<int32_t, 7>, 10> CardData;"));
    ASSERT_FALSE(DeclaresStaticState("    static constexpr int kSeats = 4;"));
    ASSERT_FALSE(DeclaresStaticState("    static void ResetStatics();"));

    std::set<std::string> covered;
    for (const Holder& h : kHolders) covered.insert(h.header);
    const std::filesystem::path src = std::filesystem::path(CR_SOURCE_DIR) / "src";
    int headers = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".h") continue;
        // The path is made relative to src with forward slashes, because it has to equal the
        // header text of a row exactly.
        const std::string rel = std::filesystem::relative(entry.path(), src).generic_string();
        // The engine layer keeps no game state, and the data utilities are not part of the game.
        if (rel.rfind("platform/", 0) == 0 || rel.rfind("datautil/", 0) == 0) continue;
        ++headers;
        std::ifstream in(entry.path());
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // An expectation, not an assertion, so one run lists every uncovered line.
            if (DeclaresStaticState(line)) {
                EXPECT_TRUE(covered.count(rel)) << rel << ":" << lineNo << " declares static state that no holder of "
                                                << "this test (and perhaps not app::ResetAllStatics) resets: " << line;
            }
        }
    }
    // Guards against a scan that passes because it found nothing to read. Skipped headers are not
    // counted.
    EXPECT_GT(headers, 0) << "no game header found under " << src;
}

}  // namespace
