// The NiuNiu table on the headless engine, round by round with rigged deals: which buttons the
// balance opens, who banks, the bets and their booking, the reveal, the computer seats' honesty,
// the settlement as the balance sees it, the shared advertisement countdown and free chips.

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "ads/VideoAdNetwork.h"
#include "cards/Niu_Data.h"
#include "cards/Niu_Table.h"
#include "niuniu/Play2P_Niuniu.h"
#include "platform/LocaleText.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"
#include "blackjack/Play2P_BJ21.h"

namespace {

// Four cards each seat sees before the bets; the fifth cards come after, in seat order.
constexpr const char* kWeak0 = "A1 21 31 41";  // strength about 3: never grabs
constexpr const char* kWeak1 = "A2 22 32 42";
constexpr const char* kWeak2 = "A3 23 33 43";
constexpr const char* kWeak3 = "A4 24 34 44";
constexpr const char* kFaces1 = "J1 Q2 K3 J4";  // strength 8.5: grabs x4 whatever the variety
constexpr const char* kFaces2 = "J2 Q3 K4 Q1";

// The driver's order of a deal: seat p's four cards, then its fifth, at places 5p..5p+4.
std::vector<int> Deal(const std::vector<std::string>& fours, const std::string& fifths) {
    std::vector<int> out;
    std::istringstream f(fifths);
    for (const std::string& four : fours) {
        for (int n : testsupport::CardNumbers(four)) out.push_back(n);
        std::string c;
        f >> c;
        out.push_back(testsupport::CardNumbers(c).at(0));
    }
    return out;
}

class NiuTable : public ::testing::Test {
protected:
    testsupport::EngineHarness h;
    Play2P_Niuniu* table = nullptr;

    void Open(int64_t coins = 10000, const std::string& ads = "") {
        GsData::MyCoins = coins;
        if (!ads.empty()) {
            std::string error;
            ASSERT_TRUE(h.ads.apply(ads, error)) << error;
        }
        table = h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu")->behaviour<Play2P_Niuniu>();
        ASSERT_NE(table, nullptr);
        h.step();
    }
    bool Press(const std::string& name) {
        plat::Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    bool UntilFlow(const std::string& state, double seconds = 30) {
        return h.until([&] { return Play2P_Niuniu::Play_PA == state; }, seconds);
    }
    std::string Text(const std::string& name) {
        plat::Element* e = h.find(name);
        return e ? e->text() : "<none>";
    }
    bool Open_(const std::string& name) {
        plat::Element* e = h.find(name);
        return e && e->shown() && e->button() && e->button()->interactable;
    }
    std::string Saved(const std::string& key) { return h.saved(key); }
    // Room A on a rigged deal, up to the grab with every computer seat's bid in.
    void ToGrab(const std::vector<int>& deal) {
        h.engine->random().setDeckOverride(deal);
        ASSERT_TRUE(Press("BTN_Room[0]"));
        ASSERT_TRUE(UntilFlow(Niu_Flow::PA_Grab));
    }
    // Passes the grab and waits for the bets (or the fifth card when the player banks).
    void PassGrab() {
        ASSERT_TRUE(Press("BTN_Grab[0]"));
        ASSERT_TRUE(h.until(
            [&] {
                return Play2P_Niuniu::Play_PA != Niu_Flow::PA_Grab && Play2P_Niuniu::Play_PA != Niu_Flow::PA_Banker;
            },
            10));
    }
    // Room A on a rigged deal, the grab passed and x1 bet: up to the fifth card's turn.
    void ToTurn(const std::vector<int>& deal) {
        ToGrab(deal);
        PassGrab();
        ASSERT_TRUE(Press("BTN_Bet[0]"));
        ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard));
    }
    // Plays the rest of the round with the table's defaults, to the play button.
    void FinishRound() {
        if (Play2P_Niuniu::Play_PA == Niu_Flow::PA_Bet) {
            ASSERT_TRUE(Press("BTN_Bet[0]"));
        }
        ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard));
        ASSERT_TRUE(Press("BTN_Turn"));
        ASSERT_TRUE(Press("BTN_Hint"));
        ASSERT_TRUE(Press("BTN_NoNiu") || Press("BTN_Niu"));
        ASSERT_TRUE(UntilFlow(Niu_Flow::PA_WaitOver1, 30));
    }
};

// ---- rooms ----

struct RoomCase {
    const char* name;
    int64_t balance;
    const char* open;  // rooms A .. D
};

void PrintTo(const RoomCase& c, std::ostream* os) { *os << c.name; }

class Rooms : public NiuTable, public ::testing::WithParamInterface<RoomCase> {};

// A closed room is not a silent grey button: it names the balance that opens it.
TEST_P(Rooms, OpenByBalanceAsAtTheBlackjackTable) {
    Open(GetParam().balance);
    static const char* kNeeds[4] = {"", "中級場 500\n需要 10,000", "高級場 1,000\n需要 50,000",
                                    "至尊場 10,000\n需要 500,000"};
    std::string open;
    for (int r = 0; r < 4; ++r) {
        const std::string room = "BTN_Room[" + std::to_string(r) + "]";
        const bool isOpen = Open_(room);
        open += isOpen ? '1' : '0';
        const std::string caption = h.find(room)->button()->caption;
        if (isOpen) {
            EXPECT_EQ(caption.find("需要"), std::string::npos) << room;
        } else {
            EXPECT_EQ(caption, kNeeds[r]) << room;
        }
    }
    EXPECT_EQ(open, GetParam().open);
}

const RoomCase kRoomCases[] = {
    {"Balance9999", 9999, "1000"},
    {"Balance10000", 10000, "1100"},
    {"Balance499999", 499999, "1110"},
    {"Balance500000", 500000, "1111"},
};

