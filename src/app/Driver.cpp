#include "app/Driver.h"

#include <cmath>
#include <set>

#include <fmt/format.h>

#include "ads/AdBoard.h"
#include "ads/Ads.h"
#include "ads/AppOpenAdManager.h"
#include "ads/VideoAdNetwork.h"
#include "app/DriverLine.h"
#include "app/GameHost.h"
#include "platform/Display.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/adsim/AdSettings.h"
#include "state/GsData.h"
#include "niuniu/Play2P_Niuniu.h"
#include "blackjack/Play2P_BJ21.h"

namespace app {

using nlohmann::json;

namespace {

// A pointer press cannot reach a button outside a shown modal dialog, so neither can a click.
bool behindDialog(const plat::Engine& engine, const plat::Element& button) {
    const plat::Element* modal = engine.modalDialog();
    return modal && !button.isWithin(*modal);
}

// The NiuNiu table when it is the screen the player sees.
Play2P_Niuniu* niuniuTable(plat::Engine& engine) {
    plat::Element* screen = engine.currentScreen();
    return screen && screen->name() == "Play2P_Niuniu" ? screen->behaviour<Play2P_Niuniu>() : nullptr;
}

// The flow state of the table on screen; with no table open, the Blackjack table's.
const std::string& tableFlow(plat::Engine& engine) {
    return niuniuTable(engine) ? Play2P_Niuniu::Play_PA : Play2P_BJ21::Play_PA;
}

json niuniuJson(const Play2P_Niuniu& t) {
    json j;
    j["game_bet"] = t.GameBet;
    j["bids"] = t.Bid;
    j["bets"] = t.BetRate;
    j["stakes"] = t.User_Bet;
    j["banker"] = t.Banker.seat;
    j["multiple"] = t.Banker.multiple;
    j["raised"] = t.Raised;
    auto [up, down] = t.RaisedSums();
    j["sums"] = {up, down};
    json types = json::array(), scores = json::array();
    if (t.Result) {
        for (int p = 0; p < Play2P_Niuniu::kSeats; ++p) {
            types.push_back(t.Result->hands[static_cast<size_t>(p)].NiuType);
            scores.push_back(t.Result->score(p));
        }
    }
    j["types"] = types;
    j["scores"] = scores;
    return j;
}

json fail(const std::string& error) { return json{{"ok", false}, {"error", error}}; }

// A card as the deck command names it: rank A23456789TJQK, then the suit 1..4.
std::string cardCode(const CARDINFO& c) {
    if (c.cValue < 1 || c.cValue > 13) return "";
    return std::string(1, "A23456789TJQK"[c.cValue - 1]) + std::to_string(c.cType);
}

// One hand of the table: its cards as dealt so far, totals, stake and what became of it.
json handJson(const Play2P_BJ21& t, int h) {
    const BJ21RESULT& R = t.GameResult[static_cast<size_t>(h)];
    json cards = json::array();
    const bool dealt = R.card[0].Num != 0;
    for (int k = 0; dealt && k <= R.card_inx; ++k) cards.push_back(cardCode(R.card[static_cast<size_t>(k)]));
    return {{"cards", cards},
            {"hard", R.BJ_Point},
            {"with_aces", R.BJ_PointWith_A},
            {"stake", t.User_Bet[static_cast<size_t>(h)]},
            {"win_score", R.WinScore},
            {"blackjack", R.IsBJ21},
            {"five_card", R.Is5Dragon},
            {"bust", R.IsBoom},
            {"doubled", R.IsDouble}};
}

// The Blackjack table's hands: seat 0's one hand, or both split hands in playing order, and
// the dealer's (whose first card stays hidden until its turn, as on the table).
json tableJson(Play2P_BJ21& t) {
    json hands = json::array();
    hands.push_back(handJson(t, 0));
    const bool split = t.GameResult[0].IsSplite;
    if (split) hands.push_back(handJson(t, Play2P_BJ21::kSplitSeat));
    json dealer = handJson(t, t.De_P1P2);
    const bool hidden = Play2P_BJ21::NowPlay != t.De_P1P2 && !t.GameResult[static_cast<size_t>(t.De_P1P2)].IsBJ21;
    if (hidden && !dealer["cards"].empty()) {
        dealer["cards"][0] = "??";
        dealer["hard"] = nullptr;
        dealer["with_aces"] = nullptr;
    }
    // The coach's figures for the decision open now (whether or not they are shown): the
    // expected result per unit stake of each allowed action, and the best.
    json coach = {{"on", t.Coach_sw}, {"best", nullptr}, {"figures", nullptr}};
    if (const BJ21_Strategy::Advice* a = t.CoachAdvice()) {
        json figures = json::object();
        for (int i = 0; i < BJ21_Strategy::kActions; ++i) {
            const auto act = static_cast<BJ21_Strategy::Action>(i);
            if (a->allowed[static_cast<size_t>(i)])
                figures[BJ21_Strategy::ActionName(act)] = a->ev[static_cast<size_t>(i)];
        }
        coach["best"] = BJ21_Strategy::ActionName(a->best);
        coach["figures"] = figures;
    }
    return {{"hands", hands},   {"split", split},    {"hand_in_play", split ? t.SplitTurn : 0},
            {"dealer", dealer}, {"auto", t.Auto_sw}, {"coach", coach}};
}

std::string findError(const std::string& name, size_t count) {
    if (count == 0) return fmt::format("No element is named {}.", name);
    return fmt::format("{} elements are named {}; give more of the path.", count, name);
}

}  // namespace

Driver::Driver(GameHost& host) : host_(host), engine_(host.engine()) {}

Driver::~Driver() = default;

std::string Driver::handle(const std::string& line) {
    std::vector<std::string> words = driverWords(line);
    if (words.empty()) return "";
    json reply;
    try {
        reply = run(words);
    } catch (const std::exception& e) {
        reply = fail(fmt::format("The command failed: {}", e.what()));
    }
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Driver::ElementJson(plat::Element& e) {
    json j;
    j["path"] = e.path();
    j["visible"] = e.shown();
    j["active"] = e.activeSelf();
    j["text"] = e.text();
    j["interactable"] = e.button() ? e.button()->interactable : false;
    const plat::Sprite* sp = e.image() ? e.image()->sprite : (e.button() ? e.button()->sprite : nullptr);
    j["sprite"] = sp ? json(sp->name) : json(nullptr);
    plat::Vec3 p = e.position();
    j["x"] = p.x;
    j["y"] = p.y;
    return j;
}

json Driver::StateJson(plat::Engine& engine) {
    json j;
    plat::Element* screen = engine.currentScreen();
    j["screen"] = screen ? screen->name() : "";
    j["flow"] = tableFlow(engine);
    Play2P_Niuniu* niuniu = niuniuTable(engine);
    j["now_play"] = niuniu ? Play2P_Niuniu::NowPlay : Play2P_BJ21::NowPlay;
    if (screen) {
        if (auto* table = screen->behaviour<Play2P_BJ21>()) j["table"] = tableJson(*table);
    }
    if (niuniu) j["niuniu"] = niuniuJson(*niuniu);
    j["coins"] = GsData::MyCoins;
    j["language"] = GsData::LanguageMode;
    j["frame"] = engine.frame();
    j["time"] = engine.time();
    json board;
    board["IsAdInterstitial_Close"] = AdNetworkInfo::IsAdInterstitial_Close;
    board["IsAdInterstitial"] = AdNetworkInfo::IsAdInterstitial;
    board["IsHandleAdLoaded"] = AdNetworkInfo::IsHandleAdLoaded;
    board["IsVideoLoaded"] = AdNetworkInfo::IsVideoLoaded;
    board["IsVideoShowed"] = AdNetworkInfo::IsVideoShowed;
    board["BannerCmd"] = AdNetworkInfo::BannerCmd;
    board["Rew_IsHandleAdLoaded"] = AdNetworkInfo::Rew_IsHandleAdLoaded;
    board["Rew_IsAdInterstitial_Close"] = AdNetworkInfo::Rew_IsAdInterstitial_Close;
    board["Rew_IsAdInterstitial"] = AdNetworkInfo::Rew_IsAdInterstitial;
    board["Rew_IsAdInterstitial_Showed"] = AdNetworkInfo::Rew_IsAdInterstitial_Showed;
    board["Ads_Flow"] = VideoAdInfo::Ads_Flow;
    board["Ads_mode"] = Ads::Ads_mode;
    j["board"] = board;
    const VideoAdNetwork* video = Ads::MyVideoAds;
    j["video"] = {{"I_IsReady", video ? video->IsReady() : false}, {"R_IsReady", video ? video->IsReadyShow() : false}};
    // Read without creating the manager: reporting changes nothing.
    const AppOpenAdManager* manager = AppOpenAdManager::Existing();
    j["app_open_step"] = manager ? manager->IsShowIngAd() : 0;
    return j;
}

bool Driver::condition(const std::string& cond, std::string& error, bool check) {
    size_t eq = cond.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == cond.size()) {
        error = fmt::format("\"{}\" is not a condition: use flow=, screen=, visible=, hidden= or coins=.", cond);
        return false;
    }
    std::string kind = cond.substr(0, eq), value = cond.substr(eq + 1);
    if (kind == "flow") return !check || tableFlow(engine_) == value;
    if (kind == "screen") {
        if (!check) return true;
        plat::Element* s = engine_.currentScreen();
        return s && s->name() == value;
    }
    if (kind == "visible" || kind == "hidden") {
        if (!check) return true;
        auto found = engine_.findByPathSuffix(value);
        bool visible = found.size() == 1 && found[0]->shown();
        if (kind == "visible") return visible;
        // Hidden: the element exists and is not shown, or it is gone.
        return found.empty() || (found.size() == 1 && !found[0]->shown());
    }
    if (kind == "coins") {
        long long n = 0;
        if (!parseDriverInt(value, n)) {
            error = fmt::format("coins= needs a whole number, not \"{}\".", value);
            return false;
        }
        return !check || GsData::MyCoins == n;
    }
    error = fmt::format("\"{}\" is not a condition: use flow=, screen=, visible=, hidden= or coins=.", kind);
    return false;
}

json Driver::run(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto frameReply = [this] { return json{{"ok", true}, {"frame", engine_.frame()}, {"time", engine_.time()}}; };
    if (cmd == "step") {
        long long n = 1;
        if (w.size() > 2) return fail("step takes at most one number.");
        if (w.size() == 2 && (!parseDriverInt(w[1], n) || n < 1 || n > 10000000)) {
            return fail("step takes a number of frames from 1 to 10000000.");
        }
        host_.step(static_cast<uint64_t>(n));
        return frameReply();
    }
    if (cmd == "advance") {
        double s = 0;
        if (w.size() != 2 || !parseDriverSeconds(w[1], s) || s < 0 || s > 1e6) {
            return fail("advance takes a number of seconds from 0 to 1000000.");
        }
        host_.advance(s);
        return frameReply();
    }
    if (cmd == "until") {
        if (w.size() < 2 || w.size() > 3) return fail("until takes a condition and at most a number of seconds.");
        double limit = 60;
        if (w.size() == 3 && (!parseDriverSeconds(w[2], limit) || limit < 0 || limit > 1e6)) {
            return fail("until takes a number of seconds from 0 to 1000000.");
        }
        std::string error;
        if (!condition(w[1], error, false)) return fail(error);
        if (host_.until([&] { return condition(w[1], error, true); }, limit)) return frameReply();
        json r = fail(fmt::format("{} did not hold within {} seconds.", w[1], limit));
        r["frame"] = engine_.frame();
        r["time"] = engine_.time();
        return r;
    }
    if (cmd == "click") {
        if (w.size() != 2) return fail("click takes one element name.");
        auto found = engine_.findByPathSuffix(w[1]);
        if (found.size() != 1) return fail(findError(w[1], found.size()));
        plat::Element* e = found[0];
        if (!e->button()) return fail(fmt::format("{} is not a button.", w[1]));
        if (!e->shown()) return fail(fmt::format("{} is not shown.", w[1]));
        if (!e->button()->interactable) return fail(fmt::format("{} is not interactable.", w[1]));
        if (behindDialog(engine_, *e)) return fail(fmt::format("{} is behind a dialog.", w[1]));
        engine_.press(*e);
        return frameReply();
    }
    if (cmd == "drag") {
        // A pointer pressed on the button, moved by (DX, DY) in five steps and released there,
        // all between two frames as any input is.
        double dx = 0, dy = 0;
        if (w.size() != 4 || !parseDriverSeconds(w[2], dx) || !parseDriverSeconds(w[3], dy) || std::abs(dx) > 2000 ||
            std::abs(dy) > 2000) {
            return fail("drag takes one element name and two offsets from -2000 to 2000.");
        }
        auto found = engine_.findByPathSuffix(w[1]);
        if (found.size() != 1) return fail(findError(w[1], found.size()));
        plat::Element* e = found[0];
        if (!e->button() || !e->button()->onDrag) return fail(fmt::format("{} cannot be dragged.", w[1]));
        if (!e->shown()) return fail(fmt::format("{} is not shown.", w[1]));
        if (!e->button()->interactable) return fail(fmt::format("{} is not interactable.", w[1]));
        if (behindDialog(engine_, *e)) return fail(fmt::format("{} is behind a dialog.", w[1]));
        for (int i = 1; i <= 5; ++i) {
            if (!engine_.drag(*e, static_cast<float>(dx * i / 5), static_cast<float>(dy * i / 5), i == 5)) break;
        }
        return frameReply();
    }
    if (cmd == "get") {
        if (w.size() != 2) return fail("get takes one element name.");
        auto found = engine_.findByPathSuffix(w[1]);
        if (found.size() != 1) return fail(findError(w[1], found.size()));
        json r = ElementJson(*found[0]);
        r["ok"] = true;
        return r;
    }
    if (cmd == "dump") {
        if (w.size() != 1) return fail("dump takes nothing.");
        json list = json::array();
        for (auto* root : engine_.roots()) {
            root->visit([&](plat::Element& e) {
                if (e.shown()) list.push_back(ElementJson(e));
            });
        }
        return json{{"ok", true}, {"elements", list}};
    }
    if (cmd == "state") {
        if (w.size() != 1) return fail("state takes nothing.");
        json r = StateJson(engine_);
        r["ok"] = true;
        return r;
    }
    if (cmd == "store") {
        if (w.size() != 1) return fail("store takes nothing.");
        json entries = json::object();
        for (auto& [k, v] : engine_.store().savedEntries()) {
            if (auto* s = std::get_if<std::string>(&v)) {
                entries[k] = json{{"string", *s}};
            } else {
                entries[k] = json{{"int", std::get<int64_t>(v)}};
            }
        }
        return json{{"ok", true}, {"entries", entries}};
    }
    if (cmd == "log") {
        if (w.size() != 1) return fail("log takes nothing.");
        json lines = json::array();
        uint64_t dropped = 0;
        if (plat::LogBuffer* log = host_.log()) {
            for (auto& line : log->take(dropped)) {
                lines.push_back(
                    json{{"level", line.level == plat::LogLevel::Error ? "error" : "info"}, {"text", line.text}});
            }
        }
        // Only the newest lines are kept between two log commands; dropped says how many older
        // ones were let go.
        return json{{"ok", true}, {"lines", lines}, {"dropped", dropped}};
    }
    if (cmd == "deck") {
        static const std::string ranks = "A23456789TJQK";
        std::vector<int> nums;
        std::set<int> seen;
        for (size_t i = 1; i < w.size(); ++i) {
            const std::string& c = w[i];
            size_t r = c.size() == 2 ? ranks.find(c[0]) : std::string::npos;
            if (r == std::string::npos || c[1] < '1' || c[1] > '4') {
                return fail(fmt::format("\"{}\" is not a card: a rank A23456789TJQK and a suit 1 to 4.", c));
            }
            int num = 13 * (c[1] - '1') + static_cast<int>(r) + 1;
            if (!seen.insert(num).second) return fail(fmt::format("The card {} is given twice.", c));
            nums.push_back(num);
        }
        engine_.random().setDeckOverride(std::move(nums));
        return json{{"ok", true}};
    }
    if (cmd == "ads") {
        if (w.size() != 2) return fail("ads takes one settings text, e.g. video.rewarded=skip.");
        std::string error;
        if (!host_.adSettings().apply(w[1], error)) return fail(error);
        return json{{"ok", true}};
    }
    if (cmd == "app") {
        if (w.size() != 2 || (w[1] != "background" && w[1] != "foreground")) {
            return fail("app takes background or foreground.");
        }
        engine_.appState().notify(w[1] == "foreground");
        return json{{"ok", true}};
    }
    if (cmd == "shot") {
        if (w.size() != 2) return fail("shot takes one file name.");
        std::string error;
        if (!host_.display().saveScreenshot(w[1], error)) return fail(error);
        return json{{"ok", true}, {"path", w[1]}};
    }
    if (cmd == "quit") {
        if (w.size() != 1) return fail("quit takes nothing.");
        quit_ = true;
        return json{{"ok", true}};
    }
    return fail(fmt::format("\"{}\" is not a command.", cmd));
}

}  // namespace app
