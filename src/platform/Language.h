#pragma once
// Which language a device's locale tag asks for.

#include <string>

namespace plat {

// 0 for the Chinese texts (Traditional Chinese: zh, zh-TW, zh-Hant, zh-HK, ...), 1 for the
// English texts (every other language, and the regions that write Simplified Chinese).
int languageModeForTag(const std::string& tag);

}  // namespace plat
