// The platform's small services: random ranges, the device language, resources by path, the
// web opener in headless runs and the silent audio backend's record.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <set>

#include "SceneFixture.h"
#include "platform/Audio.h"
#include "platform/Binding.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/SharedLibrary.h"
#include "platform/Web.h"

namespace zv {
namespace {

TEST(RandomRanges, IntegerAndRealRangesIncludeBothEndsAndFollowTheSeed) {
    Random::seed(42);
    std::set<int> seen;
    float lo = 10, hi = -10;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
        seen.insert(v);
        float f = Random::range(1.0f, 3.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 3.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
    EXPECT_LT(lo, 1.01f);
    EXPECT_GT(hi, 2.99f);
    Random::seed(7);
    int a = Random::range(0, 1000000);
    Random::seed(7);
    EXPECT_EQ(Random::range(0, 1000000), a);
}

// The one reading of a binding's argument, shared by the scene loader and the driver's `call`.
TEST(BindingArgs, ParseNumbersAndQuotedTextsAndRefuseTheRest) {
    using Value = decltype(BindingArg::value);
    struct Case { const char* text; Value value; };
    const Case read[] = {
        {"", std::monostate{}},      {"  ", std::monostate{}},   {"3", 3},
        {"-2", -2},                  {" 4 ", 4},                 {"2147483647", 2147483647},
        {"0.5", 0.5f},               {"-1.25", -1.25f},          {"1e3", 1000.0f},
        {"'main'", std::string("main")},  {"\"main\"", std::string("main")},
        {"''", std::string()},            {"'İstanbul çığ'", std::string("İstanbul çığ")},
        {"' 3 '", std::string(" 3 ")},    {"'it\"s'", std::string("it\"s")},
    };
    for (const Case& c : read) EXPECT_EQ(parseBindingArg(c.text).value, c.value) << "'" << c.text << "'";
    // Unquoted text, a lone or mismatched quote, a number that does not fit, and what only
    // strtod would take.
    for (const char* bad : {"main", "'main", "'main\"", "'", "3000000000", "-2147483649", "3 4", "+3", "0x10",
                            "inf", "nan", "1e99", "3px"}) {
        try {
            parseBindingArg(bad);
            ADD_FAILURE() << "read '" << bad << "'";
        } catch (const BindingArgError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + bad + "'"), std::string::npos) << e.what();
        }
    }
}

TEST(DeviceLanguage, CodesAndLocalesMapToLanguages) {
    struct Case { const char* code; SystemLanguage lang; };
    for (Case c : {Case{"tr", SystemLanguage::Turkish}, {"tr_TR.UTF-8", SystemLanguage::Turkish},
                   {"TR", SystemLanguage::Turkish}, {"en_GB.UTF-8", SystemLanguage::English},
                   {"af", SystemLanguage::Afrikaans}, {"fr-FR", SystemLanguage::French},
                   {"de_DE", SystemLanguage::German}, {"id", SystemLanguage::Indonesian},
                   {"C", SystemLanguage::English}, {"xx", SystemLanguage::Unknown}}) {
        Device::setLanguageCode(c.code);
        EXPECT_EQ(Device::systemLanguage(), c.lang) << c.code;
    }
}

TEST(ResourcesByPath, FindPicturesAndClipsAndSayOnceWhenMissing) {
    Paths::setAssetsDir(ZV_ASSETS_DIR);
    Resources::clearCache();
    Log::setEcho(false);
    Log::drain();
    // The length comes from the file's header (Ogg: its last page's sample count) without
    // decoding, as exact as libvorbis's own count, and with the format it makes a clip a
    // streamed bed or not.
    auto exactSeconds = [](const std::filesystem::path& file) {
        if (file.extension() != ".ogg") return static_cast<double>(std::filesystem::file_size(file) - 44) / (44100 * 2);
        OggVorbis_File vf;
        if (ov_fopen(file.c_str(), &vf) != 0) return -1.0;
        const double t = ov_time_total(&vf, -1);
        ov_clear(&vf);
        return t;
    };
    struct ClipCase { const char* path; const char* file; double seconds; bool bed; };
    for (ClipCase c : {ClipCase{"Music/Classic/genel2", "genel2.ogg", 150.0, true},
                       {"Sounds/main_theme", "main_theme.ogg", 20.0, true},
                       {"Music/Classic/69 - Glarvendish - Phone-a-Friend", "69 - Glarvendish - Phone-a-Friend.ogg", 10.0, false},
                       {"Sounds/correct", "correct.ogg", 2.5, false},
                       {"Sounds/click", "click.wav", 0.08, false}}) {
        SCOPED_TRACE(c.path);
        ClipRef clip = Resources::clip(c.path);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->file.filename(), c.file);
        EXPECT_NEAR(clip->duration, exactSeconds(clip->file), 0.001);
        EXPECT_NEAR(clip->duration, c.seconds, c.seconds * 0.05);
        EXPECT_EQ(Audio::isBed(*clip), c.bed);
    }
    SpriteRef knower = Resources::sprite("Knowers/1");
    ASSERT_TRUE(knower);
    EXPECT_EQ(knower->file.filename(), "1.svg");
    EXPECT_TRUE(Resources::sprite("art/logo.svg"));
    EXPECT_TRUE(Log::drain().empty());
    EXPECT_FALSE(Resources::clip("Music/Classic/none"));
    EXPECT_FALSE(Resources::sprite("../../etc/passwd"));
    auto lines = Log::drain();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Music/Classic/none"), std::string::npos);
}

