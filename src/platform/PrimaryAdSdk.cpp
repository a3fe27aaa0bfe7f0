/*
 * Turns ad errors, response details and app states into short readable text.
 */
#include "platform/PrimaryAdSdk.h"

#include <fmt/format.h>

namespace plat {

std::string AdError::ToString() const {
    // In fmt, a doubled brace prints as one literal brace.
    return fmt::format("{{ \"Code\": {}, \"Domain\": \"{}\", \"Message\": \"{}\" }}", code, domain, message);
}

std::string ResponseInfo::ToString() const {
    return fmt::format("{{ \"ResponseId\": \"{}\", \"AdapterName\": \"{}\" }}", ResponseId, AdapterName);
}

const char* appStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

}  // namespace plat
