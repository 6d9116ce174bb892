// The comeback reminder: scheduled a day after the player leaves, in the player's language, and
// gone when the player comes back; followed through the headless record of the game's own
// scenes, and the desktop backend's commands checked without running them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "services/PlayerProfile.h"
#include "services/SendNati.h"

namespace zv::test {
namespace {

using nlohmann::json;

// In seconds, 86400; the record's times and the "away" command count in the same unit, so they can
// be added to it and compared with it directly.
constexpr long long kDay = 24 * 60 * 60;

// Drives the game by commands: "pause" is the player leaving, "away N" lets N seconds go by,
// "resume" is the return. The tests then judge what the notification record says, not the
// backend's own objects.
class ReminderTest : public SceneTest {
protected:
    // Asks again on every call and returns a copy, so a result kept in a variable does not follow
    // later commands; read it anew after each step.
    json record() { return cmd("notifications")["notifications"]; }
    // Filters by state because a cancelled reminder stays in the record. The record's order is
    // kept, and the result is empty when nothing matches.
    std::vector<json> inState(const std::string& state) {
        std::vector<json> out;
        for (auto& n : record())
            if (n["state"] == state) out.push_back(n);
        return out;
    }
};

TEST_F(ReminderTest, LeavingSchedulesOneReminderADayLaterAndComingBackCancelsIt) {
    launch("main", "en");
    wait(0.5);
    EXPECT_TRUE(record().empty()) << "nothing is scheduled while the player is here";
    cmd("pause");
    // The vector turns into a JSON array here. Its size is asserted before the entry at 0 is read.
    json pending = inState("pending");
    ASSERT_EQ(pending.size(), 1u) << record().dump();
    // Compares two times from the same entry, so equality can be exact however long the test
    // itself takes.
    EXPECT_EQ(pending[0]["fireAt"].get<long long>() - pending[0]["scheduledAt"].get<long long>(), kDay);
    EXPECT_EQ(pending[0]["channel"], "default_channel");
    EXPECT_EQ(pending[0]["icon"], "first");
    EXPECT_EQ(pending[0]["smallIcon"], "");

    cmd("away 3600");  // back within the day
    cmd("resume");
    json all = record();
    // The entry is still there after the return: cancelling changes its state and does not remove
    // it from the record.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["state"], "cancelled");
    EXPECT_FALSE(all[0]["wasShown"].get<bool>()) << "a return within the day shows no reminder";
}

TEST_F(ReminderTest, AReminderAlreadyShownIsRemovedOnReturn) {
    launch("main", "en");
    wait(0.5);
    cmd("pause");
    // 86460 seconds, one minute past the due time, so the entry has gone from "pending" to
    // "shown".
    cmd("away " + std::to_string(kDay + 60));
    ASSERT_EQ(inState("shown").size(), 1u) << "a player who stays away gets it";
    // Three more days with no return. A reminder that came daily would have had three more chances
    // to add an entry.
    cmd("away " + std::to_string(3 * kDay));
    EXPECT_EQ(record().size(), 1u) << "and gets it once: it does not repeat";
    cmd("resume");
    json all = record();
    ASSERT_EQ(all.size(), 1u);
    // "cancelled" replaces "shown" as the state, so only wasShown still tells this case from a
    // return within the day.
    EXPECT_EQ(all[0]["state"], "cancelled");
    EXPECT_TRUE(all[0]["wasShown"].get<bool>());
}

TEST_F(ReminderTest, LeavingTwiceLeavesOnlyTheSecondReminderDueADayAfterTheSecondDeparture) {
    launch("main", "en");
    wait(0.5);
    cmd("pause");
    // Taken before the return, to measure the second departure against it.
    const long long first = record()[0]["scheduledAt"];
    cmd("away 7200");
    cmd("resume");
    wait(2);
    cmd("away 600");
    cmd("pause");
    // Oldest first: entry 0 belongs to the first departure and was cancelled by the resume, entry
    // 1 to the second.
    json all = record();
    ASSERT_EQ(all.size(), 2u) << all.dump();
    EXPECT_EQ(all[0]["state"], "cancelled");
    ASSERT_EQ(all[1]["state"], "pending");
    const long long second = all[1]["scheduledAt"];
    // 7200 away, 2 waiting and 600 away make 7802 seconds at the least. It is a lower bound
    // because the commands between may take time of their own.
    EXPECT_GE(second - first, 7200 + 600 + 2);
    EXPECT_EQ(all[1]["fireAt"].get<long long>(), second + kDay);
}

TEST_F(ReminderTest, TheTextsFollowTheLanguageFlag) {
    struct Case {
        const char* scene;
        const char* lang;
        int flag;  // -1: never written
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        // The menu writes the flag from the device's language when it starts.
        {"main", "tr", -1, "Quorvat olmaya hazır mısın?", "Binlerce farklı soru seni bekliyor."},
        {"main", "en", -1, "Are you ready to be a Zentrovan?", "Thousands of different questions are waiting for you."},
        // The game scene reads what the profile holds: an English device with no flag yet is Turkish.
        {"Start", "en", -1, "Quorvat olmaya hazır mısın?", "Binlerce farklı soru seni bekliyor."},
        {"Start", "tr", 1, "Are you ready to be a Zentrovan?", "Thousands of different questions are waiting for you."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.lang + " flag " + std::to_string(c.flag));
        // Each case must begin without a stored flag. The menu case before would otherwise leave
        // its English flag behind, and the third case expects Turkish because there is none.
        freshData();
        launch(c.scene, c.lang);
        // Written before the pause that schedules the reminder. In the last case the device is
        // Turkish and the flag is 1, so English texts show that the flag wins over the device.
        if (c.flag >= 0) setPref(profile::kLanguage, c.flag);
        wait(0.5);
        cmd("pause");
        json pending = inState("pending");
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0]["title"], c.title);
        EXPECT_EQ(pending[0]["text"], c.text);
    }
}

