#include "services/SendNati.h"

#include <chrono>

#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"

namespace zv {

const NotificationChannel& reminderChannel() {
    static const NotificationChannel c{
        SendNati::kChannel,
        "Hatırlatmalar",
        "Reminders",
        "Oyundan ayrıldıktan bir gün sonra gelen hatırlatma",
        "A reminder one day after you leave the game",
        NotificationChannel::Importance::Default,
    };
    return c;
}

void registerReminderChannel() { Notifications::registerChannel(reminderChannel()); }

void SendNati::describe(Describe<SendNati>& d) {
    d.field("title", &SendNati::title);
    d.field("content", &SendNati::content);
    d.field("title_2", &SendNati::title_2);
    d.field("content_2", &SendNati::content_2);
}

void SendNati::comeBack() {
    NotificationBackend& n = Notifications::backend();
    n.cancelAllScheduled();
    n.cancelAllDisplayed();
}

void SendNati::OnApplicationPause(bool paused) {
    comeBack();
    if (!paused) return;
    NotificationBackend& n = Notifications::backend();
    const bool english = Prefs().getInt(profile::kLanguage) != 0;
    LocalNotification reminder;
    reminder.title = english ? title_2 : title;
    reminder.text = english ? content_2 : content;
    reminder.fireTime = n.now() + std::chrono::hours(kDelayHours);
    reminder.largeIcon = kIcon;
    const NotificationChannel* channel = Notifications::channel(kChannel);
    if (!channel) {
        Log::error(std::string("the reminder's channel ") + kChannel + " is not registered; no reminder sent");
        return;
    }
    n.send(reminder, *channel);
}

}  // namespace zv
