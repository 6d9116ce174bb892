// zv-minimal-sdl WIDTHxHEIGHT FONT.ttf [RATExCHANNELS]: starts, draws one frame of one text line
// with a software renderer on a surface, says so on standard output and ends. The benchmarks run
// it beside the game, built with the same flags, to give the game's figures as ratios. It prints
// {"ok":true,"peak_kib":N}, N being its largest resident memory so far (VmHWM), or names what
// failed on standard error and exits 1. The build with ZV_MINIMAL_MIXER (zv-minimal-sdl-mixer)
// also takes RATExCHANNELS and then opens SDL_mixer at exactly that format first; the launch
// benchmarks use the build without it, so the mixer's library is not loaded in their figure.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#ifdef ZV_MINIMAL_MIXER
#include <SDL_mixer.h>
#endif

#include "MinimalFrame.h"

namespace {

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

int usage() {
#ifdef ZV_MINIMAL_MIXER
    std::fprintf(stderr, "usage: zv-minimal-sdl-mixer WIDTHxHEIGHT FONT.ttf [RATExCHANNELS]\n");
#else
    std::fprintf(stderr, "usage: zv-minimal-sdl WIDTHxHEIGHT FONT.ttf\n");
#endif
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 0, h = 0;
#ifdef ZV_MINIMAL_MIXER
    const int most = 4;
#else
    const int most = 3;
#endif
    if (argc < 3 || argc > most || std::sscanf(argv[1], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return usage();
#ifdef ZV_MINIMAL_MIXER
    int rate = 0, channels = 0;
    if (argc == 4 && (std::sscanf(argv[3], "%dx%d", &rate, &channels) != 2 || rate <= 0 || channels <= 0))
        return usage();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "zv-minimal-sdl: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (rate > 0 && (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
                     Mix_OpenAudioDevice(rate, AUDIO_S16SYS, channels, 1024, nullptr, 0) != 0)) {
        std::fprintf(stderr, "zv-minimal-sdl: the mixer: %s\n", SDL_GetError());
        return 1;
    }
#endif
    {
        zv::bench::MinimalFrame frame(w, h, argv[2]);
        if (!frame.error.empty()) {
            std::fprintf(stderr, "zv-minimal-sdl: %s\n", frame.error.c_str());
            return 1;
        }
        frame.draw();
        std::printf("{\"ok\":true,\"peak_kib\":%ld}\n", peakResidentKiB());
        std::fflush(stdout);
    }
#ifdef ZV_MINIMAL_MIXER
    if (rate > 0) Mix_CloseAudio();
    SDL_Quit();
#endif
    return 0;
}
