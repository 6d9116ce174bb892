#include "platform/Renderer.h"

#include <SDL_ttf.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/CameraView.h"
#include "platform/ImageLibrary.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Paths.h"
#include "platform/PictureCache.h"
#include "platform/Scene.h"
#include "platform/Stretch.h"
#include "platform/TextLayout.h"
#include "platform/Time.h"
#include "platform/WorkerPool.h"

namespace zv {

// How far, in logical pixels, a panel's contents travel while it fades (Node::fadeAsPanel).
constexpr float kPanelRise = 28.0f;

// A label's rasterised texture and what it was made from.
struct Text::Cache {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    unsigned version = 0;
    int px = 0, wrapWidth = 0, boxHeight = 0;
    HAlign align = HAlign::Center;
    std::uint64_t generation = 0;
    ~Cache() {
        if (tex) SDL_DestroyTexture(tex);
    }
};

namespace {
std::uint64_t nextGeneration() {
    static std::uint64_t g = 0;
    return ++g;
}
// Whether N is a child of a scroll content rectangle's moving content.
bool isScrolledItem(const Node& n) {
    const Node* content = n.parent();
    const Node* view = content ? content->parent() : nullptr;
    return view && view->scroll() && view->scroll()->content == content;
}
bool overlaps(const SDL_FRect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
Uint8 mul(Uint8 c, float alpha) { return static_cast<Uint8>(std::clamp(c * alpha, 0.0f, 255.0f)); }

// Pictures in memory beyond this many bytes lose those not drawn for a while (a resize keeps
// the old size's pictures, so that coming back to it costs nothing, until they add up).
constexpr std::size_t kSpriteBudget = 192u << 20;

// A world picture is rasterised once, at a quarter more than the density at which the whole
// picture's height would fill the node: the game's standard view (StandardPos on the game
// screen) sees four fifths of the studio's height, so it is drawn texel for pixel, copied
// rather than scaled (drawWorld), and a close-up is stretched a little, as a soft backdrop may
// be. (At one and a half, the close-ups were sharper by a hair that cannot be told behind the
// panels, for nearly half as much memory again.)
std::pair<int, int> worldTextureSize(const Image& im, float dstH) {
    constexpr float kMaxTexture = 4096;
    float texH = std::min(kMaxTexture, std::round(1.25f * dstH));
    float texW = std::round(texH * im.worldWidth / im.worldHeight);
    if (texW > kMaxTexture) {
        texH = std::round(texH * kMaxTexture / texW);
        texW = kMaxTexture;
    }
    return {static_cast<int>(texW), static_cast<int>(texH)};
}
// A picture is rasterised at its box's size in output pixels, before an animated node scale.
std::pair<int, int> boxTextureSize(const SDL_FRect& box, float nodeScale) {
    return {static_cast<int>(std::lround(box.w / std::max(0.0001f, nodeScale))),
            static_cast<int>(std::lround(box.h / std::max(0.0001f, nodeScale)))};
}
// Opaque pictures and colours at full alpha are copied, not blended: the same pixels, cheaper.
SDL_BlendMode blendFor(bool opaque, Uint8 alpha) { return opaque && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

// A still view of the studio is kept scaled once it has not changed for this many frames: more
// than the suspense cameras' longest hold (1.4 s at 60 frames a second), which are scaled each
// frame rather than cost a second output-sized bitmap.
constexpr std::uint64_t kKeepWorldViewAfter = 90;

// Where the copy of the texels SRC over the float rectangle D (as drawWorld computes them) puts
// the world picture (TW x TH texels) texel for pixel, give or take three quarters of a pixel
// across CLIP: OX, OY are then the texel column and row of output pixel (0, 0), and the texels
// cover all of CLIP.
bool texelForPixel(const SDL_Rect& src, const SDL_FRect& d, const SDL_Rect& clip, int tw, int th, int& ox, int& oy) {
    if (clip.w <= 0 || clip.h <= 0 || src.w <= 0 || src.h <= 0) return false;
    const double kx = d.w / src.w, ky = d.h / src.h;  // output pixels per texel
    constexpr double kDrift = 0.75;
    if (std::abs(kx - 1) * clip.w > kDrift || std::abs(ky - 1) * clip.h > kDrift) return false;
    // The texel under the clip's centre, where the copy and the scaled view agree exactly.
    const double cx = clip.x + clip.w / 2.0, cy = clip.y + clip.h / 2.0;
    ox = static_cast<int>(std::lround(src.x + (cx - d.x) / kx - cx));
    oy = static_cast<int>(std::lround(src.y + (cy - d.y) / ky - cy));
    return clip.x + ox >= 0 && clip.y + oy >= 0 && clip.x + clip.w + ox <= tw && clip.y + clip.h + oy <= th;
}
}  // namespace

// The pictures of a scene being readied: jobs taken by worker threads, largest first, so the
// biggest picture does not start last.
struct Renderer::Preparation {
    struct Job {
        SpriteKey key;
        bool world = false;  // a world picture (see spriteEntry)
        PictureCache::Raster raster;
        std::atomic<bool> done{false};
    };
    std::vector<std::unique_ptr<Job>> jobs;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> cancelled{false};
    std::vector<bool> taken;  // by job: already turned into a texture
    // The pixels of the pictures turned into textures, freed when the workers are done: giving
    // back a mapping while they run costs every one of them a pause.
    std::vector<std::shared_ptr<void>> spent;
    // Tasks posted to the worker pool and not yet ended.
    std::mutex m;
    std::condition_variable ended;
    int running = 0;

    // Takes the next job and does it; false when none is left.
    bool workOne() {
        const std::size_t i = cancelled ? jobs.size() : next.fetch_add(1);
        if (i >= jobs.size()) return false;
        Job& j = *jobs[i];
        j.raster = PictureCache::rasterise(std::get<0>(j.key), std::get<1>(j.key), std::get<2>(j.key), j.world);
        j.done.store(true, std::memory_order_release);
        return true;
    }
    // Hands the jobs to N of the pool's threads as well.
    void start(std::size_t n) {
        running = static_cast<int>(n);
        for (std::size_t i = 0; i < n; ++i)
            WorkerPool::post([this] {
                while (workOne()) {
                }
                std::lock_guard lock(m);
                if (--running == 0) ended.notify_all();
            });
    }
    ~Preparation() {
        cancelled = true;
        std::unique_lock lock(m);
        ended.wait(lock, [&] { return running == 0; });
        for (auto& j : jobs)
            if (j->raster.surface) SDL_FreeSurface(j->raster.surface);  // its pixels go with the raster
    }
};

Renderer::Renderer(SDL_Renderer* output, int width, int height, FontLimits fonts)
    : out_(output), fontLimits_(fonts), generation_(nextGeneration()) {
    if (!TTF_WasInit()) TTF_Init();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(out_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    resize(width, height);
}

Renderer::~Renderer() {
    prep_.reset();
    if (worldView_.target) SDL_DestroyTexture(worldView_.target);
    if (fade_) SDL_DestroyTexture(fade_->tex);
    for (auto& [k, s] : sprites_) dropEntry(s);
    fonts_.reset();
}

void Renderer::resize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    scale_ = std::min(width_ / kLogicalWidth, height_ / kLogicalHeight);
    offX_ = (width_ - kLogicalWidth * scale_) / 2;
    offY_ = (height_ - kLogicalHeight * scale_) / 2;
    dropWorldView();
    worldSeen_ = {};
    // Pictures are kept by their drawn size, so those of the old size stay for a resize back;
    // a fade's picture of the old size would be stretched, so it ends.
    if (fade_) {
        SDL_DestroyTexture(fade_->tex);
        fade_.reset();
    }
}

Vec2 Renderer::toLogical(float px, float py) const { return {(px - offX_) / scale_, (py - offY_) / scale_}; }

SDL_FRect Renderer::toOutput(const Rect& r) const {
    return {offX_ + r.x * scale_, offY_ + r.y * scale_, r.w * scale_, r.h * scale_};
}

TTF_Font* Renderer::font(bool bold, int px) {
    if (!fonts_) fonts_ = std::make_unique<FontFaces>(Paths::assetsDir() / "fonts", fontLimits_);
    return fonts_->at(bold, px);
}

SDL_Texture* Renderer::makeTexture(const std::string& file, PictureCache::Raster& raster) {
    if (!raster.note.empty()) Log::info(raster.note);
    if (!raster.surface) {
        Log::error("cannot draw picture " + file + ": " + raster.error);
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(out_, raster.surface);
    SDL_FreeSurface(raster.surface);
    raster.surface = nullptr;
    raster.pixels.reset();
    if (tex) ++stats_.spriteRasters;
    else Log::error("cannot make a texture of " + file + ": " + SDL_GetError());
    return tex;
}

void Renderer::dropEntry(SpriteEntry& e) {
    if (e.tex) SDL_DestroyTexture(e.tex);
    if (e.surface) SDL_FreeSurface(e.surface);
    e = {};
}

Renderer::SpriteEntry* Renderer::keepRaster(const std::string& file, int w, int h, PictureCache::Raster& raster,
                                            bool world) {
    SpriteEntry e;
    e.lastFrame = stats_.frames;
    e.opaque = raster.opaque;
    if (software_ && world && raster.surface) {
        // Kept as it was read or rasterised: the studio's pixels are not copied into a texture.
        if (!raster.note.empty()) Log::info(raster.note);
        e.surface = std::exchange(raster.surface, nullptr);
        e.pixels = std::move(raster.pixels);
        ++stats_.spriteRasters;
    } else {
        e.tex = makeTexture(file, raster);
    }
    int tw = 0, th = 0;
    if (e.surface) tw = e.surface->w, th = e.surface->h;
    else if (e.tex) SDL_QueryTexture(e.tex, nullptr, nullptr, &tw, &th);
    e.bytes = 4u * static_cast<std::size_t>(tw) * static_cast<std::size_t>(th);
    auto [it, fresh] = sprites_.try_emplace(std::make_tuple(file, w, h), std::move(e));
    if (!fresh) {  // made meanwhile by a frame drawn while it was being readied
        dropEntry(e);
        return &it->second;
    }
    spriteBytes_ += it->second.bytes;
    trimSprites();  // removes only pictures not drawn for a while, never this one
    return &it->second;
}

bool Renderer::WorldViewKey::operator==(const WorldViewKey& o) const {
    return source == o.source && c == o.c && SDL_RectEquals(&src, &o.src) && SDL_RectEquals(&clip, &o.clip) &&
           d.x == o.d.x && d.y == o.d.y && d.w == o.d.w && d.h == o.d.h;
}

template <class Gone>
bool Renderer::dropSprites(Gone gone) {
    bool dropped = false;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        if (gone(it->second)) {
            if (it->second.id() == worldView_.key.source) dropWorldView();
            if (it->second.id() == worldSeen_.key.source) worldSeen_ = {};
            spriteBytes_ -= it->second.bytes;
            dropEntry(it->second);
            it = sprites_.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

// Keeps the cache bounded: when it grows large, pictures not drawn for a while go.
void Renderer::trimSprites() {
    if (sprites_.size() <= 400 && spriteBytes_ <= kSpriteBudget) return;
    dropSprites([&](const SpriteEntry& e) { return stats_.frames - e.lastFrame > 120; });
}

void Renderer::dropPicturesBefore(std::uint64_t frame) {
    // The heap keeps the pages of what was freed; a worker asks it to give them back, which
    // would hold up a frame here.
    if (dropSprites([&](const SpriteEntry& e) { return e.lastFrame < frame; })) WorkerPool::post([] { malloc_trim(0); });
}

SDL_Texture* Renderer::sprite(const std::string& file, int w, int h, bool* opaque) {
    SpriteEntry* e = spriteEntry(file, w, h, false);
    if (!e) return nullptr;
    if (opaque) *opaque = e->opaque;
    return textureOf(*e, file);
}

Renderer::SpriteEntry* Renderer::spriteEntry(const std::string& file, int w, int h, bool world) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (auto it = sprites_.find(std::make_tuple(std::string_view(file), w, h)); it != sprites_.end()) {
        it->second.lastFrame = stats_.frames;
        return collecting_ ? nullptr : &it->second;
    }
    if (collecting_) {
        collecting_->push_back(std::make_tuple(file, w, h));
        if (world) collectingWorlds_->push_back(collecting_->back());
        return nullptr;
    }
    PictureCache::Raster raster = PictureCache::rasterise(file, w, h, world);
    return keepRaster(file, w, h, raster, world);
}

SDL_Texture* Renderer::textureOf(SpriteEntry& e, const std::string& file) {
    if (!e.tex && e.surface) {
        e.tex = SDL_CreateTextureFromSurface(out_, e.surface);
        if (!e.tex) Log::error("cannot make a texture of " + file + ": " + SDL_GetError());
    }
    return e.tex;
}

void Renderer::collect(Scene& scene) {
    std::vector<SpriteKey> wanted, worlds;
    collecting_ = &wanted;
    collectingWorlds_ = &worlds;
    const Rect screen{0, 0, kLogicalWidth, kLogicalHeight};
    for (auto& r : scene.roots()) drawNode(*r, screen, Xform{}, 1.0f);
    collecting_ = nullptr;
    collectingWorlds_ = nullptr;
    std::sort(worlds.begin(), worlds.end());
    clips_.clear();
    SDL_RenderSetClipRect(out_, nullptr);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Largest first: the workers finish together instead of waiting on one big picture last.
    std::stable_sort(wanted.begin(), wanted.end(), [](const SpriteKey& a, const SpriteKey& b) {
        return std::get<1>(a) * std::get<2>(a) > std::get<1>(b) * std::get<2>(b);
    });
    prep_ = std::make_unique<Preparation>();
    for (auto& k : wanted) {
        auto job = std::make_unique<Preparation::Job>();
        job->world = std::binary_search(worlds.begin(), worlds.end(), k);
        job->key = std::move(k);
        prep_->jobs.push_back(std::move(job));
    }
    prep_->taken.assign(prep_->jobs.size(), false);
}

void Renderer::beginPrepare(Scene& scene) {
    prep_.reset();
    collect(scene);
    if (prep_->jobs.empty()) {
        prep_.reset();
        return;
    }
    prep_->start(std::min<std::size_t>(prep_->jobs.size(), static_cast<std::size_t>(WorkerPool::threads())));
}

float Renderer::prepareStep() {
    if (!prep_) return 1.0f;
    Preparation& p = *prep_;
    std::size_t ready = 0;
    for (std::size_t i = 0; i < p.jobs.size(); ++i) {
        Preparation::Job& j = *p.jobs[i];
        if (!p.taken[i] && j.done.load(std::memory_order_acquire)) {
            p.spent.push_back(j.raster.pixels);
            keepRaster(std::get<0>(j.key), std::get<1>(j.key), std::get<2>(j.key), j.raster, j.world);
            p.taken[i] = true;
        }
        if (p.taken[i]) ++ready;
    }
    if (ready < p.jobs.size()) return static_cast<float>(ready) / static_cast<float>(p.jobs.size());
    endPrepare();
    return 1.0f;
}

void Renderer::endPrepare() { prep_.reset(); }

void Renderer::readyTexts(Scene& scene) {
    // Every text of the frame: what an opaque picture covers is not known before it is made.
    cover_ = nullptr;
    skipping_ = false;
    textsOnly_ = true;
    const Rect screen{0, 0, kLogicalWidth, kLogicalHeight};
    for (auto& r : scene.roots()) drawNode(*r, screen, Xform{}, 1.0f);
    textsOnly_ = false;
    clips_.clear();
    SDL_RenderSetClipRect(out_, nullptr);
}

void Renderer::prepare(Scene& scene, bool texts) {
    beginPrepare(scene);
    if (texts && prep_) readyTexts(scene);
    // The main thread takes jobs too rather than only wait, and turns each finished picture
    // into its texture at once, so that few pictures' pixels are held twice at any moment.
    while (prep_) {
        const bool took = prep_->workOne();
        prepareStep();
        if (!took && prep_) std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

void Renderer::beginFade(Scene& leaving, double seconds) {
    if (fade_) {
        SDL_DestroyTexture(fade_->tex);
        fade_.reset();
    }
    // The leaving frame is opaque: kept without an alpha channel, a software renderer lays it
    // over the new scene with its blitter for one alpha over the whole picture, four times
    // faster than the one that weighs each pixel's own alpha as well.
    SDL_Texture* tex = SDL_CreateTexture(out_, software_ ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!tex) return;  // no fade where the renderer cannot draw into a texture
    SDL_Texture* before = SDL_GetRenderTarget(out_);
    if (SDL_SetRenderTarget(out_, tex) != 0) {
        SDL_DestroyTexture(tex);
        return;
    }
    drawScene(leaving);
    SDL_SetRenderTarget(out_, before);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    fade_ = std::make_unique<Fade>(Fade{tex, Time::realtime(), seconds});
}

void Renderer::draw(Scene& scene) {
    ++stats_.frames;
    // A scene drawn for the first time has its pictures made on the workers first, all at once,
    // its texts rasterised meanwhile, unless a loading screen readied them already (then this
    // finds nothing to do).
    if (&scene != lastScene_) {
        lastScene_ = &scene;
        sceneSince_ = stats_.frames;
        leftBehind_ = true;
        if (!prep_) prepare(scene, true);
    }
    drawScene(scene);
    // Once the new scene has drawn its first frames and the old one's fade is over, the
    // pictures only the scene before it drew go: the disk cache gives them back at once should
    // that scene come again, and its loading screen readies them beforehand. (Not in the first
    // frame, which has enough to do.)
    if (leftBehind_ && !prep_ && !fade_ && stats_.frames > sceneSince_) {
        leftBehind_ = false;
        dropPicturesBefore(sceneSince_);
    }
    if (fade_) {
        const double t = (Time::realtime() - fade_->start) / std::max(1e-6, fade_->seconds);
        if (t >= 1) {
            SDL_DestroyTexture(fade_->tex);
            fade_.reset();
        } else {
            // Never quite 255: SDL would then copy the frame converting each pixel, eight times
            // slower than blending it; at 254 the new scene shows through by a level at most.
            const long alpha = std::lround(255 * (1 - std::max(0.0, t)));
            SDL_SetTextureAlphaMod(fade_->tex, static_cast<Uint8>(std::min(alpha, software_ ? 254L : 255L)));
            SDL_RenderCopy(out_, fade_->tex, nullptr, nullptr);
        }
    }
}

void Renderer::drawScene(Scene& scene) {
    SDL_RenderSetClipRect(out_, nullptr);
    clips_.clear();
    const Rect screen{0, 0, kLogicalWidth, kLogicalHeight};
    // Everything before the last opaque full-screen picture would be painted over: start there.
    cover_ = nullptr;
    for (auto& r : scene.roots())
        if (const Node* c = findCover(*r, screen, Xform{}, 1.0f)) cover_ = c;
    skipping_ = cover_ != nullptr;
    const SDL_FRect whole = toOutput(screen);
    const bool coversOutput = cover_ && whole.x <= 0 && whole.y <= 0 && whole.x + whole.w >= width_ &&
                              whole.y + whole.h >= height_;
    if (!coversOutput) {
        SDL_SetRenderDrawColor(out_, 0, 0, 0, 255);
        SDL_RenderClear(out_);
    }
    for (auto& r : scene.roots()) drawNode(*r, screen, Xform{}, 1.0f);
    skipping_ = false;
}

const Node* Renderer::findCover(Node& n, const Rect& parentLocal, const Xform& parentX, float alpha) {
    if (!n.activeSelf() || n.scroll()) return nullptr;  // a scrolled list's rows are clipped: never a cover
    alpha *= n.alpha;
    if (alpha <= 0.001f) return nullptr;
    Rect local = localRect(n, parentLocal);
    Xform x = childXform(n, local, parentX);
    const Node* found = nullptr;
    if (const Image* im = n.image(); im && im->sprite && alpha >= 0.999f && im->color.a == 255 &&
                                     (im->fillMethod == FillMethod::None || im->fillAmount >= 1.0f) &&
                                     !im->preserveAspect && !(n.button() && n.button()->tint && !n.button()->interactable)) {
        const Rect r = x.apply(local);
        const bool whole = r.x <= 0.5f && r.y <= 0.5f && r.x + r.w >= kLogicalWidth - 0.5f && r.y + r.h >= kLogicalHeight - 0.5f;
        if (whole) {
            // Only a picture already made can say it is opaque; one not made yet is drawn as usual.
            const SDL_FRect dst = toOutput(r);
            auto [w, h] = im->worldWidth > 0 && im->worldHeight > 0 ? worldTextureSize(*im, dst.h)
                                                                    : boxTextureSize(dst, x.scale);
            auto it = sprites_.find(std::make_tuple(std::string_view(im->sprite->file.native()), std::max(1, w), std::max(1, h)));
            if (it != sprites_.end() && it->second.id() && it->second.opaque) found = &n;
        }
    }
    for (auto& c : n.children())
        if (const Node* f = findCover(*c, local, x, alpha)) found = f;
    return found;
}

void Renderer::drawNode(Node& n, const Rect& parentLocal, const Xform& parentX, float alpha) {
    if (!n.activeSelf() && !n.fadingOut()) return;
    const float look = n.panelLook();
    alpha *= n.alpha * look;
    if (alpha <= 0.001f) return;
    Rect local = localRect(n, parentLocal);
    Xform x = childXform(n, local, parentX);
    SDL_FRect dst = toOutput(x.apply(local));
    // A row of a scrolling list that lies wholly outside the list's view is not drawn, so a long
    // list costs what its visible rows cost.
    if (!clips_.empty() && isScrolledItem(n) && !overlaps(dst, clips_.back())) return;
    if (skipping_ && &n == cover_) skipping_ = false;
    if (skipping_) {
        ++stats_.coveredSkipped;
    } else if (collecting_) {
        if (n.image()) drawImage(n, dst, alpha, x.scale);
    } else if (textsOnly_) {
        if (n.text()) {
            drawText(n, dst, alpha, x.scale);
            // Pictures the workers finished meanwhile become textures now, so their pixels are
            // not held twice (read and copied) for the rest of the texts.
            if (prep_) prepareStep();
        }
    } else {
        if (n.image()) drawImage(n, dst, alpha, x.scale);
        if (n.slider()) drawSlider(n, dst, alpha);
        if (n.text()) drawText(n, dst, alpha, x.scale);
    }
    bool clip = n.scroll() != nullptr;
    if (clip) {
        SDL_Rect r{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(std::ceil(dst.w)),
                   static_cast<int>(std::ceil(dst.h))};
        if (!clips_.empty()) SDL_IntersectRect(&r, &clips_.back(), &r);
        clips_.push_back(r);
        SDL_RenderSetClipRect(out_, &clips_.back());
    }
    // A fading panel's contents rise the last few pixels into place as it opens, and sink as it
    // closes; a move, not a scale, so no text or picture is rasterised again for it.
    Xform inner = x;
    if (look < 1.0f) inner.oy += kPanelRise * (1.0f - look) * x.scale;
    for (auto& c : n.children()) drawNode(*c, local, inner, alpha);
    if (clip) {
        clips_.pop_back();
        SDL_RenderSetClipRect(out_, clips_.empty() ? nullptr : &clips_.back());
    }
}

void Renderer::drawImage(Node& n, const SDL_FRect& dst, float alpha, float nodeScale) {
    Image& im = *n.image();
    Color c = im.color;
    if (Button* b = n.button(); b && b->tint && !b->interactable) c = Color::rgb(c.r * 200 / 255, c.g * 200 / 255, c.b * 200 / 255, c.a / 2);
    Uint8 a = mul(c.a, alpha);
    if (a == 0 || dst.w <= 0 || dst.h <= 0) return;
    float fill = std::clamp(im.fillAmount, 0.0f, 1.0f);
    SDL_FRect d = dst;
    SDL_Rect src{0, 0, 0, 0};
    if (im.sprite && im.worldWidth > 0 && im.worldHeight > 0) {
        drawWorld(n, dst, c, a);
        return;
    }
    if (im.sprite) {
        SDL_FRect box = dst;
        if (im.preserveAspect) {
            // Fit the picture's own aspect inside the rectangle (pictures are square unless
            // they say otherwise: rasterise at the box and keep it centred).
            float side = std::min(box.w, box.h);
            box = {box.x + (box.w - side) / 2, box.y + (box.h - side) / 2, side, side};
        }
        auto [w, h] = boxTextureSize(box, nodeScale);
        bool opaque = false;
        SDL_Texture* tex = sprite(im.sprite->file.native(), w, h, &opaque);
        if (!tex) return;
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        src = {0, 0, tw, th};
        d = box;
        if (im.fillMethod == FillMethod::Horizontal) {
            src.w = static_cast<int>(tw * fill);
            if (im.fillFromEnd) src.x = tw - src.w;
            d.w = box.w * fill;
            if (im.fillFromEnd) d.x = box.x + box.w - d.w;
        } else if (im.fillMethod == FillMethod::Vertical) {
            src.h = static_cast<int>(th * fill);
            if (!im.fillFromEnd) src.y = th - src.h;  // vertical bars grow up from the bottom
            d.h = box.h * fill;
            if (!im.fillFromEnd) d.y = box.y + box.h - d.h;
        }
        if (src.w <= 0 || src.h <= 0) return;
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, a);
        SDL_SetTextureBlendMode(tex, blendFor(opaque, a));
        SDL_RenderCopyF(out_, tex, &src, &d);
        return;
    }
    if (im.fillMethod == FillMethod::Horizontal) {
        d.w *= fill;
        if (im.fillFromEnd) d.x = dst.x + dst.w - d.w;
    } else if (im.fillMethod == FillMethod::Vertical) {
        d.h *= fill;
        if (!im.fillFromEnd) d.y = dst.y + dst.h - d.h;
    }
    float radius = std::min({im.cornerRadius * scale_ * nodeScale, d.w / 2, d.h / 2});
    if (radius >= 1) {
        fillRounded(d, radius, SDL_Color{c.r, c.g, c.b, a});
        return;
    }
    SDL_SetRenderDrawBlendMode(out_, blendFor(true, a));
    SDL_SetRenderDrawColor(out_, c.r, c.g, c.b, a);
    SDL_RenderFillRectF(out_, &d);
}

// A world picture is rasterised once (worldTextureSize) and each frame only the part the live
// camera sees is copied: a cut or a glide rasterises nothing.
void Renderer::drawWorld(Node& n, const SDL_FRect& dst, Color c, Uint8 a) {
    const Image& im = *n.image();
    const std::string& file = im.sprite->file.native();
    auto [texW, texH] = worldTextureSize(im, dst.h);
    SpriteEntry* e = spriteEntry(file, texW, texH, true);
    if (!e || !e->id()) return;
    const bool opaque = e->opaque;
    int tw = 0, th = 0;
    if (e->surface) tw = e->surface->w, th = e->surface->h;
    else SDL_QueryTexture(e->tex, nullptr, nullptr, &tw, &th);
    const float aspect = dst.w / dst.h;
    const Camera* cam = liveCamera(n.scene());
    const Rect view = cam ? visibleRect(viewOf(*cam), aspect, im.worldWidth, im.worldHeight)
                          : wholeRect(aspect, im.worldWidth, im.worldHeight);
    // The view in texels; the copy takes whole texels, so the destination grows by the parts of
    // texels outside the view and the node's rectangle clips them: the picture moves smoothly.
    // The raster holds the picture trimmed by under a texel to its own shape (filledPart).
    const Rect part = filledPart(im.worldWidth, im.worldHeight, tw, th);
    const float sx = tw / part.w, sy = th / part.h;
    const float x0 = (view.x - part.x) * sx, y0 = (view.y - part.y) * sy;
    const float x1 = (view.x + view.w - part.x) * sx, y1 = (view.y + view.h - part.y) * sy;
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0))), iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(tw, static_cast<int>(std::ceil(x1))), iy1 = std::min(th, static_cast<int>(std::ceil(y1)));
    if (ix1 <= ix0 || iy1 <= iy0 || x1 <= x0 || y1 <= y0) return;
    const float kx = dst.w / (x1 - x0), ky = dst.h / (y1 - y0);  // output pixels per texel
    const SDL_Rect src{ix0, iy0, ix1 - ix0, iy1 - iy0};
    const SDL_FRect d{dst.x - (x0 - ix0) * kx, dst.y - (y0 - iy0) * ky, src.w * kx, src.h * ky};
    SDL_Rect clip{static_cast<int>(std::floor(dst.x)), static_cast<int>(std::floor(dst.y)),
                  static_cast<int>(std::ceil(dst.x + dst.w) - std::floor(dst.x)),
                  static_cast<int>(std::ceil(dst.y + dst.h) - std::floor(dst.y))};
    if (!clips_.empty()) SDL_IntersectRect(&clip, &clips_.back(), &clip);
    // An opaque world is written straight into a software renderer's output: copied where the
    // camera sees it texel for pixel (the game's standard view), scaled otherwise. Only a view
    // that has stood still for longer than the suspense cameras ever hold one (the menu's, at
    // rest) is scaled once into a texture of the output's size and copied from there: what the
    // game screen shows needs no second output-sized bitmap.
    const bool whole = opaque && a == 255;
    const WorldViewKey shown{e->id(), src, d, clip, c};
    if (!(worldSeen_.key == shown)) worldSeen_ = {shown, stats_.frames};
    const bool held = stats_.frames - worldSeen_.since >= kKeepWorldViewAfter;
    const bool untinted = c.r == 255 && c.g == 255 && c.b == 255;
    if (whole && untinted && software_ && drawWorldDirect(*e, shown, held)) {
        dropWorldView();
        SDL_RenderSetClipRect(out_, clips_.empty() ? nullptr : &clips_.back());
        return;
    }
    const bool still = whole && worldView_.target && worldView_.key == shown;
    if (!still && whole) updateWorldView(*e, file, shown);
    SDL_RenderSetClipRect(out_, &clip);
    if (whole && worldView_.target && worldView_.key.source == e->id()) {
        SDL_RenderCopy(out_, worldView_.target, nullptr, nullptr);
    } else if (SDL_Texture* tex = textureOf(*e, file)) {
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, a);
        SDL_SetTextureBlendMode(tex, blendFor(opaque, a));
        SDL_RenderCopyF(out_, tex, &src, &d);
    }
    SDL_RenderSetClipRect(out_, clips_.empty() ? nullptr : &clips_.back());
}

bool Renderer::drawWorldDirect(SpriteEntry& e, const WorldViewKey& view, bool held) {
    SDL_Surface* world = e.surface;
    if (!world || !outputSurface_ || SDL_GetRenderTarget(out_)) return false;
    // What was drawn before (the clear) lands first; what is drawn after lands over the studio.
    SDL_RenderFlush(out_);
    SDL_Surface* to = outputSurface_();
    // The output with or without an alpha channel (a window's surface often has none): the
    // colours lie the same way in both.
    const Uint32 format = to ? to->format->format : 0;
    if ((format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) ||
        world->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(to))
        return false;
    const SDL_Rect& src = view.src;
    const SDL_FRect& d = view.d;
    SDL_Rect area{0, 0, to->w, to->h};
    if (!SDL_IntersectRect(&area, &view.clip, &area)) return true;
    int ox = 0, oy = 0;
    if (texelForPixel(src, d, area, world->w, world->h, ox, oy)) {
        const std::size_t bytes = 4u * static_cast<std::size_t>(area.w);
        for (int y = area.y; y < area.y + area.h; ++y)
            std::memcpy(static_cast<Uint8*>(to->pixels) + static_cast<std::ptrdiff_t>(y) * to->pitch + 4 * area.x,
                        static_cast<const Uint8*>(world->pixels) + static_cast<std::ptrdiff_t>(y + oy) * world->pitch +
                            4 * (area.x + ox),
                        bytes);
        ++stats_.worldCopies;
        return true;
    }
    if (held) return false;
    // SDL's scaler wants one format on both sides: the studio's pixels are read as the output's.
    SDL_Surface* from = format == SDL_PIXELFORMAT_ARGB8888
                            ? world
                            : SDL_CreateRGBSurfaceWithFormatFrom(world->pixels, world->w, world->h, 32, world->pitch, format);
    const bool ok = from && stretchLinear(from, src, to, d, area, stretchBands(area.h));
    if (from && from != world) SDL_FreeSurface(from);
    if (!ok) return false;
    ++stats_.worldStretches;
    return true;
}

void Renderer::dropWorldView() {
    if (worldView_.target) SDL_DestroyTexture(worldView_.target);
    worldView_ = {};
}

// Scales the view of the world into the output-sized texture (made on first use; none where
// the renderer cannot draw into textures, and then the world is scaled each frame). A software
// renderer's is scaled by stretchLinear, band by band on several threads, from the world
// picture's own pixels; another renderer scales it itself.
void Renderer::updateWorldView(SpriteEntry& e, const std::string& file, const WorldViewKey& view) {
    const SDL_Rect& src = view.src;
    const SDL_FRect& d = view.d;
    const SDL_Rect& clip = view.clip;
    const Color c = view.c;
    worldView_.key.source = nullptr;
    if (!worldView_.target) {
        worldView_.target = SDL_CreateTexture(out_, SDL_PIXELFORMAT_ARGB8888,
                                              software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET,
                                              width_, height_);
        if (!worldView_.target) return;
        SDL_SetTextureBlendMode(worldView_.target, SDL_BLENDMODE_NONE);
    }
    if (software_) {
        // A tinted world is copied through SDL's own blitter each frame instead.
        if (c.r != 255 || c.g != 255 || c.b != 255 || !e.surface || !stretchWorld(e.surface, src, d, clip)) return;
    } else {
        SDL_Texture* tex = textureOf(e, file);
        SDL_Texture* before = SDL_GetRenderTarget(out_);
        if (!tex || SDL_SetRenderTarget(out_, worldView_.target) != 0) return;
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(out_, &clip);
        SDL_RenderCopyF(out_, tex, &src, &d);
        SDL_SetRenderTarget(out_, before);
    }
    worldView_.key = view;
}

bool Renderer::stretchWorld(SDL_Surface* world, const SDL_Rect& src, const SDL_FRect& d, const SDL_Rect& clip) {
    if (world->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    void* to = nullptr;
    int toPitch = 0;
    if (SDL_LockTexture(worldView_.target, nullptr, &to, &toPitch) != 0) return false;
    SDL_Surface* b = SDL_CreateRGBSurfaceWithFormatFrom(to, width_, height_, 32, toPitch, SDL_PIXELFORMAT_ARGB8888);
    const bool ok = b && stretchLinear(world, src, b, d, clip, stretchBands(clip.h));
    if (b) SDL_FreeSurface(b);
    SDL_UnlockTexture(worldView_.target);
    return ok;
}

void Renderer::fillRounded(const SDL_FRect& r, float radius, SDL_Color colour) {
    // A fan from the centre through the four quarter circles of the corners.
    constexpr int kSteps = 8;
    constexpr float kPi = 3.14159265f;
    SDL_Vertex v[2 + 4 * (kSteps + 1)];
    int n = 0;
    v[n++] = {{r.x + r.w / 2, r.y + r.h / 2}, colour, {0, 0}};
    const float cx[4] = {r.x + r.w - radius, r.x + radius, r.x + radius, r.x + r.w - radius};
    const float cy[4] = {r.y + radius, r.y + radius, r.y + r.h - radius, r.y + r.h - radius};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= kSteps; ++i) {
            float angle = (corner * 90.0f + 90.0f * i / kSteps) * kPi / 180.0f;
            v[n++] = {{cx[corner] + radius * std::cos(angle), cy[corner] - radius * std::sin(angle)}, colour, {0, 0}};
        }
    }
    v[n++] = v[1];
    int indices[3 * (1 + 4 * (kSteps + 1))];
    int k = 0;
    for (int i = 1; i + 1 < n; ++i) {
        indices[k++] = 0;
        indices[k++] = i;
        indices[k++] = i + 1;
    }
    SDL_RenderGeometry(out_, nullptr, v, n, indices, k);
}

void Renderer::drawSlider(Node& n, const SDL_FRect& dst, float alpha) {
    Slider& s = *n.slider();
    float span = s.maxValue - s.minValue;
    float f = span != 0 ? std::clamp((s.value() - s.minValue) / span, 0.0f, 1.0f) : 0;
    SDL_SetRenderDrawBlendMode(out_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(out_, s.backColor.r, s.backColor.g, s.backColor.b, mul(s.backColor.a, alpha));
    SDL_RenderFillRectF(out_, &dst);
    SDL_FRect fill{dst.x, dst.y, dst.w * f, dst.h};
    SDL_SetRenderDrawColor(out_, s.fillColor.r, s.fillColor.g, s.fillColor.b, mul(s.fillColor.a, alpha));
    SDL_RenderFillRectF(out_, &fill);
}

namespace {
// The fonts' files as the system has them (size and modification time): a font package's
// update changes it, and with it every kept text's key.
std::uint64_t fontIdentity() {
    std::uint64_t h = PictureCache::programIdentity();
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        struct stat st {};
        const std::string file = (Paths::assetsDir() / "fonts" / f).string();
        if (::stat(file.c_str(), &st) != 0) continue;
        const std::uint64_t parts[4] = {static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_mtim.tv_sec),
                                        static_cast<std::uint64_t>(st.st_mtim.tv_nsec), static_cast<std::uint64_t>(st.st_ino)};
        h = PictureCache::hash(parts, sizeof parts, h);
        h = PictureCache::hash(file.data(), file.size(), h);
    }
    return h;
}
}  // namespace

