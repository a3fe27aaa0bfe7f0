// One Baccarat coup on the table: the chips on the boxes, the deal card by card from the shoe,
// the settlement of the boxes carried by chip flights, the round's record and the roads.

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "baccarat/Play2P_Baccarat.h"
#include "cards/Bacc_Road.h"
#include "platform/Element.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Tween.h"
#include "state/ChipBook.h"
#include "state/GsData.h"
#include "state/NumberText.h"
#include "tablekit/FlyingChips.h"
#include "tablekit/TableUi.h"

using Bacc_Rules::Outcome;
using Bacc_Rules::Side;
using table_ui::at;
using table_ui::setInteractable;
using table_ui::setText;
using table_ui::show;
namespace bf = Bacc_Flow;

namespace {

// Multiples of the room's base bet: in the 500 room the chips are 500, 1500, 2500 and 5000. The
// smallest comes first because BTN_PLay takes ChipValue(0) as the least balance that can go on.
constexpr int kChipRates[Play2P_Baccarat::kChips] = {1, 3, 5, 10};

bool english() { return table_break::English(); }

void setBoth(plat::Element* e, const plat::Localized& text) { table_ui::setText(e, text, english()); }

size_t box(int b) { return static_cast<size_t>(b); }

}  // namespace

// ---- texts ----

plat::Localized Play2P_Baccarat::OutcomeTexts(Outcome o) {
    switch (o) {
        case Outcome::Player:
            return _("Player wins");
        case Outcome::Banker:
            return _("Banker wins");
        case Outcome::Tie:
            break;
    }
    return _("Tie");
}

plat::Localized Play2P_Baccarat::BeadTexts(Outcome o) {
    switch (o) {
        case Outcome::Player:
            return C_("bead", "P");
        case Outcome::Banker:
            return C_("bead", "B");
        case Outcome::Tie:
            break;
    }
    return C_("bead", "T");
}

// The higher total is named first whoever holds it: Player 3 against Banker 7 reads "Banker wins 7
// to 3". On a tie both numbers are the same.
plat::Localized Play2P_Baccarat::ResultTexts() const {
    const plat::Localized o = OutcomeTexts(Coup.Result());
    const int p = Coup.PlayerTotal(), b = Coup.BankerTotal();
    const int high = std::max(p, b), low = std::min(p, b);
    return plat::format(_("{} {} to {}"), o, high, low);
}

// ---- rooms and chips ----

int64_t Play2P_Baccarat::ChipValue(int inx) const {
    // Widened to 64 bits before multiplying. The clamp keeps an index outside the row on the
    // nearest chip, so the table of rates is not read out of bounds.
    return static_cast<int64_t>(GameBet) * kChipRates[std::clamp(inx, 0, kChips - 1)];
}

// In the 100 room this allows 3000 on Player or Banker and 1000 on Tie.
int64_t Play2P_Baccarat::BoxLimit(int b) const {
    return static_cast<int64_t>(GameBet) * (b == static_cast<int>(Bacc_Rules::Bet::Tie) ? kTieLimit : kBoxLimit);
}

int64_t Play2P_Baccarat::StakeTotal() const {
    int64_t total = 0;
    for (int64_t s : User_Bet) total += s;
    return total;
}

// Redraws the boxes from User_Bet, so whatever changes the stakes during betting calls it
// afterwards. An empty box shows neither an amount nor a chip picture.
void Play2P_Baccarat::ShowBoxes() {
    for (int b = 0; b < kBoxes; ++b) {
        const int64_t s = User_Bet[box(b)];
        setText(at(Txt_BoxBet, b), s > 0 ? NumberText::Of(s) : "");
        show(at(Box_Chips, b), s > 0);
    }
}

// Opens or closes the betting controls together. The selected chip is marked while betting is open
// and unmarked when it closes.
void Play2P_Baccarat::SetBetButtons(bool open) {
    for (plat::Element* b : BTN_Box) setInteractable(b, open);
    for (int i = 0; i < kChips; ++i) {
        plat::Element* b = at(BTN_Chip, i);
        setInteractable(b, open);
        table_ui::setSelected(b, open && i == ChipInx);
    }
    setInteractable(BTN_Deal, open);
    setInteractable(BTN_Clear, open);
    // Rebet also needs a coup dealt earlier with stakes on it; with Last_Bet still zero it stays
    // off.
    int64_t last = 0;
    for (int64_t s : Last_Bet) last += s;
    setInteractable(BTN_Rebet, open && last > 0);
}

