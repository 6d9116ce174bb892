// zentrovan-rasterise SVG PNG SIZE: renders one of our SVG pictures to a SIZE x SIZE PNG with
// SDL2_image (the same nanosvg the game draws with), for the places that want a bitmap: the
// icon that the desktop shows beside the reminder.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zentrovan-rasterise PICTURE.svg OUT.png SIZE\n");
        return 2;
    }
    const int size = std::atoi(argv[3]);
    if (size < 1 || size > 4096) {
        std::fprintf(stderr, "zentrovan-rasterise: SIZE must be 1 to 4096, not '%s'\n", argv[3]);
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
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
