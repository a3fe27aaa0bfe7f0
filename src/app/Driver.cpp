/*
 * Lets a program operate the game through text commands, one line in and one JSON object out.
 * handle splits a line into words, run finds the command and checks its arguments, and the reply
 * is written as a single line whose "ok" field tells success from failure. Commands reach the game
 * through the host and its engine, while state also reads the static fields of the ad board and
 * the player data. Game time moves on through step, advance and until, so the other commands act
 * between frames.
 */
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
#include "cards/CardValue.h"
#include "platform/Display.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/adsim/AdSettings.h"
#include "state/GameRegistry.h"
#include "state/GsData.h"

namespace app {

using nlohmann::json;

namespace {

// A pointer press cannot reach a button outside a shown modal dialog, so neither can a click.
bool behindDialog(const plat::Engine& engine, const plat::Element& button) {
    const plat::Element* modal = engine.modalDialog();
    return modal && !button.isWithin(*modal);
}

// The game whose table is the screen the player sees, or nullptr.
const GameEntry* gameOnScreen(plat::Engine& engine) {
    plat::Element* screen = engine.currentScreen();
    return screen ? GameRegistry::ForScreen(screen->name()) : nullptr;
}

// The game the driver reports the flow of: the one on screen; with no table open, the one whose
// flow outlives its table.
const GameEntry* reportedGame(plat::Engine& engine) {
    if (const GameEntry* g = gameOnScreen(engine)) return g;
    // The first flagged game in registry order wins when several have the flag.
    for (const GameEntry& g : GameRegistry::All()) {
        if (g.reportsFlowOffTable) return &g;
    }
    return nullptr;
}

std::string tableFlow(plat::Engine& engine) {
    const GameEntry* g = reportedGame(engine);
    return g ? g->driver.flow() : std::string();
}

json fail(const std::string& error) { return json{{"ok", false}, {"error", error}}; }

// Meant for a search that did not give exactly one element: none and several need different
// advice.
std::string findError(const std::string& name, size_t count) {
    if (count == 0) return fmt::format("No element is named {}.", name);
    return fmt::format("{} elements are named {}; give more of the path.", count, name);
}

}  // namespace

Driver::Driver(GameHost& host) : host_(host), engine_(host.engine()) {}

Driver::~Driver() = default;

std::string Driver::handle(const std::string& line) {
    // A blank line gives an empty reply, which the caller does not print. An exception thrown by a
    // command becomes an ordinary failure reply, so one bad command does not end the session.
    std::vector<std::string> words = driverWords(line);
    if (words.empty()) return "";
    json reply;
    try {
        reply = run(words);
    } catch (const std::exception& e) {
        reply = fail(fmt::format("The command failed: {}", e.what()));
    }
    // The indent of -1 keeps the JSON on one line, so a reader can take one line as one reply.
    // Invalid UTF-8 is replaced because dump would otherwise throw, and here it stands outside the
    // try block.
    return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Driver::ElementJson(plat::Element& e) {
    json j;
    j["path"] = e.path();
    j["visible"] = e.shown();
    j["active"] = e.activeSelf();
    j["text"] = e.text();
    j["interactable"] = e.button() ? e.button()->interactable : false;
    // An image takes precedence even when its sprite is null; the button's sprite is used only for
    // an element without an image.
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
    // Two lookups on purpose: flow and now_play may come from a game whose table is closed, but
    // the game's own state is added only for a table on screen. In that case gameOnScreen has
    // already found a current screen, so dereferencing screen is sound.
    const GameEntry* game = reportedGame(engine);
    j["flow"] = game ? game->driver.flow() : std::string();
    j["now_play"] = game ? game->driver.nowPlay() : 0;
    if (const GameEntry* shown = gameOnScreen(engine)) shown->driver.state(*screen, j);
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

// Tests one condition of the form kind=value, split at the first equals sign. With check false
// only the form is examined, and true means well formed; with check true the result is whether it
// holds now. An empty kind or value is refused, so "flow=" cannot be used to wait for an empty
// flow.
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
        // A name that matches several elements counts as neither visible nor hidden, so an
        // ambiguous name never satisfies either condition.
        bool visible = found.size() == 1 && found[0]->shown();
        if (kind == "visible") return visible;
        // Hidden: the element exists and is not shown, or it is gone.
        return found.empty() || (found.size() == 1 && !found[0]->shown());
    }
    if (kind == "coins") {
        long long n = 0;
        // The number is parsed even when check is false, so a malformed amount is reported before
        // any waiting starts.
        if (!parseDriverInt(value, n)) {
            error = fmt::format("coins= needs a whole number, not \"{}\".", value);
            return false;
        }
        return !check || GsData::MyCoins == n;
    }
    error = fmt::format("\"{}\" is not a condition: use flow=, screen=, visible=, hidden= or coins=.", kind);
    return false;
}

// Each command checks its word count and arguments before it acts, so a refused command leaves the
// game as it was. The first matching command returns, and a word that matches none falls through
// to the failure at the end.
json Driver::run(const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    auto frameReply = [this] { return json{{"ok", true}, {"frame", engine_.frame()}, {"time", engine_.time()}}; };
    if (cmd == "step") {
        long long n = 1;
        if (w.size() > 2) return fail("step takes at most one number.");
        // The number is parsed only when given; a plain "step" keeps n at 1.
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
        // The limit is 60 seconds unless a third word gives another.
        double limit = 60;
        if (w.size() == 3 && (!parseDriverSeconds(w[2], limit) || limit < 0 || limit > 1e6)) {
            return fail("until takes a number of seconds from 0 to 1000000.");
        }
        std::string error;
        // A dry run of the condition: a misspelled one fails at once instead of running the game
        // until the limit is used up.
        if (!condition(w[1], error, false)) return fail(error);
        if (host_.until([&] { return condition(w[1], error, true); }, limit)) return frameReply();
        // The frame and time are added to this failure because the game did run while waiting,
        // unlike after a refused argument.
        json r = fail(fmt::format("{} did not hold within {} seconds.", w[1], limit));
        r["frame"] = engine_.frame();
        r["time"] = engine_.time();
        return r;
    }
    if (cmd == "click") {
        if (w.size() != 2) return fail("click takes one element name.");
        auto found = engine_.findByPathSuffix(w[1]);
        // The name must match exactly one element; picking one of several could press the wrong
        // button.
        if (found.size() != 1) return fail(findError(w[1], found.size()));
        plat::Element* e = found[0];
        // This test comes first because the interactable test below dereferences the button. Each
        // obstacle has its own message, so the sender learns why the press was refused.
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
        // The offsets go through the seconds parser because they may be fractions; here they are
        // distances, and negative ones are allowed.
        if (w.size() != 4 || !parseDriverSeconds(w[2], dx) || !parseDriverSeconds(w[3], dy) || std::abs(dx) > 2000 ||
            std::abs(dy) > 2000) {
            return fail("drag takes one element name and two offsets from -2000 to 2000.");
        }
        auto found = engine_.findByPathSuffix(w[1]);
        if (found.size() != 1) return fail(findError(w[1], found.size()));
        plat::Element* e = found[0];
        // An element without a drag handler is refused here, before any movement is sent.
        if (!e->button() || !e->button()->onDrag) return fail(fmt::format("{} cannot be dragged.", w[1]));
        if (!e->shown()) return fail(fmt::format("{} is not shown.", w[1]));
        if (!e->button()->interactable) return fail(fmt::format("{} is not interactable.", w[1]));
        if (behindDialog(engine_, *e)) return fail(fmt::format("{} is behind a dialog.", w[1]));
        // Each call is given the distance from the starting point, not the length of one step: a
        // DX of 100 is sent as 20, 40, 60, 80 and 100. The last argument is true only on the fifth
        // call, which marks the release. The loop stops early when the engine returns false.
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
                // The visit goes through each root's tree, but only elements that are shown are
                // listed; get also describes a hidden one.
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
            // Each value is wrapped in an object naming its type, so the text "5" and the number 5
            // stay distinguishable in the reply.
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
        // take fills this in by reference; without a log buffer it stays 0 and the list of lines
        // stays empty.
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
    // The whole list is checked before the override is set, so a bad or repeated card leaves the
    // earlier deck setting in force. Repeats are found by card number. With no cards given, an
    // empty list is passed on.
    if (cmd == "deck") {
        std::vector<int> nums;
        std::set<int> seen;
        for (size_t i = 1; i < w.size(); ++i) {
            const std::string& c = w[i];
            const std::optional<CardValue> card = CardValue::Parse(c);
            if (!card) {
                return fail(fmt::format("\"{}\" is not a card: a rank {} and a suit 1 to 4.", c, CardValue::kRanks));
            }
            const int num = card->Num();
            if (!seen.insert(num).second) return fail(fmt::format("The card {} is given twice.", c));
            nums.push_back(num);
        }
        engine_.random().setDeckOverride(std::move(nums));
        return json{{"ok", true}};
    }
    if (cmd == "ads") {
        if (w.size() != 2) return fail("ads takes one settings text, e.g. video.rewarded=skip.");
        std::string error;
        // This changes the settings of the running host, in the same text form that the --ads
        // option takes at start.
        if (!host_.adSettings().apply(w[1], error)) return fail(error);
        return json{{"ok", true}};
    }
    if (cmd == "app") {
        if (w.size() != 2 || (w[1] != "background" && w[1] != "foreground")) {
            return fail("app takes background or foreground.");
        }
        // Nothing happens to the process itself: the engine is only notified, with true for
        // foreground and false for background.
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
        // Only a flag is set here, so this reply is still printed; the loop that reads the
        // commands sees the flag before it takes another line.
        quit_ = true;
        return json{{"ok", true}};
    }
    return fail(fmt::format("\"{}\" is not a command.", cmd));
}

}  // namespace app
