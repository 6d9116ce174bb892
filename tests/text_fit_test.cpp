// The game screen's fitted texts on screen: the longest questions and answers, drawn, never
// cross the slanted borders of their frames nor reach into the letter labels.
#include <gtest/gtest.h>

#include <array>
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

}  // namespace
}  // namespace zv::test
