#include "platform/headless/Driver.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <sstream>

#include "platform/Adverts.h"
#include "platform/Animator.h"
#include "platform/App.h"
#include "platform/Audio.h"
#include "platform/CameraView.h"
#include "platform/Codecs.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/ProfileStore.h"
#include "platform/Review.h"
#include "platform/Time.h"
#include "platform/Web.h"

namespace zv {
using nlohmann::json;

namespace {
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string trim(std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Splits "WORD rest of line".
std::pair<std::string, std::string> firstWord(const std::string& s) {
    std::string t = trim(s);
    size_t sp = t.find_first_of(" \t");
    if (sp == std::string::npos) return {t, ""};
    return {t.substr(0, sp), trim(t.substr(sp + 1))};
}

double number(const std::string& s, const char* what) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) throw CommandError(std::string("expected ") + what);
    return v;
}

// A whole decimal number that fits in 32 bits ("-12", "+7"); anything else ("2.9", "1e30",
// "3000000000", "12abc") is refused rather than stored as something else.
int int32(const std::string& s) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0])) || !end || *end != '\0')
        throw CommandError("expected a whole number, not '" + s + "'");
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
        throw CommandError("'" + s + "' does not fit in a 32-bit integer");
    return static_cast<int>(v);
}

// A device date and time as the player reads it: local, "2026-12-25 06:33:39".
std::string localTime(WallClock::time_point t) {
    std::time_t secs = WallClock::to_time_t(t);
    std::tm tm{};
    localtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

json notificationsRecord(RecordingNotifications& rec) {
    static const char* kStates[] = {"pending", "shown", "cancelled"};
    json channels = json::array();
    for (auto& c : Notifications::channels())
        channels.push_back({{"id", c.id},
                            {"name", {{"tr", c.nameTr}, {"en", c.nameEn}}},
                            {"description", {{"tr", c.descriptionTr}, {"en", c.descriptionEn}}},
                            {"importance", c.importance == NotificationChannel::Importance::Low ? "low" : c.importance == NotificationChannel::Importance::High ? "high" : "default"}});
    json list = json::array();
    for (auto& r : rec.record()) {
        const LocalNotification& n = r.notification;
        list.push_back({{"title", n.title},
                        {"text", n.text},
                        {"fireTime", localTime(n.fireTime)},
                        {"fireAt", WallClock::to_time_t(n.fireTime)},
                        {"scheduledAt", WallClock::to_time_t(r.scheduledAt)},
                        {"channel", r.channel},
                        {"icon", n.largeIcon},
                        {"smallIcon", n.smallIcon},
                        {"state", kStates[static_cast<int>(r.state)]},
                        {"wasShown", r.wasShown}});
    }
    return {{"now", localTime(rec.now())}, {"channels", channels}, {"notifications", list}};
}
}  // namespace

json Driver::dump(const Node& n) {
    json j;
    j["name"] = n.name();
    j["tag"] = n.tag();
    j["active"] = n.activeSelf();
    j["activeInHierarchy"] = n.activeInHierarchy();
    if (const Text* t = n.text()) {
        j["text"] = t->text();
        j["textColor"] = FieldCodec<Color>::write(t->color);
        j["bold"] = t->bold();
        j["fontSize"] = t->fontSize();
    }
    if (const Image* im = n.image()) {
        j["sprite"] = im->sprite ? json(im->sprite->name) : json();
        j["color"] = FieldCodec<Color>::write(im->color);
        j["fill"] = im->fillAmount;
    }
    if (const Camera* c = n.camera()) {
        const CameraView v = viewOf(*c);
        j["camera"] = {{"enabled", c->enabled},
                       {"depth", c->depth},
                       {"position", {c->position[0], c->position[1], c->position[2]}},
                       {"rotation", {c->rotation[0], c->rotation[1], c->rotation[2]}},
                       {"fov", c->fieldOfView},
                       {"view", {v.cx, v.cy, v.height}}};
    }
    if (n.scale != 1.0f) j["scale"] = n.scale;
    if (n.alpha != 1.0f) j["alpha"] = n.alpha;
    if (const Button* b = n.button()) j["interactable"] = b->interactable;
    if (const Slider* s = n.slider()) { j["interactable"] = s->interactable; j["value"] = s->value(); }
    if (const TextInput* in = n.textInput()) { j["interactable"] = in->interactable; j["value"] = in->text; }
    if (const Dropdown* d = n.dropdown()) { j["interactable"] = d->interactable; j["value"] = d->value(); }
    json kids = json::array();
    for (auto& c : n.children()) kids.push_back(dump(*c));
    j["children"] = std::move(kids);
    return j;
}

Node& Driver::node(const std::string& path) {
    if (path.empty()) throw CommandError("expected a path");
    std::string why;
    Node* n = app_.scene().resolve(path, &why);
    if (!n) throw CommandError(why);
    return *n;
}

