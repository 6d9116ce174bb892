#include "platform/ImageLibrary.h"

namespace zv {

const ImageApi* imageLibrary(std::string& error) {
    return SharedLibrary::table<ImageApi>("libSDL2_image-2.0.so.0", error,
                                          [](SharedLibrary& lib, ImageApi& t) { ZV_IMAGE_FUNCTIONS(ZV_BIND_FUNCTION) });
}

}  // namespace zv