// Everything a text's rendered lines depend on: its words and style, the box, the scale, the
// fonts, and the program that lays them out (a rebuilt game may lay them out otherwise).
std::uint64_t Renderer::textKey(const Text& t, const SDL_FRect& dst, int px, int wrapWidth, int boxHeight) {
    if (!fontIdentity_) fontIdentity_ = fontIdentity();
    const std::string& words = t.text();
    std::uint64_t h = PictureCache::hash(words.data(), words.size(), fontIdentity_);
    const int style[] = {t.fontSize(), t.minFontSize, t.shrinkTo, t.leanLeft, t.leanRight, t.bold() ? 1 : 0,
                         t.wrap ? 1 : 0, static_cast<int>(t.halign), px, wrapWidth, boxHeight, static_cast<int>(dst.w)};
    h = PictureCache::hash(style, sizeof style, h);
    return PictureCache::hash(&scale_, sizeof scale_, h);
}

// Lays out and renders T's lines, white on transparent, at PX (shrinking as the text asks) in a
// box DST of WRAP_WIDTH x BOX_HEIGHT output pixels (no wrap when 0); nullptr when no font.
SDL_Surface* Renderer::renderText(Text& t, const SDL_FRect& dst, int px, int wrapWidth, int boxHeight) {
    const float base = scale_;
    int minPx = t.minFontSize > 0 ? std::max(1, static_cast<int>(std::lround(t.minFontSize * base))) : px;
    // The font has no glyph for a tab: it stands for four spaces.
    std::string content = t.text();
    for (size_t tab; (tab = content.find('\t')) != std::string::npos;) content.replace(tab, 1, "    ");
    TTF_Font* f = nullptr;
    std::vector<FittedLine> lines;
    int surfaceWidth = 0;  // 0: as wide as the widest line
    if (wrapWidth > 0) {
        // Wrapping text is fitted by the same rule the question tool measures with.
        TextFrame frame{wrapWidth, boxHeight, static_cast<int>(std::lround(t.leanLeft * base)),
                        static_cast<int>(std::lround(t.leanRight * base)), px,
                        t.shrinkTo > 0 ? static_cast<int>(std::lround(t.shrinkTo * base)) : px, minPx};
        auto fontAt = [&](int size) { return font(t.bold(), size); };
        FittedText fitted = fitText(fontAt, content, frame);
        if (!fitted.fits && t.minFontSize > 0 && minPx > 1) {
            // Never past the frame: a text that overflows even at its smallest size (one the
            // question tool did not measure) goes smaller still.
            TextFrame smaller = frame;
            smaller.maxSize = smaller.shrinkTo = minPx - 1;
            smaller.minSize = std::max(1, minPx / 2);
            if (FittedText s2 = fitText(fontAt, content, smaller); s2.fits) fitted = std::move(s2);
        }
        // Centred lines read best evened out; a left-aligned paragraph keeps its breaks.
        if (t.halign == HAlign::Center) balanceLines(fontAt, content, frame, fitted);
        f = font(t.bold(), fitted.size);
        if (!f) return nullptr;
        lines = std::move(fitted.lines);
        if (t.leanLeft > 0 || t.leanRight > 0) surfaceWidth = wrapWidth;
    } else {
        // Shrink to fit when asked: the largest size down to minFontSize whose lines fit.
        for (int size = px;;) {
            f = font(t.bold(), size);
            if (!f) return nullptr;
            lines.clear();
            std::string_view rest = content;
            for (size_t nl; (nl = rest.find('\n')) != std::string_view::npos; rest = rest.substr(nl + 1))
                lines.push_back({std::string(rest.substr(0, nl)), 0, 0});
            lines.push_back({std::string(rest), 0, 0});
            int height = TTF_FontLineSkip(f) * static_cast<int>(lines.size());
            int widest = 0;
            for (auto& l : lines) widest = std::max(widest, textWidth(f, l.text));
            bool fits = height <= boxHeight && widest <= static_cast<int>(dst.w);
            if (fits || size <= minPx) break;
            size = std::max(minPx, size - std::max(1, size / 12));
        }
    }
    const int skip = TTF_FontLineSkip(f);
    int width = 1;
    for (auto& l : lines) width = std::max(width, textWidth(f, l.text));
    if (surfaceWidth > 0) width = surfaceWidth;
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(1, skip * static_cast<int>(lines.size())), 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return nullptr;
    SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 255, 255, 255, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text.empty()) continue;
        SDL_Surface* line = TTF_RenderUTF8_Blended(f, lines[i].text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!line) continue;
        // Each line sits in its own free span when the frame leans, else in the widest line.
        int spanLeft = surfaceWidth > 0 ? lines[i].left : 0;
        int spanWidth = surfaceWidth > 0 ? lines[i].width : width;
        int x = spanLeft;
        if (t.halign == HAlign::Center) x = spanLeft + (spanWidth - line->w) / 2;
        else if (t.halign == HAlign::Right) x = spanLeft + spanWidth - line->w;
        SDL_Rect at{x, static_cast<int>(i) * skip, line->w, line->h};
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(line, nullptr, surf, &at);
        SDL_FreeSurface(line);
    }
    return surf;
}

