#pragma once
// A folder of compiled catalogues for the tests: the build's own (zh_TW) and the tests' French
// one (tests/data/locale/fr.po, a language the game does not ship), laid out as the game looks
// for them: <folder>/<lang>/LC_MESSAGES/cardroom.mo.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/DataPaths.h"

namespace testsupport {

inline std::string LocaleWithFrench() {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(CR_BUILD_DIR) / "test-locale";
    fs::create_directories(root / "fr" / "LC_MESSAGES");
    fs::create_directories(root / "zh_TW" / "LC_MESSAGES");
    fs::copy_file(fs::path(plat::dataPaths().locale) / "zh_TW" / "LC_MESSAGES" / "cardroom.mo",
                  root / "zh_TW" / "LC_MESSAGES" / "cardroom.mo", fs::copy_options::overwrite_existing);
    const std::string cmd = "msgfmt -o '" + (root / "fr" / "LC_MESSAGES" / "cardroom.mo").string() + "' '" +
                            std::string(CR_SOURCE_DIR) + "/tests/data/locale/fr.po'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return root.string();
}

}  // namespace testsupport
