#include "platform/Stretch.h"

#include "platform/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>

namespace zv {

namespace {

// The whole-texel source rectangle and whole-pixel destination rectangle of the part of the
// copy of SRC over D that falls in the rows [y0, y1) and columns [x0, x1) of the output, by the
// rule SDL's clipped scaled blit follows; false when nothing of it falls there.
bool bandRects(const SDL_Rect& src, const SDL_FRect& fd, int x0, int x1, int y0, int y1, SDL_Rect& s, SDL_Rect& o) {
    // The renderer takes the destination in whole pixels, cut toward zero: so do the bands.
    const SDL_Rect d{static_cast<int>(fd.x), static_cast<int>(fd.y), static_cast<int>(fd.w), static_cast<int>(fd.h)};
    if (d.w <= 0 || d.h <= 0) return false;
    const double kx = src.w / static_cast<double>(d.w), ky = src.h / static_cast<double>(d.h);  // texels per pixel
    const double dx0 = std::max(d.x, x0), dx1 = std::min(d.x + d.w, x1);
    const double dy0 = std::max(d.y, y0), dy1 = std::min(d.y + d.h, y1);
    if (dx1 <= dx0 || dy1 <= dy0) return false;
    const double sx0 = src.x + (dx0 - d.x) * kx, sx1 = src.x + (dx1 - d.x) * kx;
    const double sy0 = src.y + (dy0 - d.y) * ky, sy1 = src.y + (dy1 - d.y) * ky;
    auto whole = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
    s = {whole(sx0), whole(sy0), 0, 0};
    s.w = std::max(1, whole(sx1) - s.x);
    s.h = std::max(1, whole(sy1) - s.y);
    o = {whole(dx0), whole(dy0), 0, 0};
    o.w = whole(dx1) - o.x;
    o.h = whole(dy1) - o.y;
    // Never outside the source rectangle, whatever the rounding did, and two texels at least
    // each way where it has them: the bilinear scaler reads a texel's neighbour.
    auto fit = [](int& at, int& len, int lo, int n) {
        len = std::clamp(len, std::min(2, n), n);
        at = std::clamp(at, lo, lo + n - len);
    };
    fit(s.x, s.w, src.x, src.w);
    fit(s.y, s.h, src.y, src.h);
    return o.w > 0 && o.h > 0;
}

}  // namespace

int stretchBands(int rows) {
    // Bands of at least 64 rows: below that, waking a thread costs more than it saves.
    return std::clamp(rows / 64, 1, WorkerPool::threads() + 1);
}

bool stretchLinear(SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& d,
                   const SDL_Rect& clip, int bands) {
    SDL_Rect area{0, 0, dst->w, dst->h};
    if (!SDL_IntersectRect(&area, &clip, &area)) return true;
    bands = std::clamp(bands, 1, std::max(1, area.h));
    std::atomic<bool> ok{true};
    auto band = [&](int k) {
        const int y0 = area.y + area.h * k / bands, y1 = area.y + area.h * (k + 1) / bands;
        SDL_Rect s, o;
        if (!bandRects(srcRect, d, area.x, area.x + area.w, y0, y1, s, o)) return;
        if (SDL_SoftStretchLinear(src, &s, dst, &o) != 0) ok = false;
    };
    if (bands == 1) {
        band(0);
    } else {
        const std::function<void(int)> job = band;
        WorkerPool::run(bands, job);
    }
    return ok;
}

}  // namespace zv
