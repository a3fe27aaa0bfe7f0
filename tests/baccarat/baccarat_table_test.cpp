// The Baccarat table on the headless engine: chips on the boxes, rigged coups dealt by the
// third-card rules and settled as the balance sees them, leaving mid-coup, and a seeded run of
// many coups, free chips and breaks whose record adds up to the balance.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "baccarat/Play2P_Baccarat.h"
#include "cards/Bacc_Rules.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/RecordsStore.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/RoundHistory.h"
#include "support/EngineFixture.h"

namespace {

using Bacc_Rules::Outcome;

class BaccTable : public ::testing::Test {
protected:
    testsupport::EngineHarness h;
    Play2P_Baccarat* table = nullptr;

    void Open(int64_t coins = 10000, const std::string& ads = "") {
        GsData::MyCoins = coins;
        ChipBook::Book(*h.engine, 0);
        if (!ads.empty()) {
            std::string error;
            ASSERT_TRUE(h.ads.apply(ads, error)) << error;
        }
        table = h.engine->instantiate("Baccarat/Prefabs/Play2P_Baccarat")->behaviour<Play2P_Baccarat>();
        ASSERT_NE(table, nullptr);
        h.step();
    }
    bool Press(const std::string& name) {
        plat::Element* e = h.find(name);
        return e && e->shown() && e->button() && e->button()->interactable && h.engine->press(*e);
    }
    bool UntilFlow(const std::string& state, double seconds = 30) {
        return h.until([&] { return Play2P_Baccarat::Play_PA == state; }, seconds);
    }
    std::string Text(const std::string& name) {
        plat::Element* e = h.find(name);
        return e ? e->text() : "<none>";
    }
    // Room A, the next coup rigged, up to the chips.
    void ToBets(const std::string& deck = "") {
        if (!deck.empty()) h.engine->random().setDeckOverride(testsupport::CardNumbers(deck));
        ASSERT_TRUE(Press("BTN_Room[0]"));
        ASSERT_TRUE(UntilFlow(Bacc_Flow::Slt_Bet));
    }
    // Chip `chip` pressed `times` times on box `box`.
    void Put(int chip, int box, int times = 1) {
        ASSERT_TRUE(Press("BTN_Chip[" + std::to_string(chip) + "]"));
        for (int i = 0; i < times; ++i) ASSERT_TRUE(Press("BTN_Box[" + std::to_string(box) + "]"));
    }
    std::vector<RoundRecord> Rounds() { return RoundHistory::Load(h.engine->records()); }
};

// ---- a coup as the balance sees it ----

struct CoupCase {
    const char* name;
    const char* deck;  // the coup's cards as they leave the shoe
    int64_t player, banker, tie;
    Outcome outcome;
    int64_t net;
    const char* playerHand;
    const char* bankerHand;
};

void PrintTo(const CoupCase& c, std::ostream* os) { *os << c.name; }

class Coups : public BaccTable, public ::testing::WithParamInterface<CoupCase> {};

TEST_P(Coups, SettleEveryBoxAndBookItsChipsOnArrival) {
    const CoupCase& c = GetParam();
    Open();
    ToBets(c.deck);
    // Room A's chips: 100, 300, 500, 1000.
    auto put = [&](int64_t amount, int box) {
        for (int chip = 3; chip >= 0; --chip) {
            const int64_t v = table->ChipValue(chip);
            while (amount >= v) {
                Put(chip, box);
                amount -= v;
            }
        }
    };
    put(c.player, 0);
    put(c.banker, 1);
    put(c.tie, 2);
    const int64_t stakes = c.player + c.banker + c.tie;
    EXPECT_EQ(table->StakeTotal(), stakes);
    EXPECT_EQ(GsData::MyCoins, 10000) << "chips on the boxes are not taken before the deal";
    ASSERT_TRUE(Press("BTN_Deal"));
    EXPECT_EQ(GsData::MyCoins, 10000 - stakes);
    EXPECT_EQ(h.saved("Tamber_Credit"), std::to_string(10000 - stakes)) << "the stakes are booked at once";
    ASSERT_TRUE(UntilFlow(Bacc_Flow::PA_ComPare));
    ASSERT_TRUE(UntilFlow(Bacc_Flow::PA_PayChips));
    EXPECT_EQ(table->Coup.Result(), c.outcome);
    // Returns are journalled before their chips fly and booked when they land.
    int64_t back = 0;
    for (const auto& p : table->Payout->bets) back += p.returned;
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), back);
    ASSERT_TRUE(UntilFlow(Bacc_Flow::PA_WaitOver1));
    EXPECT_EQ(GsData::MyCoins, 10000 + c.net);
    EXPECT_EQ(h.saved("Tamber_Credit"), std::to_string(10000 + c.net));
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 0);
    const auto rounds = Rounds();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].game, "baccarat");
    EXPECT_EQ(rounds[0].room, "A");
    EXPECT_EQ(rounds[0].stake, stakes);
    EXPECT_EQ(rounds[0].net, c.net);
    EXPECT_EQ(rounds[0].balanceAfter, 10000 + c.net);
    ASSERT_GE(rounds[0].hands.size(), 2u);
    EXPECT_EQ(rounds[0].hands[0].seat + ": " + rounds[0].hands[0].cards + " [" + rounds[0].hands[0].kind + "]",
              c.playerHand);
    EXPECT_EQ(rounds[0].hands[1].seat + ": " + rounds[0].hands[1].cards + " [" + rounds[0].hands[1].kind + "]",
              c.bankerHand);
}

