/*
 * Turns a locale tag into the name of a compiled catalogue on disk, reads that catalogue and
 * answers message ids from it. choose() must run before translate() gives anything but the English
 * ids, and again after setDirectory(), which drops what was read. Catalogues stay in loaded_ once
 * read, and current_ points into that map, so the two have to change together.
 */
#include "platform/Texts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/DataPaths.h"
#include "platform/Language.h"
#include "platform/Log.h"

namespace plat {

namespace {

// "zh-Hant-TW.UTF-8" -> {"zh", "TW"}: the language and the region of a tag (the region empty
// when it has none), the script left out.
std::pair<std::string, std::string> languageAndRegion(const std::string& tag) {
    std::string t = tag.substr(0, tag.find_first_of(".@"));
    std::string language, region;
    size_t start = 0;
    for (int part = 0; start <= t.size(); ++part) {
        size_t end = t.find_first_of("-_", start);
        std::string sub = t.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == 0) {
            std::transform(sub.begin(), sub.end(), sub.begin(), [](unsigned char c) { return std::tolower(c); });
            language = sub;
        } else if (sub.size() == 2 || (sub.size() == 3 && std::isdigit(static_cast<unsigned char>(sub[0])))) {
            // A region is two characters or three starting with a digit: "es-419" gives "419",
            // while a four-letter script such as "Hant" fits neither and is passed over.
            std::transform(sub.begin(), sub.end(), sub.begin(), [](unsigned char c) { return std::toupper(c); });
            region = sub;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {language, region};
}

}  // namespace

void Texts::setDirectory(std::string dir) {
    dir_ = std::move(dir);
    loaded_.clear();
    current_ = nullptr;
    currentName_.clear();
}

const std::string& Texts::directory() const { return dir_.empty() ? dataPaths().locale : dir_; }

std::string Texts::catalogueFor(const std::string& tag) const {
    auto [language, region] = languageAndRegion(tag);
    if (language.empty() || language == "en" || language == "c" || language == "posix") return "";
    auto there = [&](const std::string& name) {
        // The error_code form makes a missing folder count as "not there" instead of throwing.
        std::error_code ec;
        return !directory().empty() &&
               std::filesystem::is_regular_file(directory() + "/" + name + "/LC_MESSAGES/cardroom.mo", ec);
    };
    if (!region.empty() && there(language + "_" + region)) return language + "_" + region;
    // Chinese is the Traditional Chinese texts unless the tag writes Simplified Chinese.
    if (languageModeForTag(tag) == 0 && there("zh_TW")) return "zh_TW";
    // Plain "zh" is held back, so a Simplified tag without its own regional catalogue ends in
    // English.
    if (language != "zh" && there(language)) return language;
    return "";
}

void Texts::choose(const std::string& tag) {
    // Cleared first, so every early or failed exit leaves the English ids in force.
    current_ = nullptr;
    currentName_.clear();
    std::string name = catalogueFor(tag);
    if (name.empty()) {
        if (languageModeForTag(tag) == 0)
            logError("No catalogue of the Chinese texts was found in " + directory() + ": the texts are in English");
        return;
    }
    auto it = loaded_.find(name);
    if (it == loaded_.end()) {
        std::string error;
        // A failed read is stored too, as an empty optional, so it is neither retried nor logged
        // again.
        it = loaded_.emplace(name, MessageCatalog::read(directory() + "/" + name + "/LC_MESSAGES/cardroom.mo", error))
                 .first;
        if (!it->second) logError("The catalogue " + name + " cannot be read: " + error);
    }
    if (it->second) {
        current_ = &*it->second;
        currentName_ = name;
    }
}

std::string Texts::translate(std::string_view id) const {
    if (current_) {
        if (const std::string* t = current_->find(id)) return *t;
    }
    // A miss must return the id unchanged: the context form of text() compares the result with its
    // key to notice it.
    return std::string(id);
}

Texts& texts() {
    static Texts all;
    return all;
}

}  // namespace plat