INSTANTIATE_TEST_SUITE_P(Balances, Rooms, ::testing::ValuesIn(kRoomCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(NiuTable, RoomDStakesAreTheBaseTimesBothMultiples) {
    Open(5000000);
    h.engine->random().setDeckOverride(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "51 52 53 54 61"));
    ASSERT_TRUE(Press("BTN_Room[3]"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_Grab));
    EXPECT_EQ(Text("BTN_Grab[4]"), "x4\n4,000,000");
    PassGrab();
    EXPECT_EQ(Text("BTN_Bet[4]"), "x5\n200,000");
    ASSERT_TRUE(Press("BTN_Bet[4]"));
    EXPECT_EQ(GsData::MyCoins, 4800000);
    EXPECT_EQ(Text("Txt_Bet[0]"), "x5 200,000");
}

// ---- the grab ----

struct GrabCase {
    const char* name;
    int64_t balance;
    const char* open;  // Pass, x1 .. x4
};

void PrintTo(const GrabCase& c, std::ostream* os) { *os << c.name; }

class GrabButtons : public NiuTable, public ::testing::WithParamInterface<GrabCase> {};

TEST_P(GrabButtons, OpenByTheBankersWorstCase) {
    const GrabCase& c = GetParam();
    Open(c.balance);
    ToGrab(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "51 52 53 54 61"));
    std::string open;
    for (int k = 0; k <= 4; ++k) open += Open_("BTN_Grab[" + std::to_string(k) + "]") ? '1' : '0';
    EXPECT_EQ(open, c.open);
    // Each multiple shows what the balance must cover for it.
    EXPECT_EQ(Text("BTN_Grab[2]"), "x2\n20,000");
    EXPECT_EQ(Text("BTN_Grab[4]"), "x4\n40,000");
}

const GrabCase kGrabCases[] = {
    {"RoomA25000", 25000, "11100"},
    {"RoomA9999", 9999, "10000"},
    {"RoomA40000", 40000, "11111"},
};

INSTANTIATE_TEST_SUITE_P(Balances, GrabButtons, ::testing::ValuesIn(kGrabCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- the banker ----

TEST_F(NiuTable, TheHighestBidBanksAndTheBetsOpenByBalanceAndBankerMultiple) {
    Open(7000);
    ToGrab(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "51 52 53 54 61"));
    PassGrab();
    EXPECT_EQ(table->Bid, (std::array<int, 5>{0, 4, 0, 0, 0}));
    EXPECT_EQ(table->Banker, (niu_table::Banker{1, 4}));
    EXPECT_TRUE(h.find("De[1]")->shown());
    EXPECT_EQ(Text("Txt_De[1]"), "x4");
    ASSERT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Bet);
    // Banker x4 in room A: stakes 400 .. 2000; above x1 the balance must cover five stakes.
    std::string open;
    for (int m = 0; m < 5; ++m) open += Open_("BTN_Bet[" + std::to_string(m) + "]") ? '1' : '0';
    EXPECT_EQ(open, "11100");
    EXPECT_EQ(Text("BTN_Bet[2]"), "x3\n1,200");

    // One press confirms: the stake leaves the balance and is saved at once.
    ASSERT_TRUE(Press("BTN_Bet[2]"));
    EXPECT_EQ(GsData::MyCoins, 5800);
    EXPECT_EQ(Saved("Tamber_Credit"), "5800");
    EXPECT_EQ(table->User_Bet[0], 1200);
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_SendFifth);
    EXPECT_FALSE(Press("BTN_Bet[0]"));  // the bets are closed
}

TEST_F(NiuTable, WhenEveryonePassesTheSeatAfterTheLastBankerBanksAtX1) {
    Open();
    const auto deal = Deal({kWeak0, kWeak1, kWeak2, kWeak3, "61 62 63 64"}, "51 52 53 54 71");
    // The first table of a run begins after seat 4, so the player banks first and skips the bets.
    ToGrab(deal);
    PassGrab();
    EXPECT_EQ(table->Banker, (niu_table::Banker{0, 1}));
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_SendFifth);
    EXPECT_EQ(table->User_Bet[0], 0);
    FinishRound();
    // The next round everyone passes again: the bank goes on to seat 1.
    h.engine->random().setDeckOverride(deal);
    ASSERT_TRUE(Press("BTN_Play"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_Grab));
    PassGrab();
    EXPECT_EQ(table->Banker, (niu_table::Banker{1, 1}));
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Bet);
}

TEST(NiuBankerTie, EqualTopBidsAreDrawnAtRandom) {
    std::set<int> bankers;
    for (uint64_t seed = 1; seed <= 12 && bankers.size() < 2; ++seed) {
        testsupport::EngineHarness h("zh-TW", seed);
        GsData::MyCoins = 10000;
        auto* t = h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu")->behaviour<Play2P_Niuniu>();
        h.step();
        h.engine->random().setDeckOverride(Deal({kWeak0, kFaces1, kFaces2, kWeak2, kWeak3}, "51 52 53 54 61"));
        h.engine->press(*h.find("BTN_Room[0]"));
        ASSERT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Grab; }, 30));
        h.engine->press(*h.find("BTN_Grab[0]"));
        ASSERT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Bet; }, 10));
        ASSERT_EQ(t->Bid, (std::array<int, 5>{0, 4, 4, 0, 0}));
        EXPECT_EQ(t->Banker.multiple, 4);
        bankers.insert(t->Banker.seat);
    }
    EXPECT_EQ(bankers, (std::set<int>{1, 2}));
}

// ---- the computer seats ----

TEST(NiuComputerSeats, TheirBidsAndBetsDoNotDependOnCardsTheyCannotSee) {
    // Seat 1's four cards stay; the other seats' hands move round and every fifth card changes
    // place. Same seed, so the same draws: seat 1 must bid and bet alike.
    const auto a = Deal({kWeak0, "51 61 81 92", kFaces1, kWeak2, kWeak3}, "52 53 54 62 63");
    const auto b = Deal({kWeak3, "51 61 81 92", kWeak0, kFaces1, kWeak2}, "63 62 54 53 52");
    std::array<int, 2> bid{}, bet{};
    for (int run = 0; run < 2; ++run) {
        testsupport::EngineHarness h("zh-TW", 11);
        GsData::MyCoins = 10000;
        auto* t = h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu")->behaviour<Play2P_Niuniu>();
        h.step();
        h.engine->random().setDeckOverride(run == 0 ? a : b);
        h.engine->press(*h.find("BTN_Room[0]"));
        ASSERT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Grab; }, 30));
        h.engine->press(*h.find("BTN_Grab[0]"));
        ASSERT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Bet; }, 10));
        ASSERT_NE(t->Banker.seat, 1);
        bid[static_cast<size_t>(run)] = t->Bid[1];
        bet[static_cast<size_t>(run)] = t->BetRate[1];
    }
    EXPECT_EQ(bid[0], bid[1]);
    EXPECT_EQ(bet[0], bet[1]);
    EXPECT_GE(bet[0], 2) << "seat 1's hand is strong enough to bet above x1";
}