void Play2P_Baccarat::OpenBets() {
    show(Slt_Bet, true);
    // Must come before the focus choice below, which asks whether Rebet has just been made
    // pressable.
    SetBetButtons(true);
    ShowBoxes();
    // The coup opens on the last coup's chips again when there were some, else on the Player box.
    table_ui::focus(BTN_Rebet && BTN_Rebet->interactable() ? BTN_Rebet : at(BTN_Box, 0));
    setBoth(Txt_Note, _("Pick a chip, tap a box, then Deal"));
    MoveFlow(bf::Slt_Bet);
}

void Play2P_Baccarat::BTN_ChipX(int inx) {
    // The buttons may still be pressed in other states, so each betting handler checks the flow
    // state itself before touching the stakes.
    if (!flow(bf::Slt_Bet) || inx < 0 || inx >= kChips) return;
    Play(Button);
    ChipInx = inx;
    for (int i = 0; i < kChips; ++i) table_ui::setSelected(at(BTN_Chip, i), i == ChipInx);
}

// Puts the chosen chip on box b. The stake exists just in User_Bet at this point; the balance is
// not charged until BTN_DealOk.
void Play2P_Baccarat::BTN_BoxX(int b) {
    if (!flow(bf::Slt_Bet) || b < 0 || b >= kBoxes) return;
    // What the box can still take before its limit.
    const int64_t room = BoxLimit(b) - User_Bet[box(b)];
    if (room <= 0) {
        setBoth(Txt_Note, plat::format(_("This box takes at most {}"), NumberText::Of(BoxLimit(b))));
        return;
    }
    // A chip larger than the space left is cut down to fit: with 800 on the Tie box in the 100
    // room, a 500 chip adds 200 and brings the box to its limit of 1000.
    const int64_t add = std::min(ChipValue(ChipInx), room);
    // Chips the balance does not cover are not put down: the free-chips offer instead.
    if (StakeTotal() + add > GsData::MyCoins) {
        Get_FreeChip_Tip();
        return;
    }
    Play(Button);
    User_Bet[box(b)] += add;
    ShowBoxes();
}

void Play2P_Baccarat::BTN_ClearBets() {
    if (!flow(bf::Slt_Bet)) return;
    Play(Button);
    User_Bet.fill(0);
    ShowBoxes();
}

// Puts the stakes of the last coup back on the boxes. They replace what lies there now, so the old
// total alone is held against the balance and a second press does not double anything.
void Play2P_Baccarat::BTN_RebetOk() {
    if (!flow(bf::Slt_Bet)) return;
    int64_t last = 0;
    for (int64_t s : Last_Bet) last += s;
    if (last <= 0) return;
    if (last > GsData::MyCoins) {
        Get_FreeChip_Tip();
        return;
    }
    Play(Button);
    User_Bet = Last_Bet;
    ShowBoxes();
    // The chips are down: Deal is next.
    table_ui::focus(BTN_Deal);
}

// Turns the chips on the boxes into a real stake and starts the deal. The checks run before
// anything is booked, so a refused press leaves balance, round and flow state as they were.
void Play2P_Baccarat::BTN_DealOk() {
    if (!flow(bf::Slt_Bet)) return;
    const int64_t total = StakeTotal();
    if (total <= 0) {
        setBoth(Txt_Note, _("Put chips on a box first"));
        return;
    }
    if (total > GsData::MyCoins) {
        Get_FreeChip_Tip();
        return;
    }
    Play(Button);
    // The stakes leave the balance and are booked at once, the round opened first.
    round_.Open(engine(), GsData::MyCoins, RoundRecordNow());
    // Cleared for the new round so that RoundEndsWith answers false until SettleRound has decided
    // the coup.
    roundDecided_ = false;
    ChipBook::TakeStake(engine(), total);
    G_TotalBet = ChipBook::SaturatingAdd(G_TotalBet, total);
    // Copied here and not when chips are put down, so clearing the boxes later does not lose what
    // Rebet offers.
    Last_Bet = User_Bet;
    ShowCredit();
    // From here the stakes must stay fixed: settlement and the round's record both read User_Bet
    // again.
    SetBetButtons(false);
    show(Slt_Bet, false);
    setText(Txt_Note, "");
    DelayTime_To00();
    MoveFlow(bf::PA_SendCard);
}

