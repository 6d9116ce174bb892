// The studio's camera director and the views it gives of the studio picture: the four codes, the
// random cuts of the game cameras (down to a cut every frame), the player camera's glide, a second
// director removing itself, the view kept inside the picture, and the game scene's suspense.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/CameraView.h"
#include "platform/Node.h"
#include "platform/Scene.h"
#include "round/GameProcess.h"
#include "round/UIManager.h"
#include "shell/CamerasBehaviour.h"

namespace zv::test {
namespace {

using nlohmann::json;

// A studio of four cameras and a standard pose; ARGS are more fields of the director.
std::string studioScene(const std::string& fields, bool second = false) {
    std::string s = R"({"nodes": [
      {"name": "Studio", "components": [{"type": "CamerasBehaviour", "fields": {
          "playerCamera": "Studio/Player", "mainCamrera": "Studio/Main",
          "closeUpPlayerCamera": "Studio/CloseUpPlayer", "closeUpHostCamera": "Studio/CloseUpHost",
          "standardPos": "Studio/Standard")" + fields + R"(}}],
       "children": [
          {"name": "Player", "camera": {"position": [0, 0, -2000]}},
          {"name": "Main", "camera": {"position": [0, 0, -2500], "enabled": false}},
          {"name": "CloseUpPlayer", "camera": {"position": [-300, 200, -900], "enabled": false}},
          {"name": "CloseUpHost", "camera": {"position": [300, 200, -900], "enabled": false}},
          {"name": "Standard", "camera": {"position": [100, 50, -1000], "rotation": [0, 20, 0], "enabled": false}}]})";
    if (second)
        s += R"(,
      {"name": "Second", "components": [{"type": "CamerasBehaviour"}],
       "children": [{"name": "Cam", "camera": {"position": [0, 0, -500]}}]})";
    return s + "]}";
}

class CamerasTest : public SceneTest {
protected:
    CamerasBehaviour& director() { return *app().scene().findComponent<CamerasBehaviour>(); }
    // Which of the four cameras are on, as "1000" for the player camera alone.
    std::string on() {
        std::string out;
        for (const char* c : {"Player", "Main", "CloseUpPlayer", "CloseUpHost"})
            out += node(std::string("Studio/") + c)["camera"]["enabled"].get<bool>() ? '1' : '0';
        return out;
    }
};

TEST_F(CamerasTest, EachCodeSwitchesToItsCameraAndOtherCodesChangeNothing) {
    launchScene(studioScene(""));
    frames(1);
    struct Case {
        int code;
        const char* after;
    };
    // In order: each case starts from what the one before left.
    const Case cases[] = {{2, "0100"}, {3, "0010"}, {0, "0010"}, {4, "0001"}, {5, "0001"}, {-1, "0001"}, {1, "1000"}};
    for (const Case& c : cases) {
        cmd("call CamerasBehaviour.EnableCamera " + std::to_string(c.code));
        EXPECT_EQ(on(), c.after) << "code " << c.code;
    }
}

TEST_F(CamerasTest, GameCamerasStartOnTheCloseUpOfThePlayerAndCutAfterRandomTimes) {
    launchScene(studioScene(R"(, "minGameCameraEnabledTime": 0.5, "maxGameCameraEnabledTime": 1.0)"));
    frames(1);
    cmd("call CamerasBehaviour.EnableGameCameras");
    EXPECT_EQ(on(), "0010");
    wait(0.45);
    EXPECT_EQ(on(), "0010") << "no cut before the shortest time";
    // A direct switch during the game cameras does not end them: the next cut overrides it.
    cmd("call CamerasBehaviour.EnableCamera 1");
    std::map<std::string, int> seen;
    for (int i = 0; i < 600; ++i) {
        frames(1);
        seen[on()]++;
    }
    EXPECT_EQ(seen.count("1000"), 1u) << "the player camera only until the first cut";
    EXPECT_LE(seen["1000"], 0.6 * 60 + 1);
    for (const char* game : {"0100", "0010", "0001"}) EXPECT_GT(seen[game], 60) << game;

    cmd("call CamerasBehaviour.DisableGameCameras");
    EXPECT_EQ(on(), "1000");
    wait(3);
    EXPECT_EQ(on(), "1000") << "the cuts are over";
}

