#include "platform/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zv {
namespace {

// Decodes the UTF-8 character at s[i]; returns its length in bytes, or 0 when the bytes there
// are not a valid, shortest-form character.
size_t decodeUtf8(std::string_view s, size_t i, char32_t* out) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    size_t len;
    char32_t cp;
    if (b0 < 0x80) {
        *out = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    *out = cp;
    return len;
}

// Length of the UTF-8 character starting at s[i] (1 for a stray byte, so breaking never stalls).
size_t charLength(std::string_view s, size_t i) {
    char32_t cp;
    size_t n = decodeUtf8(s, i, &cp);
    return n ? n : 1;
}

bool fits(TTF_Font* font, std::string_view text, int maxWidth) {
    return textWidth(font, text) <= maxWidth;
}

using WidthOf = std::function<int(size_t)>;

// Breaks a word wider than a line between characters: each piece is the longest prefix that
// fits, at least one character. The last piece is returned so the caller can go on after it.
std::string breakWord(TTF_Font* font, std::string_view word, const WidthOf& widthOf,
                      std::vector<std::string>& lines) {
    std::string piece;
    size_t i = 0;
    while (i < word.size()) {
        size_t n = charLength(word, i);
        std::string candidate = piece;
        candidate.append(word.substr(i, n));
        if (!piece.empty() && !fits(font, candidate, widthOf(lines.size()))) {
            lines.push_back(std::move(piece));
            piece.assign(word.substr(i, n));
        } else {
            piece = std::move(candidate);
        }
        i += n;
    }
    return piece;
}

void wrapParagraph(TTF_Font* font, std::string_view para, const WidthOf& widthOf,
                   std::vector<std::string>& lines) {
    std::string line;
    size_t pos = 0;
    while (pos < para.size()) {
        if (para[pos] == ' ') {
            ++pos;
            continue;
        }
        size_t end = para.find(' ', pos);
        if (end == std::string_view::npos) end = para.size();
        std::string_view word = para.substr(pos, end - pos);
        pos = end;
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (fits(font, candidate, widthOf(lines.size()))) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line = fits(font, word, widthOf(lines.size())) ? std::string(word) : breakWord(font, word, widthOf, lines);
    }
    lines.push_back(std::move(line));
}

// The words of a text as wrapping sees them (runs between spaces and line ends).
std::vector<std::string_view> wordsOf(std::string_view s) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t end = s.find_first_of(" \n", pos);
        if (end == std::string_view::npos) end = s.size();
        if (end > pos) words.push_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return words;
}

// The free span of line I of N, at line spacing SKIP, in FRAME: each side moves in by its lean
// times the line's farthest distance from the box's middle height, over half the height.
FittedLine spanOf(const TextFrame& frame, size_t i, size_t n, int skip) {
    const double half = frame.height / 2.0;
    const double top = half - n * skip / 2.0 + static_cast<double>(i) * skip;
    const double far = std::max(std::abs(top - half), std::abs(top + skip - half));
    const double t = half > 0 ? std::min(1.0, far / half) : 1.0;
    FittedLine span;
    span.left = static_cast<int>(std::ceil(frame.leanLeft * t));
    span.width = frame.width - span.left - static_cast<int>(std::ceil(frame.leanRight * t));
    return span;
}

// Lays the text out in exactly N lines at FONT's size; false when it takes another number of
// lines, a word had to be broken or the lines are taller than the box.
bool layOut(TTF_Font* font, std::string_view text, const TextFrame& frame, size_t n, FittedText& out) {
    const int skip = TTF_FontLineSkip(font);
    if (static_cast<long>(n) * skip > frame.height) return false;
    // Quick refusal: the words, less a space at each break, are wider than all N lines together.
    if (text.find('\n') == std::string_view::npos) {
        long room = 0;
        for (size_t i = 0; i < n; ++i) room += spanOf(frame, i, n, skip).width;
        if (textWidth(font, text) - static_cast<long>(n - 1) * textWidth(font, " ") > room) return false;
    }
    auto lines = wrapText(font, text, [&](size_t i) { return spanOf(frame, i, n, skip).width; });
    if (lines.size() != n) return false;
    // A word broken between lines shows up as more, shorter words.
    std::vector<std::string_view> wrapped;
    for (const auto& line : lines)
        for (auto w : wordsOf(line)) wrapped.push_back(w);
    auto words = wordsOf(text);
    if (!std::equal(words.begin(), words.end(), wrapped.begin(), wrapped.end())) return false;
    out.lines.clear();
    for (size_t i = 0; i < n; ++i) {
        FittedLine l = spanOf(frame, i, n, skip);
        if (textWidth(font, lines[i]) > l.width) return false;
        l.text = std::move(lines[i]);
        out.lines.push_back(std::move(l));
    }
    out.lineSkip = skip;
    return true;
}

