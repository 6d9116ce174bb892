#include "shell/Localisation.h"

#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"

namespace zv::shell {

bool english() { return Prefs().getInt(profile::kLanguage) != 0; }

}  // namespace zv::shell