TEST_F(CamerasTest, WithBothTimesAtZeroTheViewCutsAgainEveryFrame) {
    launchScene(studioScene(R"(, "minGameCameraEnabledTime": 0, "maxGameCameraEnabledTime": 0)"));
    frames(1);
    cmd("call CamerasBehaviour.EnableGameCameras");
    EXPECT_EQ(on(), "0010");
    // A cut every frame draws 2, 3 or 4 afresh: the camera changes from one frame to the next two
    // times in three, and each of the three is on about a third of the frames.
    const int kFrames = 900;
    std::map<std::string, int> seen;
    int changes = 0;
    std::string last = on();
    for (int i = 0; i < kFrames; ++i) {
        frames(1);
        std::string now = on();
        seen[now]++;
        changes += now != last;
        last = now;
    }
    EXPECT_EQ(seen.size(), 3u);
    for (const char* game : {"0100", "0010", "0001"}) EXPECT_NEAR(seen[game], kFrames / 3.0, 70) << game;
    EXPECT_NEAR(changes, kFrames * 2.0 / 3.0, 70);
}

TEST_F(CamerasTest, ThePlayerCameraGlidesIntoTheStandardPoseAtEachFixedStep) {
    launchScene(studioScene(""));
    frames(1);  // the scene starts; fixed steps follow game time
    const json start = node("Studio/Player")["camera"];
    cmd("wait 1");  // 50 fixed steps of 0.02 s at a rate of 3 per second
    const json p = node("Studio/Player")["camera"];
    const double left = std::pow(1 - 0.02 * 3, 50);
    const float target[3] = {100, 50, -1000};
    for (int i = 0; i < 3; ++i) {
        const double from = start["position"][i];
        EXPECT_NEAR(p["position"][i].get<double>(), target[i] + (from - target[i]) * left, 0.15 * std::abs(from - target[i]) * left + 1)
            << i;
    }
    EXPECT_GT(p["rotation"][1].get<double>(), 15.0) << "the facing turns towards the standard pose";
    EXPECT_LT(p["rotation"][1].get<double>(), 20.0) << "without overshooting it";

    // A camera that is off does not move.
    cmd("call CamerasBehaviour.EnableCamera 2");
    const json before = node("Studio/Player")["camera"]["position"];
    wait(1);
    EXPECT_EQ(node("Studio/Player")["camera"]["position"], before);
}

TEST_F(CamerasTest, ASecondDirectorRemovesItsOwnNodeAndLeavesTheFirstInCharge) {
    launchScene(studioScene("", true));
    frames(1);
    refused("dump Second");
    EXPECT_EQ(CamerasBehaviour::cb, &director());
    EXPECT_TRUE(fields("CamerasBehaviour")["live"].get<bool>());
    int directors = 0;
    for (auto& c : app().scene().components()) directors += dynamic_cast<CamerasBehaviour*>(c.get()) != nullptr;
    EXPECT_EQ(directors, 1);
    cmd("call CamerasBehaviour.EnableCamera 3");
    EXPECT_EQ(on(), "0010");

    // The next scene's director takes over once this scene is gone.
    app().engine().requestScene("test");
    frames(2);
    EXPECT_EQ(CamerasBehaviour::cb, &director());
    refused("dump Second");
}

TEST(CameraView, TheVisiblePartStaysInsideThePictureAtEveryZoom) {
    const float W = 2160, H = 2880, aspect = 1080.0f / 1920.0f;
    struct Case {
        CameraView view;
        Rect expect;
    };
    const Case cases[] = {
        {{0, 0, 1920}, {540, 480, 1080, 1920}},           // centred, at the screen's own scale
        {{0, 0, 99999}, {270, 0, 1620, 2880}},            // wider than the picture: the whole height
        {{-5000, 0, 1920}, {0, 480, 1080, 1920}},         // far to the left: against the left edge
        {{5000, 5000, 1920}, {1080, 960, 1080, 1920}},    // far down right: in the corner
        {{0, 0, 0}, {1039.5f, 1368, 81, 144}},            // a sliver of the whole height, not nothing
        {{NAN, 0, 1920}, {270, 0, 1620, 2880}},           // no sensible view: the whole picture
    };
    for (const Case& c : cases) {
        Rect r = visibleRect(c.view, aspect, W, H);
        EXPECT_NEAR(r.x, c.expect.x, 0.5) << c.view.cx << "," << c.view.cy << " h " << c.view.height;
        EXPECT_NEAR(r.y, c.expect.y, 0.5);
        EXPECT_NEAR(r.w, c.expect.w, 0.5);
        EXPECT_NEAR(r.h, c.expect.h, 0.5);
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, W + 0.01);
        EXPECT_LE(r.y + r.h, H + 0.01);
    }
}

