// Chip flights between seats; the balance changes when the chips land.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Tween.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "tablekit/FlyingChips.h"
#include "blackjack/Play2P_BJ21.h"
#include "tablekit/TableUi.h"

using table_ui::at;
using table_ui::setText;
using table_ui::show;

namespace {
constexpr float kChipFlight = 1.0f;
}  // namespace

void Play2P_BJ21::KeepFlyChipsClear() {
    std::vector<table_ui::FlyingChip> flying;
    for (const Flight& fl : flights_) {
        plat::Element* chip = at(Fly_Chips, fl.ii[3]);
        if (!chip || !chip->shown()) continue;
        // Where this frame's tween step puts the chip, and the amount with it; the flight's end
        // point stays where the table's layout puts it (the player's is on the Play button).
        std::optional<plat::Vec3> placed = engine().tweens().placement(fl.tween, engine().time());
        if (placed) flying.push_back({chip, at(Txt_FlyChips, fl.ii[3]), *placed});
    }
    table_ui::KeepFlyingChipsClear(element(), flying);
}

void Play2P_BJ21::Show_FlyChips(int f, int t, int coins) {
    int k = fly_inx;
    fly_inx = k + 1 >= 2 ? 0 : k + 1;
    std::array<int, 4> ii{f, t, coins, k};
    plat::Element* chip = at(Fly_Chips, k);
    if (!chip || f < 0 || f >= kSeats || t < 0 || t >= kSeats) {
        // Nothing to fly: the amount is booked at once rather than lost.
        FlyChips_OK(ii);
        return;
    }
    // Chips for the player are a payout decided now: journalled before they leave, so a run
    // that ends while they are in the air books them at its next start.
    int64_t pending = 0;
    if (t == 0 && coins != 0) pending = ChipBook::RecordPending(engine(), coins, fmt::format("seat {} to seat 0", f));
    chip->setActive(true);
    show(at(Txt_FlyChips, k), true);
    setText(at(Txt_FlyChips, k), std::to_string(coins));
    plat::Vec3 local = chip->localPosition();
    chip->setLocalPosition({static_cast<float>(fly_x1[static_cast<size_t>(f)]),
                            static_cast<float>(fly_y1[static_cast<size_t>(f)]), local.z});
    plat::Vec3 target{static_cast<float>(fly_x[static_cast<size_t>(t)] + 320),
                      static_cast<float>(fly_y[static_cast<size_t>(t)] + 480), 0};
    // The flight is kept until it lands, so a table destroyed meanwhile can still book it.
    auto id = std::make_shared<uint64_t>(0);
    *id = engine().tweens().moveTo(*chip, target, engine().flightTime(kChipFlight), this, [this, ii, id, pending] {
        flights_.erase(
            std::remove_if(flights_.begin(), flights_.end(), [&](const Flight& fl) { return fl.tween == *id; }),
            flights_.end());
        LandChips(ii, pending);
    });
    flights_.push_back({*id, ii, pending});
    // Chips to or from the player's seat settle its stake (a payout brings the stake back with
    // it): the stake leaves the felt as they fly. A split hand's stake leaves with its own
    // hand's settlement.
    if ((f == 0 || t == 0) && !GameResult[0].IsSplite) show(StakeOnFelt, false);
    // A flight started after this frame's Update is drawn from its start point this frame.
    KeepFlyChipsClear();
}

void Play2P_BJ21::FlyChips_OK(std::array<int, 4> ii) { LandChips(ii, 0); }

void Play2P_BJ21::LandFlightsNow() {
    // One at a time, so the round's record goes with the last of them.
    while (!flights_.empty()) {
        Flight fl = flights_.front();
        flights_.erase(flights_.begin());
        if (plat::Element* chip = at(Fly_Chips, fl.ii[3]); chip && !chip->destroyed()) engine().tweens().stopAll(*chip);
        LandChips(fl.ii, fl.pending);
    }
}

void Play2P_BJ21::LandChips(std::array<int, 4> ii, int64_t pending) {
    int f = ii[0], t = ii[1], amount = ii[2], k = ii[3];
    if (t == 0) {
        G_TotalWin += amount;
        // The booking, the clearing of the journal entry and, when these are the round's last
        // chips, the round's record are one transaction.
        std::function<bool()> record;
        if (RoundEndsNow()) {
            record = CloseRound(ChipBook::SaturatingAdd(GsData::MyCoins, ChipBook::StillToLand(pending, amount)));
        }
        ChipBook::Land(engine(), pending, amount, record);
        setText(Txt_Credit, std::to_string(GsData::MyCoins));
    }
    if (IsDe[0] && f == 0) {
        // The player as dealer pays; a balance that would fall below 0 stays at 0.
        const int64_t after = std::max<int64_t>(0, ChipBook::SaturatingSub(GsData::MyCoins, amount));
        std::function<bool()> record;
        if (RoundEndsNow()) record = CloseRound(after);
        ChipBook::Land(engine(), 0, ChipBook::SaturatingSub(after, GsData::MyCoins), record);
        setText(Txt_Credit, std::to_string(GsData::MyCoins));
    }
    show(at(Fly_Chips, k), false);
    // The last chips of a decided round that booked nothing (the player's loss) close it.
    if (RoundEndsNow()) RecordRound();
}
