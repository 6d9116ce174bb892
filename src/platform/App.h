#pragma once
// One running game: the folders, the log, the profile store, the language, the random seed, the
// audio backend and the engine with its first scene. main() makes one from the command line;
// the scene tests make one per test in temporary folders.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <map>
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Renderer.h"

namespace zv {

struct AppOptions {
    bool headless = false;
    std::filesystem::path dataDir;    // empty: the default data folder
    std::filesystem::path assetsDir;  // empty: beside the executable
    std::string lang;                 // empty: from the environment
    std::optional<std::uint64_t> seed;
    double dt = 1.0 / 60.0;           // headless frame time
    std::string scene = "bootstrap";
    int width = 540, height = 960;    // window (or headless screenshot) size in pixels
    bool echoLog = true;
    bool realAudio = false;
    // When set, SDL_mixer opens the device at exactly this rate and channel count, headless too
    // (SDL_AUDIODRIVER=dummy then plays it nowhere): what the memory benchmark measures.
    int mixerRate = 0, mixerChannels = 0;
    double exitAfter = 0;             // window: close after this many real seconds (0: never)
    std::string screenshot;           // window: save the last drawn frame here as PNG on exit
    // Settings given on the command line, by setting key (Settings.h); they win over the
    // settings files and the environment.
    std::map<std::string, std::string> settings;
};

struct StartupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class App {
public:
    // Sets everything up and loads the first scene. Throws StartupError (a missing asset folder
    // or font, a bad settings file, or another running copy of the game on the same data folder)
    // or SceneError (a broken scene file), each naming what was wrong.
    explicit App(const AppOptions& options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    Engine& engine() { return *engine_; }
    const AppOptions& options() const { return options_; }
    Scene& scene() { return *engine_->scene(); }

    // One headless frame of the fixed frame time.
    void step() { engine_->frame(options_.dt); }
    // The software renderer for screenshots, made on first use.
    Renderer& offscreen();
    // Draws the current scene offscreen and writes it. Returns an error text, empty on success.
    std::string screenshot(const std::string& file);

    // Runs the game in a window until it is closed. Returns the process exit code.
    int runWindow();

private:
    // "zentrovan.lock" in the data folder, locked for the life of the game (and released when
    // the constructor throws, or after the destructor has closed the profile).
    struct FileLock {
        int fd = -1;
        ~FileLock();
    } dataLock_;
    AppOptions options_;
    std::unique_ptr<Engine> engine_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* soft_ = nullptr;
    std::unique_ptr<Renderer> offscreen_;
};

}  // namespace zv
