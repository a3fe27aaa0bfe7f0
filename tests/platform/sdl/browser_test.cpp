// Opening a page: the game says the page opened only when there was an opener to start, and the
// opener gets the page's address.

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/sdl/Browser.h"

namespace {

namespace fs = std::filesystem;

// Checks the search for an opener program and the launch of one, using a private folder as the
// PATH and a shell script as the opener. FakeOpener writes the script, which stores its first
// argument in a file that the test reads back. PATH belongs to the whole process, so SetUp saves
// it and TearDown restores it.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cardroom-browser-" + std::to_string(getpid()));
        fs::create_directories(dir / "bin");
        // The value is copied into a string because later setenv calls may invalidate the pointer
        // getenv returned.
        const char* p = std::getenv("PATH");
        savedPath = p ? p : "";
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(dir);
    }
    // An opener that writes the address it is given to a file.
    void FakeOpener() {
        const fs::path opener = dir / "bin" / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete
        // before it is made executable.
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > \"" << (dir / "opened").string() << "\"\n";
        chmod(opener.c_str(), 0755);
    }
    fs::path dir;
    std::string savedPath;
};

TEST_F(Browser, FindsOnlyAnExecutableFileOnThePath) {
    const std::string bin = (dir / "bin").string();
    EXPECT_EQ(plat::sdl::findOnPath("xdg-open", bin), "");
    std::ofstream(dir / "bin" / "xdg-open") << "#!/bin/sh\n";
    EXPECT_EQ(plat::sdl::findOnPath("xdg-open", bin), "") << "a file that cannot be run opens nothing";
    FakeOpener();
    EXPECT_EQ(plat::sdl::findOnPath("xdg-open", "/nonexistent::" + bin), bin + "/xdg-open");
    EXPECT_EQ(plat::sdl::findOnPath("xdg-open", ""), "");
}

TEST_F(Browser, ReportsFailureWithoutAnOpenerAndHandsTheAddressToOne) {
    setenv("PATH", (dir / "bin").c_str(), 1);
    EXPECT_FALSE(plat::sdl::openInBrowser("https://example.org/privacy"))
        << "nothing on the PATH can open the page, yet it was said to open";

    FakeOpener();
    // The private folder comes first, so its script is found ahead of an xdg-open installed on the
    // machine.
    setenv("PATH", ((dir / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    EXPECT_TRUE(plat::sdl::openInBrowser("https://example.org/privacy"));
    const fs::path opened = dir / "opened";
    // The opener runs as a separate process, so its file is awaited for up to 200 waits of 10 ms,
    // about two seconds.
    for (int i = 0; i < 200 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::string got;
    std::getline(std::ifstream(opened), got);
    EXPECT_EQ(got, "https://example.org/privacy");
}

}  // namespace
