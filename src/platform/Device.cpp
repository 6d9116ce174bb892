#include "platform/Device.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>

namespace zv::Device {
namespace {
std::optional<SystemLanguage>& chosen() {
    static std::optional<SystemLanguage> lang;
    return lang;
}
int& width() {
    static int w = 540;
    return w;
}
int& height() {
    static int h = 960;
    return h;
}
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 16> kCodes{{
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},
    {"zh", SystemLanguage::Chinese},   {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},   {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},    {"id", SystemLanguage::Indonesian},
    {"it", SystemLanguage::Italian},   {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},    {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
    {"es", SystemLanguage::Spanish},   {"tr", SystemLanguage::Turkish},
}};
constexpr std::array<std::string_view, 17> kNames{
    "Unknown", "Afrikaans", "Arabic", "Chinese", "Dutch", "English", "French", "German",
    "Indonesian", "Italian", "Japanese", "Korean", "Polish", "Portuguese", "Russian", "Spanish",
    "Turkish"};
}  // namespace

SystemLanguage languageFromCode(std::string_view code) {
    std::string prefix;
    for (char c : code) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (prefix == "c" || prefix == "posix") return SystemLanguage::English;
    if (prefix.size() > 2) prefix.resize(2);
    for (auto [k, lang] : kCodes)
        if (k == prefix) return lang;
    return SystemLanguage::Unknown;
}

void setLanguageCode(std::string_view code) { chosen() = languageFromCode(code); }

SystemLanguage systemLanguage() {
    if (chosen()) return *chosen();
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return languageFromCode(v);
    }
    return SystemLanguage::English;
}

std::string_view languageName(SystemLanguage lang) { return kNames[static_cast<size_t>(lang)]; }

int screenWidth() { return width(); }
int screenHeight() { return height(); }
void setScreenSize(int w, int h) {
    width() = w;
    height() = h;
}

}  // namespace zv::Device
