// The fonts text is measured and drawn with: a few fonts per style, each set to the size asked
// for, measure and draw exactly as a font opened at each size did, in both languages and both
// styles, and a font file that cannot be read is named once in the log.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "TempDir.h"
#include "platform/FontFaces.h"
#include "platform/Log.h"
#include "platform/Renderer.h"

namespace zv::test {
namespace {

namespace fs = std::filesystem;

const fs::path kFonts = fs::path(ZV_ASSETS_DIR) / "fonts";

class FontFacesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TTF_WasInit()) {
            ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        }
        Log::drain();
    }
};

// A surface's pixels row by row, without the padding at the end of each row.
std::vector<Uint8> pixelsOf(SDL_Surface* s) {
    std::vector<Uint8> out;
    const auto* p = static_cast<const Uint8*>(s->pixels);
    const int row = s->w * s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) out.insert(out.end(), p + y * s->pitch, p + y * s->pitch + row);
    return out;
}

TEST_F(FontFacesTest, MeasureAndDrawAsAFontOpenedAtEachSize) {
    const std::vector<std::string> texts{
        "Which river flows through the city of Baghdad?",
        "Bağdat şehrinin içinden hangi nehir geçer? İĞÜŞÖÇ ığüşöç",
        "WOLFGANG AMADEUS MOZART",
        "32 000 $ · $10,000 · 1.000.000",
        "AV",  // a kerned pair
    };
    // Sizes out of order and back again, so each font goes through several sizes and returns to
    // ones it had: what a size leaves behind in a font must not change the next.
    const std::vector<int> sizes{21, 13, 36, 17, 13, 52, 21, 9, 36};
    for (const FontLimits limits : {FontLimits{1, 1}, FontLimits{}}) {
        SCOPED_TRACE("fonts per style: " + std::to_string(limits.regular) + ", " + std::to_string(limits.bold));
        FontFaces faces(kFonts, limits);
        std::map<std::pair<bool, int>, TTF_Font*> opened;  // a font of its own for each size
        for (int px : sizes)
            for (bool bold : {false, true}) {
                TTF_Font*& own = opened[{bold, px}];
                if (!own) own = TTF_OpenFont(faces.file(bold).c_str(), px);
                ASSERT_NE(own, nullptr) << TTF_GetError();
                for (const std::string& text : texts) {
                    SCOPED_TRACE(text + (bold ? " bold " : " regular ") + std::to_string(px) + " px");
                    TTF_Font* shared = faces.at(bold, px);
                    ASSERT_NE(shared, nullptr);
                    EXPECT_EQ(TTF_FontLineSkip(shared), TTF_FontLineSkip(own));
                    EXPECT_EQ(TTF_FontAscent(shared), TTF_FontAscent(own));
                    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
                    ASSERT_EQ(TTF_SizeUTF8(shared, text.c_str(), &w1, &h1), 0);
                    ASSERT_EQ(TTF_SizeUTF8(own, text.c_str(), &w2, &h2), 0);
                    EXPECT_EQ(w1, w2);
                    EXPECT_EQ(h1, h2);
                    SDL_Surface* a = TTF_RenderUTF8_Blended(shared, text.c_str(), SDL_Color{255, 255, 255, 255});
                    SDL_Surface* b = TTF_RenderUTF8_Blended(own, text.c_str(), SDL_Color{255, 255, 255, 255});
                    ASSERT_TRUE(a && b);
                    EXPECT_EQ(a->w, b->w);
                    EXPECT_EQ(a->h, b->h);
                    EXPECT_TRUE(a->w == b->w && a->h == b->h && pixelsOf(a) == pixelsOf(b)) << "the glyphs differ";
                    SDL_FreeSurface(a);
                    SDL_FreeSurface(b);
                }
            }
        EXPECT_LE(faces.openCount(), limits.regular + limits.bold);
        for (auto& [key, font] : opened) TTF_CloseFont(font);
    }
}

