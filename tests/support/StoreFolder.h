#pragma once
// A folder of its own for each store test, removed before and after, and the error lines logged
// while the test runs.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace testsupport {

class StoreFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterized test's name has a '/' in it: one folder per test, not a folder in one.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = std::filesystem::temp_directory_path() / ("cardroom-store-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        sink = plat::addLogSink([this](plat::LogLevel level, std::string_view text) {
            if (level == plat::LogLevel::Error) errors.emplace_back(text);
        });
    }
    void TearDown() override {
        plat::removeLogSink(sink);
        std::filesystem::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
    std::vector<std::string> errors;
    int sink = 0;
};

}  // namespace testsupport
