#pragma once
// Draws a scene with an SDL renderer: a window's, or a software one on a surface for headless
// screenshots. The logical 1080 x 1920 screen is scaled into the output and letterboxed.
// Text and pictures are rasterised at the output's pixel size and cached: a label is
// rasterised again only when its content or style changes (colour is a tint on the texture).
// Pictures are kept per drawn size, in memory and in the disk cache (PictureCache.h), so a
// resize back to a size already seen rasterises nothing. Opaque pictures are copied without
// blending, and what an opaque full-screen picture covers is not drawn at all.
#include <SDL.h>

#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/FontFaces.h"
#include "platform/Geometry.h"
#include "platform/Layout.h"

typedef struct _TTF_Font TTF_Font;

namespace zv {

class Node;
class Text;
class Scene;
namespace PictureCache {
struct Raster;
}

class Renderer {
public:
    // OUTPUT is the SDL renderer to draw with (not owned); WIDTH x HEIGHT its size in pixels;
    // FONTS how many fonts of each style text is measured and drawn with (see FontFaces.h).
    Renderer(SDL_Renderer* output, int width, int height, FontLimits fonts = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void resize(int width, int height);
    void draw(Scene& scene);  // clears and draws; presenting is the window's business
    // With a software renderer, the surface it draws into (the window's or the offscreen one),
    // asked for at each frame: the studio's view is then written straight into it, with no
    // view-sized copy kept beside the output (see drawWorld).
    void setOutputSurface(std::function<SDL_Surface*()> surface) { outputSurface_ = std::move(surface); }

    // Readying a scene before it is shown: the pictures its first frame draws, at the sizes it
    // draws them, rasterised (or read from the disk cache) on worker threads while the current
    // scene goes on being drawn. beginPrepare starts it (dropping one under way);
    // prepareStep turns what the workers finished into textures and says how far it is, from 0
    // to 1 (1 when all is done, or when nothing is under way). A loading screen calls it once a
    // frame; prepare does both and waits. With TEXTS (a scene whose Start has run, about to be
    // drawn), the main thread lays out and rasterises the scene's texts while the workers make
    // the pictures, instead of after them in the first draw.
    void beginPrepare(Scene& scene);
    float prepareStep();
    void prepare(Scene& scene, bool texts = false);
    bool preparing() const { return prep_ != nullptr; }

    // A cross-fade from the scene that is about to go: it is drawn once more into a texture,
    // which the frames of the next FADE seconds of real time lay over the new scene, fading out.
    void beginFade(Scene& leaving, double seconds);
    bool fading() const { return fade_ != nullptr; }

    // Logical coordinates of an output pixel (for the pointer).
    Vec2 toLogical(float px, float py) const;
    float scale() const { return scale_; }

    struct Stats {
        std::uint64_t textRasters = 0;    // labels rasterised
        std::uint64_t spriteRasters = 0;  // pictures made ready to draw (rasterised or read from the disk cache)
        std::uint64_t frames = 0;
        std::uint64_t coveredSkipped = 0;  // nodes left undrawn under an opaque full-screen picture
        std::uint64_t worldCopies = 0;     // studio views copied texel for pixel into the output
        std::uint64_t worldStretches = 0;  // studio views scaled straight into the output
    };
    const Stats& stats() const { return stats_; }
    // Whether a still studio view is kept scaled beside the output (see drawWorld).
    bool keepsWorldView() const { return worldView_.target != nullptr; }

    // Reads back the output and writes it as PNG. Returns an error text, empty on success.
    std::string savePNG(const std::string& file);
    // Reads back the pixels of AREA (output pixels) as ARGB8888.
    bool readPixels(const SDL_Rect& area, Uint32* argb);

    // The regular or bold font at PX pixels, for use at once (FontFaces::at).
    TTF_Font* font(bool bold, int px);

private:
    void drawNode(Node& n, const Rect& parentLocal, const Xform& parentX, float alpha);
    void drawImage(Node& n, const SDL_FRect& dst, float alpha, float nodeScale);
    void drawWorld(Node& n, const SDL_FRect& dst, Color c, Uint8 a);
    void drawText(Node& n, const SDL_FRect& dst, float alpha, float nodeScale);
    SDL_Surface* renderText(Text& t, const SDL_FRect& dst, int px, int wrapWidth, int boxHeight);
    std::uint64_t textKey(const Text& t, const SDL_FRect& dst, int px, int wrapWidth, int boxHeight);
    std::uint64_t fontIdentity_ = 0;
    void drawSlider(Node& n, const SDL_FRect& dst, float alpha);
    void fillRounded(const SDL_FRect& r, float radius, SDL_Color colour);
    struct SpriteEntry;
    SDL_Texture* sprite(const std::string& file, int w, int h, bool* opaque = nullptr);
    // The picture FILE at W x H, made now if it is missing (nullptr while collecting, or when it
    // cannot be made). A WORLD picture (drawWorld's) with a software renderer is kept as the
    // surface it was read or rasterised into, which stretchLinear reads: no texture, no copy.
    SpriteEntry* spriteEntry(const std::string& file, int w, int h, bool world);
    // The entry's texture, made from its surface on first use when it has none.
    SDL_Texture* textureOf(SpriteEntry& e, const std::string& file);
    SDL_Texture* makeTexture(const std::string& file, PictureCache::Raster& raster);
    SpriteEntry* keepRaster(const std::string& file, int w, int h, PictureCache::Raster& raster, bool world);
    void trimSprites();
    // Removes the pictures last drawn before FRAME.
    void dropPicturesBefore(std::uint64_t frame);
    // Removes the pictures GONE(entry) says go, and the views made of them; whether any went.
    template <class Gone>
    bool dropSprites(Gone gone);
    // The last node in drawing order whose opaque picture covers the whole screen, or nullptr.
    const Node* findCover(Node& n, const Rect& parentLocal, const Xform& parentX, float alpha);
    void drawScene(Scene& scene);
    void collect(Scene& scene);
    void endPrepare();
    SDL_FRect toOutput(const Rect& logical) const;

    SDL_Renderer* out_;
    int width_, height_;
    float scale_ = 1, offX_ = 0, offY_ = 0;
    Stats stats_;
    FontLimits fontLimits_;
    std::unique_ptr<FontFaces> fonts_;  // made at the first text drawn
    using SpriteKey = std::tuple<std::string, int, int>;
    struct SpriteEntry {
        SDL_Texture* tex = nullptr;
        std::uint64_t lastFrame = 0;
        bool opaque = false;
        std::size_t bytes = 0;
        SDL_Surface* surface = nullptr;  // a world picture kept as it is (see spriteEntry)
        std::shared_ptr<void> pixels;    // the surface's pixels when it was read from the disk cache
        const void* id() const { return surface ? static_cast<const void*>(surface) : tex; }
    };
    static void dropEntry(SpriteEntry& e);
    // Looked up by (file, w, h) without making a key string: no allocation per drawn picture.
    std::map<SpriteKey, SpriteEntry, std::less<>> sprites_;
    std::size_t spriteBytes_ = 0;
    std::uint64_t generation_;
    std::vector<SDL_Rect> clips_;
    // While collecting, sprite() only notes what is missing (the world pictures twice, there
    // and in collectingWorlds_); nothing is drawn.
    std::vector<SpriteKey>* collecting_ = nullptr;
    std::vector<SpriteKey>* collectingWorlds_ = nullptr;
    // A software renderer's textures are plain surfaces: pictures are made lockable, and the
    // studio is written straight into the output (drawWorldDirect).
    bool software_ = false;
    // While set, drawNode only readies the texts' textures; nothing is drawn.
    bool textsOnly_ = false;
    void readyTexts(Scene& scene);
    const Scene* lastScene_ = nullptr;  // the scene drawn last (compared, never followed)
    std::uint64_t sceneSince_ = 0;      // the frame it was first drawn in
    bool leftBehind_ = false;           // the scene before it still has pictures here
    const Node* cover_ = nullptr;  // drawing starts at this node (see findCover)
    bool skipping_ = false;
    struct Preparation;
    std::unique_ptr<Preparation> prep_;
    // A view of a world as drawn: the picture (SpriteEntry::id, compared only), the texels, the
    // rectangle they are laid over, the clip and the tint.
    struct WorldViewKey {
        const void* source = nullptr;
        SDL_Rect src{};
        SDL_FRect d{};
        SDL_Rect clip{};
        Color c;
        bool operator==(const WorldViewKey& o) const;
    };
    // The camera's view of an opaque world, scaled once to the output's size: a GPU renderer's,
    // and a software renderer's view held still (see drawWorld).
    struct WorldView {
        SDL_Texture* target = nullptr;
        WorldViewKey key;
    } worldView_;
    // The view last drawn and the frame since which it has not changed.
    struct WorldSeen {
        WorldViewKey key;
        std::uint64_t since = 0;
    } worldSeen_;
    // Writes VIEW straight into the software renderer's surface: a copy where it is texel for
    // pixel, else scaled, unless HELD (then the caller keeps it scaled). False where it does not
    // (held and not a copy, no surface, a render target, another pixel format).
    bool drawWorldDirect(SpriteEntry& e, const WorldViewKey& view, bool held);
    void dropWorldView();
    std::function<SDL_Surface*()> outputSurface_;
    void updateWorldView(SpriteEntry& e, const std::string& file, const WorldViewKey& view);
    bool stretchWorld(SDL_Surface* world, const SDL_Rect& src, const SDL_FRect& d, const SDL_Rect& clip);
    struct Fade {
        SDL_Texture* tex;
        double start, seconds;
    };
    std::unique_ptr<Fade> fade_;
};

}  // namespace zv