void Renderer::drawText(Node& n, const SDL_FRect& dst, float alpha, float nodeScale) {
    Text& t = *n.text();
    if (t.text().empty()) return;
    // Rasterise at the screen's scale; an animated node scale only stretches the texture.
    const float base = scale_;
    if (nodeScale <= 0.0001f) return;
    // Rounded, not cut, so a scale animation's float error cannot flip the box by a pixel and
    // rasterise the text again on every frame.
    int wrapWidth = t.wrap ? std::max(1, static_cast<int>(std::lround(dst.w / nodeScale))) : 0;
    int boxHeight = static_cast<int>(std::lround(dst.h / nodeScale));
    int px = std::max(1, static_cast<int>(std::lround(t.fontSize() * base)));
    auto& cache = t.cache;
    if (!cache || cache->generation != generation_ || cache->version != t.version() || cache->px != px ||
        cache->wrapWidth != wrapWidth || cache->align != t.halign || cache->boxHeight != boxHeight) {
        if (!cache || cache->generation != generation_) cache = std::make_shared<Text::Cache>();
        if (cache->tex) SDL_DestroyTexture(cache->tex);
        cache->tex = nullptr;
        cache->version = t.version();
        cache->px = px;
        cache->wrapWidth = wrapWidth;
        cache->boxHeight = boxHeight;
        cache->align = t.halign;
        cache->generation = generation_;
        // A scene's opening texts are kept on disk like its pictures: the next launch reads
        // them back instead of laying them out and rendering them again.
        PictureCache::Raster kept;
        std::uint64_t key = 0;
        if (textsOnly_) {
            key = textKey(t, dst, px, wrapWidth, boxHeight);
            kept = PictureCache::readMade("t", key);
            if (!kept.note.empty()) Log::info(kept.note);
        }
        SDL_Surface* surf = kept.surface ? kept.surface : renderText(t, dst, px, wrapWidth, boxHeight);
        if (!surf) return;
        if (!kept.surface && textsOnly_)
            if (std::string note = PictureCache::storeMade("t", key, surf); !note.empty()) Log::info(note);
        cache->tex = SDL_CreateTextureFromSurface(out_, surf);
        cache->w = surf->w;
        cache->h = surf->h;
        SDL_FreeSurface(surf);
        ++stats_.textRasters;
    }
    if (!cache->tex || textsOnly_) return;
    float w = cache->w * nodeScale, h = cache->h * nodeScale;
    SDL_FRect d{dst.x, dst.y, w, h};
    if (t.halign == HAlign::Center) d.x = dst.x + (dst.w - w) / 2;
    else if (t.halign == HAlign::Right) d.x = dst.x + dst.w - w;
    if (t.valign == VAlign::Middle) d.y = dst.y + (dst.h - h) / 2;
    else if (t.valign == VAlign::Bottom) d.y = dst.y + dst.h - h;
    SDL_SetTextureColorMod(cache->tex, t.color.r, t.color.g, t.color.b);
    SDL_SetTextureAlphaMod(cache->tex, mul(t.color.a, alpha));
    SDL_SetTextureBlendMode(cache->tex, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(out_, cache->tex, nullptr, &d);
}

bool Renderer::readPixels(const SDL_Rect& area, Uint32* argb) {
    return SDL_RenderReadPixels(out_, &area, SDL_PIXELFORMAT_ARGB8888, argb, area.w * 4) == 0;
}

std::string Renderer::savePNG(const std::string& file) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return SDL_GetError();
    std::string err;
    const ImageApi* img = imageLibrary(err);
    if (!img) err = "cannot write " + file + ": " + err;
    else if (SDL_RenderReadPixels(out_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) err = SDL_GetError();
    else if (img->IMG_SavePNG(s, file.c_str()) != 0) err = std::string("cannot write ") + file + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return err;
}

}  // namespace zv
