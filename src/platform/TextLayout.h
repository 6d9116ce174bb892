#pragma once
// Line breaking of UTF-8 text with an SDL_ttf font. The game screen and the question tool use
// the same wrap, so a text the tool accepts takes on screen exactly the lines it measured.
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Greedy word wrap: words (runs separated by spaces) are added to a line while the line stays
// within maxWidth pixels; the spaces at a break are dropped. A word wider than a whole line is
// broken between UTF-8 characters (at least one character per line). '\n' always ends a line,
// so "a\n\nb" gives "a", "", "b". Empty text gives no lines.
std::vector<std::string> wrapText(TTF_Font* font, std::string_view utf8, int maxWidth);

// The width in pixels of one line of text (0 for empty text or when the font cannot measure).
int textWidth(TTF_Font* font, std::string_view utf8);

// True when the font has a glyph for every character of the text ('\n' needs none). Otherwise
// false, and *firstMissing (when given) receives the first character without a glyph, as UTF-8
// (or the offending bytes when the text is not valid UTF-8).
bool fontCanDraw(TTF_Font* font, std::string_view utf8, std::string* firstMissing);

}  // namespace zv
