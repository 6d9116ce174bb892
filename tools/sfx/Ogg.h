#pragma once
// Ogg Vorbis output through libvorbis, for the music and stings: a tenth of the size of 16-bit
// PCM, and the game streams the long pieces from it as they play.
#include <filesystem>
#include <vector>

namespace zv::sfx {

// Writes SAMPLES (in [-1, 1]) at RATE as mono Ogg Vorbis to PATH, creating its folder. QUALITY is
// libvorbis's VBR quality (-0.1 .. 1). Throws std::runtime_error naming the file when the encoder
// refuses the settings or the file cannot be written.
void writeOgg(const std::filesystem::path& path, const std::vector<float>& samples, int rate, float quality);

}  // namespace zv::sfx
