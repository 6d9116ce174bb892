#pragma once
// The main menu's link to the online leaderboard: the board server holds one JSON tree whose
// node "leaderboard" has one record per registered nick ({"username", "resim", "frame",
// "score"}). At every menu start the service checks that the board answers and uploads the
// record of a registered player; it registers a nick, renames a record after a paid nick change
// and fetches the 200 best records for the leaderboard screen.
//
// Every request is a task that waits for its answer (10 s at most). Failures are only logged
// ("Database Hatası: ..." or "Database Error..."), never retried, and change nothing the player
// owns. Every write carries the installation's secret, so only this installation can change or
// remove the records it made: a registration is one write that the board accepts only for a
// nick nobody holds, and a rename writes the new record before it removes the old one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Http.h"

namespace zv {

class mainmenu;

class DBManager : public Component {
public:
    static void describe(Describe<DBManager>& d);
    void Start() override;

    // Started when the menu starts: checks that the board answers; uploads a registered record.
    Task Initilization();
    // Uploads the player's record from the profile store; the answer is not awaited.
    void Save_Scores();
    // The nick panel's create button: registers the typed nick, or renames to it after a paid change.
    void createNick();
    Task Register(std::string nick);
    // The automatic registration of the stored nick (the first menu start of an older player).
    void create_after_life();
    Task change_nick(std::string new_nick);
    // Writes the record under NEW_NICK and, once the board accepted it, removes the old one.
    Task Save_Scores_Change(std::string new_nick);
    // The leaderboard screen, once it is open: fetches the 200 best records.
    void go_rank();
    Task LigIslemleri();
    // Hands the fetched records (ascending score) to the menu, best first.
    void LigElemanlariAl(std::vector<std::string> nicks, std::vector<std::int64_t> scores,
                         std::vector<int> resimler, std::vector<int> frames);

    mainmenu* MM = nullptr;
    // The address of the node "leaderboard" ("" until the board has answered at start).
    std::string usersReference;
    // The running nick check's result: true until the nick is found taken.
    bool emptY = true;
    // The board's address from the settings ("" when the board is off).
    std::string databaseURL;
    // The start-up check has ended, whether the board answered or not.
    bool initDone = false;

private:
    // Waits for the start-up check; false (logged) when the board is not there.
    bool ready() const { return !usersReference.empty(); }
    std::string recordUrl(const std::string& nick) const;
    HttpFuture writeRecord(const std::string& nick, const std::string& username);
    // True when NICK is the key of no record; false (the nick-taken notice shown) when it is;
    // nothing (logged) when the board could not say.
    Task checkFree(std::string nick, int& verdict);
    void nickTaken();
    // After the board refused to create NICK's record (403): the notice when the nick is held.
    Task refused(std::string nick, HttpResponse refusal);
    void enableCreate(bool on);
    void logFailure(const HttpResponse& r);
};

}  // namespace zv
