// The window starts without a session bus to reach (a bare X server, a test run) without
// running dbus-launch: the bus library would otherwise fork and run it to start a bus of its own
// before the window opens. A stand-in dbus-launch early in PATH notes every run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SessionBus, NoBusToReachStartsNone) {
    const fs::path dir = fs::path(CR_BUILD_DIR) / "test-session-bus";
    fs::remove_all(dir);
    fs::create_directories(dir / "bin");
    const fs::path marker = dir / "dbus-launch-ran";
    {
        std::ofstream launcher(dir / "bin" / "dbus-launch");
        launcher << "#!/bin/sh\ntouch '" << marker.string() << "'\nexit 1\n";
    }
    fs::permissions(dir / "bin" / "dbus-launch", fs::perms::owner_all);
    // No bus address, a runtime folder with no bus in it, and a display for the bus library to
    // start one on; the window itself opens offscreen.
    std::string cmd = "env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR='" + dir.string() + "' DISPLAY=:97 PATH='" +
                      (dir / "bin").string() + ":" + std::getenv("PATH") +
                      "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" CR_BINARY "' --driver --data-dir '" +
                      (dir / "data").string() + "' > '" + (dir / "out.log").string() +
                      "' 2>&1 <<'EOF'\nstep 2\nquit\nEOF";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << (dir / "out.log");
    EXPECT_FALSE(fs::exists(marker)) << "dbus-launch was run to start a session bus";
}

}  // namespace
