#include "services/DBManager.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include <nlohmann/json.hpp>

#include "menu/mainmenu.h"
#include "platform/Codecs.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ProfileStore.h"
#include "platform/Settings.h"
#include "services/BoardSecret.h"
#include "services/PlayerProfile.h"

namespace zv {

namespace {

using nlohmann::json;

constexpr int kBoardSize = 200;
constexpr const char* kHatasi = "Database Hatası: ";

// A child's value as the decimal integer its text spells ("3" and 3 alike), or nothing.
std::optional<std::int64_t> decimal(const json& v) {
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    std::int64_t out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return out;
}

// "score" as an integer: an absent score is 0, a whole number (or its text) is itself.
std::optional<std::int64_t> scoreOf(const json& record) {
    auto it = record.find("score");
    if (it == record.end() || it->is_null()) return 0;
    if (it->is_number_float()) {
        double d = it->get<double>();
        if (d != static_cast<double>(static_cast<std::int64_t>(d))) return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return decimal(*it);
}

std::optional<int> smallInt(const json& record, const char* child) {
    auto it = record.find(child);
    if (it == record.end()) return std::nullopt;
    auto v = decimal(*it);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

}  // namespace

void DBManager::describe(Describe<DBManager>& d) {
    d.field("MM", &DBManager::MM);
    d.state("usersReference", &DBManager::usersReference);
    d.state("emptY", &DBManager::emptY);
    d.state("databaseURL", &DBManager::databaseURL);
    d.state("initDone", &DBManager::initDone);
    d.method("Initilization", &DBManager::Initilization);
    d.method("Save_Scores", &DBManager::Save_Scores);
    d.method("createNick", &DBManager::createNick);
    d.method("Register", &DBManager::Register);
    d.method("create_after_life", &DBManager::create_after_life);
    d.method("change_nick", &DBManager::change_nick);
    d.method("go_rank", &DBManager::go_rank);
}

void DBManager::Start() { start(Initilization()); }

Task DBManager::Initilization() {
    databaseURL = Settings::boardAddress();
    if (databaseURL.empty()) {
        Log::info("the online board is off (setting \"board\" from " + Settings::source(Settings::kBoard) +
                  "): playing without a leaderboard");
        initDone = true;
        co_return;
    }
    HttpFuture reply = Http::ping(databaseURL + "/healthz");
    co_await until(reply);
    const HttpResponse& r = reply.response();
    initDone = true;
    if (!r.error.empty()) {
        Log::error(kHatasi + r.describe());
        co_return;
    }
    if (!r.ok()) {
        Log::error("Database Error...");
        co_return;
    }
    usersReference = databaseURL + "/leaderboard";
    const int state = Prefs().getInt(profile::kRegistered);
    if (state == 1 || state == profile::kDone) Save_Scores();
}

std::string DBManager::recordUrl(const std::string& nick) const {
    return usersReference + "/" + Http::escape(nick) + ".json";
}

HttpFuture DBManager::writeRecord(const std::string& nick, const std::string& username) {
    json record = {
        {"username", username},
        {"resim", Prefs().getInt(profile::kAvatar)},
        {"frame", Prefs().getInt(profile::kFrame)},
        {"score", Prefs().getInt(profile::kTotalScore)},
    };
    HttpRequest req{"PATCH", recordUrl(nick), record.dump()};
    req.headers.push_back(board::authorizationHeader());
    return Http::send(std::move(req));
}

void DBManager::Save_Scores() {
    if (!ready()) return;
    const std::string nick = Prefs().getString(profile::kNick);
    writeRecord(nick, nick);  // fire-and-forget: the transfer goes on without us
}

void DBManager::logFailure(const HttpResponse& r) { Log::error(kHatasi + r.describe()); }

void DBManager::enableCreate(bool on) {
    if (MM && MM->panel_nick_crt_btn) MM->panel_nick_crt_btn->interactable = on;
}

void DBManager::nickTaken() {
    if (MM) MM->testerrr();
    emptY = false;
    enableCreate(true);
}

void DBManager::createNick() {
    const std::string typed = MM && MM->iField ? MM->iField->text : "";
    const int state = Prefs().getInt(profile::kRegistered);
    if (typed.empty()) return;
    if (state == profile::kDone) {
        emptY = true;
        enableCreate(false);
        start(change_nick(typed));
    } else if (state == 0) {
        Prefs().setString(profile::kNick, typed);
        emptY = true;
        enableCreate(false);
        start(Register(typed));
    }
}

void DBManager::create_after_life() {
    emptY = true;
    start(Register(Prefs().getString(profile::kNick)));
}

Task DBManager::checkFree(std::string nick, int& verdict) {
    verdict = -1;
    co_await until([this] { return initDone; });
    if (!ready()) {
        Log::error(std::string(kHatasi) + "the board did not answer at start, so nick \"" + nick +
                   "\" cannot be checked");
        co_return;
    }
    // One key, not the whole board: the record is null exactly when nobody holds the nick.
    HttpFuture reply = Http::send({"GET", recordUrl(nick)});
    co_await until(reply);
    const HttpResponse& r = reply.response();
    if (!r.ok()) {
        logFailure(r);
        co_return;
    }
    json value = json::parse(r.body, nullptr, false);
    if (value.is_discarded()) {
        Log::error(kHatasi + r.describe() + " (not JSON)");
        co_return;
    }
    if (!value.is_null()) {
        nickTaken();
        verdict = 0;
        co_return;
    }
    verdict = 1;
}

Task DBManager::refused(std::string nick, HttpResponse refusal) {
    // The board refuses a new record that someone else holds, and also one that breaks its
    // score rules; only the first is the nick-taken notice. Asking again tells them apart: the
    // nick is held now (the notice), or it is still free and the refusal was for the score.
    int verdict = -1;
    co_await checkFree(nick, verdict);
    if (verdict == 1) logFailure(refusal);
}

Task DBManager::Register(std::string nick) {
    int verdict = -1;
    co_await checkFree(nick, verdict);
    if (verdict != 1 || !emptY) co_return;
    // The write itself is the registration: the board creates an absent record for its writer
    // and refuses (403) a record someone else created in the meantime.
    HttpFuture reply = writeRecord(nick, nick);
    co_await until(reply);
    const HttpResponse& r = reply.response();
    if (r.error.empty() && r.status == 403) {
        co_await refused(nick, r);
        co_return;
    }
    if (!r.ok()) {
        logFailure(r);
        co_return;
    }
    Prefs().setInt(profile::kRegistered, 1);
    if (MM) {
        MM->test_nick();
        MM->close_panels(0);
        MM->nick_gerek_close();
    }
    SceneManager::LoadScene("main");
}

Task DBManager::change_nick(std::string new_nick) {
    int verdict = -1;
    co_await checkFree(new_nick, verdict);
    if (verdict != 1 || !emptY) co_return;
    co_await Save_Scores_Change(std::move(new_nick));
}

Task DBManager::Save_Scores_Change(std::string new_nick) {
    const std::string previous = Prefs().getString(profile::kNick);
    HttpFuture written = writeRecord(new_nick, new_nick);
    co_await until(written);
    const HttpResponse& w = written.response();
    if (w.error.empty() && w.status == 403) {
        // Most likely taken since the check: the player keeps the old record and may try
        // another nick.
        co_await refused(new_nick, w);
        co_return;
    }
    if (!w.ok()) {
        logFailure(w);
        co_return;
    }
    Prefs().setString(profile::kNick, new_nick);
    Prefs().setInt(profile::kRegistered, 1);
    if (MM) {
        MM->test_nick();
        MM->close_panels(0);
        MM->nick_gerek_close();
    }
    // The new record is safe on the board; only now does the old one go.
    if (previous != new_nick) {
        HttpRequest del{"DELETE", recordUrl(previous)};
        del.headers.push_back(board::authorizationHeader());
        HttpFuture removed = Http::send(std::move(del));
        co_await until(removed);
        if (!removed.response().ok()) logFailure(removed.response());
    }
    SceneManager::LoadScene("main");
}

void DBManager::go_rank() { start(LigIslemleri()); }

Task DBManager::LigIslemleri() {
    co_await until([this] { return initDone; });
    if (!ready()) {
        Log::error(std::string(kHatasi) + "the board did not answer at start, so the leaderboard cannot be read");
        co_return;
    }
    HttpFuture reply = Http::send(
        {"GET", usersReference + ".json?orderBy=" + Http::escape("\"score\"") + "&limitToLast=" + std::to_string(kBoardSize)});
    co_await until(reply);
    const HttpResponse& r = reply.response();
    if (!r.ok()) {
        logFailure(r);
        co_return;
    }
    json board = json::parse(r.body, nullptr, false);
    if (board.is_discarded() || !(board.is_object() || board.is_null())) {
        Log::error(kHatasi + r.describe() + " (not a JSON object)");
        co_return;
    }
    struct Row {
        std::string nick;
        std::int64_t score;
        int resim, frame;
    };
    std::vector<Row> rows;
    if (board.is_object()) {
        for (auto& [key, record] : board.items()) {
            if (!record.is_object()) continue;
            auto score = scoreOf(record);
            auto resim = smallInt(record, "resim");
            auto frame = smallInt(record, "frame");
            if (!score || !resim || !frame) continue;  // a record that cannot be read is left out whole
            rows.push_back({key, *score, *resim, *frame});
        }
    }
    // The answer's member order means nothing: put the rows in the query's order again,
    // ascending score, then key.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.score != b.score ? a.score < b.score : a.nick < b.nick;
    });
    std::vector<std::string> nicks;
    std::vector<std::int64_t> scores;
    std::vector<int> resimler, frames;
    for (Row& row : rows) {
        nicks.push_back(std::move(row.nick));
        scores.push_back(row.score);
        resimler.push_back(row.resim);
        frames.push_back(row.frame);
    }
    LigElemanlariAl(std::move(nicks), std::move(scores), std::move(resimler), std::move(frames));
}

void DBManager::LigElemanlariAl(std::vector<std::string> nicks, std::vector<std::int64_t> scores,
                                std::vector<int> resimler, std::vector<int> frames) {
    std::reverse(nicks.begin(), nicks.end());
    std::reverse(scores.begin(), scores.end());
    std::reverse(resimler.begin(), resimler.end());
    std::reverse(frames.begin(), frames.end());
    if (!MM) return;
    // Every row that exists is filled, so a board with fewer than 200 players still shows them.
    const int n = std::min<int>(kBoardSize, static_cast<int>(nicks.size()));
    for (int i = 0; i < n; ++i) MM->set_rank(i, nicks[i], resimler[i], scores[i], frames[i]);
    const std::string mine = Prefs().getString(profile::kNick);
    for (int i = 0; i < n; ++i)
        if (nicks[i] == mine) MM->set_me_rank_real(i);
    MM->set_me_rank();
}

}  // namespace zv
