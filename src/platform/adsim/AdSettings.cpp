/*
 * Holds the simulated ad networks' behaviour as two maps, one from format to behaviour and one
 * from network to whether its initialisation succeeds. The constructor fills both with the
 * successful defaults, and those format keys then decide which names apply() accepts. apply()
 * edits copies and stores them only once the whole text has parsed, while the getters read the
 * stored maps.
 */
#include "platform/adsim/AdSettings.h"

#include <sstream>

#include <fmt/format.h>

namespace plat {

const char* adBehaviourName(AdBehaviour b) {
    switch (b) {
        case AdBehaviour::Fill:
            return "fill";
        case AdBehaviour::NoFill:
            return "nofill";
        case AdBehaviour::Skip:
            return "skip";
        case AdBehaviour::Fail:
            return "fail";
        case AdBehaviour::Hang:
            return "hang";
    }
    return "fill";
}

const std::vector<std::string>& AdSettings::formats() {
    static const std::vector<std::string> list = {
        "primary.banner",   "primary.interstitial", "primary.rewarded", "primary.rewarded_interstitial",
        "primary.app_open", "video.interstitial",   "video.rewarded"};
    return list;
}

AdSettings::AdSettings() {
    for (auto& f : formats()) formats_[f] = AdBehaviour::Fill;
    init_["primary"] = true;
    init_["video"] = true;
}

namespace {
// Matches exactly, with no trimming or case folding, and leaves out untouched when the name is
// unknown.
bool parseBehaviour(const std::string& s, AdBehaviour& out) {
    static const std::map<std::string, AdBehaviour> names = {{"fill", AdBehaviour::Fill},
                                                             {"nofill", AdBehaviour::NoFill},
                                                             {"skip", AdBehaviour::Skip},
                                                             {"fail", AdBehaviour::Fail},
                                                             {"hang", AdBehaviour::Hang}};
    auto it = names.find(s);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}
}  // namespace

bool AdSettings::apply(const std::string& text, std::string& error) {
    auto formats = formats_;
    auto init = init_;
    std::stringstream in(text);
    std::string item;
    bool any = false;
    while (std::getline(in, item, ',')) {
        if (item.empty()) {
            error = "An ad setting is empty.";
            return false;
        }
        // Splits at the first '=', so a second one stays in the value and is rejected there.
        size_t eq = item.find('=');
        if (eq == std::string::npos) {
            error = fmt::format("The ad setting \"{}\" has no '='.", item);
            return false;
        }
        std::string key = item.substr(0, eq), value = item.substr(eq + 1);
        if (key == "primary.init" || key == "video.init") {
            if (value != "ok" && value != "fail") {
                error = fmt::format("The ad setting \"{}\" takes ok or fail.", key);
                return false;
            }
            // The part before the dot is the map key: "video.init=fail" sets "video" to false.
            init[key.substr(0, key.find('.'))] = value == "ok";
        } else {
            AdBehaviour b;
            if (!parseBehaviour(value, b)) {
                error = fmt::format("\"{}\" is not an ad behaviour (fill, nofill, skip, fail, hang).", value);
                return false;
            }
            if (key == "all") {
                // Overwrites what earlier items set, so order matters:
                // "all=skip,video.rewarded=fill" leaves only video.rewarded filling, while the
                // reverse order skips everywhere. The init flags are not touched.
                for (auto& [k, v] : formats) v = b;
            } else if (formats.count(key)) {
                formats[key] = b;
            } else {
                error = fmt::format("\"{}\" is not an ad network format.", key);
                return false;
            }
        }
        any = true;
    }
    // Only an empty text gets here without an item, so past this check text.back() has a character
    // to read.
    if (!any) {
        error = "The ad settings are empty.";
        return false;
    }
    // The item after a last comma is empty too.
    if (text.back() == ',') {
        error = "An ad setting is empty.";
        return false;
    }
    formats_ = std::move(formats);
    init_ = std::move(init);
    // Counts each successful apply, even one that sets the values already in place.
    ++revision_;
    return true;
}

AdBehaviour AdSettings::behaviour(const std::string& networkFormat) const {
    auto it = formats_.find(networkFormat);
    // An unknown format counts as filling, and find() keeps the lookup from adding a key that
    // apply() would then accept.
    return it == formats_.end() ? AdBehaviour::Fill : it->second;
}

bool AdSettings::initOk(const std::string& network) const {
    auto it = init_.find(network);
    // A network without an entry initialises successfully.
    return it == init_.end() || it->second;
}

}  // namespace plat
