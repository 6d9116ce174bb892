// zv_minimal_sdl FONT.ttf [RATExCHANNELS]: the smallest SDL2 program that does what the headless
// game does to show a screen, measured beside the game by the benchmarks: a 540 x 960 surface
// with a software renderer on it (the game's headless renderer), one line of text through
// SDL_ttf, one present; with RATExCHANNELS it also opens SDL_mixer at exactly that format. It
// prints its largest resident memory so far (VmHWM, KiB) on stdout and exits 0, or names what
// failed on stderr and exits 1.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

int fail(const char* what) {
    std::fprintf(stderr, "zv_minimal_sdl: %s: %s\n", what, SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: zv_minimal_sdl FONT.ttf [RATExCHANNELS]\n");
        return 2;
    }
    int rate = 0, channels = 0;
    if (argc == 3 && std::sscanf(argv[2], "%dx%d", &rate, &channels) != 2) {
        std::fprintf(stderr, "zv_minimal_sdl: RATExCHANNELS, such as 48000x2\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return fail("SDL_Init");
    if (rate > 0 && (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
                     Mix_OpenAudioDevice(rate, AUDIO_S16SYS, channels, 1024, nullptr, 0) != 0))
        return fail("the mixer");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) return fail("the software renderer");
    if (TTF_Init() != 0) return fail("SDL_ttf");
    TTF_Font* font = TTF_OpenFont(argv[1], 48);
    if (!font) return fail(argv[1]);
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "ZENTROVAN", SDL_Color{255, 255, 255, 255});
    SDL_Texture* text = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
    if (!text) return fail("the text");
    SDL_SetRenderDrawColor(renderer, 12, 16, 48, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect at{40, 400, line->w, line->h};
    SDL_RenderCopy(renderer, text, nullptr, &at);
    SDL_RenderPresent(renderer);
    std::printf("%ld\n", peakResidentKiB());
    SDL_DestroyTexture(text);
    SDL_FreeSurface(line);
    TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    if (rate > 0) Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
