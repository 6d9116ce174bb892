#pragma once
// Bilinear scaling of a part of one 32-bit surface into a rectangle of another, shared out in
// horizontal bands among the worker pool's threads (WorkerPool.h). SDL's own scaler does each
// band; this is what a software renderer's copy of a scaled texture does, in a fraction of the
// time on a machine with cores to spare (a studio view of a full-HD screen is two million pixels).
#include <SDL.h>

namespace zv {

// Draws SRC_RECT of SRC (whole texels) stretched over the float rectangle D of DST, keeping to
// CLIP (whole pixels, inside DST): the pixels SDL_RenderCopyF with that clip would write. Both
// surfaces are of one 32-bit format. With BANDS 1 it is one call of SDL's scaler; with more,
// each band's source rows are rounded on their own, so a band edge may sample up to half a
// texel away from where one pass would. Returns false when SDL refused (its error is set).
bool stretchLinear(SDL_Surface* src, const SDL_Rect& srcRect, SDL_Surface* dst, const SDL_FRect& d,
                   const SDL_Rect& clip, int bands);

// How many bands stretchLinear shares a picture of ROWS output rows among on this machine.
int stretchBands(int rows);

}  // namespace zv
