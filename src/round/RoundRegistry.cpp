#include "round/GameProcess.h"
#include "round/UIManager.h"

namespace zv {

void registerRoundComponents() {
    registerComponent<GameProcess>("GameProcess");
    registerComponent<GameManager>("GameManager");
    registerComponent<AnimationEventsManager>("AnimationEventsManager");
    registerComponent<FinalAnswerScript>("FinalAnswerScript");
    registerComponent<UIManager>("UIManager");
}

}  // namespace zv