// The sizes tried, from MAXSIZE down to MINSIZE, in steps of about a twelfth.
std::vector<int> sizesOf(const TextFrame& f) {
    std::vector<int> sizes;
    int minSize = std::max(1, std::min(f.minSize, f.maxSize));
    for (int s = std::max(1, f.maxSize);; s = std::max(minSize, s - std::max(1, s / 12))) {
        sizes.push_back(s);
        if (s <= minSize) break;
    }
    return sizes;
}

}  // namespace

TextFrame scaleFrame(const TextFrame& f, float scale) {
    auto px = [&](int v) { return std::max(1, static_cast<int>(std::lround(v * scale))); };
    auto lean = [&](int v) { return static_cast<int>(std::lround(v * scale)); };
    return {px(f.width), px(f.height), lean(f.leanLeft), lean(f.leanRight), px(f.maxSize), px(f.shrinkTo), px(f.minSize)};
}

FittedText fitText(const std::function<TTF_Font*(int)>& fontAt, std::string_view text, const TextFrame& frame) {
    FittedText out;
    const auto sizes = sizesOf(frame);
    if (wordsOf(text).empty()) {
        out.fits = true;
        out.size = sizes.front();
        return out;
    }
    auto tryAt = [&](int size, size_t n) {
        TTF_Font* font = fontAt(size);
        if (!font || !layOut(font, text, frame, n, out)) return false;
        out.size = size;
        out.fits = true;
        return true;
    };
    auto capacity = [&](int size) {
        TTF_Font* font = fontAt(size);
        int skip = font ? std::max(1, TTF_FontLineSkip(font)) : frame.height + 1;
        return static_cast<size_t>(std::max(0, frame.height / skip));
    };
    // Down to shrinkTo, fewer lines come first, and of the same number of lines the larger
    // size. Each size is visited once, for fewer lines than the best found so far: a font that
    // serves several sizes then changes size once per size rather than once per try (a change
    // empties its glyph cache). The choice is the one that trying every size for one line, then
    // every size for two, and so on up to what the smallest size holds, would make, since a
    // font's line spacing never shrinks as its size grows.
    size_t bestLines = 0;  // none yet
    FittedText best;
    for (int size : sizes) {
        if (size < frame.shrinkTo) continue;
        const size_t most = bestLines ? std::min(bestLines - 1, capacity(size)) : capacity(size);
        for (size_t n = 1; n <= most; ++n)
            if (tryAt(size, n)) {
                best = out;
                bestLines = n;
                break;
            }
    }
    if (bestLines) return best;
    for (int size : sizes)
        if (size < frame.shrinkTo)
            for (size_t n = 1; n <= capacity(size); ++n)
                if (tryAt(size, n)) return out;
    // Nothing fits: the smallest size, wrapped as the box's full width allows.
    out = FittedText{};
    out.size = sizes.back();
    if (TTF_Font* font = fontAt(out.size)) {
        out.lineSkip = TTF_FontLineSkip(font);
        for (auto& l : wrapText(font, text, frame.width)) out.lines.push_back({std::move(l), 0, frame.width});
    }
    return out;
}


int textWidth(TTF_Font* font, std::string_view utf8) {
    if (utf8.empty() || !font) return 0;
    int w = 0, h = 0;
    std::string text(utf8);
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> wrapText(TTF_Font* font, std::string_view utf8, int maxWidth) {
    return wrapText(font, utf8, [maxWidth](size_t) { return maxWidth; });
}

std::vector<std::string> wrapText(TTF_Font* font, std::string_view utf8, const std::function<int(size_t)>& widthOf) {
    std::vector<std::string> lines;
    if (utf8.empty()) return lines;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string_view para =
            utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        wrapParagraph(font, para, widthOf, lines);
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

bool fontCanDraw(TTF_Font* font, std::string_view utf8, std::string* firstMissing) {
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp;
        size_t n = decodeUtf8(utf8, i, &cp);
        if (n == 0) {
            if (firstMissing) *firstMissing = std::string(utf8.substr(i, 1));
            return false;
        }
        if (cp != U'\n' && (!font || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)))) {
            if (firstMissing) *firstMissing = std::string(utf8.substr(i, n));
            return false;
        }
        i += n;
    }
    return true;
}

void balanceLines(const std::function<TTF_Font*(int)>& fontAt, std::string_view text, const TextFrame& frame,
                  FittedText& fitted) {
    const size_t n = fitted.lines.size();
    TTF_Font* font = fitted.fits && n >= 2 ? fontAt(fitted.size) : nullptr;
    if (!font) return;
    // The most the frame can be narrowed on both sides with the text still in N lines.
    int lo = 0, hi = frame.width / 2;
    FittedText best = fitted, trial;
    while (lo < hi) {
        const int squeeze = (lo + hi + 1) / 2;
        TextFrame narrower = frame;
        narrower.width -= 2 * squeeze;
        if (layOut(font, text, narrower, n, trial)) {
            for (auto& l : trial.lines) l.left += squeeze;
            best = trial;
            lo = squeeze;
        } else {
            hi = squeeze - 1;
        }
    }
    best.size = fitted.size;
    best.fits = true;
    fitted = std::move(best);
}

}  // namespace zv
