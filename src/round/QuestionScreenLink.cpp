#include "round/QuestionScreenLink.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "round/UIManager.h"

namespace zv {

// The game screen is the UIManager component on the scene object named "UIManager".
void showQuestionOnGameScreen(const std::string& text, const std::array<std::string, 4>& answers) {
    Engine* engine = Engine::running();
    Scene* scene = engine ? engine->scene() : nullptr;
    Node* node = scene ? scene->find("UIManager") : nullptr;
    UIManager* ui = node ? node->component<UIManager>() : nullptr;
    if (!ui) {
        Log::error("no game screen to show the question on: " + text);
        return;
    }
    ui->ShowQuestion(text, answers);
}

}  // namespace zv
