#pragma once
// Line breaking of UTF-8 text with an SDL_ttf font. The game screen and the question tool use
// the same wrap, so a text the tool accepts takes on screen exactly the lines it measured.
#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Greedy word wrap: words (runs separated by spaces) are added to a line while the line stays
// within maxWidth pixels; the spaces at a break are dropped. A word wider than a whole line is
// broken between UTF-8 characters (at least one character per line). '\n' always ends a line,
// so "a\n\nb" gives "a", "", "b". Empty text gives no lines.
std::vector<std::string> wrapText(TTF_Font* font, std::string_view utf8, int maxWidth);

// Greedy word wrap in which line i may be at most widthOf(i) pixels wide.
std::vector<std::string> wrapText(TTF_Font* font, std::string_view utf8, const std::function<int(size_t)>& widthOf);

// What a text is fitted into, in pixels: a box WIDTH x HEIGHT whose left and right borders may
// lean in toward its top and bottom edges, as the slanted sides of a hexagon or a lozenge's
// pointed ends do. A side leans in by nothing at the box's middle height and by lean (its
// leanLeft or leanRight) at the top and bottom edges, in a straight line between. The lines of
// a fitted text are centred in the box's height, each within the part of the width its own
// height leaves free.
//
// The sizes: the text is shown at MAXSIZE if it fits there; before it takes one more line it
// shrinks down to SHRINKTO; below that it shrinks, down to MINSIZE, only when its lines would
// otherwise overflow the box. SHRINKTO equal to MAXSIZE gives plain wrapping (the largest size
// that fits, wrapped as needed); SHRINKTO equal to MINSIZE gives the fewest lines first.
struct TextFrame {
    int width = 0, height = 0;
    int leanLeft = 0, leanRight = 0;
    int maxSize = 0, shrinkTo = 0, minSize = 0;
};

// The frame measured in logical pixels, at SCALE output pixels per logical pixel, rounded the
// way the renderer rounds (sizes never below 1).
TextFrame scaleFrame(const TextFrame& logical, float scale);

struct FittedLine {
    std::string text;
    int left = 0, width = 0;  // the free part of the box's width at this line's height
};

struct FittedText {
    bool fits = false;  // false: even at minSize a word or a line runs past the frame
    int size = 0;       // the font size chosen (minSize when nothing fits)
    int lineSkip = 0;   // the font's line spacing at that size
    std::vector<FittedLine> lines;
};

// Lays TEXT out in FRAME by the rule above; FONTAT opens the font at a size in pixels (nullptr
// when it cannot). A word is never broken to make it fit: a word wider than its line does not
// fit. When nothing fits, the text is laid out at minSize as it wraps, and fits is false.
FittedText fitText(const std::function<TTF_Font*(int)>& fontAt, std::string_view utf8, const TextFrame& frame);

// Evens out the lines of a fitted text: the same size and number of lines, broken where the
// widest line is as narrow as it can be, so that a last line does not hold a single word. Each
// line stays within its span of FRAME.
void balanceLines(const std::function<TTF_Font*(int)>& fontAt, std::string_view text, const TextFrame& frame,
                  FittedText& fitted);

// The width in pixels of one line of text (0 for empty text or when the font cannot measure).
int textWidth(TTF_Font* font, std::string_view utf8);

// True when the font has a glyph for every character of the text ('\n' needs none). Otherwise
// false, and *firstMissing (when given) receives the first character without a glyph, as UTF-8
// (or the offending bytes when the text is not valid UTF-8).
bool fontCanDraw(TTF_Font* font, std::string_view utf8, std::string* firstMissing);

}  // namespace zv
