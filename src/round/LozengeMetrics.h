#pragma once
// The text boxes of the game screen in logical pixels (portrait 1080 x 1920), shared by the
// "Start" scene's layout and the question tool's length check, so a question that passes the
// check always fits on screen.
namespace zv::lozenge {

inline constexpr const char* kFontFile = "DejaVuSans.ttf";  // in the assets' fonts/ folder
inline constexpr int kQuestionWidth = 960;
inline constexpr int kQuestionFontSize = 42;
inline constexpr int kQuestionMaxLines = 3;
inline constexpr int kAnswerWidth = 390;
inline constexpr int kAnswerFontSize = 34;
inline constexpr int kAnswerMaxLines = 2;

}  // namespace zv::lozenge
