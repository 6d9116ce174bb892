// The leaderboard's rows as the leaderboard service delivers them: kept on the menu, where the
// leaderboard screen draws them from.
#include "menu/mainmenu.h"
#include "platform/ProfileStore.h"
#include "services/PlayerProfile.h"

namespace zv {

void mainmenu::set_rank(int sira, std::string nick, int avatar, std::int64_t score, int frame) {
    if (sira < 0) return;
    if (rank_rows.size() <= static_cast<size_t>(sira)) rank_rows.resize(sira + 1);
    rank_rows[sira] = {std::move(nick), avatar, score, frame};
}

void mainmenu::set_me_rank_real(int siram) {
    inrank = false;
    rank_me = std::to_string(siram + 1);
}

void mainmenu::set_me_rank() {
    if (inrank) rank_me = "200+";
    // The own row always shows what this player holds, whatever the board holds.
    rank_me_row = {Prefs().getString(profile::kNick), Prefs().getInt(profile::kAvatar),
                   Prefs().getInt(profile::kTotalScore), Prefs().getInt(profile::kFrame)};
}

}  // namespace zv
