#include "platform/TextLayout.h"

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

// Breaks a word wider than a line between characters: each piece is the longest prefix that
// fits, at least one character. The last piece is returned so the caller can go on after it.
std::string breakWord(TTF_Font* font, std::string_view word, int maxWidth,
                      std::vector<std::string>& lines) {
    std::string piece;
    size_t i = 0;
    while (i < word.size()) {
        size_t n = charLength(word, i);
        std::string candidate = piece;
        candidate.append(word.substr(i, n));
        if (!piece.empty() && !fits(font, candidate, maxWidth)) {
            lines.push_back(std::move(piece));
            piece.assign(word.substr(i, n));
        } else {
            piece = std::move(candidate);
        }
        i += n;
    }
    return piece;
}

void wrapParagraph(TTF_Font* font, std::string_view para, int maxWidth,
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
        if (fits(font, candidate, maxWidth)) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line = fits(font, word, maxWidth) ? std::string(word) : breakWord(font, word, maxWidth, lines);
    }
    lines.push_back(std::move(line));
}

}  // namespace

int textWidth(TTF_Font* font, std::string_view utf8) {
    if (utf8.empty() || !font) return 0;
    int w = 0, h = 0;
    std::string text(utf8);
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

std::vector<std::string> wrapText(TTF_Font* font, std::string_view utf8, int maxWidth) {
    std::vector<std::string> lines;
    if (utf8.empty()) return lines;
    size_t start = 0;
    while (true) {
        size_t nl = utf8.find('\n', start);
        std::string_view para =
            utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        wrapParagraph(font, para, maxWidth, lines);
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

}  // namespace zv