const CoupCase kCoups[] = {
    // Banker's natural 9 against the player's 5: the banker bet wins 1:1 less 5%.
    {"BankerNaturalPaysLessCommission", "21 91 31 K1", 0, 500, 0, Outcome::Banker, 475, "player: 21 31 [points-5]",
     "banker: 91 K1 [natural-9]"},
    // The player draws on 5 (a 7 makes 2), the banker's 3 draws against a 7 (a 5 makes 8).
    {"BothThirdCards", "22 A2 32 23 72 52", 300, 0, 0, Outcome::Banker, -300, "player: 22 32 72 [points-2]",
     "banker: A2 23 52 [points-8]"},
    // A tie returns the player and banker bets and pays the tie bet 8:1.
    {"TiePushesAndPays", "33 34 31 32", 100, 1000, 100, Outcome::Tie, 800, "player: 33 31 [points-6]",
     "banker: 34 32 [points-6]"},
    // The player wins: its bet pays 1:1, the banker and tie bets are lost.
    {"PlayerWinsOthersLose", "41 21 42 31", 1000, 300, 100, Outcome::Player, 600, "player: 41 42 [natural-8]",
     "banker: 21 31 [points-5]"},
};

INSTANTIATE_TEST_SUITE_P(Rigged, Coups, ::testing::ValuesIn(kCoups),
                         [](const ::testing::TestParamInfo<CoupCase>& i) { return std::string(i.param.name); });

// ---- chips on the boxes ----

TEST_F(BaccTable, ChipsTheBalanceDoesNotCoverAreNotPutDown) {
    Open(700, "all=nofill");
    ToBets();
    Put(1, 0, 2);  // 300 + 300
    EXPECT_EQ(table->User_Bet[0], 600);
    // A third 300 would make 900: not put down. With no video to offer, the free chips come at
    // once, booked, and the chip can then be put down.
    ASSERT_TRUE(Press("BTN_Box[1]"));
    EXPECT_EQ(table->User_Bet[1], 0);
    EXPECT_TRUE(h.find("Tip")->shown());
    EXPECT_EQ(GsData::MyCoins, 5700);
    EXPECT_EQ(h.saved("Tamber_Credit"), "5700");
    ASSERT_TRUE(Press("Btn_OK"));
    ASSERT_TRUE(Press("BTN_Box[1]"));
    EXPECT_EQ(table->User_Bet[1], 300);
}

TEST_F(BaccTable, ABoxTakesAtMostItsLimitAndDealNeedsAStake) {
    Open(1000000);
    ToBets();
    ASSERT_TRUE(Press("BTN_Deal"));
    EXPECT_EQ(Play2P_Baccarat::Play_PA, Bacc_Flow::Slt_Bet) << "no chips, no deal";
    Put(3, 2, 12);  // the tie box stops at 10 x the base bet
    EXPECT_EQ(table->User_Bet[2], 1000);
    Put(3, 0, 40);
    EXPECT_EQ(table->User_Bet[0], 3000);
    ASSERT_TRUE(Press("BTN_Clear"));
    EXPECT_EQ(table->StakeTotal(), 0);
}

TEST_F(BaccTable, RebetPutsTheLastCoupsChipsBack) {
    Open();
    ToBets("21 91 31 K1");
    EXPECT_FALSE(Press("BTN_Rebet")) << "nothing to repeat yet";
    Put(0, 1, 2);
    Put(0, 2);
    ASSERT_TRUE(Press("BTN_Deal"));
    ASSERT_TRUE(UntilFlow(Bacc_Flow::PA_WaitOver1));
    ASSERT_TRUE(Press("BTN_Play"));
    ASSERT_TRUE(UntilFlow(Bacc_Flow::Slt_Bet));
    EXPECT_EQ(table->StakeTotal(), 0);
    ASSERT_TRUE(Press("BTN_Rebet"));
    EXPECT_EQ(table->User_Bet, (std::array<int64_t, 3>{0, 200, 100}));
}