TEST(CameraView, AFacingMeetsThePictureWhereItPoints) {
    Scene scene("t");
    Node holder(scene, "cam");
    Camera c(holder);
    c.position[0] = 100;
    c.position[1] = 0;
    c.position[2] = -1000;
    c.fieldOfView = 60;
    setForward(c, {std::tan(0.3f), 0, 1});  // turned right by 0.3 radians
    CameraView v = viewOf(c);
    EXPECT_NEAR(v.cx, 100 + 1000 * std::tan(0.3f), 0.5);
    EXPECT_NEAR(v.cy, 0, 0.01);
    EXPECT_NEAR(v.height, 2 * (1000 / std::cos(0.3f)) * std::tan(30 * 3.14159265f / 180), 0.5);
    c.position[2] = 50;  // behind the picture: its centre, at its own distance
    EXPECT_NEAR(viewOf(c).cx, 0, 0.01);
}

// ---- the game scene: its studio and its suspense ----

class StudioTest : public SceneTest {
protected:
    GameProcess& game() { return *app().scene().findComponent<GameProcess>(); }
    UIManager& ui() { return *app().scene().findComponent<UIManager>(); }
    bool cameraOn(const char* name) { return node(std::string("Studio/") + name)["camera"]["enabled"].get<bool>(); }
    // A frame drawn by the offscreen renderer: its top ROWS (the studio above the banner).
    std::vector<Uint32> studioFrame(int rows = 860) {
        cmd("draw");
        std::vector<Uint32> px(540u * static_cast<size_t>(rows));
        EXPECT_TRUE(app().offscreen().readPixels(SDL_Rect{0, 0, 540, rows}, px.data()));
        return px;
    }
};

TEST_F(StudioTest, TheSuspenseAfterAPickRunsOnTheGameCamerasAndTheVerdictBringsThePlayerCameraBack) {
    launch("Start", "en");
    for (int i = 0; i < 15 * 60 && !(ui().allAnswersAreDisplayed && game().state == State::WAITING_ANSWER); ++i)
        app().step();
    ASSERT_EQ(game().state, State::WAITING_ANSWER);
    EXPECT_TRUE(cameraOn("PlayerCamera"));
    ASSERT_TRUE(press("@UIManager.lozengePanel/A/Control"));
    EXPECT_TRUE(cameraOn("CloseUpPlayer")) << "the suspense opens on the player";
    EXPECT_FALSE(cameraOn("PlayerCamera"));
    for (int i = 0; i < 4 * 60 && game().state == State::FINAL_ANSWER_GIVEN; ++i) app().step();
    ASSERT_NE(game().state, State::FINAL_ANSWER_GIVEN);
    EXPECT_TRUE(cameraOn("PlayerCamera"));
    for (const char* c : {"MainCamera", "CloseUpPlayer", "CloseUpHost"}) EXPECT_FALSE(cameraOn(c)) << c;
}

