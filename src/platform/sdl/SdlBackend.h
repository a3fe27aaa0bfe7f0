#pragma once
// The SDL2 window backend.

#include <memory>

#include "platform/WindowBackend.h"

namespace plat {

std::unique_ptr<WindowBackend> makeSdlBackend();

}  // namespace plat
