#pragma once
// The question bank's way to the game screen: shows a drawn question's text and its four
// answers (A to D) on the "UIManager" of the running scene.
#include <array>
#include <string>

namespace zv {

void showQuestionOnGameScreen(const std::string& text, const std::array<std::string, 4>& answers);

}  // namespace zv