// A seat's bid does not depend on the frame its moment falls in: coarse frames that bring
// several moments due at once (as fast animations in the window do) give the bids fine frames
// give, deal by deal.
TEST(NiuComputerSeats, TheirBidsDoNotDependOnHowTheirMomentsFallIntoFrames) {
    int grabs = 0;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        std::array<std::array<int, 5>, 2> bids{};
        for (int run = 0; run < 2; ++run) {
            testsupport::EngineHarness h("zh-TW", seed, run == 0 ? 240 : 4);
            GsData::MyCoins = 10000;
            auto* t = h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu")->behaviour<Play2P_Niuniu>();
            h.step();
            h.engine->press(*h.find("BTN_Room[0]"));
            ASSERT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Grab; }, 30));
            h.engine->press(*h.find("BTN_Grab[0]"));
            ASSERT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA != Niu_Flow::PA_Grab; }, 10));
            bids[static_cast<size_t>(run)] = t->Bid;
        }
        EXPECT_EQ(bids[0], bids[1]) << "seed " << seed;
        for (int p = 1; p < 5; ++p) grabs += bids[0][static_cast<size_t>(p)] > 0 ? 1 : 0;
    }
    EXPECT_GT(grabs, 0) << "some seat grabbed, so the bids were decided by the hands and their variety";
}

// ---- the reveal ----

struct RevealCase {
    const char* name;
    const char* language;
    const char* typeLabel;
};

void PrintTo(const RevealCase& c, std::ostream* os) { *os << c.name; }

class Reveal : public NiuTable, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(Reveal, ThreeCardsMakingTenOpenNiuAndTheShownTypeIsGetResults) {
    GsData::LanguageMode = std::string(GetParam().language) == "en" ? 1 : 0;
    h.engine->setEnglishTexts(GsData::LanguageMode != 0);
    Open();
    // The player's 7 3 10 make twenty; K and 5 give niu 5.
    ToTurn(Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 53 54 61 62"));
    ASSERT_TRUE(Press("BTN_Card[4]"));  // the fifth card turned by a press on it
    ASSERT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Reveal);

    ASSERT_TRUE(Press("BTN_Card[0]"));
    ASSERT_TRUE(Press("BTN_Card[3]"));
    ASSERT_TRUE(Press("BTN_Card[4]"));  // 7 + K + 5 = 22
    EXPECT_EQ(table->RaisedSums(), (std::pair<int, int>{22, 13}));
    EXPECT_FALSE(Open_("BTN_Niu"));
    ASSERT_TRUE(Press("BTN_Card[1]"));  // a fourth card cannot be raised
    EXPECT_FALSE(table->Raised[1]);
    // "No niu" is refused while a niu exists.
    ASSERT_TRUE(Press("BTN_NoNiu"));
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Reveal);
    EXPECT_NE(Text("Txt_Note"), "");

    ASSERT_TRUE(Press("BTN_Card[3]"));
    ASSERT_TRUE(Press("BTN_Card[4]"));
    ASSERT_TRUE(Press("BTN_Card[1]"));
    ASSERT_TRUE(Press("BTN_Card[2]"));  // 7 + 3 + 10
    EXPECT_EQ(table->RaisedSums(), (std::pair<int, int>{20, 15}));
    ASSERT_TRUE(Open_("BTN_Niu"));
    ASSERT_TRUE(Press("BTN_Niu"));
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Show);
    EXPECT_EQ(Text("Txt_CType[0]"), GetParam().typeLabel);
    CARDRESULT cr;
    Niu_Data::Get_Result(table->AllPa, cr, 0);
    EXPECT_EQ(Text("Txt_CType[0]"), Play2P_Niuniu::TypeLabel(cr.NiuType));
}

const RevealCase kReveals[] = {{"Chinese", "zh-TW", "牛五 x1"}, {"English", "en", "Niu 5 x1"}};

INSTANTIATE_TEST_SUITE_P(Languages, Reveal, ::testing::ValuesIn(kReveals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(NiuTable, TheFifthCardIsSqueezedOpenInProportionToTheDrag) {
    Open();
    ToTurn(Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 53 54 61 62"));
    plat::Element* card = h.find("PlayerPa[4]");
    plat::Element* handle = h.find("BTN_Card[4]");
    const plat::Vec3 home = card->localPosition();
    const plat::Sprite* back = card->image()->sprite;
    plat::Element* peel = h.find("SqueezeBack");
    ASSERT_NE(peel, nullptr);
    EXPECT_FALSE(peel->shown());
    // Part of the way: the face lies in the card's place and the back slides up off it by as
    // much as the pointer moved, so a short drag uncovers a little and a longer one more.
    for (float dy : {10.0f, 35.0f, 55.0f}) {
        ASSERT_TRUE(h.engine->drag(*handle, 3, dy, false));
        EXPECT_TRUE(peel->shown());
        EXPECT_FLOAT_EQ(peel->localPosition().y, home.y + dy);
        EXPECT_EQ(peel->image()->sprite, back);
        EXPECT_EQ(card->image()->sprite->name, "52張牌_1_17");  // the five of suit 2 beneath
        EXPECT_FLOAT_EQ(card->localPosition().y, home.y);
    }
    // Let go short of half way: the back settles over the card, still face down.
    ASSERT_TRUE(h.engine->drag(*handle, 3, 55, true));
    EXPECT_FALSE(peel->shown());
    EXPECT_EQ(card->image()->sprite, back);
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_TurnCard);
    // Let go past half way: it is turned face up and the reveal begins.
    ASSERT_TRUE(h.engine->drag(*handle, 0, Play2P_Niuniu::kSqueeze / 2 + 5, false));
    ASSERT_TRUE(h.engine->drag(*handle, 0, Play2P_Niuniu::kSqueeze / 2 + 5, true));
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Reveal);
    EXPECT_FALSE(peel->shown());
    EXPECT_EQ(card->image()->sprite->name, "52張牌_1_17");
}

// A window at rest runs no frame until something is due: the countdown must say when its number
// changes, or it would stand still on screen until a tap.
TEST_F(NiuTable, ACountdownAtRestIsDueWhenItsNumberChanges) {
    Open();
    ToGrab(Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 53 54 61 62"));
    for (int tick = 0; tick < 3; ++tick) {
        h.step();
        const int shown = std::stoi(Text("Txt_Timer"));
        const float start = h.engine->time();
        float latestDue = 0;
        while (std::stoi(Text("Txt_Timer")) == shown && h.engine->time() - start < 2) {
            latestDue = std::max(latestDue, h.engine->nextDue());
            // Nor is it told to run frames before anything changes.
            ASSERT_GT(h.engine->nextDue(), h.engine->time()) << "at " << shown;
            h.step();
        }
        EXPECT_EQ(std::stoi(Text("Txt_Timer")), shown - 1);
        EXPECT_LE(latestDue, h.engine->time() + 1e-3f)
            << "at " << shown << " the loop was told to sleep past the number's change at " << h.engine->time();
    }
}

TEST_F(NiuTable, WithoutInputTheRevealArrangesItselfAtTenSeconds) {
    Open();
    ToGrab(Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 53 54 61 62"));
    PassGrab();
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard, 12));  // the bet's countdown took x1
    EXPECT_EQ(table->User_Bet[0], 400);
    ASSERT_TRUE(Press("BTN_Turn"));
    h.advance(9.8);
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Reveal);
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_Show, 0.5));
    EXPECT_EQ(table->RaisedSums().first % 10, 0);
    EXPECT_EQ(Text("Txt_CType[0]"), "牛五 x1");
}