// ---- the shoe and the roads ----

TEST_F(BaccTable, TheRoadsShowTheShoesResults) {
    Open(100000);
    // Banker, Banker, Player, Tie: the bead plate has four beads, the big road a column of two
    // banker wins and one of a player win carrying the tie.
    h.engine->random().setDeckOverride(testsupport::CardNumbers("21 91 31 K1 22 92 32 K2 93 23 K3 33 61 62 T1 T2"));
    ASSERT_TRUE(Press("BTN_Room[0]"));
    for (int coup = 0; coup < 4; ++coup) {
        ASSERT_TRUE(UntilFlow(Bacc_Flow::Slt_Bet)) << coup;
        Put(0, 0);
        ASSERT_TRUE(Press("BTN_Deal"));
        ASSERT_TRUE(UntilFlow(Bacc_Flow::PA_WaitOver1)) << coup;
        ASSERT_TRUE(h.until([&] { return Press("BTN_Play") || Press("Btn_GO") || Press("Btn_OK"); }, 20));
    }
    const auto s = table->StateJson();
    EXPECT_EQ(s["results"], "BBPT");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.find("Bead[" + std::to_string(i) + "]")->shown()) << i;
    EXPECT_FALSE(h.find("Bead[4]")->shown());
    EXPECT_EQ(Text("Txt_Bead[0]"), "莊");
    EXPECT_EQ(Text("Txt_Bead[2]"), "閒");
    EXPECT_EQ(Text("Txt_Bead[3]"), "和");
    // Big road cells: column 0 rows 0-1 (cells 0, 1), column 1 row 0 (cell 6) with the tie.
    EXPECT_TRUE(h.find("Road[0]")->shown());
    EXPECT_TRUE(h.find("Road[1]")->shown());
    EXPECT_FALSE(h.find("Road[2]")->shown());
    EXPECT_TRUE(h.find("Road[6]")->shown());
    EXPECT_EQ(Text("Txt_RoadTies[6]"), "1");
    EXPECT_EQ(s["shoe"]["left"], Bacc_Rules::kShoeCards - 16);
}

TEST_F(BaccTable, AShoeWhoseCutCardIsOutIsShuffledBeforeTheNextCoup) {
    Open(100000);
    ToBets();
    table->Shoe.next = table->Shoe.cut - 1;  // the coup takes the cut card's place
    table->Results = {Outcome::Banker, Outcome::Player};
    Put(0, 0);
    ASSERT_TRUE(Press("BTN_Deal"));
    ASSERT_TRUE(UntilFlow(Bacc_Flow::PA_WaitOver1));
    EXPECT_TRUE(table->Shoe.CutCardOut());
    EXPECT_EQ(table->Results.size(), 3u) << "the last coup of the shoe is on its road";
    ASSERT_TRUE(h.until([&] { return Press("BTN_Play") || Press("Btn_GO") || Press("Btn_OK"); }, 20));
    ASSERT_TRUE(UntilFlow(Bacc_Flow::Slt_Bet));
    EXPECT_EQ(table->Shoe.Left(), Bacc_Rules::kShoeCards);
    EXPECT_TRUE(table->Results.empty()) << "a new shoe starts new roads";
}

// ---- leaving ----

TEST_F(BaccTable, LeavingMidDealPlaysTheCoupOutAndRecordsIt) {
    Open();
    ToBets("22 A2 32 23 72 52");  // the banker wins 8 to 2 on both third cards
    Put(1, 1);                    // 300 on the banker
    ASSERT_TRUE(Press("BTN_Deal"));
    ASSERT_TRUE(h.until([&] { return table->Coup.playerCards + table->Coup.bankerCards == 2; }, 10));
    h.engine->destroy(&table->element());
    h.step();
    EXPECT_EQ(GsData::MyCoins, 10000 + 285);
    EXPECT_EQ(h.saved("Tamber_Credit"), "10285");
    const auto rounds = Rounds();
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].net, 285);
    EXPECT_EQ(rounds[0].hands[1].cards, "A2 23 52");
    EXPECT_EQ(ChipBook::PendingTotal(h.engine->records()), 0);
}

TEST_F(BaccTable, LeavingWithChipsOnTheBoxesBeforeTheDealTakesNothing) {
    Open();
    ToBets();
    Put(2, 0);
    ASSERT_TRUE(Press("BTN_GameExit"));
    ASSERT_TRUE(Press("Btn_GO"));
    ASSERT_TRUE(h.until([&] { return Press("Fun_Btn_Next"); }, 5));
    ASSERT_TRUE(h.until([&] { return h.engine->currentScreen()->name() == "GameMenu"; }, 10));
    EXPECT_EQ(GsData::MyCoins, 10000);
    EXPECT_TRUE(Rounds().empty());
}

