#include "app/GameRegistry.h"

#include "menu/MenuRegistry.h"
#include "platform/Codecs.h"
#include "platform/Component.h"
#include "round/GameProcess.h"
#include "services/DBManager.h"
#include "services/SaveNotice.h"
#include "services/SendNati.h"
#include "services/VexoAds.h"
#include "shell/CamerasBehaviour.h"
#include "shell/UserReportingScript.h"

namespace zv {

void registerGameComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    registerRoundComponents();
    registerMenuComponents();
    registerComponent<SaveNotice>("SaveNotice");
    registerComponent<DBManager>("DBManager");
    registerComponent<SendNati>("SendNati");
    registerComponent<CamerasBehaviour>("CamerasBehaviour");
    registerComponent<UserReportingScript>("UserReportingScript");
    registerComponent<UserReportingConfigureOnly>("UserReportingConfigureOnly");
    // The reminder's channel exists before any reminder is sent.
    registerReminderChannel();
    registerAdvertComponents();
}

}  // namespace zv
