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

// What a question teaches is shown twice: on a plate above the prize after a won question (where
// the money tree leaves little room) and on the result card. Every shipped synopsis fits both at
// no less than the smallest size the scene allows, on the small and the large screens alike, and
// that smallest size stays readable on a 360 x 640 screen.
TEST_F(TextFitTest, EverySynopsisFitsItsPlatesAtAReadableSize) {
    play("en");
    const std::vector<std::string> synopses = shippedSynopses();
    ASSERT_GT(synopses.size(), 1000u);
    ASSERT_EQ(TTF_WasInit() || TTF_Init() == 0, true) << TTF_GetError();
    std::map<int, TTF_Font*> fonts;
    auto fontAt = [&](int size) {
        auto [it, added] = fonts.try_emplace(size, nullptr);
        if (added) it->second = TTF_OpenFont((std::filesystem::path(ZV_ASSETS_DIR) / "fonts" / lozenge::kFontFile).c_str(), size);
        return it->second;
    };
    for (const char* plate : {"DidYouKnowWon", "DidYouKnow"}) {
        SCOPED_TRACE(plate);
        Node& node = *ui().currentPrizePanel->find(plate)->childByName("Text");
        const Text& t = *node.text();
        const Rect r = worldRect(node);
        EXPECT_GE(t.minFontSize * lozenge::kScales[2], 10.0f) << "the smallest size is unreadable at 360 x 640";
        const TextFrame logical{static_cast<int>(r.w), static_cast<int>(r.h), 0, 0, t.fontSize(), t.shrinkTo, t.minFontSize};
        for (float scale : lozenge::kScales)
            for (const std::string& s : synopses)
                EXPECT_TRUE(fitText(fontAt, s, scaleFrame(logical, scale)).fits) << "at scale " << scale << ": " << s;
    }
    for (auto& [size, font] : fonts)
        if (font) TTF_CloseFont(font);
}

}  // namespace
}  // namespace zv::test