TEST_F(NiuTable, NoNiuIsTakenWhenThereIsNone) {
    Open();
    ToTurn(Deal({"A1 A2 22 32", kFaces1, kWeak2, kWeak3, "61 62 63 64"}, "42 53 54 71 72"));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(Press("BTN_NoNiu"));
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Show);
    EXPECT_EQ(Text("Txt_CType[0]"), "沒牛 x1");
}

// ---- settlement as the balance sees it ----

TEST_F(NiuTable, TheRoundSettlesAsTheRulesSayAndEveryChipIsBookedOnArrival) {
    Open();
    const auto deal = Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 53 54 61 62");
    ToGrab(deal);
    PassGrab();
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    const int64_t afterStake = GsData::MyCoins;
    EXPECT_EQ(afterStake, 10000 - 800);
    FinishRound();
    ASSERT_TRUE(table->Result);
    const niu_table::RoundResult& r = *table->Result;
    int sum = 0;
    for (int p = 0; p < 5; ++p) sum += r.score(p);
    EXPECT_EQ(sum, 0);
    // The same deal settled by the rules module gives the same results.
    std::array<CARDINFO, 25> cards{};
    std::copy_n(table->AllPa.begin(), 25, cards.begin());
    const auto again = niu_table::Settle(cards, r.banker, r.stakes);
    for (int p = 0; p < 5; ++p) EXPECT_EQ(r.score(p), again.score(p)) << p;
    // The player's result reached the balance, was saved, and nothing is left pending.
    EXPECT_EQ(GsData::MyCoins, std::max<int64_t>(0, 10000 + r.score(0)));
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(GsData::MyCoins));
    EXPECT_EQ(Text("Txt_Credit"), "$" + std::to_string(GsData::MyCoins)) << "the balance reads as it did at the start";
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 0);
    EXPECT_EQ(h.store.savedEntries().size(), 2u) << "only the balance and the ad countdown are kept there";
}

// The player loses only what it holds: the banker's five face cards take x5 of the player's x1
// stake of 400, 2000. A balance that covers it to the chip loses it all; one below loses what it
// holds, and the scores, the record and the banker's win say exactly that.
struct CapEdge {
    const char* name;
    int64_t balance;
    int32_t score;
};

void PrintTo(const CapEdge& c, std::ostream* os) { *os << c.name; }

class LossBeyondTheBalance : public NiuTable, public ::testing::WithParamInterface<CapEdge> {};

TEST_P(LossBeyondTheBalance, TakesWhatThePlayerHoldsAndSaysSo) {
    const CapEdge& c = GetParam();
    Open(c.balance);
    ToGrab(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "A2 Q1 53 54 61"));
    PassGrab();
    ASSERT_EQ(table->Banker, (niu_table::Banker{1, 4}));
    ASSERT_TRUE(Press("BTN_Bet[0]"));
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(c.balance - 400));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(Press("BTN_NoNiu"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_ShowWin, 20));
    EXPECT_EQ(table->Result->score(0), c.score);
    // The amount, with how it came about when the stake at the banker's rate was paid in full.
    EXPECT_EQ(Text("Txt_WinScore[0]"), c.score == -400 * 5 ? "-2,000 (400×5)" : plat::formatNumber(c.score, "en"));
    int sum = 0;
    for (int p = 0; p < 5; ++p) sum += table->Result->score(p);
    EXPECT_EQ(sum, 0) << "the banker's win shrinks by what the player could not pay";
    EXPECT_EQ(GsData::MyCoins, 0);
    EXPECT_EQ(Saved("Tamber_Credit"), "0");
    const auto rounds = RoundHistory::Load(h.engine->records());
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].net, c.score);
}

INSTANTIATE_TEST_SUITE_P(Edges, LossBeyondTheBalance,
                         ::testing::Values(CapEdge{"CoveredToTheChip", 2000, -2000},
                                           CapEdge{"OneChipShort", 1999, -1999}, CapEdge{"FarShort", 500, -500}),
                         [](const auto& i) { return std::string(i.param.name); });

// The round-over panel's chips paid and chips won add up to the visit's change of balance, a
// loss beyond the stake (the banker's rate) and one stopped at 0 included.
struct VisitCase {
    const char* name;
    int64_t balance;
    const char* fours[5];
    const char* fifths;
    bool niu;
    int64_t paid, won;
};

void PrintTo(const VisitCase& c, std::ostream* os) { *os << c.name; }

class VisitTotals : public NiuTable, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(VisitTotals, PaidAndWonAddUpToTheNet) {
    const VisitCase& c = GetParam();
    Open(c.balance);
    ToGrab(Deal({c.fours[0], c.fours[1], c.fours[2], c.fours[3], c.fours[4]}, c.fifths));
    PassGrab();
    ASSERT_TRUE(Press("BTN_Bet[0]"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(c.niu ? Press("BTN_Hint") && Press("BTN_Niu") : Press("BTN_NoNiu"));
    // Every chip has landed when the result shows (free chips may follow it).
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_ShowWin, 30));
    EXPECT_EQ(table->G_TotalBet, c.paid);
    EXPECT_EQ(table->G_TotalWin, c.won);
    EXPECT_EQ(table->G_TotalWin - table->G_TotalBet, GsData::MyCoins - c.balance);
}

