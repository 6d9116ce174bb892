#include "platform/FontFaces.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <string>

#include "platform/Log.h"

namespace zv {

FontFaces::FontFaces(std::filesystem::path folder, FontLimits limits) : folder_(std::move(folder)) {
    styles_[0].most = std::max(1, limits.regular);
    styles_[1].most = std::max(1, limits.bold);
}

FontFaces::~FontFaces() {
    for (Style& s : styles_)
        for (Font& f : s.fonts) TTF_CloseFont(f.font);
}

std::filesystem::path FontFaces::file(bool bold) const {
    return folder_ / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
}

int FontFaces::openCount() const { return static_cast<int>(styles_[0].fonts.size() + styles_[1].fonts.size()); }

TTF_Font* FontFaces::open(bool bold, Style& style, int px) {
    const std::filesystem::path path = file(bold);
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
        if (style.fonts.empty()) {
            style.failed = true;
            Log::error("cannot open font " + path.string() + ": " + TTF_GetError());
        }
        return nullptr;
    }
    style.fonts.push_back({f, px, ++uses_});
    return f;
}

TTF_Font* FontFaces::at(bool bold, int px) {
    Style& style = styles_[bold ? 1 : 0];
    if (style.failed) return nullptr;
    for (Font& f : style.fonts)
        if (f.px == px) {
            f.lastUse = ++uses_;
            return f.font;
        }
    if (static_cast<int>(style.fonts.size()) < style.most)
        if (TTF_Font* f = open(bold, style, px)) return f;
    if (style.failed || style.fonts.empty()) return nullptr;
    // Every font of the style is in use at another size: the one used longest ago changes.
    Font& oldest = *std::min_element(style.fonts.begin(), style.fonts.end(),
                                     [](const Font& a, const Font& b) { return a.lastUse < b.lastUse; });
    oldest.lastUse = ++uses_;
    ++resizes_;
    if (TTF_SetFontSize(oldest.font, px) != 0) {
        oldest.px = 0;
        Log::error("cannot set font " + file(bold).string() + " to " + std::to_string(px) + " px: " + TTF_GetError());
        return nullptr;
    }
    oldest.px = px;
    return oldest.font;
}

}  // namespace zv
