// Pictures rasterised once per install and size: the disk cache of rasterised pictures, what a
// resize keeps, opaque pictures over what they cover, pictures readied by the loading screen,
// and the fade between scenes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/Log.h"
#include "platform/PictureCache.h"
#include "platform/Renderer.h"

namespace zv::test {
namespace {

// A blue backdrop with a white square in it, opaque everywhere.
const char* kBackdrop =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">)"
    R"(<rect width="1080" height="1920" fill="#1030c0"/><rect x="100" y="100" width="400" height="400" fill="#ffffff"/></svg>)";
// A red disc on a transparent square.
const char* kBadge =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<circle cx="50" cy="50" r="40" fill="#e02020"/></svg>)";

const char* kTwoPictures = R"({"nodes": [
    {"name": "Back", "image": {"sprite": "art/back.svg"}},
    {"name": "Badge", "box": [600, 600, 400, 400], "image": {"sprite": "art/badge.svg"}} ]})";

class PictureCacheTest : public SceneTest {
protected:
    void SetUp() override {
        const char* before = std::getenv("XDG_CACHE_HOME");
        saved_ = before ? before : "";
        ::setenv("XDG_CACHE_HOME", cacheHome_.string().c_str(), 1);
        useTestAssets();
        writeFile(assetsDir() / "art" / "back.svg", kBackdrop);
        writeFile(assetsDir() / "art" / "badge.svg", kBadge);
        writeScene("test", kTwoPictures);
    }
    void TearDown() override { ::setenv("XDG_CACHE_HOME", saved_.c_str(), 1); }

    // A new launch of the game on the test scene, with fresh counts.
    void relaunch() {
        start("test", "en", 1);
        PictureCache::resetCounts();
        Log::drain();
    }
    // Draws a frame and reads the whole output back.
    std::vector<Uint32> frame() {
        Renderer& r = app().offscreen();
        r.draw(app().scene());
        std::vector<Uint32> px(540 * 960);
        EXPECT_TRUE(r.readPixels(SDL_Rect{0, 0, 540, 960}, px.data()));
        return px;
    }
    std::vector<fs::path> entries() const {
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(cacheHome_ / "zentrovan")) files.push_back(e.path());
        std::sort(files.begin(), files.end());
        return files;
    }
    // The one log line since the last relaunch, or what there was instead.
    std::string oneLogLine() {
        auto lines = Log::drain();
        EXPECT_EQ(lines.size(), 1u);
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }

    TempDir cacheHome_{"zv-cache-home"};
    std::string saved_;
};

TEST_F(PictureCacheTest, ASecondLaunchRasterisesNothingAndDrawsTheSamePixels) {
    relaunch();
    const std::vector<Uint32> first = frame();
    EXPECT_EQ(PictureCache::counts().rasterised, 2u);
    ASSERT_EQ(entries().size(), 2u);

    relaunch();
    const std::vector<Uint32> second = frame();
    EXPECT_EQ(PictureCache::counts().rasterised, 0u);
    EXPECT_EQ(PictureCache::counts().loaded, 2u);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Log::drain().empty());

    // A changed picture is another entry: drawn anew, the old entry left aside.
    writeFile(assetsDir() / "art" / "badge.svg", std::string(kBadge).replace(std::string(kBadge).find("e02020"), 6, "20e020"));
    relaunch();
    frame();
    EXPECT_EQ(PictureCache::counts().rasterised, 1u);
    EXPECT_EQ(entries().size(), 3u);
}

