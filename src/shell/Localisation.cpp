/*
 * Reads the language flag afresh from the profile on each call, and lays a screen's table of
 * labels over the text widgets its scene lists.
 */
#include "shell/Localisation.h"

#include "platform/ProfileStore.h"
#include "platform/Widgets.h"
#include "services/PlayerProfile.h"

namespace zv::shell {

bool english() { return Prefs().getInt(profile::kLanguage) != 0; }

void applyLabels(std::span<const Label> labels, const std::vector<Text*>& languages) {
    for (const Label& l : labels) {
        auto at = static_cast<size_t>(l.position);
        if (l.position >= 0 && at < languages.size() && languages[at]) languages[at]->setText(l.text);
    }
}

}  // namespace zv::shell
