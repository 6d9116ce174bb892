#include "platform/App.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/ProfileStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Time.h"
#include "platform/Web.h"

namespace zv {
namespace fs = std::filesystem;

App::App(const AppOptions& o) : options_(o) {
    Log::setEcho(o.echoLog);
    fs::path data = o.dataDir.empty() ? Paths::defaultDataDir() : o.dataDir;
    Paths::setDataDir(data);
    std::error_code ec;
    if (!fs::is_directory(data, ec)) throw StartupError("cannot create the data folder " + data.string());
    Log::openFile(data / "zentrovan.log");
    fs::path assets = o.assetsDir.empty() ? Paths::defaultAssetsDir("/proc/self/exe") : o.assetsDir;
    if (!fs::is_directory(assets / "scenes", ec))
        throw StartupError("no asset folder at " + assets.string() + " (it needs scenes/; pass --assets DIR)");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        if (!fs::is_regular_file(assets / "fonts" / f, ec))
            throw StartupError("missing font " + (assets / "fonts" / f).string());
    Paths::setAssetsDir(assets);
    Resources::clearCache();
    if (!o.lang.empty()) Device::setLanguageCode(o.lang);
    if (o.seed) Random::seed(*o.seed);
    Device::setScreenSize(o.width, o.height);
    Web::setHeadless(o.headless);
    openProfile(data / "profile.db");
    Time::reset();
    Audio::setBackend(o.realAudio ? makeMixerAudio() : makeSilentAudio());
    Audio::drainEvents();
    if (TTF_Init() != 0) throw StartupError(std::string("cannot start the font renderer: ") + TTF_GetError());
    engine_ = std::make_unique<Engine>();
    engine_->drawEachFrame = !o.headless;
    engine_->loadNow(o.scene);
}

App::~App() {
    engine_.reset();
    offscreen_.reset();
    if (soft_) SDL_DestroyRenderer(soft_);
    if (surface_) SDL_FreeSurface(surface_);
    Audio::setBackend(makeSilentAudio());
    closeProfile();
    TTF_Quit();
}

Renderer& App::offscreen() {
    if (!offscreen_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
        soft_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!soft_) throw StartupError(std::string("cannot make the software renderer: ") + SDL_GetError());
        offscreen_ = std::make_unique<Renderer>(soft_, options_.width, options_.height);
    }
    return *offscreen_;
}

std::string App::screenshot(const std::string& file) {
    Renderer& r = offscreen();
    if (!engine_->scene()) return "no scene";
    r.draw(*engine_->scene());
    return r.savePNG(file);
}

}  // namespace zv
