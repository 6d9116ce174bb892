#pragma once
// The game's two languages. A screen's Turkish texts are laid out in its scene; its English ones
// come from the screen's table of labels, put on when the screen starts in English. A text the
// code composes picks its Turkish or English literal with `tr_en`, and formats and upper-cases in
// the culture of its language.
#include <span>
#include <string>
#include <vector>

namespace zv {
class Text;
}

namespace zv::shell {

// The profile's language flag: 0 Turkish, anything else English.
bool english();
// A screen's copy of the flag (the game screen's `langwhich`): 0 Turkish, anything else English.
inline bool isEnglish(int langwhich) { return langwhich != 0; }

inline const char* tr_en(int langwhich, const char* turkish, const char* english) {
    return isEnglish(langwhich) ? english : turkish;
}
inline std::string tr_en(int langwhich, const std::string& turkish, const std::string& english) {
    return isEnglish(langwhich) ? english : turkish;
}
// By the profile's flag, for a screen that keeps no copy of it.
inline const char* tr_en(const char* turkish, const char* english) { return shell::english() ? english : turkish; }

// The culture in which a screen of that language formats numbers and upper-cases texts.
inline const char* culture(int langwhich) { return isEnglish(langwhich) ? "en-US" : "tr-TR"; }

// One English label of a screen: its position in the screen's `languages` list, and its text.
struct Label {
    int position;
    const char* text;
};
// Puts each label's text on the widget at its position; a position that the scene leaves empty
// or does not reach is skipped.
void applyLabels(std::span<const Label> labels, const std::vector<Text*>& languages);

}  // namespace zv::shell