INSTANTIATE_TEST_SUITE_P(
    Rounds, VisitTotals,
    ::testing::Values(
        VisitCase{"AWinAtThePlayersRate",
                  10000,
                  {"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3},
                  "52 A2 54 61 62",
                  true,
                  400,
                  800},
        VisitCase{"ALossAtTheBankersFiveFaces",
                  10000,
                  {kWeak0, kFaces1, kWeak1, kWeak2, kWeak3},
                  "A2 Q1 53 54 61",
                  false,
                  2000,
                  0},
        VisitCase{
            "ALossStoppedAtZero", 500, {kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "A2 Q1 53 54 61", false, 500, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(NiuTable, ChipsInTheAirAreBookedWhenTheTableGoes) {
    Open();
    ToTurn(Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 A2 54 61 62"));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(Press("BTN_Niu") || (Press("BTN_Hint") && Press("BTN_Niu")));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_PayLosers, 10));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_PayWinners, 3));
    const auto r = *table->Result;
    ASSERT_GT(r.score(0), 0) << "the player's niu 5 beats the banker's niu 1";
    h.engine->destroy(&table->element());
    h.step();
    EXPECT_EQ(GsData::MyCoins, 10000 + r.score(0));
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 0);
}

TEST_F(NiuTable, ABankerLeavingBeforeItPaysTheWinnersStillPaysThem) {
    Open(50000);
    // The player's four face cards grab x4 and bank; the fifth card makes a niu 5. The seat with
    // 1 2 3 4 and a 6 has a niu 6 and wins; the seats with no niu lose to the banker.
    ToGrab(Deal({kFaces1, kWeak0, kWeak1, kWeak2, kWeak3}, "51 62 T1 T2 T3"));
    ASSERT_TRUE(Press("BTN_Grab[4]"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard, 20));
    ASSERT_EQ(table->Banker, (niu_table::Banker{0, 4}));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(Press("BTN_Hint"));
    ASSERT_TRUE(Press("BTN_Niu") || Press("BTN_NoNiu"));
    // Leaving while the losers' chips fly to the banker, before any winner is paid.
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_PayLosers, 10));
    const auto r = *table->Result;
    ASSERT_GT(r.score(1), 0) << "seat 1's niu 6 beats the banker's niu 5";
    ASSERT_LT(r.score(2), 0) << "seat 2 has no niu";
    h.engine->destroy(&table->element());
    h.step();
    EXPECT_EQ(GsData::MyCoins, 50000 + r.score(0)) << "the banker's debts to the winners are booked too";
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(GsData::MyCoins));
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 0);
}

// ---- leaving ----

// Leaving once the round is decided, before the banker has paid the winners: the winnings are
// booked before the round-over panel adds up the visit and before the lobby shows the balance.
TEST_F(NiuTable, LeavingBeforeTheWinnersArePaidBooksTheWinningsBeforeThePanelAndTheLobby) {
    Open();
    // The player's niu-niu (x3) against the banker's niu 5; seat 1's faces grab x4.
    ToGrab(Deal({"T4 J4 Q4 K4", "J1 Q1 K1 K2", "A1 21 31 41", "A2 22 32 42", "91 92 93 94"}, "T2 51 61 62 63"));
    ASSERT_TRUE(Press("BTN_Grab[1]"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_Bet, 10));
    ASSERT_EQ(table->Banker, (niu_table::Banker{1, 4}));
    ASSERT_TRUE(Press("BTN_Bet[1]"));
    ASSERT_EQ(GsData::MyCoins, 9200);
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(Press("BTN_Hint"));
    ASSERT_TRUE(Press("BTN_Niu"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_PayLosers, 10));
    ASSERT_TRUE(Press("BTN_GameExit"));
    ASSERT_TRUE(Press("Btn_GO"));
    h.step();
    ASSERT_EQ(Play2P_Niuniu::Play_PA, BJ21_Flow::PA_WaitShowAds);
    EXPECT_EQ(GsData::MyCoins, 12400);
    EXPECT_EQ(Text("GameOverUI/Txt_win"), "3200");
    EXPECT_EQ(Text("GameOverUI/Txt_Net"), "+2,400");
    ASSERT_TRUE(Press("Fun_Btn_Next"));
    ASSERT_TRUE(h.until([&] { return h.engine->currentScreen()->name() == "GameMenu"; }, 5));
    EXPECT_EQ(Text("Txt_MyCoins"), "12400");
    auto rounds = RoundHistory::Load(h.engine->records());
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].net, 2400);
    EXPECT_EQ(rounds[0].balanceAfter, 12400);
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 0);
}

// A round with stakes on it is played out when the player leaves, whenever that is: a weak hand
// left before the show loses at the banker's rate, not just the stake, and is recorded. Before
// any stake is on the table leaving costs nothing and records nothing.
struct LeaveCase {
    const char* name;
    const char* leaveAt;  // the flow state the player leaves in
    bool bet;             // the player's x1 bet is placed before leaving
    int64_t balanceAfter;
    size_t recorded;
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LeaveMidRound : public NiuTable, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveMidRound, PlaysTheStakedRoundOutAndRecordsIt) {
    const LeaveCase& c = GetParam();
    Open();
    // Seat 1's five face cards bank at x4 against the player's no niu: x5 of the 400 stake.
    ToGrab(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "A2 Q1 53 54 61"));
    PassGrab();
    ASSERT_EQ(table->Banker, (niu_table::Banker{1, 4}));
    if (c.bet) {
        ASSERT_TRUE(Press("BTN_Bet[0]"));
    }
    ASSERT_TRUE(UntilFlow(c.leaveAt, 20));
    ASSERT_TRUE(Press("BTN_GameExit"));
    ASSERT_TRUE(Press("Btn_GO"));
    h.step();
    EXPECT_EQ(GsData::MyCoins, c.balanceAfter);
    if (c.bet) {
        EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(c.balanceAfter));
    }
    EXPECT_EQ(Text("GameOverUI/Txt_Net"), plat::formatNumber(c.balanceAfter - 10000, "en"));
    auto rounds = RoundHistory::Load(h.engine->records());
    ASSERT_EQ(rounds.size(), c.recorded);
    if (c.recorded) {
        EXPECT_EQ(rounds[0].net, c.balanceAfter - 10000);
        EXPECT_EQ(rounds[0].outcome, RoundHistory::kLost);
        EXPECT_EQ(rounds[0].hands.at(0).kind, "no-niu");
    }
    // The table going records nothing more and books nothing more.
    h.engine->destroy(&table->element());
    h.step();
    EXPECT_EQ(GsData::MyCoins, c.balanceAfter);
    EXPECT_EQ(RoundHistory::Count(h.engine->records()), static_cast<int64_t>(c.recorded));
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 0);
}