TEST_F(ReminderTest, TheChannelIsRegisteredOnceWithBothLanguages) {
    launch("main", "tr");
    registerReminderChannel();  // a second registration changes nothing
    json channels = cmd("notifications")["channels"];
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0]["id"], "default_channel");
    for (const char* lang : {"tr", "en"}) {
        EXPECT_FALSE(channels[0]["name"][lang].get<std::string>().empty()) << lang;
        EXPECT_FALSE(channels[0]["description"][lang].get<std::string>().empty()) << lang;
    }
    // Two filled names could still be the same text twice; this makes sure that each language has
    // its own.
    EXPECT_NE(channels[0]["name"]["tr"], channels[0]["name"]["en"]);
}

// ---- the desktop backend: the commands it would run ----

struct Commands {
    // One argument list for each command, in the order the backend asked for them; nothing is
    // executed.
    std::vector<std::vector<std::string>> run;
    // The function keeps a pointer to this object, so the object must stay in place and outlive
    // the backend that holds the function. The tests declare it first for that reason.
    CommandRunner runner() {
        return [this](const std::vector<std::string>& argv) { run.push_back(argv); };
    }
};

TEST(DesktopReminder, SchedulesATransientUserTimerThatRunsNotifySend) {
    TempDir dir("zv-notify");
    // Two icons share the name "first"; the command below is expected to carry the path of the
    // png.
    writeFile(dir / "icons" / "first.svg", "<svg/>");
    writeFile(dir / "icons" / "first.png", "png");
    Commands c;
    DesktopNotifications desktop((dir / "icons").string(), (dir / "reminder.id").string(), c.runner());
    NotificationChannel channel{"default_channel", "Hatırlatmalar", "Reminders", "tr", "en"};
    LocalNotification n;
    // Stays one argument, after the end of the options, and its dollars reach notify-send as
    // written (the service manager would read "$HOME" as its variable; "$$" is its "$").
    n.title = "--help; rm -rf ~ $(reboot) $HOME ${PATH}";
    n.text = "Thousands of different questions are waiting for you.";
    n.fireTime = desktop.now() + std::chrono::hours(24);
    n.largeIcon = "first";
    // The timer has a fixed unit name, and systemd-run refuses a name that is still loaded, so the
    // old units are stopped before the new one is made.
    desktop.cancelAllScheduled();
    desktop.cancelAllDisplayed();  // nothing was shown: no id, nothing to close
    desktop.send(n, channel);
    ASSERT_EQ(c.run.size(), 2u);
    EXPECT_EQ(c.run[0], (std::vector<std::string>{"systemctl", "--user", "stop", "zentrovan-reminder.timer",
                                                  "zentrovan-reminder.service"}));
    const std::vector<std::string>& s = c.run[1];
    // Eight arguments for systemd-run and eight for notify-send. The slices below rely on this
    // length.
    ASSERT_EQ(s.size(), 16u);
    EXPECT_EQ(std::vector<std::string>(s.begin(), s.begin() + 5),
              (std::vector<std::string>{"systemd-run", "--user", "--quiet", "--collect", "--unit=zentrovan-reminder"}));
    // The delay is counted from the moment of sending: a day, give or take the rounding up.
    EXPECT_TRUE(s[5] == "--on-active=86400s" || s[5] == "--on-active=86399s") << s[5];
    // Makes systemd unload the timer once it has fired, which frees the unit name for the next
    // reminder.
    EXPECT_EQ(s[6], "--timer-property=RemainAfterElapse=no");
    // notify-send prints the id of what it showed (--print-id), and this puts it in the file that
    // cancelAllDisplayed reads on return. Truncating replaces an older id.
    EXPECT_EQ(s[7], "--property=StandardOutput=truncate:" + (dir / "reminder.id").string());
    const std::vector<std::string> notify{"notify-send",
                                          "--app-name=Zentrovan",
                                          "--icon=" + (dir / "icons" / "first.png").string(),
                                          "--category=" + channelName(channel),
                                          "--print-id",
                                          "--",
                                          "--help; rm -rf ~ $$(reboot) $$HOME $${PATH}",
                                          n.text};
    EXPECT_EQ(std::vector<std::string>(s.begin() + 8, s.end()), notify);
}

