// The main menu's side of the player identity that the leaderboard service calls back: the
// nick-taken notice, an accepted nick, and closing the nick panels.
#include "menu/mainmenu.h"
#include "platform/Node.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"

namespace zv {

void mainmenu::testerrr() { start(trkarakterkontrol()); }

Task mainmenu::trkarakterkontrol() {
    if (!ltfntr) co_return;
    // The Turkish notice is the scene's own text.
    if (Prefs().getInt(profile::kLanguage) != 0) ltfntr->setText("This nick is used by someone else.");
    ltfntr->owner().SetActive(true);
    co_await seconds(1.0);
    ltfntr->owner().SetActive(false);
}

void mainmenu::test_nick() {
    Prefs().setInt(profile::kRegistered, 1);
    nick_done();
}

void mainmenu::nick_done() {
    Prefs().setInt(profile::kRegistered, 1);
    refreshLabels();
}

void mainmenu::nick_gerek_close() {
    if (nick_gerek_panel) nick_gerek_panel->SetActive(false);
}

}  // namespace zv
