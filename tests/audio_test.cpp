// Streaming: the beds play from SDL_mixer's one music stream, decoded as they play, and both
// audio backends (the mixer on SDL's dummy driver, and the silent one of headless runs) follow
// the same rule, so what a headless test records is what a player's device does.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "platform/Audio.h"
#include "platform/Paths.h"
#include "platform/Resources.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

struct Backend {
    const char* name;
    int rate, channels;  // 0: the silent backend
};
const Backend kBackends[] = {{"silent", 0, 0}, {"mixer 22050 Hz mono", 22050, 1}, {"mixer 48 kHz stereo", 48000, 2}};

// A mixer that cannot open falls back to silence with one log line; these tests mean the mixer.
void expectNoFallback(const nlohmann::json& log) {
    for (auto& line : log["lines"])
        EXPECT_EQ(line.get<std::string>().find("no audio device"), std::string::npos) << line;
}

class StreamTest : public test::SceneTest, public ::testing::WithParamInterface<Backend> {
protected:
    // Two sources on one node, and the packaged clips.
    void SetUp() override {
        mixerRate_ = GetParam().rate;
        mixerChannels_ = GetParam().channels;
        launchScene(R"({"nodes": [ {"name": "Speaker", "audio": [ {"clip": null}, {"clip": null} ]} ]})");
        Paths::setAssetsDir(ZV_ASSETS_DIR);
        Resources::clearCache();
        Audio::backend().settle();  // the device opens beside the start; its log line comes then
        expectTheMixerOpened();
    }
    void expectTheMixerOpened() { expectNoFallback(cmd("log")); }
    AudioSource& source(int k) { return *app().scene().find("Speaker")->audioSources()[static_cast<size_t>(k)]; }
    // Whether each play since the last call streamed, by clip.
    std::vector<std::pair<std::string, bool>> plays() {
        std::vector<std::pair<std::string, bool>> out;
        const nlohmann::json answer = cmd("audio");
        for (auto& e : answer["events"])
            if (e["action"] == "playOneShot") out.emplace_back(e["clip"], e.value("streamed", false));
        return out;
    }
};

TEST_P(StreamTest, OneBedStreamsAtATimeAndTheRestIsDecoded) {
    ClipRef calm = Resources::clip("Music/Classic/genel2"), theme = Resources::clip("Sounds/main_theme"),
            tense = Resources::clip("Music/Classic/8arti"), sting = Resources::clip("Sounds/start_sting");
    ASSERT_TRUE(calm && theme && tense && sting);
    cmd("audio");
    source(0).PlayOneShot(sting);
    source(0).PlayOneShot(calm);
    EXPECT_TRUE(source(0).isPlaying());
    // Paused, the bed keeps the stream: a second bed meanwhile is decoded whole.
    source(0).Pause();
    source(1).PlayOneShot(theme);
    EXPECT_TRUE(source(1).isPlaying());
    source(0).UnPause();
    EXPECT_TRUE(source(0).isPlaying());
    // Stopped, it gives the stream up for the next bed.
    source(0).Stop();
    source(1).Stop();
    source(0).PlayOneShot(tense);
    EXPECT_TRUE(source(0).isPlaying());
    EXPECT_EQ(plays(), (std::vector<std::pair<std::string, bool>>{{"Sounds/start_sting", false},
                                                                  {"Music/Classic/genel2", true},
                                                                  {"Sounds/main_theme", false},
                                                                  {"Music/Classic/8arti", true}}));
    // A streamed voice ends like any other: stopped, it no longer plays.
    source(0).Stop();
    EXPECT_FALSE(source(0).isPlaying());
}

// A button that closes its scene is still heard: a short one-shot rings out after its source
// goes with the scene, while a longer one (a sting) stops with it.
TEST_P(StreamTest, AShortOneShotOutlivesItsSceneAndALongOneStopsWithIt) {
    ClipRef click = Resources::clip("Sounds/click"), sting = Resources::clip("Sounds/start_sting");
    ASSERT_TRUE(click && sting);
    ASSERT_LE(click->duration, AudioSource::kRingOutSeconds);
    ASSERT_GT(sting->duration, AudioSource::kRingOutSeconds);
    auto playingVoices = [] {
        std::vector<int> out;
        for (int v = 0; v < 4096; ++v)
            if (Audio::backend().playing(v)) out.push_back(v);
        return out;
    };
    const std::vector<int> before = playingVoices();
    source(0).PlayOneShot(sting);
    source(1).PlayOneShot(click);
    std::vector<int> ours;
    for (int v : playingVoices())
        if (std::find(before.begin(), before.end(), v) == before.end()) ours.push_back(v);
    ASSERT_EQ(ours.size(), 2u);
    writeScene("next", R"({"nodes": [ {"name": "Quiet"} ]})");
    Paths::setAssetsDir(assets_);  // the scenes this test writes, not the packaged ones
    SceneManager::LoadScene("next");
    frames(1);
    ASSERT_EQ(sceneName(), "next");
    // Voices are numbered in the order they began: the sting first, then the click.
    EXPECT_FALSE(Audio::backend().playing(ours[0])) << "the sting stops with its scene";
    EXPECT_TRUE(Audio::backend().playing(ours[1])) << "the click rings out";
}

