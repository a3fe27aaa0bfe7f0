#pragma once
// Synthesizes the game's sound clips: 16-bit mono WAV files, and Ogg Vorbis for the clips the
// game streams as they play (the music).

#include <filesystem>

namespace artgen {

// Writes OUT/<name>.wav for every clip of the clip list, OUT/<name>.ogg for a clip marked
// "stream"; returns how many, or -1 on an error.
// A clip this synthesizer has no recipe for gets a plain tone and a warning.
int SynthesizeClips(const std::filesystem::path& clipList, const std::filesystem::path& out, int& warnings);

}  // namespace artgen