TEST_F(StudioTest, ACutChangesTheBackdropWithoutRasterisingAnythingAndNeverTheTexts) {
    launch("Start", "en");
    wait(4);  // the question is up and the player camera has glided in
    Renderer& r = app().offscreen();
    cmd("draw");
    const auto rasters = r.stats().spriteRasters;
    const auto texts = r.stats().textRasters;
    // The band under the walk-away button shows the studio; the question's text sits on its panel.
    auto pixels = [&](SDL_Rect area) {
        std::vector<Uint32> px(static_cast<size_t>(area.w * area.h));
        EXPECT_TRUE(r.readPixels(area, px.data()));
        return px;
    };
    const SDL_Rect band{0, 880, 540, 60};
    std::vector<std::vector<Uint32>> seen;
    for (int code : {2, 3, 4, 1}) {
        cmd("call CamerasBehaviour.EnableCamera " + std::to_string(code));
        cmd("draw");
        seen.push_back(pixels(band));
    }
    EXPECT_EQ(r.stats().spriteRasters, rasters) << "a cut only copies another part of the rasterised studio";
    EXPECT_EQ(r.stats().textRasters, texts);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]) << "view " << i;
}

// Only the studio is drawn: everything else on the game screen's canvas is put away.
void onlyTheStudio(Scene& scene) {
    Node* background = scene.resolve("Canvas/Background");
    ASSERT_TRUE(background && background->image());
    for (auto& r : scene.roots())
        if (r->name() == "Canvas")
            for (auto& c : r->children())
                if (c.get() != background) c->SetActive(false);
}

// Mean difference per channel of two frames of ARGB pixels, the second's channels first scaled
// by SCALE_B.
double meanDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b, double scaleB = 1.0) {
    double off = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            off += std::abs(static_cast<double>((a[i] >> shift) & 0xff) - scaleB * static_cast<double>((b[i] >> shift) & 0xff));
    return off / (3.0 * static_cast<double>(a.size()));
}
// The share of pixels of which some channel differs by more than rounding makes it (8 levels):
// none where two frames show the same view, some hundredths where one is a row off.
double shareApart(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
    size_t apart = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xff) - static_cast<int>((b[i] >> shift) & 0xff)) > 8) {
                ++apart;
                break;
            }
    return static_cast<double>(apart) / static_cast<double>(a.size());
}

// The waiting game screen's view of the studio is texel for pixel: it is copied into the output
// with no second output-sized bitmap, and shows what SDL's own scaler draws from the picture
// (the studio at a hair under full opacity goes that way), give or take its rounding; the same
// frame moved by one pixel is far off.
TEST_F(StudioTest, TheStandardViewIsCopiedTexelForPixelAndShowsWhatScalingWould) {
    launch("Start", "en");
    wait(4);
    onlyTheStudio(app().scene());
    Renderer& r = app().offscreen();
    const SDL_Rect area{0, 0, 540, 860};  // above the banner
    const auto copies = r.stats().worldCopies, stretches = r.stats().worldStretches;
    std::vector<Uint32> copied = studioFrame(861);
    EXPECT_EQ(r.stats().worldCopies, copies + 1);
    EXPECT_EQ(r.stats().worldStretches, stretches);
    EXPECT_FALSE(r.keepsWorldView());
    Node* background = app().scene().resolve("Canvas/Background");
    background->image()->color.a = 254;
    std::vector<Uint32> scaled = studioFrame(861);
    EXPECT_EQ(r.stats().worldCopies, copies + 1) << "a studio not quite opaque is drawn by SDL";
    const std::vector<Uint32> lower(copied.begin() + 540, copied.end());
    copied.resize(static_cast<size_t>(area.w * area.h));
    scaled.resize(copied.size());
    EXPECT_LE(shareApart(scaled, copied), 0.002);
    EXPECT_GE(shareApart(scaled, std::vector<Uint32>(lower.begin(), lower.begin() + static_cast<long>(copied.size()))), 0.02)
        << "one row off shows";
}

// At every screen size the studio is opaque and the standard view copied, never drawn through
// a texture of its own (sizes whose shape the studio does not have exactly included).
TEST_F(StudioTest, TheStandardViewIsCopiedAtEveryScreenSize) {
    launch("Start", "en");
    wait(4);
    Renderer& r = app().offscreen();
    struct Case { int w, h; };
    for (const Case c : {Case{540, 960}, Case{600, 1000}, Case{720, 1280}, Case{601, 1068}, Case{1080, 2400}}) {
        r.resize(c.w, c.h);  // the software output stays 540 x 960; the pictures take the size
        const auto copies = r.stats().worldCopies;
        cmd("draw");
        EXPECT_EQ(r.stats().worldCopies, copies + 1) << c.w << "x" << c.h;
        EXPECT_FALSE(r.keepsWorldView());
    }
}