INSTANTIATE_TEST_SUITE_P(Leaving, LeaveMidRound,
                         ::testing::Values(LeaveCase{"BeforeTheBet", Niu_Flow::PA_Bet, false, 10000, 0},
                                           LeaveCase{"AtTheFifthCard", Niu_Flow::PA_TurnCard, true, 8000, 1},
                                           LeaveCase{"InTheReveal", Niu_Flow::PA_Reveal, true, 8000, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(NiuTable, ALanguageSwitchAtTheTableChangesItsOwnTextsAtOnce) {
    GsData::LanguageMode = 0;
    h.engine->setEnglishTexts(false);
    Open();
    ToGrab(Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 53 54 61 62"));
    EXPECT_EQ(Text("Txt_Name[1]"), "西家");
    EXPECT_EQ(Text("Txt_Note"), "搶莊：選擇倍數");
    EXPECT_EQ(Text("BTN_Grab[0]"), "不搶");
    const std::string zhBid = Text("Txt_Bid[2]");
    // The settings panel switches both the game's language and the engine's text language.
    GsData::LanguageMode = 1;
    h.engine->setEnglishTexts(true);
    EXPECT_EQ(Text("Txt_Name[1]"), "West");
    EXPECT_EQ(Text("Txt_Note"), "Grab the banker");
    EXPECT_EQ(Text("BTN_Grab[0]"), "Pass");
    EXPECT_EQ(Text("Txt_Bid[2]"), zhBid == "不搶" ? "Pass" : zhBid) << "the computer seats' bids follow too";
    EXPECT_EQ(Text("Txt_Romm"), "NiuNiu 100");
    PassGrab();
    FinishRound();
    const std::string enType = Text("Txt_CType[0]");
    EXPECT_EQ(enType.rfind("Niu", 0), 0u) << enType;
    GsData::LanguageMode = 0;
    h.engine->setEnglishTexts(false);
    EXPECT_EQ(Text("Txt_CType[0]"), Play2P_Niuniu::TypeLabel(table->Result->hands[0].NiuType));
    EXPECT_EQ(Text("Txt_CType[0]").find("Niu"), std::string::npos);
}

// ---- free chips and the advertisement break ----

TEST_F(NiuTable, TooFewChipsForARoundBringTheFreeChipsOffer) {
    Open(400, "all=nofill");
    ASSERT_TRUE(Press("BTN_Room[0]"));
    h.step(2);
    // No video anywhere: the chips come at once, booked, and the play button starts a round.
    EXPECT_EQ(GsData::MyCoins, 5400);
    EXPECT_EQ(Saved("Tamber_Credit"), "5400");
    EXPECT_EQ(Text("Tip/Tx_Note"), "+ 5000 點\n\n$：5400");
    EXPECT_EQ(Text("Txt_Credit"), "$5400");
    EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_WaitOver1);
    ASSERT_TRUE(Press("BTN_Play"));
    EXPECT_TRUE(UntilFlow(Niu_Flow::PA_Grab));
}

TEST_F(NiuTable, TheAdvertisementCountdownIsOneAcrossBothTables) {
    h.store.setInt("Ads_cnt", 2);
    h.store.save();
    Open();
    ToGrab(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "51 52 53 54 61"));
    PassGrab();
    FinishRound();
    EXPECT_EQ(Saved("Ads_cnt"), "1");
    // Off to the Blackjack table: it picks up the count and breaks after its first round.
    h.engine->destroy(&table->element());
    h.step();
    auto* bj = h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack")->behaviour<Play2P_BJ21>();
    ASSERT_NE(bj, nullptr);
    EXPECT_EQ(bj->Ads_cnt, 1);
    h.step();
    ASSERT_TRUE(h.engine->press(*h.find("BTN_Room[0]")));
    ASSERT_TRUE(h.until([] { return Play2P_BJ21::Play_PA == "Slt_Bet"; }, 30));
    ASSERT_TRUE(h.engine->press(*h.find("BTN_BetOK")));
    ASSERT_TRUE(h.until(
        [&] {
            if (Play2P_BJ21::Play_PA == "PA_Do_CallCard") h.engine->press(*h.find("BTN_StopCard"));
            return Play2P_BJ21::Play_PA == "PA_Ads_cnt02";
        },
        30));
}

TEST_F(NiuTable, TheBreakComesAtTheCountsEndWithItsBonus) {
    h.store.setInt("Ads_cnt", 1);
    h.store.save();
    // The video network with both placements loaded, for the break's interstitial.
    h.engine->addBehaviour<Ads>(*h.engine->createElement("AdsHolder"));
    h.advance(2.0);
    ASSERT_TRUE(Ads::MyVideoAds && Ads::MyVideoAds->IsReadyShow());
    Open();
    ToTurn(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "51 52 53 54 61"));
    ASSERT_TRUE(Press("BTN_Turn"));
    ASSERT_TRUE(Press("BTN_Hint"));
    ASSERT_TRUE(Press("BTN_NoNiu") || Press("BTN_Niu"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_WaitOver, 30));
    const int64_t before = GsData::MyCoins;
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt02", 1));
    EXPECT_EQ(GsData::MyCoins, before + 3000);
    EXPECT_EQ(Saved("Tamber_Credit"), std::to_string(before + 3000));
    ASSERT_TRUE(UntilFlow("PA_Ads_cnt", 10));
    EXPECT_EQ(Text("Tip/Tx_Note"), "恭喜達成 2 次下注遊戲任務!\n\n獲得 3000 點");
    EXPECT_EQ(Text("Txt_Credit"), "$" + std::to_string(before + 3000));
    ASSERT_TRUE(Press("Tip/Btn_OK"));
    EXPECT_TRUE(UntilFlow(Niu_Flow::PA_WaitOver1, 1));
    EXPECT_EQ(Saved("Ads_cnt"), "2");
}

// ---- the window's fast animations ----

// What a whole round came to, as the player and the log saw it, how many frames it took and how
// many frames the flow spent in each state.
struct NiuSeen {
    int64_t coins = 0;
    std::string saved;
    std::array<int, 5> bids{}, bets{}, scores{}, types{};
    int banker = -1;
    std::vector<std::string> log;
    uint64_t frames = 0;
    std::map<std::string, int> dwell;
};

// One round on a table of its own, with the animation speed stored in the settings as the panel
// stores it, in a host that lets it apply as the window does. The round ends with the
// advertisement break, so the break's waits are played too.
class NiuRoundAtSpeed : public NiuTable {
public:
    explicit NiuRoundAtSpeed(bool fast) : speed_(h.storeAnimationSpeed(fast)) {
        h.store.setInt("Ads_cnt", 1);
        h.store.save();
        // The video network with both placements loaded, for the break's interstitial.
        h.engine->addBehaviour<Ads>(*h.engine->createElement("AdsHolder"));
        h.advance(2.0);
        EXPECT_TRUE(Ads::MyVideoAds && Ads::MyVideoAds->IsReadyShow());
        h.countFlowFrames(Play2P_Niuniu::Play_PA);
    }
    void TestBody() override {}
    // The player answers at once, or lets every countdown run out.
    NiuSeen Play(bool answers) {
        NiuSeen seen;
        Open();
        EXPECT_FLOAT_EQ(h.engine->animationSpeed(), speed_) << "the stored speed took effect";
        const uint64_t start = h.engine->frame();
        ToGrab(Deal({"73 32 T4 K1", kFaces2, kWeak0, kWeak2, kWeak3}, "52 53 54 61 62"));
        if (answers) {
            EXPECT_TRUE(Press("BTN_Grab[0]"));
        }
        EXPECT_TRUE(UntilFlow(Niu_Flow::PA_Bet, 10));
        if (answers) {
            EXPECT_TRUE(Press("BTN_Bet[1]"));
        }
        EXPECT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard, 10));
        if (answers) {
            EXPECT_TRUE(Press("BTN_Turn"));
            EXPECT_TRUE(Press("BTN_Hint"));
            EXPECT_TRUE(Press("BTN_Niu"));
            EXPECT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Show);
        }
        EXPECT_TRUE(UntilFlow("PA_Ads_cnt", 40));
        EXPECT_TRUE(Press("Tip/Btn_OK"));
        EXPECT_TRUE(UntilFlow(Niu_Flow::PA_WaitOver1, 1));
        seen.frames = h.engine->frame() - start;
        seen.coins = GsData::MyCoins;
        seen.saved = Saved("Tamber_Credit");
        seen.banker = table->Banker.seat;
        for (int p = 0; p < 5; ++p) {
            const size_t i = static_cast<size_t>(p);
            seen.bids[i] = table->Bid[i];
            seen.bets[i] = table->BetRate[i];
            if (table->Result) {
                seen.scores[i] = table->Result->score(p);
                seen.types[i] = table->Result->hands[i].NiuType;
            }
        }
        seen.log = h.logLines();
        seen.dwell = h.flowFrames;
        return seen;
    }

