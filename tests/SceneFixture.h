#pragma once
// Drives a real game in-process with the same commands as `zentrovan --headless --stdio`:
// paths like "@UIManager.lozengePanel/#3/#2", `press`, `wait`, `dump`, `inspect`, `prefs`.
// Each fixture gets fresh temporary data (and, for engine tests, asset) folders, removed with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameRegistry.h"
#include "platform/App.h"
#include "platform/headless/Driver.h"
#include "TempDir.h"

namespace zv::test {

namespace fs = std::filesystem;

inline void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// An asset folder holding only the fonts, the shipped settings and the scenes a test writes.
inline TempDir makeTestAssets() {
    TempDir dir("zv-assets");
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "fonts");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::copy_file(fs::path(ZV_ASSETS_DIR) / "fonts" / f, dir / "fonts" / f);
    fs::copy_file(fs::path(ZV_ASSETS_DIR) / "settings.json", dir / "settings.json");
    return dir;
}

class SceneTest : public ::testing::Test {
protected:
    ~SceneTest() override {
        driver_.reset();
        app_.reset();  // before its folders go
    }

    // Starts the game with the packaged assets (the real scenes).
    void launch(const std::string& scene = "bootstrap", const std::string& lang = "tr", std::uint64_t seed = 1) {
        if (assets_.empty()) assets_ = ZV_ASSETS_DIR;
        start(scene, lang, seed);
    }

    // Starts the game on a scene of the test's own, written into a private asset folder.
    void launchScene(const std::string& json, const std::string& name = "test") {
        if (assets_.empty()) useTestAssets();
        writeFile(assets_ / "scenes" / (name + ".json"), json);
        start(name, "en", 1);
    }

    // An asset folder of the test's own (the fonts, and the scenes it writes), removed with it.
    void useTestAssets() {
        ownAssets_ = makeTestAssets();
        assets_ = ownAssets_.path();
    }
    // Ends the running game and removes its data folder: the next start begins on a new one.
    void freshData() {
        driver_.reset();
        app_.reset();
        data_ = TempDir();
    }

    void writeScene(const std::string& name, const std::string& json) {
        writeFile(assets_ / "scenes" / (name + ".json"), json);
    }

    void start(const std::string& scene, const std::string& lang, std::uint64_t seed) {
        // The running game ends first: it holds the data folder's lock and the profile.
        driver_.reset();
        app_.reset();
        registerGameComponents();
        if (data_.empty()) data_ = TempDir("zv-data");
        AppOptions o;
        o.headless = true;
        o.dataDir = data_.path();
        o.assetsDir = assets_;
        o.lang = lang;
        o.seed = seed;
        o.scene = scene;
        o.echoLog = false;
        // No test talks to a board unless it starts one and says where.
        if (!board_.empty()) o.settings["board"] = board_;
        o.mixerRate = mixerRate_;
        o.mixerChannels = mixerChannels_;
        app_ = std::make_unique<App>(o);
        driver_ = std::make_unique<Driver>(*app_);
    }

    // Runs a driver command; a failed command fails the test.
    nlohmann::json cmd(const std::string& line) {
        nlohmann::json r = driver_->handle(line);
        EXPECT_TRUE(r.value("ok", false)) << line << " -> " << r.dump();
        return r;
    }
    // Runs a driver command that is expected to be refused.
    nlohmann::json refused(const std::string& line) {
        nlohmann::json r = driver_->handle(line);
        EXPECT_FALSE(r.value("ok", true)) << line << " -> " << r.dump();
        return r;
    }
    nlohmann::json node(const std::string& path) { return cmd("dump " + path)["node"]; }
    nlohmann::json fields(const std::string& component) { return cmd("inspect " + component)["fields"]; }
    bool press(const std::string& path) { return cmd("press " + path)["reached"].get<bool>(); }
    void wait(double seconds) { cmd("wait " + std::to_string(seconds)); }
    void frames(int n) { cmd("frames " + std::to_string(n)); }
    std::string sceneName() { return cmd("scene")["scene"]; }
    // A profile value set through the driver's `setpref`, the way a player's data would hold it.
    void setPref(const std::string& key, int value) { cmd("setpref " + key + " int " + std::to_string(value)); }
    void setPref(const std::string& key, const std::string& text) { cmd("setpref " + key + " text " + text); }

    App& app() { return *app_; }
    const fs::path& dataDir() const { return data_.path(); }
    const fs::path& assetsDir() const { return assets_; }

    // The --board setting of the games this fixture starts ("": the settings files decide).
    std::string board_ = "off";
    // When set, the games this fixture starts play through SDL_mixer at that format (the tests
    // run with SDL's dummy audio driver), else through the silent backend.
    int mixerRate_ = 0, mixerChannels_ = 0;
    TempDir data_;
    fs::path assets_;
    TempDir ownAssets_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Driver> driver_;
};

}  // namespace zv::test
