#pragma once
#include "Dsp.h"

#include <filesystem>

// Writers go through a temporary file and a rename, so an interrupted build never leaves a
// half-written clip where the game would load it. Both throw on failure.
namespace sfxgen {

void WriteWav16(const std::filesystem::path& path, const Mono& samples);
void WriteOggVorbis(const std::filesystem::path& path, const Stereo& frames, double quality);

} // namespace sfxgen
