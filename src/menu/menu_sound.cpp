// The main menu's sound: the main theme under the music switch, the buttons' click and the
// purchase sound under the sound-effects switch.
#include "menu/mainmenu.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"

namespace zv {

void mainmenu::applyMenuSound() {
    // As on the game screen: 1 is off, and the music plays at half the effects' volume.
    if (musicSource) {
        if (Prefs().getInt(profile::kMusicSwitch) == 1) {
            musicSource->Stop();
        } else {
            musicSource->setVolume(0.5f);
            if (!musicSource->isPlaying() && mainTheme) {
                musicSource->clip = mainTheme;
                musicSource->loop = true;
                musicSource->Play();
            }
        }
    }
    if (effectsSource) effectsSource->setVolume(Prefs().getInt(profile::kSoundSwitch) == 1 ? 0.0f : 1.0f);
}

void mainmenu::OnButtonClicked(Node&) {
    if (effectsSource) effectsSource->PlayOneShot(clickSound);
}

void mainmenu::playPurchaseSound() {
    if (effectsSource) effectsSource->PlayOneShot(purchaseSound);
}

// Away from the game, the theme waits where it was.
void mainmenu::OnApplicationPause(bool paused) {
    if (!musicSource) return;
    if (paused) musicSource->Pause();
    else musicSource->UnPause();
}

}  // namespace zv