TEST(DesktopReminder, AReturnClosesTheReminderThatWasShownAndForgetsIt) {
    TempDir dir("zv-notify");
    const auto idFile = dir / "reminder.id";
    writeFile(idFile, "42\n");  // what notify-send printed when the timer showed it
    Commands c;
    DesktopNotifications desktop(dir.string(), idFile.string(), c.runner());
    desktop.cancelAllDisplayed();
    ASSERT_EQ(c.run.size(), 1u);
    EXPECT_EQ(c.run[0], DesktopNotifications::closeCommand(42));
    // Checked apart from closeCommand, so that the id is compared with a literal and not just with
    // the function's own result.
    EXPECT_EQ(c.run[0].back(), "42");
    // With the file gone the next call finds no id, which is why the count stays at one below.
    EXPECT_FALSE(std::filesystem::exists(idFile));
    desktop.cancelAllDisplayed();
    EXPECT_EQ(c.run.size(), 1u) << "closed once";
    writeFile(idFile, "not a number");
    desktop.cancelAllDisplayed();
    EXPECT_EQ(c.run.size(), 1u) << "a damaged id file closes nothing";
}

TEST(DesktopReminder, WithoutAUserSessionManagerItSaysSoOnceAndDoesNothing) {
    TempDir runtime("zv-runtime");  // no systemd/private socket in it
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer from getenv. After that, old only tells
    // whether the variable was set at all.
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", runtime.string().c_str(), 1);
    // Throws away lines logged earlier, so that the single line counted below comes from making
    // the backend.
    Log::drain();
    auto backend = Notifications::makeDesktopBackend();
    // Put back before the first assertion: a failed ASSERT leaves the test at once, and the
    // changed variable would reach the tests that follow.
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    // A null cast means that another kind of backend was returned; it is still a working object,
    // as the calls below use it.
    EXPECT_EQ(dynamic_cast<DesktopNotifications*>(backend.get()), nullptr);
    std::vector<std::string> lines = Log::drain();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no systemd user session manager"), std::string::npos) << lines[0];
    backend->cancelAllScheduled();
    backend->send(LocalNotification{"t", "x", WallClock::now(), "first", ""}, reminderChannel());
    // The log was emptied above, so this covers just the two calls: neither repeats the message.
    EXPECT_TRUE(Log::drain().empty());
}

}  // namespace
}  // namespace zv::test
