#pragma once
// 16-bit PCM mono WAV output.
#include <filesystem>
#include <vector>

namespace zv::sfx {

// Writes SAMPLES (in [-1, 1]) at RATE to PATH, creating its folder. Throws std::runtime_error
// naming the file when it cannot be written.
void writeWav(const std::filesystem::path& path, const std::vector<float>& samples, int rate);

}  // namespace zv::sfx
