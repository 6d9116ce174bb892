#include "platform/App.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Adverts.h"
#include "platform/Audio.h"
#include "platform/Http.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/Paths.h"
#include "platform/PictureCache.h"
#include "platform/ProfileStore.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Review.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/UserReporting.h"
#include "platform/Web.h"

namespace zv {
namespace fs = std::filesystem;

namespace {
// Two copies of the game on one data folder would each credit from their own memory and lose
// what the other saved, so a second one is refused. The lock is an flock on "zentrovan.lock",
// which the kernel releases when the process ends however it ends, so a crash leaves no stale
// lock. A folder where the file cannot be made (read-only) saves nothing either way; the game
// then runs without the lock.
int lockDataFolder(const fs::path& data) {
    const fs::path file = data / "zentrovan.lock";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    const int openError = errno;
    if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Log::error("cannot make the lock file " + file.string() + " (" + std::strerror(openError) +
                   "); not guarding against a second copy of the game");
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        std::string holder;
        char buf[32] = {};
        if (::pread(fd, buf, sizeof buf - 1, 0) > 0) holder = std::string(buf).substr(0, std::string(buf).find('\n'));
        ::close(fd);
        if (why == EWOULDBLOCK)
            throw StartupError("another copy of the game" + (holder.empty() ? "" : " (process " + holder + ")") +
                               " is already using the data folder " + data.string() + "; close it first");
        throw StartupError("cannot lock " + file.string() + ": " + std::strerror(why));
    }
    // The holder's process number, for the message a second copy gives (which reads the first
    // line). It is written over the last one, and the file cut after it only when the last was
    // longer: emptying the file first made the file system free its block and wait on its
    // journal, a millisecond of every launch. (A read-only lock file still locks; the number is
    // only a courtesy.)
    const std::string pid = std::to_string(::getpid()) + "\n";
    struct stat st {};
    if (::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
        Log::error("cannot write the process number into " + file.string());
    else if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(pid.size()))
        (void)::ftruncate(fd, static_cast<off_t>(pid.size()));
    return fd;
}
}  // namespace

App::FileLock::~FileLock() {
    if (fd >= 0) ::close(fd);
}

App::App(const AppOptions& o) : options_(o) {
    Log::setEcho(o.echoLog);
    std::error_code ec;
    fs::path assets = o.assetsDir.empty() ? Paths::defaultAssetsDir("/proc/self/exe") : o.assetsDir;
    if (!fs::is_directory(assets / "scenes", ec))
        throw StartupError("no asset folder at " + assets.string() + " (it needs scenes/; pass --assets DIR)");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        if (!fs::is_regular_file(assets / "fonts" / f, ec))
            throw StartupError("missing font " + (assets / "fonts" / f).string());
    Paths::setAssetsDir(assets);
    // The first scene and those it goes on to load are read and parsed on a worker while the
    // rest of the start-up runs (the data folder, the profile, the sound).
    SceneLoader::prefetch(sceneFile(o.scene));
    fs::path data = o.dataDir.empty() ? Paths::defaultDataDir() : o.dataDir;
    Paths::setDataDir(data);
    if (!fs::is_directory(data, ec)) throw StartupError("cannot create the data folder " + data.string());
    dataLock_.fd = lockDataFolder(data);
    Log::openFile(data / "zentrovan.log");
    // The sound device opens on a thread of its own while the rest starts; the first sound waits
    // for it.
    std::unique_ptr<AudioBackend> audio = o.mixerRate > 0 ? makeMixerAudioLater(o.mixerRate, o.mixerChannels, true)
                                          : o.realAudio   ? makeMixerAudioLater()
                                                          : makeSilentAudio();
    try {
        Settings::load(assets / "settings.json", data / "settings.json", o.settings);
    } catch (const Settings::SettingsError& e) {
        throw StartupError(e.what());
    }
    Resources::clearCache();
    PictureCache::setFolder(Paths::defaultCacheDir());
    if (!o.lang.empty()) Device::setLanguageCode(o.lang);
    if (o.seed) Random::seed(*o.seed);
    Device::setScreenSize(o.width, o.height);
    Web::setHeadless(o.headless);
    if (o.headless) Notifications::setBackend(std::make_unique<RecordingNotifications>());
    else Notifications::setBackend(Notifications::makeDesktopBackend());
    ads::reset();
    review::reset(o.headless);
    openProfile(data / "profile.db");
    Time::reset();
    Audio::setBackend(std::move(audio));
    Audio::drainEvents();
    if (TTF_Init() != 0) throw StartupError(std::string("cannot start the font renderer: ") + TTF_GetError());
    engine_ = std::make_unique<Engine>();
    engine_->drawEachFrame = !o.headless;
    engine_->loadNow(o.scene);
}

App::~App() {
    if (engine_ && engine_->renderer() == offscreen_.get()) engine_->setRenderer(nullptr);
    engine_.reset();
    // A record sent just before closing still gets its chance to arrive.
    Http::finish(2.0);
    UserReporting::Reset();
    offscreen_.reset();
    // Pictures no launch has drawn for a month go: an older look, a screen size no longer used.
    PictureCache::pruneUnused();
    if (soft_) SDL_DestroyRenderer(soft_);
    if (surface_) SDL_FreeSurface(surface_);
    Audio::setBackend(makeSilentAudio());
    Notifications::setBackend(nullptr);  // a desktop backend first runs the commands still queued
    closeProfile();
    TTF_Quit();
}

Renderer& App::offscreen() {
    if (!offscreen_) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, options_.width, options_.height, 32, SDL_PIXELFORMAT_ARGB8888);
        soft_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!soft_) throw StartupError(std::string("cannot make the software renderer: ") + SDL_GetError());
        offscreen_ = std::make_unique<Renderer>(soft_, options_.width, options_.height);
        offscreen_->setOutputSurface([s = surface_] { return s; });
        // Headless, this is the renderer that scene changes ready their pictures for and fade on,
        // as the window's is.
        if (options_.headless && !engine_->renderer()) engine_->setRenderer(offscreen_.get());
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
