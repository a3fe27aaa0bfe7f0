// Chip flights between seats; the balance changes when the chips land.

#include <algorithm>
#include <memory>

#include "platform/Element.h"
#include "platform/Engine.h"
#include "state/GsData.h"
#include "table/Play2P_BJ21.h"
#include "table/TableUi.h"

using table_ui::at;
using table_ui::setText;
using table_ui::show;

namespace {
constexpr float kChipFlight = 1.0f;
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
    chip->setActive(true);
    setText(at(Txt_FlyChips, k), std::to_string(coins));
    plat::Vec3 local = chip->localPosition();
    chip->setLocalPosition({static_cast<float>(fly_x1[static_cast<size_t>(f)]),
                            static_cast<float>(fly_y1[static_cast<size_t>(f)]), local.z});
    plat::Vec3 target{static_cast<float>(fly_x[static_cast<size_t>(t)] + 320),
                      static_cast<float>(fly_y[static_cast<size_t>(t)] + 480), 0};
    // The flight is kept until it lands, so a table destroyed meanwhile can still book it.
    auto id = std::make_shared<uint64_t>(0);
    *id = engine().tweens().moveTo(*chip, target, kChipFlight, this, [this, ii, id] {
        flights_.erase(
            std::remove_if(flights_.begin(), flights_.end(), [&](const Flight& fl) { return fl.tween == *id; }),
            flights_.end());
        FlyChips_OK(ii);
    });
    flights_.push_back({*id, ii});
}

void Play2P_BJ21::FlyChips_OK(std::array<int, 4> ii) {
    int f = ii[0], t = ii[1], amount = ii[2], k = ii[3];
    if (t == 0) {
        G_TotalWin += amount;
        GsData::MyCoins += amount;
        setText(Txt_Credit, std::to_string(GsData::MyCoins));
        BookBalance();
    }
    if (IsDe[0] && f == 0) {
        GsData::MyCoins = std::max<int64_t>(0, GsData::MyCoins - amount);
        setText(Txt_Credit, std::to_string(GsData::MyCoins));
        BookBalance();
    }
    show(at(Fly_Chips, k), false);
}