json Driver::handle(const std::string& line) {
    try {
        auto [cmd, rest] = firstWord(line);
        if (cmd.empty()) throw CommandError("empty command");
        json out = run(cmd, rest);
        out["ok"] = true;
        return out;
    } catch (const std::exception& e) {
        return json{{"ok", false}, {"error", e.what()}};
    }
}

json Driver::run(const std::string& cmd, const std::string& rest) {
    Engine& engine = app_.engine();
    if (cmd == "wait" || cmd == "frames") {
        double v = number(rest, cmd == "wait" ? "a number of seconds" : "a number of frames");
        if (v < 0 || v > 1e6) throw CommandError("out of range");
        long frames = cmd == "wait" ? static_cast<long>(std::ceil(v / app_.options().dt - 1e-9)) : static_cast<long>(v);
        for (long i = 0; i < frames && !engine.quitRequested; ++i) app_.step();
        return {{"frames", frames}, {"time", Time::time()}};
    }
    if (cmd == "idle") {
        // Frames until no HTTP request has been in flight for three frames in a row (an answer
        // often leads to the next request, or to a scene whose start sends one), at most
        // SECONDS of real time. Between frames it sleeps while the network has nothing new.
        double limit = rest.empty() ? 15 : number(rest, "a number of seconds");
        if (limit < 0 || limit > 600) throw CommandError("out of range");
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        long frames = 0;
        int quiet = 0;
        while (quiet < 3 && !engine.quitRequested) {
            if (std::chrono::steady_clock::now() >= end) throw CommandError("requests still in flight after " + std::to_string(limit) + " s");
            Http::waitForActivity(5);
            app_.step();
            ++frames;
            quiet = Http::inFlight() == 0 ? quiet + 1 : 0;
        }
        return {{"frames", frames}, {"time", Time::time()}};
    }
    if (cmd == "press") {
        PressResult r = engine.input().press(app_.scene(), node(rest));
        json out{{"reached", r.reached}};
        if (!r.reached) out["why"] = r.why;
        return out;
    }
    if (cmd == "drag") {
        // drag PATH DX DY: presses at the node's centre and moves the pointer by DX, DY.
        auto [path, tail] = firstWord(rest);
        auto [dx, dy] = firstWord(tail);
        Vec2 by{static_cast<float>(number(dx, "DX")), static_cast<float>(number(dy, "DY"))};
        PressResult r = engine.input().drag(app_.scene(), node(path), by);
        json out{{"reached", r.reached}};
        if (!r.reached) out["why"] = r.why;
        return out;
    }
    if (cmd == "wheel") {
        // wheel PATH DY: turns the wheel over the node's centre (DY > 0 shows what lies above).
        auto [path, dy] = firstWord(rest);
        Node& n = node(path);
        engine.input().wheel(app_.scene(), worldRect(n).center(), static_cast<float>(number(dy, "DY")));
        return json::object();
    }
    if (cmd == "enter") { engine.input().enter(node(rest)); return json::object(); }
    if (cmd == "leave") { engine.input().leave(node(rest)); return json::object(); }
    if (cmd == "type") {
        auto [path, text] = firstWord(rest);
        Node& n = node(path);
        if (!n.textInput()) throw CommandError("'" + n.path() + "' has no text input");
        if (!n.activeInHierarchy() || !n.textInput()->interactable) throw CommandError("'" + n.path() + "' is not editable");
        n.textInput()->setText(text);
        n.textInput()->onEndEdit.invoke(BindingArg{n.textInput()->text});
        return {{"value", n.textInput()->text}};
    }
    if (cmd == "select") {
        auto [path, index] = firstWord(rest);
        Node& n = node(path);
        if (!n.dropdown()) throw CommandError("'" + n.path() + "' has no drop-down");
        n.dropdown()->setValue(static_cast<int>(number(index, "an index")));
        return {{"value", n.dropdown()->value()}};
    }
    if (cmd == "slide") {
        auto [path, value] = firstWord(rest);
        Node& n = node(path);
        if (!n.slider()) throw CommandError("'" + n.path() + "' has no slider");
        n.slider()->setValue(static_cast<float>(number(value, "a value")));
        return {{"value", n.slider()->value()}};
    }
    if (cmd == "key") {
        if (rest.empty()) throw CommandError("expected a key name");
        engine.key(rest);
        return json::object();
    }
    if (cmd == "call") {
        auto [target, arg] = firstWord(rest);
        auto dot = target.find('.');
        if (dot == std::string::npos) throw CommandError("expected COMPONENT.METHOD");
        std::string comp = target.substr(0, dot), method = target.substr(dot + 1);
        Component* c = app_.scene().findComponent(comp);
        if (!c) throw CommandError("no component " + comp + " in scene " + app_.scene().name());
        const MethodInfo* m = c->type().method(method);
        if (!m) throw CommandError(comp + " has no method " + method);
        m->call(*c, parseBindingArg(arg));
        return json::object();
    }
    if (cmd == "dump") return {{"node", dump(node(rest))}};
    if (cmd == "inspect") {
        Component* c = app_.scene().findComponent(rest);
        if (!c) throw CommandError("no component " + rest + " in scene " + app_.scene().name());
        json fields = json::object();
        for (auto& f : c->type().fields) fields[f.name] = f.get(*c);
        return {{"fields", fields}};
    }
    if (cmd == "prefs") {
        json p = json::object();
        for (auto& [k, v] : Prefs().all()) {
            if (auto* i = std::get_if<int>(&v)) p[k] = *i;
            else p[k] = std::get<std::string>(v);
        }
        return {{"prefs", p}};
    }
    if (cmd == "setpref") {
        auto [key, tail] = firstWord(rest);
        auto [kind, value] = firstWord(tail);
        if (key.empty()) throw CommandError("expected KEY int|text VALUE");
        if (kind == "int") Prefs().setInt(key, int32(value));
        else if (kind == "text") {
            // The value is the rest of the line after "text ", spaces kept.
            size_t at = rest.find(" text ");
            Prefs().setString(key, at == std::string::npos ? "" : rest.substr(at + 6));
        } else throw CommandError("expected KEY int|text VALUE");
        return json::object();
    }
    if (cmd == "audio") {
        json ev = json::array();
        for (auto& e : Audio::drainEvents()) {
            json x{{"source", e.source}, {"clip", e.clip}, {"action", e.action}};
            if (e.volume >= 0) x["volume"] = e.volume;
            if (e.streamed >= 0) x["streamed"] = e.streamed == 1;
            ev.push_back(std::move(x));
        }
        return {{"events", ev}};
    }
    if (cmd == "log") return {{"lines", Log::drain()}};
    if (cmd == "opened") return {{"opened", Web::drainOpened()}};
    if (cmd == "notifications" || cmd == "away") {
        RecordingNotifications* rec = Notifications::recording();
        if (!rec) throw CommandError("no notification record in this run");
        if (cmd == "away") {
            double s = number(rest, "a number of seconds");
            if (s < 0 || s > 1e9) throw CommandError("out of range");
            rec->away(s);
        }
        return notificationsRecord(*rec);
    }
    if (cmd == "advert") {
        ads::AdvertProvider& ads = ads::provider();
        if (rest == "finish" || rest == "close") {
            bool shown = rest == "finish" ? ads.finishShown() : ads.closeShown();
            if (!shown) throw CommandError("no advert is on screen");
            return json::object();
        }
        if (!rest.empty()) throw CommandError("expected advert, advert finish or advert close");
        json out{{"rewarded", ads::phaseName(ads.rewardedPhase())}, {"unit", ads.rewardedUnit()},
                 {"banner", ads::phaseName(ads.bannerPhase())}, {"bannerUnit", ads.bannerUnit()}};
        if (ads.rewardedPhase() == ads::Phase::Showing) out["secondsLeft"] = ads.secondsLeft();
        return out;
    }
    if (cmd == "review") {
        if (rest == "dialog") { review::setShowDialog(true); return json::object(); }
        if (rest == "fail") { review::failNextRequest(); return json::object(); }
        if (!rest.empty()) throw CommandError("expected review, review dialog or review fail");
        return {{"steps", review::drainSteps()}};
    }
    if (cmd == "scene") return {{"scene", app_.scene().name()}};
    if (cmd == "pause") { engine.setPaused(true); return json::object(); }
    if (cmd == "resume") { engine.setPaused(false); return json::object(); }
    if (cmd == "screenshot") {
        if (rest.empty()) throw CommandError("expected FILE.png");
        std::string err = app_.screenshot(rest);
        if (!err.empty()) throw CommandError(err);
        return {{"file", rest}};
    }
    if (cmd == "draw") {
        // Draws a frame offscreen (what a screenshot shows) without writing a file.
        app_.offscreen().draw(app_.scene());
        return {{"textRasters", app_.offscreen().stats().textRasters}, {"spriteRasters", app_.offscreen().stats().spriteRasters}};
    }
    if (cmd == "quit") { quit_ = true; return json::object(); }
    throw CommandError("unknown command '" + cmd + "'");
}

int Driver::runStdio() {
    std::string line;
    while (!quit_ && std::getline(std::cin, line)) {
        if (trim(line).empty()) continue;
        std::cout << handle(line).dump(-1, ' ', false, json::error_handler_t::replace) << '\n' << std::flush;
    }
    return 0;
}

}  // namespace zv
