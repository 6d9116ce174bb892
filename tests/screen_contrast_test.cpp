// Every text the game screen shows reads at 4.5 : 1 or better against what is drawn behind it,
// measured on the rendered screen: each text is drawn alone over the screen without texts to find
// the pixels its glyphs cover, and its colour is compared with those pixels as drawn without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "lifelines/JokerCatalogue.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "platform/Widgets.h"
#include "services/PlayerProfile.h"

namespace zv::test {
namespace {

double channel(Uint32 argb, int shift) {
    const double c = ((argb >> shift) & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// Relative luminance of an opaque pixel, as the contrast ratio defines it.
double luminance(Uint32 argb) { return 0.2126 * channel(argb, 16) + 0.7152 * channel(argb, 8) + 0.0722 * channel(argb, 0); }
double contrast(Uint32 a, Uint32 b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// COLOUR drawn at ALPHA over the opaque pixel BELOW.
Uint32 over(Color colour, double alpha, Uint32 below) {
    Uint32 out = 0xFF000000;
    const int parts[3] = {colour.r, colour.g, colour.b};
    for (int i = 0; i < 3; ++i) {
        const int shift = 16 - 8 * i;
        const double b = (below >> shift) & 0xFF;
        out |= static_cast<Uint32>(std::lround(parts[i] * alpha + b * (1 - alpha))) << shift;
    }
    return out;
}

int difference(Uint32 a, Uint32 b) {
    int d = 0;
    for (int s : {16, 8, 0}) d += std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF));
    return d;
}

// A full-screen veil of a modal panel: the texts drawn before it are not meant to be read.
bool isVeil(const Node& n) {
    if (!n.image() || n.image()->sprite || n.image()->color.a < 200) return false;
    Rect r = worldRect(n);
    return r.x <= 0 && r.y <= 0 && r.w >= kLogicalWidth && r.h >= kLogicalHeight;
}

class ContrastTest : public RunTest {
protected:
    struct Shown {
        Node* node;
        Color colour;
    };
    // The texts on screen in drawing order, less those under a veil drawn after them.
    std::vector<Shown> shownTexts() {
        std::vector<Shown> out;
        std::function<void(Node&)> walk = [&](Node& n) {
            if (!n.activeSelf()) return;
            if (isVeil(n)) out.clear();
            if (n.text() && !n.text()->text().empty() && n.text()->color.a > 0) out.push_back({&n, n.text()->color});
            for (const auto& c : n.children()) walk(*c);
        };
        for (const auto& root : app().scene().roots()) walk(*root);
        return out;
    }

    // The alpha a text is drawn with: its colour's, times every node's alpha up to the root.
    static double drawnAlpha(const Node& n, Color colour) {
        double a = colour.a / 255.0;
        for (const Node* p = &n; p; p = p->parent()) a *= p->alpha;
        return a;
    }
    // The texts below 4.5 : 1, each with the ratio that 95 % of the pixels under its glyphs reach.
    std::string unreadable(const std::string& where) {
        Renderer& r = app().offscreen();
        const int w = static_cast<int>(std::lround(kLogicalWidth * r.scale()));
        const int h = static_cast<int>(std::lround(kLogicalHeight * r.scale()));
        const SDL_Rect all{0, 0, w, h};
        std::vector<Shown> texts = shownTexts();
        EXPECT_FALSE(texts.empty()) << where;
        for (Shown& t : texts) t.node->text()->color.a = 0;
        std::vector<Uint32> bare(static_cast<size_t>(w * h)), lit(bare.size());
        r.draw(app().scene());
        r.readPixels(all, bare.data());
        std::ostringstream bad;
        for (Shown& t : texts) {
            t.node->text()->color = t.colour;
            r.draw(app().scene());
            r.readPixels(all, lit.data());
            t.node->text()->color.a = 0;
            int most = 0;
            for (size_t i = 0; i < lit.size(); ++i) most = std::max(most, difference(lit[i], bare[i]));
            if (most == 0) continue;  // clipped away or off screen
            const double alpha = drawnAlpha(*t.node, t.colour);
            std::vector<double> ratios;
            for (size_t i = 0; i < lit.size(); ++i)
                if (difference(lit[i], bare[i]) * 2 >= most) ratios.push_back(contrast(over(t.colour, alpha, bare[i]), bare[i]));
            std::sort(ratios.begin(), ratios.end());
            const double reached = ratios[ratios.size() / 20];
            if (reached < 4.5)
                bad << "\n  " << t.node->path() << " \"" << t.node->text()->text() << "\": " << reached << " : 1";
        }
        for (Shown& t : texts) t.node->text()->color = t.colour;
        return bad.str();
    }
    void owning(std::initializer_list<jokers::JokerId> ids) {
        for (jokers::JokerId id : ids) setPref(jokers::joker(id).storeKey, 1);
    }
    std::string joker(jokers::JokerId id) { return "@UIManager.jokerler[" + std::to_string(jokers::joker(id).index()) + "]"; }
};

// A run in each language through the screens a player meets: the question with what the jokers
// left on it, the verdicts, the money tree with climbed rows, the second chance and the result,
// the time-up panel and BACK's question.
TEST_F(ContrastTest, EveryTextOnTheGameScreenReadsAtFourAndAHalfToOne) {
    for (const char* lang : {"tr", "en"}) {
        SCOPED_TRACE(lang);
        freshData();
        play(lang, 1.0 / 30, 2);
        setPref(profile::kLanguage, std::string(lang) == "tr" ? 0 : 1);
        setPref(profile::kFirstJokerTime, 255);
        owning({jokers::JokerId::Audience, jokers::JokerId::Phone, jokers::JokerId::Fifty});
        untilAnswers();
        EXPECT_EQ(unreadable("a question"), "");
        cmd("enter " + control(1));
        EXPECT_EQ(unreadable("an answer under the pointer"), "");
        cmd("leave " + control(1));
        ASSERT_TRUE(press(joker(jokers::JokerId::Audience)));
        wait(4);
        EXPECT_EQ(unreadable("the poll"), "");
        until([&] { return !ui().joker_using; }, 8, "the poll's end");
        ASSERT_TRUE(press(joker(jokers::JokerId::Phone)));
        wait(5.5);
        EXPECT_EQ(unreadable("the call"), "");
        until([&] { return !ui().joker_using; }, 8, "the call's end");
        EXPECT_EQ(unreadable("the kept shares and the ringed answer"), "");
        ASSERT_TRUE(press("@UIManager.lozengoUp/BuyJoker"));
        EXPECT_EQ(unreadable("the joker purchase"), "");
        ASSERT_TRUE(press(std::string("@UIManager.") + (std::string(lang) == "tr" ? "jokerSatPanel" : "jokerSatPanel_eng") +
                          "/Buttons/BuyExpert"));
        EXPECT_EQ(unreadable("not enough money"), "");
        wait(1);
        driver_->handle("advert close");  // the notice hands over to the house advert, not ours to judge
        wait(0.2);
        if (ui().jokerpenopen) cmd("call UIManager.canceljokers");
        ASSERT_TRUE(press("@UIManager.lozengoUp/Back"));
        EXPECT_EQ(unreadable("BACK's question"), "");
        ASSERT_TRUE(press("@UIManager.panel_backconfirm/No"));
        wait(Node::kPanelFadeSeconds);  // the question's panel fades away before the pick is judged
        ASSERT_TRUE(press(control(correct())));
        EXPECT_EQ(unreadable("the pick"), "");
        until([&] { return game().state != State::FINAL_ANSWER_GIVEN; }, 4, "the verdict");
        frames(1);
        EXPECT_EQ(unreadable("the right answer"), "");
        until([&] { return ui().currentPrizePanel->activeSelf(); }, 4, "the prize");
        EXPECT_EQ(unreadable("the prize with the synopsis"), "");
        winUpTo(4);
        untilAnswers();
        ASSERT_TRUE(press(control(correct())));
        until([&] { return ui().moneyTreePanel->activeSelf(); }, 6, "the money tree");
        wait(1.2);  // the row just won lit, the climbed ones below it
        EXPECT_EQ(unreadable("the money tree"), "");
        untilAnswers();
        setPref(profile::kLostAds, 1);
        ASSERT_TRUE(press(control(wrong())));
        until([&] { return game().state != State::FINAL_ANSWER_GIVEN; }, 4, "the verdict");
        frames(1);
        EXPECT_EQ(unreadable("the wrong pick"), "");
        wait(UIManager::kWrongVerdictMoment + 0.1);
        EXPECT_EQ(unreadable("the second chance"), "");
        cmd("call GameProcess.after_lostads_lost");
        untilResult();
        EXPECT_EQ(unreadable("the result"), "");
        ASSERT_TRUE(press("@UIManager.currentPrizePanel/Report/Control"));
        EXPECT_EQ(unreadable("the question report form"), "");
        cmd("call UserReportingScript.CancelUserReport");
        cmd("call UIManager.Replay");
        wait(0.2);
        untilAnswers();
        until([&] { return ui().timeEndPanel->activeSelf(); }, 35, "the time-out");
        wait(UIManager::kTimeUpDeafness + 0.1);
        EXPECT_EQ(unreadable("the time-up panel"), "");
    }
}

}  // namespace
}  // namespace zv::test
