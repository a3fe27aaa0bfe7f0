// The window carries its icon where the desktop reads it: the _NET_WM_ICON property of the X11
// window, looked at with xprop on a virtual X display.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(WindowIconE2eTest, TheX11WindowHasItsIcon) {
    namespace fs = std::filesystem;
    for (const char* tool : {"/usr/bin/xvfb-run", "/usr/bin/xprop"}) {
        ASSERT_TRUE(fs::exists(tool)) << tool << " is missing (scripts/install-deps installs it)";
    }
    fs::path out = fs::path(CR_BUILD_DIR) / "window-icon-test.txt";
    fs::remove(out);
    // The game under the driver on an X display of its own; once its window is up, xprop reads
    // the icon property and the driver is told to quit.
    std::string script =
        "for i in $(seq 150); do xprop -name cardroom _NET_WM_ICON > \"$2\" 2>/dev/null && break; sleep 0.2; done; "
        "echo quit";
    std::string command = "xvfb-run -a -s '-screen 0 1024x1024x24' sh -c '(" + script +
                          ") | SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \"$1\" --driver "
                          "--seed 1 > /dev/null 2>&1' sh '" +
                          std::string(CR_BINARY) + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    std::string head = text.str().substr(0, 200);
    EXPECT_NE(head.find("_NET_WM_ICON(CARDINAL)"), std::string::npos) << head;
    EXPECT_NE(head.find("64 x 64"), std::string::npos) << head;
    fs::remove(out);
}

}  // namespace