// A window's surface often has no alpha channel: the studio is written into it all the same,
// copied on the standard view and scaled on a close-up, the same colours as into the
// offscreen output.
TEST_F(StudioTest, TheStudioIsWrittenIntoAnOutputWithoutAlphaAsIntoOneWithIt) {
    launch("Start", "en");
    wait(4);
    onlyTheStudio(app().scene());
    Renderer& argb = app().offscreen();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(soft, nullptr);
    {
        Renderer rgb(soft, 540, 960);
        rgb.setOutputSurface([surface] { return surface; });
        for (int code : {1, 3}) {
            cmd("call CamerasBehaviour.EnableCamera " + std::to_string(code));
            const auto copies = rgb.stats().worldCopies, stretches = rgb.stats().worldStretches;
            rgb.draw(app().scene());
            argb.draw(app().scene());
            EXPECT_EQ(rgb.stats().worldCopies + rgb.stats().worldStretches, copies + stretches + 1) << "camera " << code;
            std::vector<Uint32> a(540u * 860u), b(540u * 860u);
            ASSERT_TRUE(argb.readPixels(SDL_Rect{0, 0, 540, 860}, a.data()));
            for (int y = 0; y < 860; ++y)
                std::memcpy(&b[static_cast<size_t>(y) * 540], static_cast<Uint8*>(surface->pixels) + y * surface->pitch, 540 * 4);
            size_t differ = 0;
            for (size_t i = 0; i < a.size(); ++i) differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
            EXPECT_EQ(differ, 0u) << "camera " << code;
        }
    }
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(surface);
}

// A close-up is scaled straight into the output at each frame while it lasts no longer than
// the suspense cameras hold one; held still longer (as the menu's view at rest is), it is kept
// scaled beside the output and copied from there, the same pixels; back on the standard view,
// that copy goes.
TEST_F(StudioTest, AStillCloseUpIsKeptScaledOnlyOnceItOutlastsASuspenseCut) {
    launch("Start", "en");
    wait(4);
    onlyTheStudio(app().scene());
    Renderer& r = app().offscreen();
    cmd("call CamerasBehaviour.EnableCamera 3");
    const auto stretches = r.stats().worldStretches;
    std::vector<Uint32> direct;
    for (int i = 0; i < 60; ++i) direct = studioFrame();  // a second: longer than a suspense cut may be
    EXPECT_FALSE(r.keepsWorldView());
    EXPECT_EQ(r.stats().worldStretches, stretches + 60);
    std::vector<Uint32> kept;
    for (int i = 0; i < 40; ++i) kept = studioFrame();
    EXPECT_TRUE(r.keepsWorldView());
    EXPECT_LT(r.stats().worldStretches, stretches + 100);
    EXPECT_EQ(kept, direct);
    cmd("call CamerasBehaviour.EnableCamera 1");
    const auto copies = r.stats().worldCopies;
    studioFrame();
    EXPECT_FALSE(r.keepsWorldView());
    EXPECT_EQ(r.stats().worldCopies, copies + 1);
}

// The studio is held as the picture it was read into, which a tint cannot be drawn from: a
// dimmed studio is drawn through a texture made for it then, and undimmed it is the same again.
TEST_F(StudioTest, ADimmedStudioIsDrawnDarkerAndUndimmedAsBefore) {
    launch("Start", "en");
    wait(4);
    onlyTheStudio(app().scene());
    Node* background = app().scene().resolve("Canvas/Background");
    const std::vector<Uint32> before = studioFrame();
    background->image()->color = Color{128, 128, 128, 255};
    const std::vector<Uint32> dimmed = studioFrame();
    // SDL's blitter scales a little differently from the view's own scaling, at sharp edges only.
    EXPECT_LE(meanDifference(dimmed, before, 128.0 / 255.0), 1.0) << "every channel at half its level";
    background->image()->color = Color{255, 255, 255, 255};
    EXPECT_EQ(studioFrame(), before);
}

}  // namespace
}  // namespace zv::test
