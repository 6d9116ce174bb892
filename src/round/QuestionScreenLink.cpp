#include "round/QuestionScreenLink.h"

#include "platform/Log.h"

namespace zv {

// Stand-in until the game screen exists: the question only goes to the log.
void showQuestionOnGameScreen(const std::string& text, const std::array<std::string, 4>& answers) {
    Log::info("question: " + text + " | A: " + answers[0] + " | B: " + answers[1] +
              " | C: " + answers[2] + " | D: " + answers[3]);
}

}  // namespace zv
