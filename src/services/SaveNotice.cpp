#include "services/SaveNotice.h"

#include "platform/Codecs.h"
#include "platform/Node.h"
#include "platform/ProfileStore.h"
#include "platform/Time.h"
#include "shell/Localisation.h"

namespace zv {

void SaveNotice::describe(Describe<SaveNotice>& d) {
    d.field("panel", &SaveNotice::panel);
    d.field("label", &SaveNotice::label);
}

void SaveNotice::Update() {
    if (!panel) return;
    ProfileStore& store = Prefs();
    double& shown = store.unsavedNoticeShown();
    const bool up = store.saveFailed() && shown < kSeconds;
    if (up) {
        if (!panel->activeSelf() && label && label->text())
            label->text()->setText(shell::tr_en(kTurkish, kEnglish));
        shown += Time::unscaledDeltaTime();
    }
    if (panel->activeSelf() != up) panel->SetActive(up);
}

}  // namespace zv
