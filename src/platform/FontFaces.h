#pragma once
// The game's two typefaces, regular and bold, each opened a few times and set to whichever
// size in pixels a text asks for. Every open SDL_ttf font holds its own FreeType face (its own
// copies of the file's tables) and its own HarfBuzz shaper, some 160 KB, and a font per size
// came to eleven fonts for the game screen and twenty once the menu's had been added to them.
// A font set to a size measures and draws exactly as one opened at that size, but the change
// empties its glyph cache, and the next measure loads every glyph again (tens of times a warm
// measure). Fitting a text tries several sizes in a row, and a screen comes back to the same
// few, so each style keeps several fonts, each at the size it last served, and a size none of
// them has takes the one used longest ago.
#include <cstdint>
#include <filesystem>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace zv {

// The most fonts open of each style (each at least 1). The defaults hold what the screens
// come back to: the sizes a question and its answers are fitted at on the game screen (up to
// six), and those a leaderboard row's bold labels shrink through (five).
struct FontLimits {
    int regular = 6;
    int bold = 5;
};

class FontFaces {
public:
    // FOLDER holds "DejaVuSans.ttf" and "DejaVuSans-Bold.ttf"; nothing is opened before it is
    // asked for. SDL_ttf must be started (TTF_Init) before the first at() and stay started
    // until this is gone.
    explicit FontFaces(std::filesystem::path folder, FontLimits limits = {});
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    // The regular or bold font at PX pixels, or nullptr when its file cannot be opened (said
    // once in the log, naming the file and what is wrong with it) or the size cannot be set.
    // What this returns is meant for use at once: it keeps PX until the next call for the
    // same style.
    TTF_Font* at(bool bold, int px);

    // The file of the regular or bold face.
    std::filesystem::path file(bool bold) const;

    // How many fonts are open, and how many times one was set to another size.
    int openCount() const;
    std::uint64_t resizes() const { return resizes_; }

private:
    struct Font {
        TTF_Font* font = nullptr;
        int px = 0;  // the size it is set to (0: setting it failed)
        std::uint64_t lastUse = 0;
    };
    struct Style {
        std::vector<Font> fonts;
        int most = 1;
        bool failed = false;  // the file could not be opened: not tried again
    };
    TTF_Font* open(bool bold, Style& style, int px);

    std::filesystem::path folder_;
    Style styles_[2];  // regular, bold
    std::uint64_t uses_ = 0, resizes_ = 0;
};

}  // namespace zv