// A library opened when first needed: its functions are found by name and typed by their
// header; a missing library or function is an error that names it.
TEST(SharedLibraryOnDemand, FindsFunctionsAndNamesWhatIsMissing) {
    SharedLibrary libm("libm.so.6");
    double (*cosine)(double) = nullptr;
    libm.bind(cosine, "cos");
    ASSERT_TRUE(libm.ok()) << libm.error();
    EXPECT_EQ(cosine(0.0), 1.0);

    SharedLibrary absent("libzv-nowhere.so.7");
    EXPECT_FALSE(absent.ok());
    EXPECT_NE(absent.error().find("cannot load the library libzv-nowhere.so.7"), std::string::npos) << absent.error();
    absent.bind(cosine, "cos");
    EXPECT_EQ(cosine, nullptr);

    SharedLibrary lacking("libm.so.6");
    lacking.bind(cosine, "zv_no_such_function");
    EXPECT_FALSE(lacking.ok());
    EXPECT_EQ(lacking.error(), "the library libm.so.6 has no function zv_no_such_function");
}

TEST(WebOpener, HeadlessRunsRecordTheAddressesInsteadOfOpeningThem) {
    Web::setHeadless(true);
    Web::drainOpened();
    Web::openURL("https://example.org/zentrovan");
    EXPECT_EQ(Web::drainOpened(), (std::vector<std::string>{"https://example.org/zentrovan"}));
    EXPECT_TRUE(Web::drainOpened().empty());
}

class SilentAudioTest : public test::SceneTest {};

TEST_F(SilentAudioTest, RecordsEverySourceCallAndEndsClipsByTheirLength) {
    launchScene(R"({"nodes": [ {"name": "Speaker", "audio": [ {"clip": null} ]} ]})");
    Paths::setAssetsDir(ZV_ASSETS_DIR);  // the clips live in the packaged assets
    Resources::clearCache();
    AudioSource& src = *app().scene().find("Speaker")->audioSources()[0];
    cmd("audio");
    ClipRef click = Resources::clip("Sounds/click");  // 0.08 s
    ASSERT_TRUE(click);
    src.PlayOneShot(click);
    EXPECT_TRUE(src.isPlaying());
    src.Pause();
    EXPECT_FALSE(src.isPlaying());
    wait(0.5);
    src.UnPause();
    EXPECT_TRUE(src.isPlaying());  // paused time does not count
    wait(0.2);
    EXPECT_FALSE(src.isPlaying());
    src.setVolume(0.25f);
    src.Stop();
    std::vector<std::string> actions;
    auto events = cmd("audio")["events"];
    for (auto& e : events) {
        EXPECT_EQ(e["source"], "Speaker#0");
        actions.push_back(e["action"]);
    }
    EXPECT_EQ(actions, (std::vector<std::string>{"playOneShot", "pause", "resume", "volume", "stop"}));
    EXPECT_EQ(events[0]["clip"], "Sounds/click");
    EXPECT_EQ(events[3]["volume"], 0.25);
}

}  // namespace
}  // namespace zv