private:
    float speed_;
};

struct SpeedCase {
    const char* name;
    bool answers;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class NiuFastRound : public ::testing::TestWithParam<SpeedCase> {};

// The round ends as at normal speed, with the same log, in fewer frames: the table's own pauses
// are shorter, while the player's countdowns and the break's waits keep their time.
TEST_P(NiuFastRound, EndsAsAtNormalSpeedInFewerFrames) {
    const NiuSeen normal = NiuRoundAtSpeed(false).Play(GetParam().answers);
    const NiuSeen fast = NiuRoundAtSpeed(true).Play(GetParam().answers);
    EXPECT_EQ(fast.coins, normal.coins);
    EXPECT_EQ(fast.saved, normal.saved);
    EXPECT_EQ(fast.banker, normal.banker);
    EXPECT_EQ(fast.bids, normal.bids);
    EXPECT_EQ(fast.bets, normal.bets);
    EXPECT_EQ(fast.scores, normal.scores);
    EXPECT_EQ(fast.types, normal.types);
    EXPECT_EQ(fast.log, normal.log);
    EXPECT_LT(fast.frames, normal.frames);
    auto dwell = [](const NiuSeen& s, const char* state) { return s.dwell.count(state) ? s.dwell.at(state) : 0; };
    std::vector<const char*> shorter = {Niu_Flow::PA_WashCard, Niu_Flow::PA_SendCard,   Niu_Flow::PA_Banker,
                                        Niu_Flow::PA_Show,     Niu_Flow::PA_PayWinners, Niu_Flow::PA_ShowWin};
    std::vector<const char*> kept = {"PA_Ads_cnt02"};
    if (GetParam().answers) {
        shorter.push_back(Niu_Flow::PA_Grab);  // the computer seats' bids come sooner
    } else {
        for (const char* s : {Niu_Flow::PA_Grab, Niu_Flow::PA_Bet, Niu_Flow::PA_TurnCard, Niu_Flow::PA_Reveal}) {
            kept.push_back(s);
        }
    }
    for (const char* state : shorter) {
        // Half the time, give or take a frame.
        EXPECT_LE(dwell(fast, state), dwell(normal, state) * 3 / 4) << state << " is the table's own pause";
    }
    for (const char* state : kept) {
        // A wait that starts between two frames may end a frame earlier or later.
        EXPECT_NEAR(dwell(fast, state), dwell(normal, state), 1) << state << " keeps its time";
    }
}

INSTANTIATE_TEST_SUITE_P(Players, NiuFastRound,
                         ::testing::Values(SpeedCase{"Answers", true}, SpeedCase{"Waits", false}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

// ---- the coach ----

namespace {

// The coach's labels under the five buttons: which are shown, and which carries the star.
struct CoachLabels {
    std::string shown;  // '1' for a label shown, per button
    int starred = -1;
    int stars = 0;
};
CoachLabels ReadCoach(testsupport::EngineHarness& h) {
    CoachLabels out;
    for (int k = 0; k < 5; ++k) {
        plat::Element* e = h.find("Txt_Coach[" + std::to_string(k) + "]");
        const bool shown = e && e->shown() && !e->text().empty();
        out.shown += shown ? '1' : '0';
        if (shown && e->text().find("★") != std::string::npos) {
            out.starred = k;
            ++out.stars;
        }
    }
    return out;
}

}  // namespace

TEST_F(NiuTable, TheCoachShowsEveryOpenChoiceAtTheGrabAndTheBetAndStarsTheBest) {
    // 39,999 opens Pass and the grabs up to x3 (xk needs 100 x k x the base of 100); seat 1's
    // faces grab x4.
    Open(39'999);
    ToGrab(Deal({"T1 J2 Q3 51", kFaces1, kWeak1, kWeak2, kWeak3}, "52 53 54 61 62"));
    EXPECT_EQ(ReadCoach(h).shown, "00000");  // off until asked for
    ASSERT_TRUE(Press("BTN_Coach"));
    h.step(2);
    const niu_coach::Advice* a = table->CoachAdvice();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->stage, niu_coach::Stage::Grab);
    CoachLabels labels = ReadCoach(h);
    EXPECT_EQ(labels.shown, "11110") << "under Pass and x1 .. x3, the grabs the balance opens";
    EXPECT_EQ(labels.stars, 1);
    EXPECT_EQ(labels.starred, a->best);
    for (const niu_coach::Figure& f : a->figures) EXPECT_LE(f.mean, a->find(a->best)->mean);

    // Once seat 1 shows its x4, no grab below it can bank: all are worth the same as a pass.
    ASSERT_TRUE(h.until([&] { return table->Bid[1] == 4; }, 5));
    h.step(2);
    a = table->CoachAdvice();
    ASSERT_NE(a, nullptr);
    for (const niu_coach::Figure& f : a->figures) EXPECT_DOUBLE_EQ(f.mean, a->find(0)->mean);
    EXPECT_EQ(a->best, 0);
    EXPECT_TRUE(a->clear);

    // The choice taken, the figures go; at the bet they come back for the bets that are open.
    PassGrab();
    ASSERT_EQ(Play2P_Niuniu::Play_PA, Niu_Flow::PA_Bet);
    h.step(2);
    a = table->CoachAdvice();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->stage, niu_coach::Stage::Bet);
    labels = ReadCoach(h);
    std::string open;
    for (int m = 0; m < 5; ++m) open += Open_("BTN_Bet[" + std::to_string(m) + "]") ? '1' : '0';
    EXPECT_EQ(labels.shown, open);
    EXPECT_EQ(labels.starred, a->best - 1);
    ASSERT_TRUE(Press("BTN_Bet[0]"));
    h.step();
    EXPECT_EQ(ReadCoach(h).shown, "00000");
    EXPECT_EQ(table->CoachAdvice(), nullptr);

    // The switch turns it off at the next decision too.
    ASSERT_TRUE(Press("BTN_Coach"));
    EXPECT_FALSE(table->Coach_sw);
}

TEST(NiuCoachAtTheTable, DrawsNothingFromTheTablesGenerator) {
    // Two runs from the same seed, the coach on in one: the same deal, bids and bets.
    auto play = [](bool coach) {
        testsupport::EngineHarness h("en", 7);
        GsData::MyCoins = 10000;
        auto* t = h.engine->instantiate("NiuNiu/Prefabs/Play2P_Niuniu")->behaviour<Play2P_Niuniu>();
        h.step();
        if (coach) h.engine->press(*h.find("BTN_Coach"));
        h.engine->press(*h.find("BTN_Room[0]"));
        EXPECT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA == Niu_Flow::PA_Grab; }, 30));
        h.advance(1.5);
        if (coach) {
            EXPECT_NE(t->CoachAdvice(), nullptr);
        }
        h.engine->press(*h.find("BTN_Grab[0]"));
        EXPECT_TRUE(h.until([] { return Play2P_Niuniu::Play_PA != Niu_Flow::PA_Grab; }, 10));
        h.advance(1.0);
        std::vector<int> seen;
        for (const CARDINFO& c : t->AllPa) seen.push_back(c.Num);
        for (int b : t->Bid) seen.push_back(b);
        for (int b : t->BetRate) seen.push_back(b);
        seen.push_back(t->Banker.seat);
        return seen;
    };
    EXPECT_EQ(play(true), play(false));
}

