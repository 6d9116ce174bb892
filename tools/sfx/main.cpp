// zentrovan-sfx OUT_DIR: synthesises every music and sound clip of the game into OUT_DIR.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "Clips.h"
#include "Dsp.h"
#include "Ogg.h"
#include "Wav.h"

namespace {

// libvorbis quality 0.1 is about 60 kbit/s for mono at 44.1 kHz: clean for synthesised music,
// and it keeps every clip together within the game's asset budget.
constexpr float kOggQuality = 0.1f;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: zentrovan-sfx OUT_DIR\n"
                 "Writes the game's music and sound clips (mono, %d Hz: Ogg Vorbis for the music and\n"
                 "stings, 16-bit WAV for the short effects) under OUT_DIR.\n",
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
            // A clip that changed format leaves no older copy behind: the game would find the
            // stale one under the same resource path.
            std::filesystem::path other = file;
            other.replace_extension(file.extension() == ".ogg" ? ".wav" : ".ogg");
            std::error_code ec;
            std::filesystem::remove(other, ec);
            if (file.extension() == ".ogg") zv::sfx::writeOgg(file, clip.render(), zv::sfx::kRate, kOggQuality);
            else zv::sfx::writeWav(file, clip.render(), zv::sfx::kRate);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "zentrovan-sfx: %s\n", e.what());
            return 1;
        }
    }
    return 0;
}