INSTANTIATE_TEST_SUITE_P(Backends, StreamTest, ::testing::ValuesIn(kBackends),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Decoded stings are kept for their next play within a fixed number of bytes at any device
// format: at 22,050 Hz mono all of a run's stings fit, at 48 kHz stereo the oldest are let go,
// and a clip let go plays again when asked.
TEST_P(StreamTest, DecodedClipsStayWithinTheirBudgetAndPlayAgain) {
    if (GetParam().rate == 0) GTEST_SKIP() << "the silent backend decodes nothing";
    const char* kStings[] = {"Music/Classic/18 - Glarvendish - Question 6 Final Answer",
                             "Music/Classic/65 - Glarvendish - Question 15 Correct Answer",
                             "Music/Classic/69 - Glarvendish - Phone-a-Friend",
                             "Music/Classic/71 - Glarvendish - Ask the Audience",
                             "Music/Classic/68 - Glarvendish - Phone-a-Friend Dialing",
                             "Sounds/start_sting", "Sounds/correct", "Sounds/wrong"};
    std::vector<ClipRef> clips;  // held, as the round's clip table holds them
    double seconds = 0;
    for (const char* path : kStings) {
        clips.push_back(Resources::clip(path));
        ASSERT_TRUE(clips.back()) << path;
        seconds += clips.back()->duration;
        source(0).PlayOneShot(clips.back());
        EXPECT_TRUE(source(0).isPlaying()) << path;
        source(0).Stop();
        EXPECT_LE(Audio::backend().decodedBytes(), Audio::kDecodedBudget) << path;
    }
    const double bytesPerSecond = GetParam().rate * GetParam().channels * 2.0;
    if (seconds * bytesPerSecond <= Audio::kDecodedBudget) {
        // Everything fits: nothing was let go, nothing is decoded twice.
        EXPECT_NEAR(static_cast<double>(Audio::backend().decodedBytes()), seconds * bytesPerSecond, bytesPerSecond * 0.1);
        for (const ClipRef& c : clips) EXPECT_TRUE(c->backendData) << c->name;
    } else {
        EXPECT_FALSE(clips.front()->backendData) << "the clip played longest ago is let go first";
        EXPECT_TRUE(clips.back()->backendData);
    }
    // A clip that is playing keeps its samples however much else is decoded after it.
    source(1).PlayOneShot(clips[0]);
    for (size_t k = 1; k < clips.size(); ++k) {
        source(0).PlayOneShot(clips[k]);
        source(0).Stop();
    }
    EXPECT_TRUE(source(1).isPlaying());
    EXPECT_TRUE(clips[0]->backendData);
}

// A damaged clip in the asset folder: a file that is not Ogg at all under a bed's name, and a
// bed cut off in the middle (a short download, a full disk at install). The first plays nothing
// and says which file; the second streams what it holds.
class DamagedClipTest : public test::SceneTest {};

TEST_F(DamagedClipTest, ABrokenOggIsLoggedByNameAndACutOneStreamsWhatItHolds) {
    mixerRate_ = 48000;
    mixerChannels_ = 2;
    useTestAssets();
    const fs::path music = assetsDir() / "Resources/Music/Classic";
    fs::create_directories(music);
    test::writeFile(music / "genel2.ogg", std::string(70000, 'x'));
    const fs::path whole = fs::path(ZV_ASSETS_DIR) / "Resources/Music/Classic/8arti.ogg";
    std::string bytes(fs::file_size(whole), '\0');
    std::ifstream(whole, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    test::writeFile(music / "8arti.ogg", bytes.substr(0, bytes.size() / 2));
    launchScene(R"({"nodes": [ {"name": "Speaker", "audio": [ {"clip": null} ]} ]})");
    expectNoFallback(cmd("log"));
    AudioSource& src = *app().scene().find("Speaker")->audioSources()[0];

    ClipRef broken = Resources::clip("Music/Classic/genel2");
    ASSERT_TRUE(broken);  // the file is there; what it holds is only found out at play
    EXPECT_EQ(broken->duration, 0);
    src.PlayOneShot(broken);
    EXPECT_FALSE(src.isPlaying());
    const nlohmann::json lines = cmd("log")["lines"];
    ASSERT_EQ(lines.size(), 1u) << lines;
    EXPECT_NE(lines[0].get<std::string>().find((music / "genel2.ogg").string()), std::string::npos) << lines[0];

    ClipRef cut = Resources::clip("Music/Classic/8arti");
    ASSERT_TRUE(cut);
    EXPECT_GT(cut->duration, 15.0);  // still a bed: about half of its 45 s
    EXPECT_LT(cut->duration, 30.0);
    src.PlayOneShot(cut);
    EXPECT_TRUE(src.isPlaying());
    EXPECT_TRUE(cmd("log")["lines"].empty());
}

// The round's question music on a real mixer at 48 kHz stereo: the start sting decoded, the bed
// of question 1 streamed.
class RoundStreamTest : public test::RunTest {};

TEST_F(RoundStreamTest, TheQuestionMusicStreamsOnTheDevice) {
    mixerRate_ = 48000;
    mixerChannels_ = 2;
    play();
    expectNoFallback(cmd("log"));
    frames(8);
    std::vector<std::pair<std::string, bool>> music;
    const nlohmann::json answer = cmd("audio");
    for (auto& e : answer["events"])
        if (e["action"] == "playOneShot" && e["source"] == "GameManager#0")
            music.emplace_back(e["clip"], e.value("streamed", false));
    EXPECT_EQ(music, (std::vector<std::pair<std::string, bool>>{{"Sounds/start_sting", false},
                                                                {"Music/Classic/genel2", true}}));
    EXPECT_TRUE(game().musicAudioSource->isPlaying());
}

}  // namespace
}  // namespace zv
