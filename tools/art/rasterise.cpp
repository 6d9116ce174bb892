// zentrovan-rasterise SVG PNG SIZE|WxH: renders one of our SVG pictures to a SIZE x SIZE (or
// W x H) PNG with
// SDL2_image (the same nanosvg the game draws with), for the places that want a bitmap: the
// icon that the desktop shows beside the reminder.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zentrovan-rasterise PICTURE.svg OUT.png SIZE|WxH\n");
        return 2;
    }
    int w = 0, h = 0;
    char x = 0, tail = 0;
    const int got = std::sscanf(argv[3], "%d%c%d%c", &w, &x, &h, &tail);
    if (got == 1) h = w;
    if (!(got == 1 || (got == 3 && x == 'x')) || w < 1 || h < 1 || w > 4096 || h > 4096) {
        std::fprintf(stderr, "zentrovan-rasterise: the size is SIZE or WxH, each 1 to 4096, not '%s'\n", argv[3]);
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "zentrovan-rasterise: cannot draw %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(argv[2]).parent_path(), ec);
    const int rc = IMG_SavePNG(s, argv[2]);
    SDL_FreeSurface(s);
    if (rc != 0) {
        std::fprintf(stderr, "zentrovan-rasterise: cannot write %s: %s\n", argv[2], IMG_GetError());
        return 1;
    }
    return 0;
}
