// zentrovan-sfx OUT_DIR: synthesises every music and sound clip of the game into OUT_DIR.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "Clips.h"
#include "Dsp.h"
#include "Wav.h"

namespace {

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: zentrovan-sfx OUT_DIR\n"
                 "Writes the game's music and sound clips (16-bit mono WAV, %d Hz) under OUT_DIR.\n",
                 zv::sfx::kRate);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        usage(stdout);
        return 0;
    }
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        usage(stderr);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (const auto& clip : zv::sfx::clips()) {
        const std::filesystem::path file = out / clip.path;
        try {
            zv::sfx::writeWav(file, clip.render(), zv::sfx::kRate);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zentrovan-sfx: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
