#pragma once
// The smallest SDL2 program that draws what the game draws, to measure the game against: a
// software renderer on a surface (the game's headless renderer, made the same way), one line of
// text through SDL_ttf and, for the steady frame, one full-screen blended layer.
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

namespace zv::bench {

struct MinimalFrame {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    TTF_Font* font = nullptr;
    SDL_Texture* line = nullptr;
    SDL_Texture* layer = nullptr;  // made by addBlendedLayer()
    int lineW = 0, lineH = 0;
    std::string error;

    // FONT: a TrueType file; the line is set at the size the game sets a 48-pixel label.
    MinimalFrame(int width, int height, const std::string& fontFile) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer || TTF_Init() != 0) {
            error = SDL_GetError();
            return;
        }
        font = TTF_OpenFont(fontFile.c_str(), 48 * width / 1080);
        SDL_Surface* text = font ? TTF_RenderUTF8_Blended(font, "Bilgi yarışması · Quiz", SDL_Color{255, 255, 255, 255}) : nullptr;
        if (!text) {
            error = TTF_GetError();
            return;
        }
        line = SDL_CreateTextureFromSurface(renderer, text);
        lineW = text->w;
        lineH = text->h;
        SDL_FreeSurface(text);
    }
    ~MinimalFrame() {
        if (layer) SDL_DestroyTexture(layer);
        if (line) SDL_DestroyTexture(line);
        if (font) TTF_CloseFont(font);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        TTF_Quit();
    }

    // A full-screen picture with partly transparent pixels, drawn blended under the line.
    void addBlendedLayer() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) row[x] = (static_cast<Uint32>(96 + (x + y) % 128) << 24) | 0x203080u;
        }
        layer = SDL_CreateTextureFromSurface(renderer, s);
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
        SDL_FreeSurface(s);
    }

    void draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (layer) SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        SDL_Rect at{(surface->w - lineW) / 2, surface->h / 2, lineW, lineH};
        SDL_RenderCopy(renderer, line, nullptr, &at);
        SDL_RenderPresent(renderer);
    }
};

}  // namespace zv::bench