// A scene drawn for the first time has its texts laid out while its pictures are being made:
// each text is rasterised once, in the first frame, at the size and wrap the frame draws it,
// and that frame shows them (it equals the next one, which rasterises nothing).
TEST_F(PictureCacheTest, TheFirstFrameRasterisesEachTextOnceWhileThePicturesAreMade) {
    writeScene("test", R"({"nodes": [
        {"name": "Back", "image": {"sprite": "art/back.svg"}},
        {"name": "Badge", "box": [600, 600, 400, 400], "image": {"sprite": "art/badge.svg"}},
        {"name": "Title", "box": [40, 40, 1000, 120], "text": {"text": "Twelve texts", "size": 60, "bold": true}},
        {"name": "Wrapped", "box": [40, 700, 500, 300],
         "text": {"text": "a longer line that wraps onto more lines of its box", "size": 48, "wrap": true}},
        {"name": "Panel", "box": [100, 1200, 880, 400], "image": {"sprite": "art/badge.svg"},
         "children": [ {"name": "Label", "box": [0, 0, 880, 400], "text": {"text": "on the badge", "size": 40}} ]} ]})");
    relaunch();
    Renderer& r = app().offscreen();
    const auto texts = r.stats().textRasters;
    const std::vector<Uint32> first = frame();
    EXPECT_EQ(r.stats().textRasters, texts + 3) << "each text once";
    EXPECT_EQ(frame(), first);
    EXPECT_EQ(r.stats().textRasters, texts + 3);
    // The title's white glyphs are in the first frame, over the blue backdrop.
    const bool white = std::any_of(first.begin(), first.begin() + 540 * 60, [](Uint32 p) { return (p & 0xffffff) == 0xffffff; });
    EXPECT_TRUE(white);
}

// A scene's opening texts are kept with its pictures: the next launch reads them back and draws
// the same pixels; a text whose words changed is laid out anew and shows its new words.
TEST_F(PictureCacheTest, ASecondLaunchReadsTheOpeningTextsBackAndANewWordingIsLaidOutAnew) {
    const std::string scene = R"({"nodes": [
        {"name": "Back", "image": {"sprite": "art/back.svg"}},
        {"name": "Title", "box": [40, 40, 1000, 200], "text": {"text": "WORDS", "size": 90, "bold": true}},
        {"name": "Body", "box": [40, 700, 600, 400],
         "text": {"text": "a paragraph that wraps onto more than one line", "size": 48, "wrap": true}} ]})";
    writeScene("test", scene);
    relaunch();
    const std::vector<Uint32> first = frame();
    EXPECT_EQ(PictureCache::counts().rasterised, 1u);
    EXPECT_EQ(entries().size(), 3u) << "the backdrop and the two texts";

    relaunch();
    const std::vector<Uint32> second = frame();
    EXPECT_EQ(PictureCache::counts().loaded, 3u);
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Log::drain().empty());

    std::string changed = scene;
    changed.replace(changed.find("WORDS"), 5, "OTHER");
    writeScene("test", changed);
    relaunch();
    const std::vector<Uint32> third = frame();
    EXPECT_EQ(PictureCache::counts().loaded, 2u) << "the backdrop and the unchanged paragraph";
    EXPECT_EQ(entries().size(), 4u);
    const SDL_Rect title{0, 0, 540, 130};
    auto band = [&](const std::vector<Uint32>& px) {
        return std::vector<Uint32>(px.begin() + title.y * 540, px.begin() + (title.y + title.h) * 540);
    };
    EXPECT_NE(band(third), band(first));
    EXPECT_EQ(std::vector<Uint32>(third.begin() + 300 * 540, third.end()),
              std::vector<Uint32>(first.begin() + 300 * 540, first.end()));
}

// Text entries are named for the program that made them: the first text a build stores removes
// those an older build left (no launch of this one would read them), and nothing else.
TEST_F(PictureCacheTest, TheFirstTextStoredRemovesTheTextEntriesOfAnotherBuild) {
    relaunch();
    frame();  // the two pictures' entries
    const fs::path dir = cacheHome_ / "zentrovan";
    const fs::path old = dir / "t-00000000deadbeef-0123456789abcdef.px", other = dir / "notes.txt";
    writeFile(old, "an older build's text");
    writeFile(other, "not an entry");
    writeScene("test", R"({"nodes": [
        {"name": "Back", "image": {"sprite": "art/back.svg"}},
        {"name": "Title", "box": [40, 40, 1000, 200], "text": {"text": "NEW BUILD", "size": 90}} ]})");
    relaunch();
    frame();
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(other));
    int texts = 0, pictures = 0;
    for (const fs::path& f : entries()) {
        const std::string n = f.filename().string();
        if (n.rfind("t-", 0) == 0) ++texts;
        else if (f.extension() == ".px") ++pictures;
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(pictures, 2) << "the pictures' entries stay";
}

