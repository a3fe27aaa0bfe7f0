#pragma once
// Starts cardroom in the mode its options choose.

#include <functional>
#include <memory>

#include "platform/WindowBackend.h"

namespace app {

struct AppHooks {
    // Makes the window backend; empty in a build without one.
    std::function<std::unique_ptr<plat::WindowBackend>()> makeWindow;
};

int runApp(int argc, const char* const* argv, const AppHooks& hooks);

}  // namespace app