// ---- the shoe and the deal ----

bool Play2P_Baccarat::NeedsNewShoe() const {
    // The driver's rigged deck starts a shoe of its own at the next coup.
    return Shoe.cards.empty() || Shoe.CutCardOut() || engine().random().hasDeckOverride();
}

void Play2P_Baccarat::NewShoe() {
    plat::Random& rng = engine().random();
    // Kept in a local because the span passed below points into it while the shoe is being built.
    const auto rigged = rng.takeDeckOverride();
    Shoe = Bacc_Rules::NewShoe([&rng](int n) { return rng.range(0, n); },
                               rigged ? std::span<const int>(*rigged) : std::span<const int>{});
    // The roads describe one shoe, so its results go before ShowRoad redraws an empty plate and
    // the new count of cards.
    Results.clear();
    ShowRoad();
    Play(WashCard);
    setBoth(Txt_Note, _("Shuffling a new shoe of eight decks"));
}

plat::Element* Play2P_Baccarat::CardPic(Side side, int inx) const {
    return side == Side::Player ? at(PlayerPa, inx) : at(BankerPa, inx);
}

// Player's places come first in cardPlace_, Banker's start at kMaxHandCards. A place the template
// did not supply gives the zero position instead of reading past the end.
plat::Vec3 Play2P_Baccarat::CardHome(Side side, int inx) const {
    const size_t k = static_cast<size_t>((side == Side::Player ? 0 : Bacc_Rules::kMaxHandCards) + inx);
    return k < cardPlace_.size() ? cardPlace_[k] : plat::Vec3{};
}

// Deals the next card and starts its flight. Coup takes the card before the picture moves, so the
// rules and a player leaving in mid-flight already see it, while the face and the total wait for
// DoSendOk.
void Play2P_Baccarat::SendOneCard() {
    const Side side = Coup.Due();
    // Nobody is due a card, so the coup goes straight to the comparison.
    if (side == Side::None) {
        DelayTime_To00();
        MoveFlow(bf::PA_ComPare);
        return;
    }
    Coup = Coup.With(Shoe.Deal());
    // The count already includes the new card, so its slot is one less: a hand that now counts 3
    // cards fills slot 2.
    const int inx = (side == Side::Player ? Coup.playerCards : Coup.bankerCards) - 1;
    ShowRoad();  // the cards left
    // Set before the flight starts, because DoSendOk moves the flow on from this state alone. In
    // the branch without pictures it runs inside this call and would otherwise leave the coup
    // stuck.
    MoveFlow(bf::PA_WaitSendCard);
    Play(CardOut);
    plat::Element* pic = CardPic(side, inx);
    if (!pic || !Img_Shoe) {
        // Nothing to fly: the card lands at once so the coup cannot stall.
        DoSendOk(side, inx);
        return;
    }
    // The picture goes to its home first so that the home can be read back through position(), the
    // same kind of coordinates the shoe gives. Then it is moved to the shoe, keeping its own
    // depth.
    pic->setLocalPosition(CardHome(side, inx));
    const plat::Vec3 home = pic->position();
    pic->setSprite(at(Sprite_Card_Bk, 0));
    const plat::Vec3 from = Img_Shoe->position();
    pic->setPosition({from.x, from.y, home.z});
    pic->setActive(true);
    engine().tweens().moveTo(*pic, {home.x, home.y, 0}, engine().flightTime(kCardFlight), this,
                             [this, side, inx] { DoSendOk(side, inx); });
}

