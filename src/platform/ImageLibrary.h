#pragma once
// SDL_image, opened the first time a picture has to be decoded or rasterised, or a screenshot
// written, rather than at launch: with the picture cache warm, a launch needs none of it or
// of the image libraries it brings.
#include <SDL_image.h>

#include <string>

#include "platform/SharedLibrary.h"

namespace zv {

#define ZV_IMAGE_FUNCTIONS(X) X(IMG_Load) X(IMG_LoadSizedSVG_RW) X(IMG_SavePNG)

struct ImageApi {
    ZV_IMAGE_FUNCTIONS(ZV_LIBRARY_FUNCTION)
};

// The table, or nullptr with ERROR naming the library when it cannot be loaded.
const ImageApi* imageLibrary(std::string& error);

}  // namespace zv
