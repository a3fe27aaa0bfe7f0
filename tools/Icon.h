#pragma once
// The application icon as a scalable picture: the same round emblem the game draws as its
// logo (gold rim, green face, the four suits, "21"), written as SVG.

#include <string>

namespace artgen {

std::string IconSvg();

}  // namespace artgen
