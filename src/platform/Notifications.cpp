#include "platform/Notifications.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/Device.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Time.h"

extern char** environ;

namespace zv {
namespace fs = std::filesystem;

const std::string& channelName(const NotificationChannel& c) {
    return Device::systemLanguage() == SystemLanguage::Turkish ? c.nameTr : c.nameEn;
}

// ---- headless record ----

RecordingNotifications::RecordingNotifications(WallClock::time_point start) : start_(start) {}

WallClock::time_point RecordingNotifications::now() const {
    auto passed = std::chrono::duration<double>(Time::realtime() + awaySeconds_);
    return start_ + std::chrono::duration_cast<WallClock::duration>(passed);
}

void RecordingNotifications::showDue() {
    const auto t = now();
    for (auto& r : record_)
        if (r.state == RecordedNotification::State::Pending && r.notification.fireTime <= t) {
            r.state = RecordedNotification::State::Shown;
            r.wasShown = true;
        }
}

void RecordingNotifications::cancelAllScheduled() {
    showDue();
    for (auto& r : record_)
        if (r.state == RecordedNotification::State::Pending) r.state = RecordedNotification::State::Cancelled;
}

void RecordingNotifications::cancelAllDisplayed() {
    showDue();
    for (auto& r : record_)
        if (r.state == RecordedNotification::State::Shown) r.state = RecordedNotification::State::Cancelled;
}

void RecordingNotifications::send(const LocalNotification& n, const NotificationChannel& channel) {
    showDue();
    record_.push_back(RecordedNotification{n, channel.id, now()});
}

void RecordingNotifications::away(double seconds) {
    awaySeconds_ += seconds;
    showDue();
}

const std::vector<RecordedNotification>& RecordingNotifications::record() {
    showDue();
    return record_;
}

// ---- desktop: systemd user timers running notify-send ----

namespace {
// Runs ARGV with no shell, its output discarded, and waits for it. Returns its exit status, or
// -1 when it could not start.
int spawnAndWait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The user's service manager replaces "$NAME" and "${NAME}" in a service's arguments with its
// environment when it starts the command, and "$$" with "$": doubling every "$" makes it pass
// each text through as it was written.
std::string literalForManager(std::string s) {
    for (size_t at = 0; (at = s.find('$', at)) != std::string::npos; at += 2) s.insert(at, 1, '$');
    return s;
}

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    for (size_t start = 0; start <= all.size();) {
        size_t colon = all.find(':', start);
        std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::error_code ec;
        if (!dir.empty() && fs::is_regular_file(fs::path(dir) / program, ec)) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}
}  // namespace

// The commands run one after another, in the order they were asked for, on a helper thread: a
// stop must be over before the next timer of the same name is made, and the frame must not
// wait for either. Leaving the game waits for the commands still queued.
struct DesktopNotifications::Worker {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::vector<std::string>> queue;
    bool stopping = false;
    std::thread thread;

