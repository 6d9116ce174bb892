#pragma once
// The comeback reminder. Whenever the player leaves the game (the application is paused), one
// reminder is scheduled for a day later, in the player's language; whenever the player comes
// back, it is cancelled together with one already shown. So at most one reminder is ever
// pending, and a player who stays away gets it exactly once. The menu and the game scene each
// carry one, so leaving from either schedules it.
#include <string>

#include "platform/Component.h"

namespace zv {

struct NotificationChannel;

class SendNati : public Component {
public:
    static constexpr const char* kChannel = "default_channel";
    static constexpr const char* kIcon = "first";
    static constexpr int kDelayHours = 24;

    static void describe(Describe<SendNati>& d);
    void OnApplicationPause(bool paused) override;

    // The reminder's texts (a scene may override them).
    std::string title = "Quorvat olmaya hazır mısın?";
    std::string content = "Binlerce farklı soru seni bekliyor.";
    std::string title_2 = "Are you ready to be a Zentrovan?";
    std::string content_2 = "Thousands of different questions are waiting for you.";

    // Cancels the pending reminder and removes one already shown. Starting the game is coming
    // back too, so a launch calls this before any scene has a say.
    static void comeBack();
};

// The reminder's channel, with its name and description in both languages.
const NotificationChannel& reminderChannel();
// Registers it with the device's scheduler (once per process; again changes nothing).
void registerReminderChannel();

}  // namespace zv