// Entries no launch has used for a month go when the game closes (an older look of a picture,
// a window size no longer used), and so do half-written ones a day old; what was used lately,
// and files that are not entries, stay.
TEST_F(PictureCacheTest, ClosingRemovesTheEntriesNoLaunchUsedForAMonth) {
    relaunch();
    frame();  // the two pictures' entries, used now
    const fs::path dir = cacheHome_ / "zentrovan";
    auto aged = [](const fs::path& f, int days) {
        const std::time_t t = std::time(nullptr) - static_cast<std::time_t>(days) * 86400;
        const timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), times, 0), 0) << f;
    };
    struct Case { const char* name; int days; bool stays; };
    const Case cases[] = {
        {"0123456789abcdef-1080x1440.px", 31, false},  // a picture of a size no longer drawn
        {"fedcba9876543210-540x960.px", 29, true},     // used within the month
        {"0123456789abcdef-20x20.px.tmp123-0ff", 2, false},
        {"0123456789abcdef-30x30.px.tmp123-0ff", 0, true},  // may be being written now
        {"notes.txt", 400, true},
    };
    for (const Case& c : cases) {
        writeFile(dir / c.name, "x");
        aged(dir / c.name, c.days);
    }
    const size_t before = entries().size();
    relaunch();  // closes the game that ran
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), c.stays) << c.name;
    EXPECT_EQ(entries().size(), before - 2) << "the entries of the last launch stay";
}

TEST_F(PictureCacheTest, AResizeBackToASizeSeenRasterisesNothing) {
    relaunch();
    Renderer& r = app().offscreen();
    r.draw(app().scene());
    const auto made = r.stats().spriteRasters;
    r.resize(1080, 1920);  // the software output stays 540 x 960; only the pictures' sizes change
    r.draw(app().scene());
    EXPECT_EQ(r.stats().spriteRasters, made + 2);
    r.resize(540, 960);
    r.draw(app().scene());
    r.resize(1080, 1920);
    r.draw(app().scene());
    EXPECT_EQ(r.stats().spriteRasters, made + 2);
    EXPECT_EQ(PictureCache::counts().rasterised, 4u);
}