// Ends a card's flight: turns the card up, shows the totals, says what the rules decide next and
// picks the next state. The face comes from the slot SendOneCard filled.
void Play2P_Baccarat::DoSendOk(Side side, int inx) {
    if (plat::Element* pic = CardPic(side, inx)) {
        const auto& cards = side == Side::Player ? Coup.player : Coup.banker;
        pic->setLocalPosition(CardHome(side, inx));
        pic->setSprite(FaceOf(cards[static_cast<size_t>(inx)]));
        pic->setActive(true);
    }
    ShowTotals();
    // A card landing after the player began to leave moves nothing.
    if (!flow(bf::PA_WaitSendCard)) return;
    // The card that landed is already counted, so Due() looks ahead to the one after it.
    const int dealt = Coup.playerCards + Coup.bankerCards;
    const Side next = Coup.Due();
    const int p = Coup.PlayerTotal(), b = Coup.BankerTotal();
    if (dealt == 4) {
        // What the rules decide once the first four cards are out, said before it happens.
        if (Coup.Natural()) {
            const int n = std::max(p, b);
            setBoth(Txt_Note, plat::format(_("A natural {}: no more cards"), n));
        } else if (next == Side::Player) {
            setBoth(Txt_Note, plat::format(_("Player has {}: draws"), p));
        } else if (next == Side::Banker) {
            setBoth(Txt_Note, plat::format(_("Player stands on {}, Banker has {}: draws"), p, b));
        } else {
            setBoth(Txt_Note, plat::format(_("Player stands on {}, Banker stands on {}"), p, b));
        }
    } else if (dealt == 5 && side == Side::Player) {
        const int third = Coup.PlayerThird();
        if (next == Side::Banker) {
            setBoth(Txt_Note, plat::format(_("Player's third card {}, Banker has {}: draws"), third, b));
        } else {
            setBoth(Txt_Note, plat::format(_("Player's third card {}, Banker stands on {}"), third, b));
        }
    }
    DelayTime_To00();
    // PA_SendCard leads to another card; with nobody due, the coup goes to the comparison.
    MoveFlow(next == Side::None ? bf::PA_ComPare : bf::PA_SendCard);
}

void Play2P_Baccarat::ShowTotals() {
    const bool en = english();
    auto total = [&](plat::Element* label, const plat::Localized& text, int cards, int points) {
        // Without this check an empty hand would show a total of 0, which is also a real baccarat
        // total.
        if (cards == 0) {
            setText(label, "");
            return;
        }
        setText(label, plat::format(text, points), en);
    };
    total(Txt_PlayerTotal, _("Player {}"), Coup.playerCards, Coup.PlayerTotal());
    total(Txt_BankerTotal, _("Banker {}"), Coup.bankerCards, Coup.BankerTotal());
}

// ---- settlement and chips ----

void Play2P_Baccarat::SettleRound() {
    // Decides the round once the coup is complete, for Proc_Compare at the table and for
    // LeaveRound when the player goes. It must run once per round: a second run would add the
    // result to the road again and journal the returns again, which is why LeaveRound checks
    // roundDecided_.
    const Outcome o = Coup.Result();
    Payout = Bacc_Rules::SettleRound(User_Bet, o);
    // Added before ShowRoad so the coup just finished appears on both roads.
    Results.push_back(o);
    ShowRoad();
    round_.Draft(engine(), RoundRecordNow());
    roundDecided_ = true;
    // What comes back to the player is journalled box by box before any chip leaves, so a
    // decided return is booked exactly once even if the run ends before it lands.
    for (int b = 0; b < kBoxes; ++b) {
        const int64_t back = Payout->bets[box(b)].returned;
        // A lost box returns nothing and leaves no pending entry, so it cannot hold back the end
        // of the round.
        if (back <= 0) continue;
        PendingAmount[box(b)] = back;
        PendingId[box(b)] = ChipBook::RecordPending(engine(), back, "Play2P_Baccarat");
    }
}

// Settles the coup, tells the player the result and sends off the chips. SettleRound comes first
// because it fills Payout, which the texts and the flights below read.
void Play2P_Baccarat::Proc_Compare() {
    SettleRound();
    const bool en = english();
    setText(Txt_Result, ResultTexts(), en);
    // The net covers the boxes together, so a winning box can still end in a loss: 100 on Player
    // that wins against 200 on Tie that loses gives -100, shown as "You lose 100".
    const int64_t net = Payout->net;
    if (net > 0) {
        setBoth(Txt_Note, plat::format(_("You win {}"), NumberText::Of(net)));
        Play(GameWin);
    } else if (net < 0) {
        setBoth(Txt_Note, plat::format(_("You lose {}"), NumberText::Of(-net)));
    } else {
        setBoth(Txt_Note, _("Even: your chips come back"));
    }
    // Each staked box gets its own flight, won or lost, since the lost chips also have to leave
    // the table.
    for (int b = 0; b < kBoxes; ++b) {
        if (User_Bet[box(b)] > 0) Show_FlyChips(b);
    }
    // Nothing was staked that flies (cannot happen after a deal) or everything landed at once.
    if (RoundEndsWith(-1)) RecordRound();
    MoveFlow(bf::PA_PayChips);
}

