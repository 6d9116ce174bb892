#pragma once
// Draws a scene with an SDL renderer: a window's, or a software one on a surface for headless
// screenshots. The logical 1080 x 1920 screen is scaled into the output and letterboxed.
// Text and pictures are rasterised at the output's pixel size and cached: a label is
// rasterised again only when its content or style changes (colour is a tint on the texture).
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Layout.h"

typedef struct _TTF_Font TTF_Font;

namespace zv {

class Node;
class Scene;

class Renderer {
public:
    // OUTPUT is the SDL renderer to draw with (not owned); WIDTH x HEIGHT its size in pixels.
    Renderer(SDL_Renderer* output, int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void resize(int width, int height);
    void draw(Scene& scene);  // clears and draws; presenting is the window's business

    // Logical coordinates of an output pixel (for the pointer).
    Vec2 toLogical(float px, float py) const;
    float scale() const { return scale_; }

    struct Stats {
        std::uint64_t textRasters = 0;    // labels rasterised
        std::uint64_t spriteRasters = 0;  // pictures rasterised
        std::uint64_t frames = 0;
    };
    const Stats& stats() const { return stats_; }

    // Reads back the output and writes it as PNG. Returns an error text, empty on success.
    std::string savePNG(const std::string& file);
    // Reads back the pixels of AREA (output pixels) as ARGB8888.
    bool readPixels(const SDL_Rect& area, Uint32* argb);

    TTF_Font* font(bool bold, int px);

private:
    void drawNode(Node& n, const Rect& parentLocal, const Xform& parentX, float alpha);
    void drawImage(Node& n, const SDL_FRect& dst, float alpha, float nodeScale);
    void drawWorld(Node& n, const SDL_FRect& dst, Color c, Uint8 a);
    void drawText(Node& n, const SDL_FRect& dst, float alpha, float nodeScale);
    void drawSlider(Node& n, const SDL_FRect& dst, float alpha);
    void fillRounded(const SDL_FRect& r, float radius, SDL_Color colour);
    SDL_Texture* sprite(const std::string& file, int w, int h);
    SDL_FRect toOutput(const Rect& logical) const;

    SDL_Renderer* out_;
    int width_, height_;
    float scale_ = 1, offX_ = 0, offY_ = 0;
    Stats stats_;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    struct SpriteEntry {
        SDL_Texture* tex;
        std::uint64_t lastFrame;
    };
    std::map<std::tuple<std::string, int, int>, SpriteEntry> sprites_;
    std::uint64_t generation_;
    std::vector<SDL_Rect> clips_;
};

}  // namespace zv
