#pragma once
// The two app-store pages the game opens: its own page (rating the game) and the maker's
// developer page (other games). They belong to a deployment rather than to the code, so they
// move into the game's settings file beside the board address; these are the shipped values.
#include <string_view>

namespace zv::shell {

inline constexpr const char* kGameStorePage = "https://play.google.com/store/apps/details?id=com.zentrovan.quiz";
inline constexpr const char* kDeveloperPage = "https://play.google.com/store/apps/developer?id=Zentrovan";

// Whether URL may be opened: only http:// and https:// addresses leave the game.
inline bool isWebAddress(std::string_view url) { return url.starts_with("https://") || url.starts_with("http://"); }

}  // namespace zv::shell