// A size asked for again finds its font still set to it; a new size takes the font of the
// style used longest ago, and the other style's fonts are its own.
TEST_F(FontFacesTest, ANewSizeTakesTheFontUsedLongestAgo) {
    FontFaces faces(kFonts, FontLimits{2, 1});
    struct Step {
        bool bold;
        int px;
        int open;
        std::uint64_t resizes;
    };
    const Step steps[] = {
        {false, 20, 1, 0}, {false, 30, 2, 0},
        {false, 20, 2, 0},  // still there
        {false, 40, 2, 1},  // takes 30's font, the one used longest ago
        {false, 20, 2, 1},  // 20 stayed
        {false, 30, 2, 2},  // takes 40's
        {true, 20, 3, 2},   {true, 30, 3, 3},
        {false, 20, 3, 3},  // the bold sizes took nothing of the regular ones
    };
    for (const Step& s : steps) {
        SCOPED_TRACE((s.bold ? "bold " : "regular ") + std::to_string(s.px));
        TTF_Font* f = faces.at(s.bold, s.px);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(faces.openCount(), s.open);
        EXPECT_EQ(faces.resizes(), s.resizes);
    }
}

// The fitting of text visits each size once (TextLayout.cpp) on the strength of this: no size
// holds more lines in a box than a smaller one.
TEST_F(FontFacesTest, LineSpacingNeverShrinksAsTheSizeGrows) {
    FontFaces faces(kFonts, FontLimits{1, 1});
    for (bool bold : {false, true}) {
        int last = 0;
        for (int px = 1; px <= 160; ++px) {
            TTF_Font* f = faces.at(bold, px);
            ASSERT_NE(f, nullptr);
            EXPECT_GE(TTF_FontLineSkip(f), last) << (bold ? "bold " : "regular ") << px << " px";
            last = TTF_FontLineSkip(f);
        }
    }
}

TEST_F(FontFacesTest, AFontFileThatCannotBeReadIsNamedOnceAndTheOtherStyleStillDraws) {
    std::string real;
    {
        std::ifstream in(kFonts / "DejaVuSans.ttf", std::ios::binary);
        real.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(real.size(), 10000u);
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
    };
    const Case cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"not a font", true, std::string(4096, 'x')},
        {"cut short", true, real.substr(0, 2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("zv-fonts");
        fs::copy_file(kFonts / "DejaVuSans-Bold.ttf", dir / "DejaVuSans-Bold.ttf");
        if (c.present) std::ofstream(dir / "DejaVuSans.ttf", std::ios::binary) << c.bytes;
        FontFaces faces(dir.path());
        EXPECT_EQ(faces.at(false, 20), nullptr);
        EXPECT_EQ(faces.at(false, 30), nullptr);
        EXPECT_NE(faces.at(true, 20), nullptr);
        const std::vector<std::string> said = Log::drain();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("cannot open font " + (dir / "DejaVuSans.ttf").string() + ": "), std::string::npos)
            << said[0];
    }
}

