#pragma once
// A table screen on the headless engine, with helpers to rig decks and play rounds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/GsData.h"
#include "cards/CardValue.h"
#include "support/EngineFixture.h"
#include "blackjack/Play2P_BJ21.h"

namespace tabletest {

// A card number from a driver-style code ("T1").
inline int Card(const std::string& code) { return CardValue::Parse(code).value().Num(); }

// The deck for one deal against the computer dealer: the player's cards come from places 0..4,
// the dealer's from places 5..9. Unlisted places are filled with cards nobody listed.
inline std::vector<int> Deck(std::vector<std::string> player, std::vector<std::string> dealer) {
    std::vector<int> out;
    std::vector<int> used;
    for (auto& c : player) used.push_back(Card(c));
    for (auto& c : dealer) used.push_back(Card(c));
    int filler = 52;
    auto next = [&] {
        while (std::find(used.begin(), used.end(), filler) != used.end()) --filler;
        used.push_back(filler);
        return filler;
    };
    for (size_t i = 0; i < 5; ++i) out.push_back(i < player.size() ? Card(player[i]) : next());
    for (size_t i = 0; i < 5; ++i) out.push_back(i < dealer.size() ? Card(dealer[i]) : next());
    return out;
}

class TableTest : public ::testing::Test {
protected:
    testsupport::EngineHarness h;

    Play2P_BJ21* table = nullptr;
    plat::Element* root = nullptr;

    // Opens the table with a balance and runs its first frame.
    void Open(int64_t coins = 10000) {
        GsData::MyCoins = coins;
        root = h.engine->instantiate("BlackJack/Prefabs/Play2P_BlackJack");
        table = root->behaviour<Play2P_BJ21>();
        ASSERT_NE(table, nullptr);
        h.step();
    }
    plat::Element* E(const std::string& name) {
        plat::Element* e = h.find(name);
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    bool Press(const std::string& name) {
        plat::Element* e = h.find(name);
        return e && h.engine->press(*e);
    }
    bool UntilFlow(const std::string& state, double seconds = 30) {
        return h.until([&] { return Play2P_BJ21::Play_PA == state; }, seconds);
    }
    bool Shown(const std::string& name) {
        plat::Element* e = h.find(name);
        return e && e->shown();
    }
    std::string Text(const std::string& name) {
        plat::Element* e = h.find(name);
        return e && e->label() ? e->label()->text : std::string("<none>");
    }
    std::string Saved(const std::string& key) { return h.saved(key); }
    // Room A with the player's stake x3 confirmed on a rigged deck; returns once the deal is
    // under way.
    void BetRoomA(const std::vector<int>& deck, const std::string& betButton = "BTN_Bet[1]") {
        ASSERT_TRUE(Press("BTN_Room[0]"));
        ASSERT_TRUE(UntilFlow("Slt_Bet"));
        ASSERT_TRUE(Press(betButton));
        h.engine->random().setDeckOverride(deck);
        ASSERT_TRUE(Press("BTN_BetOK"));
    }
};

}  // namespace tabletest