// Damaged entries of every kind are noticed, logged once each, drawn anew and written again.
TEST_F(PictureCacheTest, ADamagedEntryIsRewrittenAndThePictureIsRight) {
    relaunch();
    const std::vector<Uint32> good = frame();
    // The backdrop's entry, at the size the 540 x 960 screen draws it.
    const fs::path back = entries()[0].string().ends_with("-540x960.px") ? entries()[0] : entries()[1];
    ASSERT_TRUE(back.string().ends_with("-540x960.px")) << back;
    const std::string intact = [&] {
        std::ifstream in(back, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_GT(intact.size(), 48u);
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
    };
    std::string flipped = intact;
    flipped[intact.size() / 2] ^= 0x40;  // one blue pixel turns another blue
    std::string otherKey = intact;
    otherKey[16] ^= 1;  // the hash of the picture it claims to be
    const std::vector<Case> cases = {
        {"a changed pixel", flipped, "checksum"},
        {"cut short", intact.substr(0, intact.size() - 1000), "bytes instead of"},
        {"only half a header", intact.substr(0, 20), "header"},
        {"another picture's entry", otherKey, "another picture"},
        {"not an entry at all", std::string(intact.size(), 'x'), "not an entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(back, std::ios::binary | std::ios::trunc) << c.bytes;
        relaunch();
        EXPECT_EQ(frame(), good);
        EXPECT_EQ(PictureCache::counts().rasterised, 1u);
        EXPECT_EQ(PictureCache::counts().rewritten, 1u);
        const std::string line = oneLogLine();
        EXPECT_NE(line.find(back.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
        // Written again: the next launch reads it.
        relaunch();
        EXPECT_EQ(frame(), good);
        EXPECT_EQ(PictureCache::counts().rasterised, 0u);
    }
}

// A cache folder that cannot be made (here a file stands where it would be) only means that
// pictures are drawn anew: the same frame, one line in the log, nothing for the player.
TEST_F(PictureCacheTest, AnUnwritableCacheFolderStillDraws) {
    relaunch();
    const std::vector<Uint32> good = frame();
    ::setenv("XDG_CACHE_HOME", (cacheHome_ / "not-a-folder").string().c_str(), 1);
    writeFile(cacheHome_ / "not-a-folder", "a file");
    relaunch();
    EXPECT_EQ(frame(), good);
    EXPECT_EQ(PictureCache::counts().rasterised, 2u);
    EXPECT_NE(oneLogLine().find("cannot write to " + (cacheHome_ / "not-a-folder" / "zentrovan").string()),
              std::string::npos);
    EXPECT_EQ(cmd("scene")["scene"], "test");
}

// What an opaque full-screen picture covers is not drawn; a cover that lets anything through
// (half alpha, transparent pixels) leaves everything beneath drawn and blended.
TEST_F(PictureCacheTest, OnlyWhatAnOpaqueFullScreenPictureCoversWhollyIsLeftUndrawn) {
    struct Case {
        const char* what;
        const char* cover;
        bool skips;
    };
    const std::vector<Case> cases = {
        {"opaque", R"({"name": "Cover", "image": {"sprite": "art/back.svg"}})", true},
        {"at half alpha", R"({"name": "Cover", "alpha": 0.5, "image": {"sprite": "art/back.svg"}})", false},
        {"tinted half transparent", R"({"name": "Cover", "image": {"sprite": "art/back.svg", "color": [255, 255, 255, 128]}})", false},
        {"with transparent pixels", R"({"name": "Cover", "image": {"sprite": "art/badge.svg"}})", false},
        {"not the whole screen", R"({"name": "Cover", "box": [0, 0, 1080, 1900], "image": {"sprite": "art/back.svg"}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeScene("test", std::string(R"({"nodes": [
            {"name": "Under", "box": [600, 600, 400, 400], "image": {"color": [0, 255, 0, 255]}},
            {"name": "Label", "box": [0, 1200, 1080, 200], "text": {"text": "under"}}, )") + c.cover + "]}");
        relaunch();
        Renderer& r = app().offscreen();
        r.draw(app().scene());  // the first frame makes the pictures, and learns which are opaque
        const auto skipped = r.stats().coveredSkipped;
        const std::vector<Uint32> px = frame();
        EXPECT_EQ(r.stats().coveredSkipped - skipped, c.skips ? 2u : 0u);
        const Uint32 at = px[400 * 540 + 400];  // logical (800, 800): on the green square
        if (c.skips) {
            EXPECT_EQ(at & 0xFFFFFF, 0x1030C0u);
        }
        if (std::string(c.what).starts_with("at half") || std::string(c.what).starts_with("tinted")) {
            EXPECT_GT((at >> 8) & 0xFF, 100u) << "the green beneath shows through: " << std::hex << at;
        }
    }
}

// The loading screen readies the pictures of the scene it loads: the new scene's first frame
// makes none, and the old scene's last frame fades out over it, the two mixed half way.
TEST_F(PictureCacheTest, TheLoadingScreensWorkLeavesNothingForTheFirstFrameAndTheOldSceneFades) {
    writeScene("next", R"({"nodes": [ {"name": "Back", "image": {"sprite": "art/badge.svg"}},
        {"name": "Big", "box": [0, 0, 1080, 1920], "image": {"sprite": "art/back.svg", "color": [255, 255, 255, 255]}} ]})");
    writeScene("test", R"({"nodes": [ {"name": "Plain", "image": {"color": [200, 0, 0, 255]}} ]})");
    relaunch();
    Renderer& r = app().offscreen();
    frame();
    auto load = SceneManager::LoadSceneAsync("next");
    // The loading screen's frames, each drawn, until the new scene takes over.
    for (int i = 0; i < 600 && sceneName() != "next"; ++i) {
        app().step();
        if (sceneName() != "next") r.draw(app().scene());
    }
    ASSERT_EQ(sceneName(), "next");
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(r.preparing());
    const auto made = r.stats().spriteRasters;
    // The frame drawn right after the change: nothing to make, and the red scene still shows.
    const std::vector<Uint32> first = frame();
    EXPECT_EQ(r.stats().spriteRasters, made);
    EXPECT_GT((first[100 * 540 + 100] >> 16) & 0xFF, 0x80u) << "the old scene is gone at once";
    EXPECT_TRUE(r.fading());
    // Half way, the two are mixed: the red of the old scene and the blue of the new one.
    cmd("wait 0.15");
    const Uint32 mid = frame()[400 * 540 + 400];
    EXPECT_TRUE(r.fading());
    EXPECT_GT((mid >> 16) & 0xFF, 40u);
    EXPECT_LT((mid >> 16) & 0xFF, 180u);
    EXPECT_GT(mid & 0xFF, 30u);
    EXPECT_LT(mid & 0xFF, 170u);
    cmd("wait 0.5");
    const std::vector<Uint32> later = frame();
    EXPECT_FALSE(r.fading());
    EXPECT_EQ(later[400 * 540 + 400] & 0xFFFFFF, 0x1030C0u);
}

// Once a new scene is drawn and the old one has faded out, the pictures only the scene before
// it drew are given up; going back, the loading screen reads them again from the disk cache
// (nothing is rasterised), and a picture both scenes draw is never made twice.
TEST_F(PictureCacheTest, PicturesOnlyTheSceneBeforeDrewGoAndComeBackFromTheDiskCache) {
    writeScene("test", R"({"nodes": [ {"name": "Badge", "box": [0, 0, 200, 200], "image": {"sprite": "art/badge.svg"}},
        {"name": "Back", "box": [0, 400, 1080, 400], "image": {"sprite": "art/back.svg"}} ]})");
    writeScene("next", R"({"nodes": [ {"name": "Back", "box": [0, 400, 1080, 400], "image": {"sprite": "art/back.svg"}} ]})");
    relaunch();
    Renderer& r = app().offscreen();
    frame();
    auto go = [&](const std::string& scene) {
        SceneManager::LoadSceneAsync(scene);
        for (int i = 0; i < 600 && sceneName() != scene; ++i) {
            app().step();
            r.draw(app().scene());
        }
        ASSERT_EQ(sceneName(), scene);
        frame();
        cmd("wait 0.7");  // the old scene's fade ends
        frame();
    };
    go("next");
    const auto made = r.stats().spriteRasters;
    const auto rasterised = PictureCache::counts().rasterised;
    go("test");
    EXPECT_EQ(r.stats().spriteRasters, made + 1) << "the badge is made again, the backdrop is kept";
    EXPECT_EQ(PictureCache::counts().rasterised, rasterised);
}

// The launch's loading screen is not a flash: however short the load, it stays on screen,
// fading out over the menu, which is drawn whole beneath it from its first frame.
class LaunchTest : public SceneTest {};

TEST_F(LaunchTest, TheLoadingScreenFadesOutOverTheMenuInsteadOfFlashing) {
    launch("bootstrap", "en");
    Renderer& r = app().offscreen();
    r.draw(app().scene());  // the loading screen's first frame, as a window draws it
    for (int i = 0; i < 600 && sceneName() != "main"; ++i) {
        app().step();
        if (sceneName() != "main") r.draw(app().scene());
    }
    ASSERT_EQ(sceneName(), "main");
    const double shownFor = 0.6;
    EXPECT_TRUE(r.fading());
    wait(shownFor - 0.1);
    r.draw(app().scene());
    EXPECT_TRUE(r.fading()) << "the loading screen is still fading out";
    wait(0.15);
    r.draw(app().scene());
    EXPECT_FALSE(r.fading());
}

// The studio is opaque, but at most raster sizes its shape is not the raster's, and kept whole
// it leaves a column or row of edge pixels part-covered. Rasterised as a world picture it fills
// the raster exactly and stays opaque at every size, small (one pass) or big (in bands).
TEST(PictureRasterising, AWorldPictureFillsItsRasterAndStaysOpaqueAtEverySize) {
    const fs::path studio = fs::path(ZV_ASSETS_DIR) / "art" / "studio.svg";
    const fs::path saved = PictureCache::folder();
    PictureCache::setFolder({});
    struct Case { int w, h; };
    for (const Case c : {Case{938, 1250}, Case{1200, 1601}, Case{751, 1001}, Case{900, 1200}, Case{3, 4}}) {
        PictureCache::Raster world = PictureCache::rasterise(studio, c.w, c.h, true);
        ASSERT_NE(world.surface, nullptr) << world.error;
        EXPECT_EQ(world.surface->w, c.w);
        EXPECT_EQ(world.surface->h, c.h);
        EXPECT_TRUE(world.opaque) << c.w << "x" << c.h;
        SDL_FreeSurface(world.surface);
    }
    PictureCache::Raster kept = PictureCache::rasterise(studio, 938, 1250);
    ASSERT_NE(kept.surface, nullptr) << kept.error;
    EXPECT_FALSE(kept.opaque) << "kept to its own shape, the picture leaves an edge part-covered";
    SDL_FreeSurface(kept.surface);
    PictureCache::setFolder(saved);
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// The mean difference of each row of A from the same row of B, over all four channels.
std::vector<double> rowDifferences(const SDL_Surface* a, const SDL_Surface* b) {
    std::vector<double> rows;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const Uint8*>(a->pixels) + y * a->pitch;
        const auto* pb = static_cast<const Uint8*>(b->pixels) + y * b->pitch;
        long sum = 0;
        for (int i = 0; i < 4 * a->w; ++i) sum += std::abs(pa[i] - pb[i]);
        rows.push_back(static_cast<double>(sum) / (4.0 * a->w));
    }
    return rows;
}

// A big picture is rasterised in bands side by side. Put together they are the picture drawn
// whole, rows in their places (a band missing, out of place or a row short would not be), up to
// where the rasteriser's stepping of long slanted edges puts them.
TEST(PictureRasterising, ABigPictureDrawnInBandsIsThePictureDrawnWhole) {
    const fs::path studio = fs::path(ZV_ASSETS_DIR) / "art" / "studio.svg";
    const fs::path saved = PictureCache::folder();
    PictureCache::setFolder({});  // nothing read from or written to a cache
    PictureCache::Raster banded = PictureCache::rasterise(studio, 1080, 1440);
    PictureCache::setFolder(saved);
    ASSERT_NE(banded.surface, nullptr) << banded.error;
    SDL_RWops* rw = SDL_RWFromFile(studio.c_str(), "rb");
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, 1080, 1440);
    SDL_RWclose(rw);
    ASSERT_NE(raw, nullptr);
    SDL_Surface* whole = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(banded.surface->w, whole->w);
    ASSERT_EQ(banded.surface->h, whole->h);
    // Over every run of 32 rows the two agree to half a level on average: the bands' own edge
    // stepping stays well below that, while the picture one row out of place is off by up to 3.7.
    const std::vector<double> rows = rowDifferences(banded.surface, whole);
    double worst = 0;
    for (std::size_t y = 0; y + 32 <= rows.size(); ++y) {
        double run = 0;
        for (std::size_t k = 0; k < 32; ++k) run += rows[y + k] / 32;
        worst = std::max(worst, run);
    }
    EXPECT_LE(worst, 0.5);
    EXPECT_TRUE(banded.opaque);
    SDL_FreeSurface(banded.surface);
    SDL_FreeSurface(whole);
}

}  // namespace
}  // namespace zv::test