void Play2P_Baccarat::Show_FlyChips(int b) {
    // A returned stake counts as well as a win: when the coup ties, the Player and Banker boxes
    // get their chips back and these fly to the player.
    const bool toPlayer = Payout && Payout->bets[box(b)].returned > 0;
    plat::Element* chip = at(Fly_Chips, b);
    plat::Element* from = at(BTN_Box, b);
    plat::Element* to = toPlayer ? Txt_Credit : Img_Dealer;
    if (!chip || !from || !to) {
        // Nothing to fly: the amount is booked at once rather than lost.
        if (toPlayer) LandPending(b);
        if (RoundEndsWith(-1)) RecordRound();
        return;
    }
    const Bacc_Rules::Payout& p = Payout->bets[box(b)];
    chip->setActive(true);
    // Chips going to the player show the full return with the stake in it, so 100 that wins even
    // money reads 200. Chips going to the dealer show the loss as a positive number.
    setText(at(Txt_FlyChips, b), toPlayer ? std::to_string(p.returned) : std::to_string(-p.net));
    const plat::Vec3 start = from->position();
    chip->setPosition({start.x, start.y, chip->position().z});
    const plat::Vec3 target = to->position();
    // The tween's id is known when moveTo returns, but the arrival callback needs it to find its
    // own flight. Both share this holder, which is filled in by the assignment below.
    auto id = std::make_shared<uint64_t>(0);
    *id = engine().tweens().moveTo(
        *chip, {target.x, target.y, 0}, engine().flightTime(kChipFlight), this, [this, b, id, chip] {
            // The flight leaves the list before FlyChips_OK runs. RoundEndsWith is false while a
            // flight remains, so in the other order the last arrival could not close the round.
            flights_.erase(
                std::remove_if(flights_.begin(), flights_.end(), [&](const Flight& fl) { return fl.tween == *id; }),
                flights_.end());
            chip->setActive(false);
            FlyChips_OK(b);
        });
    // The list tells ChipsInTheAir, RoundEndsWith and LandEverythingNow which chips are still on
    // their way.
    flights_.push_back({*id, b, toPlayer});
    // A flight started after this frame's Update is drawn from its start point this frame.
    KeepFlyChipsClear();
    // The stake on the box has left it.
    setText(at(Txt_BoxBet, b), "");
    // Just the picture and amount go; User_Bet keeps the stake for the round's record.
    show(at(Box_Chips, b), false);
}

// Passes on where each flying chip is due at the current time, asked from its tween and not from
// the picture, which may not have been moved yet this frame. Flights with a hidden picture or
// without a placement are left out.
void Play2P_Baccarat::KeepFlyChipsClear() {
    std::vector<table_ui::FlyingChip> flying;
    for (const Flight& fl : flights_) {
        plat::Element* chip = at(Fly_Chips, fl.box);
        if (!chip || !chip->shown()) continue;
        std::optional<plat::Vec3> placed = engine().tweens().placement(fl.tween, engine().time());
        if (placed) flying.push_back({chip, at(Txt_FlyChips, fl.box), *placed});
    }
    table_ui::KeepFlyingChipsClear(element(), flying);
}

// Runs when a flight arrives, and is called directly when flights are cut short. For a lost box
// LandPending finds nothing to book, so the check below is what closes a round whose last flight
// went to the dealer.
void Play2P_Baccarat::FlyChips_OK(int b) {
    LandPending(b);
    // The last flight of a decided round that booked nothing more for the player closes it.
    if (RoundEndsWith(-1)) RecordRound();
}

