// The studio's view scaled band by band on several threads draws what SDL's software renderer
// draws for the same scaled, clipped copy, give or take the rounding of each band's source rows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/Stretch.h"

namespace zv::test {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr surface(int w, int h) {
    return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
}

// A picture with detail everywhere, as soft as a painted backdrop: diagonal bands eighty texels
// wide with graded edges over a two-way gradient, so that a mapping off by a few texels or
// scaled wrong shows in most pixels, while the half texel a band's rounding may move does not.
SurfacePtr studio(int w, int h) {
    SurfacePtr s = surface(w, h);
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int t = (x + 2 * y) % 80;
            const Uint32 band = static_cast<Uint32>(255 * std::abs(t - 40) / 40);  // a triangle wave
            const Uint32 r = band, g = 255u * y / h, b = 255u * x / w;
            px[y * (s->pitch / 4) + x] = 0xff000000u | r << 16 | g << 8 | b;
        }
    return s;
}

struct Case {
    const char* what;
    SDL_Rect src;
    SDL_FRect d;
    SDL_Rect clip;
};

// Mean and largest channel difference of two surfaces inside AREA, and the share of pixels off
// by more than 16 levels in some channel.
struct Difference {
    double mean = 0, farShare = 0;
    int largest = 0;
};
Difference compare(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area) {
    Difference r;
    long far = 0, n = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = area.x; x < area.x + area.w; ++x) {
            const Uint32 p = static_cast<Uint32*>(a->pixels)[y * (a->pitch / 4) + x];
            const Uint32 q = static_cast<Uint32*>(b->pixels)[y * (b->pitch / 4) + x];
            int worst = 0;
            for (int shift : {0, 8, 16}) {
                const int dc = std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((q >> shift) & 0xff));
                r.mean += dc;
                worst = std::max(worst, dc);
            }
            r.largest = std::max(r.largest, worst);
            far += worst > 16;
            ++n;
        }
    r.mean /= 3.0 * static_cast<double>(n);
    r.farShare = static_cast<double>(far) / static_cast<double>(n);
    return r;
}

TEST(StretchTest, BandsDrawWhatTheSoftwareRenderersScaledCopyDraws) {
    SurfacePtr world = studio(1080, 1440);
    const Case cases[] = {
        // The studio seen whole-ish and downscaled, the view reaching past the output's edges
        // by parts of texels, as drawWorld asks.
        {"downscaled, past the edges", {131, 40, 810, 1380}, {-0.7f, -0.4f, 541.6f, 961.3f}, {0, 0, 540, 960}},
        {"a close-up, upscaled", {300, 500, 280, 500}, {-1.2f, -2.5f, 542.4f, 964.1f}, {0, 0, 540, 960}},
        {"clipped to a box inside", {0, 0, 1080, 1440}, {20.0f, 10.0f, 500.0f, 666.5f}, {40, 100, 400, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SDL's own: a software renderer copying the texture with the clip set.
        SurfacePtr expected = surface(540, 960), banded = surface(540, 960);
        SDL_FillRect(expected.get(), nullptr, 0xff102030);
        SDL_FillRect(banded.get(), nullptr, 0xff102030);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_Renderer* soft = SDL_CreateSoftwareRenderer(expected.get());
        ASSERT_NE(soft, nullptr) << SDL_GetError();
        SDL_Texture* tex = SDL_CreateTextureFromSurface(soft, world.get());
        ASSERT_NE(tex, nullptr) << SDL_GetError();
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderSetClipRect(soft, &c.clip);
        SDL_RenderCopyF(soft, tex, &c.src, &c.d);
        SDL_RenderPresent(soft);
        SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(soft);

        ASSERT_TRUE(stretchLinear(world.get(), c.src, banded.get(), c.d, c.clip, 7)) << SDL_GetError();
        const Difference inside = compare(expected.get(), banded.get(), c.clip);

        EXPECT_LT(inside.mean, 2.0);
        EXPECT_LT(inside.farShare, 0.02);
        // Nothing outside the clip is touched.
        SurfacePtr untouched = surface(540, 960);
        SDL_FillRect(untouched.get(), nullptr, 0xff102030);
        SDL_Rect above{0, 0, 540, c.clip.y};
        if (above.h > 0) {
            EXPECT_EQ(compare(untouched.get(), banded.get(), above).largest, 0);
        }
        // One band and seven give nearly the same picture.
        SurfacePtr single = surface(540, 960);
        SDL_FillRect(single.get(), nullptr, 0xff102030);
        ASSERT_TRUE(stretchLinear(world.get(), c.src, single.get(), c.d, c.clip, 1));
        EXPECT_LT(compare(single.get(), banded.get(), c.clip).mean, 2.0);
        if (std::getenv("DBG")) std::printf("%s: banded vs sdl %f %f, single vs sdl %f, single vs banded %f\n", c.what, inside.mean, inside.farShare, compare(single.get(), expected.get(), c.clip).mean, compare(single.get(), banded.get(), c.clip).mean);
    }
}

}  // namespace
}  // namespace zv::test