// ---- a seeded run ----

// Many coups of random chips on random boxes from a low balance, so free chips come in, with
// breaks at the shared countdown; the table is left and opened again now and then. Every round's
// net is the rules' settlement of its boxes, and the ledger adds up to the balance.
TEST(BaccSeededRun, TheRecordReconcilesWithTheBalance) {
    testsupport::EngineHarness h("en", 77);
    constexpr int64_t kStart = 2000;
    GsData::MyCoins = kStart;
    ChipBook::Book(*h.engine, 0);
    std::mt19937 rng(77);
    auto press = [&](const std::string& name) {
        plat::Element* e = h.find(name);
        return e && e->shown() && e->button() && e->button()->interactable && h.engine->press(*e);
    };
    int coups = 0, visits = 0;
    std::vector<int64_t> expectedNets;
    while (coups < 60) {
        auto* table = h.engine->instantiate("Baccarat/Prefabs/Play2P_Baccarat")->behaviour<Play2P_Baccarat>();
        ASSERT_NE(table, nullptr);
        ++visits;
        h.step();
        ASSERT_TRUE(press("BTN_Room[0]"));
        const int inVisit = 3 + static_cast<int>(rng() % 8);
        for (int k = 0; k < inVisit && coups < 60; ++k) {
            // Free chips, a break's notice or the next round: whatever the table asks for.
            ASSERT_TRUE(h.until(
                [&] {
                    press("Btn_GO") || press("Btn_OK") || press("BTN_Play");
                    return Play2P_Baccarat::Play_PA == Bacc_Flow::Slt_Bet;
                },
                60))
                << "coup " << coups << " in " << Play2P_Baccarat::Play_PA;
            for (int chips = 1 + static_cast<int>(rng() % 4); chips > 0; --chips) {
                press("BTN_Chip[" + std::to_string(rng() % 2) + "]");
                press("BTN_Box[" + std::to_string(rng() % 3) + "]");
                press("Btn_OK") || press("Btn_NO");  // an offer of free chips is turned down
            }
            if (table->StakeTotal() == 0) {
                press("BTN_Chip[0]");
                press("BTN_Box[0]");
            }
            const auto stakes = table->User_Bet;
            if (!press("BTN_Deal")) continue;  // the balance ran out: free chips come next
            ++coups;
            // Half the time the round is played to its end, else left at a random moment.
            if (rng() % 4 != 0 || k + 1 < inVisit) {
                ASSERT_TRUE(h.until([&] { return Play2P_Baccarat::Play_PA == Bacc_Flow::PA_WaitOver1; }, 30));
                expectedNets.push_back(Bacc_Rules::SettleRound(stakes, table->Coup.Result()).net);
            } else {
                h.step(static_cast<int>(rng() % 300));
                // Left now: the coup is played out from the shoe as the rules deal it.
                auto shoe = table->Shoe;
                auto coup = table->Coup;
                while (!coup.Complete()) coup = coup.With(shoe.Deal());
                h.engine->destroy(&table->element());
                h.step();
                expectedNets.push_back(Bacc_Rules::SettleRound(stakes, coup.Result()).net);
                table = nullptr;
                break;
            }
        }
        if (table) {
            h.engine->destroy(&table->element());
            h.step();
        }
    }
    EXPECT_GT(visits, 3);
    plat::RecordsStore& r = h.engine->records();
    const auto rounds = RoundHistory::Load(r);
    ASSERT_EQ(rounds.size(), expectedNets.size());
    int64_t nets = 0;
    for (size_t i = 0; i < rounds.size(); ++i) {
        EXPECT_EQ(rounds[i].game, "baccarat");
        EXPECT_EQ(rounds[i].net, expectedNets[i]) << "round " << i;
        nets += rounds[i].net;
    }
    int64_t ledger = 0, credits = 0;
    r.query("SELECT kind, amount FROM ledger", {}, [&](const plat::SqlRow& row) {
        ledger += row.getInt(1);
        if (row.getText(0) != ChipBook::kRound) credits += row.getInt(1);
    });
    EXPECT_GT(credits, 0) << "free chips or a break's bonus came in";
    EXPECT_EQ(ledger, GsData::MyCoins - kStart);
    EXPECT_EQ(nets + credits, GsData::MyCoins - kStart);
    EXPECT_EQ(r.queryInt("SELECT COUNT(*) FROM pending_credits").value_or(-1), 0);
    EXPECT_EQ(r.queryInt("SELECT COUNT(*) FROM round_drafts").value_or(-1), 0);
    EXPECT_EQ(h.saved("Tamber_Credit"), std::to_string(GsData::MyCoins));
}

}  // namespace