void Play2P_Baccarat::LandPending(int b) {
    // A box with nothing pending is passed over, so landing it twice books it once. Either value
    // is enough to go on: an amount whose journal id is 0 is still paid.
    if (b < 0 || b >= kBoxes || (PendingId[box(b)] == 0 && PendingAmount[box(b)] == 0)) return;
    const int64_t id = PendingId[box(b)], amount = PendingAmount[box(b)];
    // Emptied before the check below, so this box no longer counts as outstanding and the last
    // return is recognised as the last.
    PendingId[box(b)] = 0;
    PendingAmount[box(b)] = 0;
    G_TotalWin = ChipBook::SaturatingAdd(G_TotalWin, amount);
    // Stays unset while other returns or flights are outstanding; this landing then books its
    // chips without closing the round.
    std::function<bool()> record;
    if (RoundEndsWith(-1)) {
        // The balance does not hold this return yet, so the closing balance is the present one
        // plus what is still to land. With 5000 in hand and 200 to land, the record closes at
        // 5200.
        record = round_.Close(engine(), RoundRecordNow(),
                              ChipBook::SaturatingAdd(GsData::MyCoins, ChipBook::StillToLand(id, amount)));
    }
    ChipBook::Land(engine(), id, amount, record);
    ShowCredit();
}

// Called for a player who leaves at any point of a round. An undecided round is first dealt out
// and settled without flights; a decided one goes straight to landing what is still on its way.
void Play2P_Baccarat::LeaveRound() {
    if (round_.IsOpen() && !roundDecided_) {
        // Played out as the table would have: the coup completed by the rules, the boxes settled.
        while (!Coup.Complete()) Coup = Coup.With(Shoe.Deal());
        for (int k = 0; k < Bacc_Rules::kMaxHandCards; ++k) {
            if (plat::Element* pic = at(PlayerPa, k); pic && k < Coup.playerCards) {
                // The flight is stopped before the card is placed, or it would go on pulling the
                // picture away from its home.
                engine().tweens().stopAll(*pic);
                pic->setLocalPosition(CardHome(Side::Player, k));
                pic->setSprite(FaceOf(Coup.player[static_cast<size_t>(k)]));
            }
            if (plat::Element* pic = at(BankerPa, k); pic && k < Coup.bankerCards) {
                engine().tweens().stopAll(*pic);
                pic->setLocalPosition(CardHome(Side::Banker, k));
                pic->setSprite(FaceOf(Coup.banker[static_cast<size_t>(k)]));
            }
        }
        ShowTotals();
        // The returns are journalled here but no chips take off, so the box loop in
        // LandEverythingNow is what pays them.
        SettleRound();
    }
    LandEverythingNow();
}

void Play2P_Baccarat::LandEverythingNow() {
    // One at a time, so the round's record goes with the last of them.
    while (!flights_.empty()) {
        // Copied out because the erase on the next line destroys the element. Removing it first
        // also lets FlyChips_OK see an empty list at the last flight.
        const Flight fl = flights_.front();
        flights_.erase(flights_.begin());
        // The table may be closing, so the picture can be gone already; the return is booked
        // either way.
        if (plat::Element* chip = at(Fly_Chips, fl.box); chip && !chip->destroyed()) {
            engine().tweens().stopAll(*chip);
            chip->setActive(false);
        }
        // Stands in for the arrival of the stopped flight.
        FlyChips_OK(fl.box);
    }
    // Pays returns that had no flight, as after LeaveRound settled the coup. Boxes landed above
    // are passed over.
    for (int b = 0; b < kBoxes; ++b) LandPending(b);
    // Covers a round in which every staked box lost and no flight was started: no landing carries
    // its record, so it is stored here.
    if (RoundEndsWith(-1)) RecordRound();
}

// ---- the round's record ----

bool Play2P_Baccarat::RoundEndsWith(int except) const {
    // True when the round is open and decided and nothing is left to fly or book. The box named by
    // except is ignored; -1 matches no box, so every pending return counts.
    if (!round_.IsOpen() || !roundDecided_ || !flights_.empty()) return false;
    for (int b = 0; b < kBoxes; ++b) {
        if (b != except && (PendingId[box(b)] != 0 || PendingAmount[box(b)] != 0)) return false;
    }
    return true;
}

