#pragma once
// Every clip the game loads: its path under the output folder and the piece that makes it.
#include <functional>
#include <string>
#include <vector>

namespace zv::sfx {

struct Clip {
    std::string path;     // relative to the output folder; ".ogg" or ".wav" picks the format
    double seconds;       // nominal length
    std::function<std::vector<float>()> render;  // samples in [-1, 1] at kRate
};

const std::vector<Clip>& clips();

}  // namespace zv::sfx
