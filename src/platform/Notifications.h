#pragma once
// Local notifications: reminders the device shows at a given time, even while the game is closed.
// The game registers its channels once, then cancels and sends notifications through the
// backend of the run:
//   - desktop: a transient systemd user timer that runs notify-send at the fire time
//     (makeDesktopNotifications; where no user session manager runs, one log line and nothing
//     else happens);
//   - headless: a record of what would be scheduled, shown and cancelled, for tests and the
//     driver's `notifications` command, on a device clock that the driver's `away` moves on.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zv {

using WallClock = std::chrono::system_clock;

// A channel groups the notifications of one kind; the device shows its name and description in
// its own language.
struct NotificationChannel {
    std::string id;
    std::string nameTr, nameEn;
    std::string descriptionTr, descriptionEn;
    enum class Importance { Low, Default, High } importance = Importance::Default;
};

struct LocalNotification {
    std::string title;
    std::string text;
    WallClock::time_point fireTime;
    std::string largeIcon;  // a resource name: assets/art/icons/NAME.svg (and .png beside it)
    std::string smallIcon;  // empty: the platform's own
};

class NotificationBackend {
public:
    virtual ~NotificationBackend() = default;
    // The device's current date and time.
    virtual WallClock::time_point now() const { return WallClock::now(); }
    virtual void cancelAllScheduled() = 0;
    virtual void cancelAllDisplayed() = 0;
    // Sends N on CHANNEL (one the game registered).
    virtual void send(const LocalNotification& n, const NotificationChannel& channel) = 0;
};

// What the headless backend keeps of one notification.
struct RecordedNotification {
    LocalNotification notification;
    std::string channel;
    WallClock::time_point scheduledAt;
    enum class State { Pending, Shown, Cancelled } state = State::Pending;
    bool wasShown = false;  // shown before it was cancelled (removed from the list)
};

class RecordingNotifications : public NotificationBackend {
public:
    // The device clock starts at START and moves on with the game's real time and `away`.
    explicit RecordingNotifications(WallClock::time_point start = WallClock::now());
    WallClock::time_point now() const override;
    void cancelAllScheduled() override;
    void cancelAllDisplayed() override;
    void send(const LocalNotification& n, const NotificationChannel& channel) override;
    // The player is away for SECONDS: the clock moves on and reminders that fall due are shown.
    void away(double seconds);
    const std::vector<RecordedNotification>& record();

private:
    void showDue();
    WallClock::time_point start_;
    double awaySeconds_ = 0;
    std::vector<RecordedNotification> record_;
};

// A command the desktop backend runs: the program and its arguments, never through a shell.
using CommandRunner = std::function<void(const std::vector<std::string>& argv)>;

class DesktopNotifications : public NotificationBackend {
public:
    // The timer's unit name, shared by every run of the game: one reminder pending at most.
    static constexpr const char* kUnit = "zentrovan-reminder";

    // ICONS is the folder of the icon pictures, ID_FILE where the shown reminder's id is kept
    // (so that a return can close it), RUN runs one command (by default: spawned in order on a
    // helper thread, each waited for before the next starts).
    DesktopNotifications(std::string icons, std::string idFile, CommandRunner run = {});
    ~DesktopNotifications() override;

    void cancelAllScheduled() override;
    void cancelAllDisplayed() override;
    void send(const LocalNotification& n, const NotificationChannel& channel) override;

    // The command that schedules N, DELAY seconds from now.
    std::vector<std::string> scheduleCommand(const LocalNotification& n, const NotificationChannel& channel,
                                             long long delay) const;
    std::vector<std::string> cancelCommand() const;
    // Closes the shown notification ID.
    static std::vector<std::string> closeCommand(unsigned id);

private:
    struct Worker;
    std::string icons_, idFile_;
    CommandRunner run_;
    std::unique_ptr<Worker> worker_;
};

// The language the device shows channel names in: Turkish on a Turkish device.
const std::string& channelName(const NotificationChannel& c);

namespace Notifications {

void setBackend(std::unique_ptr<NotificationBackend> backend);
NotificationBackend& backend();
// The headless record, or nullptr when another backend runs.
RecordingNotifications* recording();

// Channels are registered once per process; registering an id again changes nothing.
void registerChannel(const NotificationChannel& channel);
const NotificationChannel* channel(const std::string& id);
const std::vector<NotificationChannel>& channels();

// The backend for a desktop: the systemd timer when a user session manager runs, otherwise one
// that does nothing after saying so once in the log.
std::unique_ptr<NotificationBackend> makeDesktopBackend();

}  // namespace Notifications
}  // namespace zv