// Builds the record from the table as it stands, so the same method serves for opening, drafting
// and closing the round. It reads User_Bet and Coup, which must therefore stay unchanged until the
// round is stored.
RoundRecord Play2P_Baccarat::RoundRecordNow() const {
    RoundRecord r;
    r.game = kGame;
    r.room = RoundHistory::RoomOf(GameBet);
    r.stake = StakeTotal();
    // Writes the n dealt cards separated by spaces. The kind is left empty until the coup is
    // complete. Two cards worth 9 give "natural-9", but three cards worth 9 give "points-9".
    auto hand = [&](const char* seat, const auto& cards, int n, int total) {
        RoundHand h;
        h.seat = seat;
        for (int k = 0; k < n; ++k) {
            if (!h.cards.empty()) h.cards += ' ';
            h.cards += RoundHistory::CardCode(cards[static_cast<size_t>(k)]);
        }
        // The hand's total as the record's kind ("points-6", "natural-9"); the statistics name it.
        if (Coup.Complete()) h.kind = (n == 2 && total >= 8 ? "natural-" : "points-") + std::to_string(total);
        r.hands.push_back(std::move(h));
    };
    hand("player", Coup.player, Coup.playerCards, Coup.PlayerTotal());
    hand("banker", Coup.banker, Coup.bankerCards, Coup.BankerTotal());
    // The boxes' stakes, so the record says what was bet on what.
    RoundHand bets;
    bets.seat = "bets";
    // The indices follow the order of the boxes, and a box without a bet is written as 0, so the
    // text has the same shape for each round.
    bets.cards = fmt::format("player {} banker {} tie {}", User_Bet[0], User_Bet[1], User_Bet[2]);
    r.hands.push_back(std::move(bets));
    return r;
}

// Used when no return is left to land, so the present balance is already the closing one.
void Play2P_Baccarat::RecordRound() { round_.Record(engine(), RoundRecordNow(), GsData::MyCoins); }

// ---- the roads ----

void Play2P_Baccarat::ShowRoad() {
    // Redraws both roads, the counts and the shoe text from Results and Shoe. Nothing is kept
    // between calls, so it can be called after any change to either.
    const bool en = english();
    auto draw = [&](const std::vector<Bacc_Road::Cell>& cells, int columns, const std::vector<plat::Element*>& pics,
                    const std::vector<plat::Element*>& labels, const std::vector<const plat::Sprite*>& sprites,
                    bool beads) {
        // When a road has more columns than the table can show, the oldest drop out on the left
        // and the newest stay in view.
        const int first = Bacc_Road::FirstShownColumn(cells, columns);
        // Hidden first, so cells left from a longer road or an earlier shoe do not stay on the
        // table.
        for (plat::Element* e : pics) show(e, false);
        for (const Bacc_Road::Cell& c : cells) {
            if (c.col < first) continue;
            // The pictures run down each column before the next begins. With six rows and column 3
            // shown first, the cell at column 12, row 2 is picture (12 - 3) * 6 + 2 = 56.
            const int i = (c.col - first) * Bacc_Road::kRows + c.row;
            plat::Element* pic = at(pics, i);
            if (!pic) continue;
            // The sprites are ordered by outcome, so the outcome itself is the index.
            pic->setSprite(at(sprites, static_cast<int>(c.outcome)));
            pic->setActive(true);
            if (beads) {
                setText(at(labels, i), BeadTexts(c.outcome), en);
            } else {
                // The big road writes a number just where ties were counted on the cell; otherwise
                // the old label is blanked.
                setText(at(labels, i), c.ties > 0 ? std::to_string(c.ties) : "");
            }
        }
    };
    draw(Bacc_Road::BeadPlate(Results), kBeadColumns, Bead, Txt_Bead, Sprite_Bead, true);
    draw(Bacc_Road::BigRoad(Results), kRoadColumns, Road, Txt_RoadTies, Sprite_Road, false);
    // Indexed by outcome, with Player at 0, Banker at 1 and Tie at 2. The text names Banker first,
    // hence the swapped arguments below.
    int counts[3] = {0, 0, 0};
    for (Outcome o : Results) ++counts[static_cast<int>(o)];
    setText(Txt_Counts, plat::format(_("Banker {}   Player {}   Tie {}"), counts[1], counts[0], counts[2]), en);
    // Tested first, so a table without a shoe yet shows neither a count nor the cut card message.
    if (Shoe.cards.empty()) {
        setText(Txt_Shoe, "");
    } else if (Shoe.CutCardOut()) {
        setText(Txt_Shoe, _("Cut card out: last coup"), en);
    } else {
        setText(Txt_Shoe, plat::format(_("{} cards left"), Shoe.Left()), en);
    }
}