    Worker() : thread([this] { loop(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(m);
            stopping = true;
        }
        cv.notify_all();
        thread.join();
    }
    void push(std::vector<std::string> argv) {
        {
            std::lock_guard<std::mutex> lock(m);
            queue.push_back(std::move(argv));
        }
        cv.notify_all();
    }
    void loop() {
        for (;;) {
            std::vector<std::string> argv;
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                argv = std::move(queue.front());
                queue.pop_front();
            }
            // A stop of a timer that is not there fails harmlessly; only a command that cannot
            // start at all is worth a line.
            if (spawnAndWait(argv) < 0) Log::error("cannot start " + argv[0] + " for the reminder");
        }
    }
};

DesktopNotifications::DesktopNotifications(std::string icons, std::string idFile, CommandRunner run)
    : icons_(std::move(icons)), idFile_(std::move(idFile)), run_(std::move(run)) {
    if (!run_) {
        worker_ = std::make_unique<Worker>();
        run_ = [w = worker_.get()](const std::vector<std::string>& argv) { w->push(argv); };
    }
}

DesktopNotifications::~DesktopNotifications() = default;

std::vector<std::string> DesktopNotifications::cancelCommand() const {
    return {"systemctl", "--user", "stop", std::string(kUnit) + ".timer", std::string(kUnit) + ".service"};
}

std::vector<std::string> DesktopNotifications::closeCommand(unsigned id) {
    return {"busctl", "--user", "call", "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
            "org.freedesktop.Notifications", "CloseNotification", "u", std::to_string(id)};
}

std::vector<std::string> DesktopNotifications::scheduleCommand(const LocalNotification& n,
                                                               const NotificationChannel& channel,
                                                               long long delay) const {
    // The icon as a file: the PNG rendered from our SVG at build time, else the SVG itself.
    fs::path icon = fs::path(icons_) / (n.largeIcon + ".png");
    std::error_code ec;
    if (!fs::is_regular_file(icon, ec)) icon = fs::path(icons_) / (n.largeIcon + ".svg");
    // The timer outlives the game (it belongs to the user's session manager), unloads itself
    // once it has fired, and the service's output (the shown notification's id) goes to a file.
    return {"systemd-run",
            "--user",
            "--quiet",
            "--collect",
            std::string("--unit=") + kUnit,
            "--on-active=" + std::to_string(std::max(1LL, delay)) + "s",
            "--timer-property=RemainAfterElapse=no",
            "--property=StandardOutput=truncate:" + idFile_,
            "notify-send",
            "--app-name=Zentrovan",
            literalForManager("--icon=" + icon.string()),
            literalForManager("--category=" + channelName(channel)),
            "--print-id",
            "--",  // the title and the text are never read as options, whatever they start with
            literalForManager(n.title),
            literalForManager(n.text)};
}

void DesktopNotifications::cancelAllScheduled() { run_(cancelCommand()); }

void DesktopNotifications::cancelAllDisplayed() {
    // notify-send printed the id of the reminder it showed into the id file.
    std::ifstream in(idFile_);
    unsigned long id = 0;
    if (in >> id && id > 0 && id <= 0xFFFFFFFFul) run_(closeCommand(static_cast<unsigned>(id)));
    in.close();
    std::error_code ec;
    fs::remove(idFile_, ec);
}

void DesktopNotifications::send(const LocalNotification& n, const NotificationChannel& channel) {
    auto delay = std::chrono::duration<double>(n.fireTime - now()).count();
    run_(scheduleCommand(n, channel, static_cast<long long>(std::ceil(delay))));
}

// ---- the backend of the run and the channels ----

namespace {
// Does nothing: the device cannot schedule notifications (it said why once, in the log).
class NoNotifications : public NotificationBackend {
public:
    void cancelAllScheduled() override {}
    void cancelAllDisplayed() override {}
    void send(const LocalNotification&, const NotificationChannel&) override {}
};

struct State {
    std::unique_ptr<NotificationBackend> backend = std::make_unique<NoNotifications>();
    std::vector<NotificationChannel> channels;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

namespace Notifications {

void setBackend(std::unique_ptr<NotificationBackend> backend) {
    state().backend = backend ? std::move(backend) : std::make_unique<NoNotifications>();
}
NotificationBackend& backend() { return *state().backend; }
RecordingNotifications* recording() { return dynamic_cast<RecordingNotifications*>(state().backend.get()); }

void registerChannel(const NotificationChannel& c) {
    if (!channel(c.id)) state().channels.push_back(c);
}
const NotificationChannel* channel(const std::string& id) {
    for (auto& c : state().channels)
        if (c.id == id) return &c;
    return nullptr;
}
const std::vector<NotificationChannel>& channels() { return state().channels; }

std::unique_ptr<NotificationBackend> makeDesktopBackend() {
    // The timer must outlive the game, so it needs the user's own systemd instance; its private
    // socket is how one knows that it runs.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    std::string missing;
    if (!runtime || !*runtime || !fs::exists(fs::path(runtime) / "systemd" / "private", ec))
        missing = "no systemd user session manager is running";
    else if (!onPath("systemd-run"))
        missing = "systemd-run is not installed";
    else if (!onPath("notify-send"))
        missing = "notify-send is not installed (Debian package libnotify-bin)";
    if (!missing.empty()) {
        Log::info("reminders are off: " + missing);
        return std::make_unique<NoNotifications>();
    }
    return std::make_unique<DesktopNotifications>((Paths::assetsDir() / "art" / "icons").string(),
                                                  (Paths::dataDir() / "reminder.id").string());
}

}  // namespace Notifications
}  // namespace zv