// Labels of both languages at many sizes, regular and bold: fitted into leaning frames,
// shrunk to fit on one line, aligned three ways, on several lines.
const char* kLabels = R"J({
  "nodes": [ { "name": "Canvas", "children": [
      { "name": "Back", "image": { "color": [10, 20, 60, 255] } },
      { "name": "Title", "box": [0, 20, 1080, 120],
        "text": { "text": "Çığ İstanbul'da — Bilgi Yarışması", "size": 64, "bold": true, "wrap": false, "fit": 30 } },
      { "name": "QuestionEn", "box": [72, 160, 936, 160],
        "text": { "text": "Bobotie, a baked dish of spiced minced meat with an egg topping, is a classic of which country?",
                  "size": 42, "shrink": 38, "fit": 32, "lean": [35, 35] } },
      { "name": "QuestionTr", "box": [72, 340, 936, 160],
        "text": { "text": "Bağdat şehrinin içinden geçen, güneyde Fırat ile birleşip Şattülarap'ı oluşturan nehir hangisidir?",
                  "size": 42, "shrink": 38, "fit": 32, "lean": [35, 35] } },
      { "name": "A", "box": [60, 530, 368, 92],
        "text": { "text": "WOLFGANG AMADEUS MOZART", "size": 34, "shrink": 30, "fit": 26, "lean": [0, 22] } },
      { "name": "B", "box": [600, 530, 368, 92],
        "text": { "text": "DİCLE", "size": 34, "shrink": 30, "fit": 26, "lean": [0, 22] } },
      { "name": "C", "box": [60, 640, 368, 92],
        "text": { "text": "FIRAT IRMAĞININ BÜYÜK KOLU", "size": 34, "shrink": 30, "fit": 26, "lean": [0, 22] } },
      { "name": "D", "box": [600, 640, 368, 92],
        "text": { "text": "KIKI'S DELIVERY SERVICE", "size": 34, "shrink": 30, "fit": 26, "lean": [0, 22] } },
      { "name": "Row1", "box": [40, 760, 300, 50], "text": { "text": "şükrü_öztürk_1907", "size": 40, "bold": true, "wrap": false, "fit": 20, "align": "left" } },
      { "name": "Row2", "box": [40, 820, 300, 50], "text": { "text": "Ayşe", "size": 40, "bold": true, "wrap": false, "fit": 20, "align": "left" } },
      { "name": "Row3", "box": [40, 880, 300, 50], "text": { "text": "WWWWWWWWWWWWWWWWWWWW", "size": 40, "bold": true, "wrap": false, "fit": 20, "align": "left" } },
      { "name": "Score1", "box": [700, 760, 340, 50], "text": { "text": "32 000 $", "size": 46, "bold": true, "wrap": false, "align": "right" } },
      { "name": "Score2", "box": [700, 820, 340, 50], "text": { "text": "$10,000", "size": 28, "wrap": false, "align": "right" } },
      { "name": "Score3", "box": [700, 880, 340, 50], "text": { "text": "ÖDÜL $1.000", "size": 33, "bold": true, "wrap": false, "align": "right" } },
      { "name": "Lines", "box": [40, 960, 1000, 300],
        "text": { "text": "Birinci satır: ığüşöç İĞÜŞÖÇ\nSecond line,\tafter a tab\n\nAV Wa To 1234567890", "size": 30, "align": "left", "wrap": false } },
      { "name": "Synopsis", "box": [40, 1300, 1000, 400],
        "text": { "text": "The Andes run for about 7,000 km down the western side of South America, through seven countries. Baghdad stands on the Tigris, which later joins the Euphrates in southern Iraq.",
                  "size": 44, "shrink": 36, "fit": 24, "align": "left", "valign": "top" } },
      { "name": "Small", "box": [40, 1750, 1000, 100], "text": { "text": "küçük yazı · small print", "size": 18 } } ] } ]
})J";

// The same labels drawn with one font per style, with the renderer's own few, and with a font
// for every size (as text was drawn before fonts served several sizes) are the same pixels, on
// three screen sizes.
class FontScreensTest : public SceneTest {
protected:
    std::vector<Uint32> drawn(int w, int h, FontLimits limits) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
        std::vector<Uint32> px(static_cast<size_t>(w * h));
        {
            Renderer r(soft, w, h, limits);
            r.draw(app().scene());
            EXPECT_EQ(r.stats().textRasters, 16u);
            EXPECT_TRUE(r.readPixels(SDL_Rect{0, 0, w, h}, px.data()));
        }
        SDL_DestroyRenderer(soft);
        SDL_FreeSurface(surface);
        return px;
    }
};

TEST_F(FontScreensTest, LabelsDrawTheSamePixelsWithFewerFonts) {
    launchScene(kLabels);
    for (const int w : {360, 540, 1080}) {
        SCOPED_TRACE(std::to_string(w) + " px wide");
        const int h = w * 16 / 9;
        const std::vector<Uint32> everySize = drawn(w, h, FontLimits{INT_MAX, INT_MAX});
        EXPECT_TRUE(drawn(w, h, FontLimits{1, 1}) == everySize) << "one font per style";
        EXPECT_TRUE(drawn(w, h, FontLimits{}) == everySize) << "the renderer's own fonts";
    }
}

}  // namespace
}  // namespace zv::test