// ---- what the table says, as a player reads it ----

TEST_F(NiuTable, SeatNamesSumsAndScoresReadAsTheyMean) {
    GsData::LanguageMode = 1;
    h.engine->setEnglishTexts(true);
    Open();
    // Each computer seat is named after where it sits, the player being south.
    for (int p = 1; p < 5; ++p) {
        plat::Element* name = h.find("Txt_Name[" + std::to_string(p) + "]");
        plat::Element* card = h.find("PlayerPa[" + std::to_string(5 * p) + "]");
        ASSERT_TRUE(name && card);
        std::string text = name->text();
        SCOPED_TRACE(text);
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        const float x = card->position().x, y = card->position().y;
        EXPECT_EQ(text.find("west") != std::string::npos, x < 320);
        EXPECT_EQ(text.find("east") != std::string::npos, x > 320);
        EXPECT_EQ(text.find("north") != std::string::npos, y > 700);
    }

    // Seat 1 banks at x4 and the player loses an x1 bet to its niu-niu (rate 3): 400 x 3.
    ToGrab(Deal({kWeak0, kFaces1, kWeak1, kWeak2, kWeak3}, "A2 Q1 53 54 61"));
    PassGrab();
    ASSERT_EQ(table->Banker, (niu_table::Banker{1, 4}));
    ASSERT_TRUE(Press("BTN_Bet[0]"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_TurnCard));
    ASSERT_TRUE(Press("BTN_Turn"));
    // Nothing raised yet: what to do and the cards' sum, not "Up 0".
    EXPECT_EQ(Text("Txt_SumUp"), "Raise 3");
    EXPECT_EQ(Text("Txt_SumDown"), "Sum 11");  // A 2 3 4 and the fifth A
    ASSERT_TRUE(Press("BTN_Card[1]"));
    EXPECT_EQ(Text("Txt_SumUp"), "Up 2");
    EXPECT_EQ(Text("Txt_SumDown"), "Down 9");
    ASSERT_TRUE(Press("BTN_NoNiu"));
    ASSERT_TRUE(UntilFlow(Niu_Flow::PA_ShowWin, 20));
    const int32_t lost = table->Result->score(0);
    EXPECT_EQ(lost, -400 * table->Result->rate(0));
    // The amounts grouped as the texts' language groups them.
    EXPECT_EQ(Text("Txt_WinScore[0]"),
              fmt::format("{} (400×{})", plat::formatNumber(lost, "en"), table->Result->rate(0)));
    EXPECT_EQ(Text("Txt_WinScore[1]"), "+" + plat::formatNumber(table->Result->score(1), "en"))
        << "the banker's sum alone";
}
