#pragma once
// What the game knows of the device: its system language and its screen.
#include <string>
#include <string_view>

namespace zv {

enum class SystemLanguage {
    Unknown, Afrikaans, Arabic, Chinese, Dutch, English, French, German, Indonesian, Italian,
    Japanese, Korean, Polish, Portuguese, Russian, Spanish, Turkish
};

namespace Device {

// From --lang CODE, else the locale environment (LC_ALL, LC_MESSAGES, LANG); "tr*" is Turkish.
SystemLanguage systemLanguage();
// Sets the language from a code such as "tr", "en_GB.UTF-8", "af" or "fr-FR".
void setLanguageCode(std::string_view code);
SystemLanguage languageFromCode(std::string_view code);
std::string_view languageName(SystemLanguage lang);

// The screen (or window) size in physical pixels.
int screenWidth();
int screenHeight();
void setScreenSize(int width, int height);

}  // namespace Device
}  // namespace zv
