// The game screen's fitted texts on screen: the longest questions and answers, drawn, never
// cross the slanted borders of their frames nor reach into the letter labels.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "round/LozengeMetrics.h"
#include "round/ScreenViews.h"

namespace zv::test {
namespace {

class TextFitTest : public RunTest {
protected:
    // The whole offscreen picture after the texts are shown and the answers have slid in.
    std::vector<Uint32> shown(const std::string& question, const std::array<std::string, 4>& answers) {
        ui().ShowQuestion(question, answers);
        wait(2.5);
        Renderer& r = app().offscreen();
        r.draw(app().scene());
        size_ = SDL_Rect{0, 0, static_cast<int>(std::lround(1080 * r.scale())), static_cast<int>(std::lround(1920 * r.scale()))};
        std::vector<Uint32> px(static_cast<size_t>(size_.w * size_.h));
        EXPECT_TRUE(r.readPixels(size_, px.data()));
        return px;
    }
    // How many output pixels around NODE's frame, outside its leaning sides (and up to MARGIN
    // logical pixels beyond the frame), differ between the two pictures.
    int changedOutside(const Node& node, const TextFrame& frame, const std::vector<Uint32>& a,
                       const std::vector<Uint32>& b, float margin = 16) {
        const float s = app().offscreen().scale();
        const Rect f = worldRect(node);
        const float mid = f.y + f.h / 2, half = f.h / 2;
        const float tolerance = 1.5f / s;  // a pixel of antialiasing
        int changed = 0;
        for (int py = 0; py < size_.h; ++py)
            for (int px = 0; px < size_.w; ++px) {
                const float x = (px + 0.5f) / s, y = (py + 0.5f) / s;
                if (x < f.x - margin || x > f.x + f.w + margin || y < f.y - margin || y > f.y + f.h + margin) continue;
                const float t = std::min(1.0f, std::abs(y - mid) / half);
                const bool inside = y >= f.y - tolerance && y <= f.y + f.h + tolerance &&
                                    x >= f.x + frame.leanLeft * t - tolerance &&
                                    x <= f.x + f.w - frame.leanRight * t + tolerance;
                const size_t i = static_cast<size_t>(py * size_.w + px);
                if (!inside && a[i] != b[i]) ++changed;
            }
        return changed;
    }
    SDL_Rect size_{};
};

TEST_F(TextFitTest, TheLongestTextsStayInsideTheHexagonAndTheLozenges) {
    play("en");
    untilAnswers();
    ASSERT_FALSE(HasFatalFailure());
    ui().joker_using = true;  // the timer stands, so that only the texts differ between pictures
    const auto empty = shown(" ", {" ", " ", " ", " "});
    // Three lines that reach the hexagon's slanted sides, and answers that need their whole frame.
    const auto full = shown(
        "Bobotie, a baked dish of spiced minced meat with an egg topping, is a classic of which country, "
        "and which of these four answers is the one that is right?",
        {"Wolfgang Amadeus Mozart", "The Rolling Stones Band", "Princess Mononoke", "Kiki's Delivery Service"});
    Node& panel = *ui().lozengePanel;
    Node& question = *panel.child(LozengePanelView::kQuestion)->child(LozengePanelView::kQuestionText);
    EXPECT_EQ(changedOutside(question, lozenge::kQuestion, empty, full), 0) << "the question crosses its frame";
    for (size_t k = 0; k < 4; ++k) {
        Node& answer = *panel.child(LozengePanelView::kFirstLozenge + k)->child(Lozenge::kText);
        // Only the frame's own height around it: the lozenges lie close above one another.
        EXPECT_EQ(changedOutside(answer, lozenge::kAnswer, empty, full, 6), 0) << "answer " << "ABCD"[k];
    }
    EXPECT_NE(empty, full) << "the texts were drawn";
}

// Every synopsis the game ships, TAB-separated as the last of a question line's six fields.
std::vector<std::string> shippedSynopses() {
    std::vector<std::string> all;
    for (const char* lang : {"tr", "en"})
        for (int band = 1; band <= 3; ++band) {
            std::ifstream in(std::filesystem::path(ZV_SOURCE_DIR) / "assets" / "questions" / lang /
                             ("band" + std::to_string(band) + ".tsv"));
            for (std::string line; std::getline(in, line);) {
                if (line.empty() || line[0] == '#') continue;
                const size_t tab = line.rfind('\t');
                if (tab != std::string::npos) all.push_back(line.substr(tab + 1));
            }
        }
    return all;
}

// A shipped font, opened once at each size a fitting asks for.
class Fonts {
public:
    explicit Fonts(bool bold)
        : file_(std::filesystem::path(ZV_ASSETS_DIR) / "fonts" / (bold ? "DejaVuSans-Bold.ttf" : lozenge::kFontFile)) {
        if (!TTF_WasInit()) {
            EXPECT_EQ(TTF_Init(), 0) << TTF_GetError();
        }
    }
    ~Fonts() {
        for (auto& [size, font] : sizes_)
            if (font) TTF_CloseFont(font);
    }
    TTF_Font* operator()(int size) {
        auto [it, added] = sizes_.try_emplace(size, nullptr);
        if (added) it->second = TTF_OpenFont(file_.c_str(), size);
        return it->second;
    }

private:
    std::filesystem::path file_;
    std::map<int, TTF_Font*> sizes_;
};

// NODE's text box on the logical screen with its own sizes, as the renderer fits it.
TextFrame frameOf(const Node& node) {
    const Text& t = *node.text();
    const Rect r = worldRect(node);
    return {static_cast<int>(r.w), static_cast<int>(r.h), t.leanLeft, t.leanRight, t.fontSize(),
            t.shrinkTo ? t.shrinkTo : t.fontSize(), t.minFontSize ? t.minFontSize : t.fontSize()};
}

constexpr float kSmallScreen = lozenge::kScales[2];  // 360 x 640

// The size in pixels NODE's text is drawn at on a screen of SCALE, and whether it stays inside
// its box there: a wrapping text by the fitting rule, one that does not wrap on its one line.
std::pair<int, bool> shownSize(Fonts& fonts, const Node& node, float scale) {
    const Text& t = *node.text();
    const TextFrame frame = scaleFrame(frameOf(node), scale);
    if (t.wrap) {
        const FittedText fitted = fitText(std::ref(fonts), t.text(), frame);
        return {fitted.size, fitted.fits};
    }
    for (int size = frame.maxSize; size >= frame.minSize; --size) {
        int w = 0, h = 0;
        TTF_SizeUTF8(fonts(size), t.text().c_str(), &w, &h);
        if (w <= frame.width && TTF_FontLineSkip(fonts(size)) <= frame.height) return {size, true};
    }
    return {frame.minSize, false};
}

// What a question teaches is shown twice: on a plate above the prize after a won question (where
// the money tree leaves little room) and on the result card. Every shipped synopsis fits both at
// no less than the smallest size the scene allows, on the small and the large screens alike, and
// that smallest size stays readable on a 360 x 640 screen.
TEST_F(TextFitTest, EverySynopsisFitsItsPlatesAtAReadableSize) {
    play("en");
    const std::vector<std::string> synopses = shippedSynopses();
    ASSERT_GT(synopses.size(), 1000u);
    Fonts regular(false);
    for (const char* plate : {"DidYouKnowWon", "DidYouKnow"}) {
        SCOPED_TRACE(plate);
        const Node& node = *ui().currentPrizePanel->find(plate)->childByName("Text");
        const TextFrame logical = frameOf(node);
        EXPECT_GE(logical.minSize * kSmallScreen, 10.0f) << "the smallest size is unreadable at 360 x 640";
        for (float scale : lozenge::kScales)
            for (const std::string& s : synopses)
                EXPECT_TRUE(fitText(std::ref(regular), s, scaleFrame(logical, scale)).fits) << "at scale " << scale << ": " << s;
    }
}

// The names on the store's joker page ("QUESTION CHANGE JOKER" the longest) are drawn at 10 px
// or more on a 360 x 640 screen, in both languages, and stay inside their boxes.
TEST_F(TextFitTest, TheStoresJokerNamesAreReadableOnASmallScreen) {
    Fonts bold(true);
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        launch("main", lang);
        wait(0.1);  // the menu's start sets the language
        cmd("call mainmenu.open_panels 3");
        cmd("call mainmenu.open_panels 5");
        Node& rows = *app().scene().find("panel_jokers")->childByName("Rows");
        ASSERT_EQ(rows.childCount(), 7u);
        for (const auto& row : rows.children()) {
            const Node& name = *row->childByName("Name");
            const std::string& shown = name.text()->text();
            ASSERT_FALSE(shown.empty()) << row->name();
            const auto [size, fits] = shownSize(bold, name, kSmallScreen);
            EXPECT_TRUE(fits) << shown;
            EXPECT_GE(size, 10) << shown;
        }
    }
}

// The nick field holds the longest nick the panel takes, 20 of the widest letters, on its one
// line inside the field's frame, readable on a 360 x 640 screen and at every other size.
TEST_F(TextFitTest, TheLongestNickStaysOnOneLineInsideTheNickField) {
    Fonts regular(false);
    launch("main", "tr");
    cmd("call mainmenu.open_panels 0");
    const std::string field = "Canvas/panel_nick/Field/Input";
    const Node& label = *app().scene().find("panel_nick")->childByName("Field")->childByName("Input")->childByName("Text");
    for (const char* nick : {"WWWWWWWWWWWWWWWWWWWW", "ĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞĞ", "Ömer Faruk Çağlayan."}) {
        SCOPED_TRACE(nick);
        cmd(std::string("type ") + field + " " + nick);
        ASSERT_EQ(label.text()->text(), nick);
        for (float scale : lozenge::kScales) {
            const auto [size, fits] = shownSize(regular, label, scale);
            EXPECT_TRUE(fits) << "at scale " << scale;
            if (scale == kSmallScreen) {
                EXPECT_GE(size, 10);
            }
        }
    }
}

}  // namespace
}  // namespace zv::test
