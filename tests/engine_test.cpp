// The engine layer through scene files of the tests' own: loading and its errors, paths,
// components and bindings, tasks and the order of work in a frame, animators, input and
// asynchronous loads.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/Animator.h"
#include "platform/Codecs.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Renderer.h"
#include "platform/Time.h"

namespace zv::test {
namespace {

std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}

// Records what the engine does to it, with the frame number.
class Probe : public Component {
public:
    static void describe(Describe<Probe>& d) {
        d.field("target", &Probe::target);
        d.field("label", &Probe::label);
        d.field("count", &Probe::count);
        d.field("tint", &Probe::tint);
        d.field("rows", &Probe::rows);
        d.field("picture", &Probe::picture);
        d.state("hits", &Probe::hits);
        d.method("Hit", &Probe::Hit);
        d.method("HitInt", &Probe::HitInt);
        d.method("HitText", &Probe::HitText);
        d.method("Blink", &Probe::Blink);
        d.method("StopAll", &Probe::StopAll);
    }
    void Start() override { note("start"); }
    void Update() override {
        if (traceUpdates) note("update");
    }
    void FixedUpdate() override {
        if (traceUpdates) note("fixed");
    }
    void OnApplicationPause(bool p) override { note(p ? "pause" : "resume"); }
    void OnKey(std::string_view k) override { note("key " + std::string(k)); }

    void Hit() { ++hits; note("hit"); }
    void HitInt(int v) { note("hit " + std::to_string(v)); }
    void HitText(std::string v) { note("text " + v); }
    Task Blink() {
        note("blink on");
        co_await seconds(0.2);
        note("blink off");
    }
    void StopAll() { StopAllCoroutines(); }

    void note(const std::string& what) { trace().push_back(std::to_string(Time::frameCount()) + " " + what); }

    Node* target = nullptr;
    Text* label = nullptr;
    int count = 3;
    Color tint = Color::rgb(1, 2, 3);
    std::vector<Node*> rows;
    SpriteRef picture;
    int hits = 0;
    bool traceUpdates = false;
};

class EngineTest : public SceneTest {
protected:
    void SetUp() override {
        registerComponent<Probe>("Probe");
        trace().clear();
    }
    Probe& probe() { return *app().scene().findComponent<Probe>(); }
    // The test scene, started, with an empty trace.
    Probe& started();
};

const char* kScene = R"J({
  "nodes": [
    { "name": "Canvas", "children": [
        { "name": "Panel", "box": [100, 100, 400, 200], "image": { "color": [10, 20, 30, 255] },
          "children": [
            { "name": "Label", "text": { "text": "hello", "size": 30 } },
            { "name": "Ok", "box": [10, 10, 100, 50], "image": {}, "button": { "onClick": "Probe.Hit" } },
            { "name": "Two", "box": [120, 10, 100, 50], "image": {}, "button": { "onClick": "Probe.HitInt(2)" },
              "onEnter": "Probe.HitText('in')", "onLeave": "Probe.HitText('out')" }
          ] },
        { "name": "Row{n}", "repeat": 3, "tag": "row", "box": [0, 600, 100, 50], "text": { "text": "row {i} rank {n+3} {x} {n+}" } },
        { "name": "Hidden", "active": false, "box": [0, 0, 10, 10], "image": {}, "button": { "onClick": "Probe.Hit" } },
        { "name": "Cover", "active": false, "image": { "color": [0, 0, 0, 128] } }
      ] },
    { "name": "Logic", "components": [ { "type": "Probe", "fields": {
        "target": "Canvas/Panel", "label": "Canvas/Panel/Label", "count": 7, "tint": [9, 8, 7],
        "rows": ["Canvas/Row1", "Canvas/#2", "Canvas/Row3"] } } ] }
  ]
})J";

Probe& EngineTest::started() {
    launchScene(kScene);
    frames(1);
    trace().clear();
    return probe();
}

TEST_F(EngineTest, SceneFileSetsFieldsAndRepeatsTemplates) {
    launchScene(kScene);
    auto f = fields("Probe");
    EXPECT_EQ(f["target"], "Canvas/Panel");
    EXPECT_EQ(f["label"], "Canvas/Panel/Label");
    EXPECT_EQ(f["count"], 7);
    EXPECT_EQ(f["tint"], nlohmann::json::array({9, 8, 7, 255}));
    EXPECT_EQ(f["rows"], nlohmann::json::array({"Canvas/Row1", "Canvas/Row2", "Canvas/Row3"}));
    EXPECT_EQ(node("Canvas/Row3")["text"], "row 2 rank 6 {x} {n+}");
    EXPECT_EQ(app().scene().findAllWithTag("row").size(), 3u);
}

// Every text inside a template gets the copy's number: its children's names and labels, their
// pictures and bindings, and the fields of its components. A template inside a template takes
// the outer copy's numbers first, as the outer row is written out before its children are read.
TEST_F(EngineTest, RepeatedTemplatesNumberEveryTextInsideThem) {
    useTestAssets();
    writeFile(assetsDir() / "art" / "row1.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    launchScene(R"J({"nodes": [
      {"name": "List", "children": [
        {"name": "Row{n}", "repeat": 2, "components": [{"type": "Probe", "fields": {"target": "List/Row{n}/Go", "rows": ["List/Row{n}/Label"]}}],
         "children": [
          {"name": "Label", "text": {"text": "rank {n+3}"}},
          {"name": "Go", "box": [0, 0, 10, 10], "image": {"sprite": "art/row{i}.svg"}, "button": {"onClick": "Probe.HitInt({i})"}},
          {"name": "Cell{n}", "repeat": 2, "text": {"text": "{i}/{n}"}}
        ]}
      ]}
    ]})J");
    EXPECT_EQ(fields("Probe")["target"], "List/Row1/Go");
    EXPECT_EQ(fields("Probe")["rows"], nlohmann::json::array({"List/Row1/Label"}));
    EXPECT_EQ(app().scene().components().size(), 2u);
    EXPECT_EQ(node("List/Row2/Label")["text"], "rank 5");
    EXPECT_EQ(node("List/Row1/Go")["sprite"], nullptr);  // art/row0.svg is not there
    EXPECT_EQ(node("List/Row2/Go")["sprite"], "art/row1.svg");
    const auto cells = node("List/Row2")["children"];
    ASSERT_EQ(cells.size(), 4u);
    for (size_t i : {2u, 3u}) {
        EXPECT_EQ(cells[i]["name"], "Cell2");
        EXPECT_EQ(cells[i]["text"], "1/2");
    }
    frames(1);
    trace().clear();
    press("List/Row2/Go");
    ASSERT_EQ(trace().size(), 1u);
    EXPECT_EQ(trace()[0].substr(trace()[0].find(' ') + 1), "hit 1");
}

TEST_F(EngineTest, PathsStartAtRootsOrComponentFields) {
    launchScene(kScene);
    struct Case { const char* path; const char* name; };
    for (Case c : {Case{"Canvas/Panel/#1", "Ok"}, {"#0/#0/Label", "Label"}, {"@Probe.target/#2", "Two"},
                   {"@Probe.rows[1]", "Row2"}, {"@Probe.label", "Label"}})
        EXPECT_EQ(node(c.path)["name"], c.name) << c.path;
    for (const char* bad : {"Nowhere", "Canvas/Panel/#9", "@Probe.count", "@Nobody.x", "@Probe.rows[7]"})
        EXPECT_FALSE(refused(std::string("dump ") + bad)["error"].get<std::string>().empty()) << bad;
}

// A scene whose nodes form one chain DEPTH levels deep, N1/N2/.../N<DEPTH>, then the roots MORE.
std::string chainScene(int depth, const std::string& more = "") {
    std::string s = R"({"nodes": [)";
    for (int i = 1; i <= depth; ++i) s += R"({"name": "N)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 1; i <= depth; ++i) s += "]}";
    return s + more + "]}";
}

TEST_F(EngineTest, BrokenSceneFilesNameFileNodeAndProblem) {
    struct Case { std::string json; std::string node; const char* problem; };
    std::string chain65 = "N1";
    for (int i = 2; i <= 65; ++i) chain65 += "/N" + std::to_string(i);
    const Case cases[] = {
        {"[]", "(scene)", "a scene file is an object with \"nodes\", not a list"},
        {"42", "(scene)", "a scene file is an object with \"nodes\", not number"},
        {chainScene(65), chain65, "nodes are nested deeper than 64 levels"},
        {chainScene(8000), chain65, "nodes are nested deeper than 64 levels"},
        {R"({"nodes": [ {"name": "A", "comment": )" + std::string(100000, '[') + std::string(100000, ']') + "} ]}", "A",
         "values are nested deeper than 64 levels"},
        {R"({"nodes": [ {"name": "A", "children": [ {"name": "B", "image": {"sprite": "/etc/passwd.svg"}} ]} ]})", "A/B",
         "picture '/etc/passwd.svg' must be a path inside the asset folder"},
        {R"({"nodes": [ {"name": "A", "image": {"sprite": "art/../../../secret.png"}} ]})", "A",
         "picture 'art/../../../secret.png' must be a path inside the asset folder"},
        {R"({"nodes": [ {"name": "A", "audio": [{"clip": "../x.wav"}]} ]})", "A", "audio clip '../x.wav' must be a path inside"},
        {R"({"nodes": [ {"name": "A", "components": [{"type": "Probe", "fields": {"picture": "/tmp/x.svg"}}]} ]})", "A",
         "picture '/tmp/x.svg' must be a path inside the asset folder"},
        {R"({"nodes": [ {"name": "A", "children": [ )", "", "syntax error"},
        {R"({"nodes": [ {"name": "A", "children": [ {"name": "B", "sparkle": {}} ]} ]})", "A/B", "unknown node property 'sparkle'"},
        {R"({"nodes": [ {"name": "A", "text": {"text": "x", "shade": 3}} ]})", "A", "unknown text property 'shade'"},
        {R"({"nodes": [ {"name": "A", "components": [{"type": "Probe", "fields": {"target": "A/Nope"}}]} ]})", "A", "missing reference 'A/Nope'"},
        {R"({"nodes": [ {"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": "Probe.Fly"}} ]})", "A", "Probe has no method Fly"},
        {R"({"nodes": [ {"name": "A", "button": {"onClick": "Ghost.Hit"}} ]})", "A", "no component Ghost"},
        {R"({"nodes": [ {"name": "A", "components": [{"type": "Ghost"}]} ]})", "A", "unknown component 'Ghost'"},
        {R"({"nodes": [ {"name": "A", "components": [{"type": "Probe", "fields": {"speed": 1}}]} ]})", "A", "no field 'speed'"},
        {R"J({"nodes": [ {"name": "A", "components": [{"type": "Probe"}], "button": {"onClick": "Probe.HitText(main)"}} ]})J", "A", "bad argument 'main'"},
        {R"({"preload": "main", "nodes": []})", "(scene)", "\"preload\" must be a list of the names of scenes beside this one"},
        {R"({"preload": ["../../secret"], "nodes": []})", "(scene)", "\"preload\" must be a list of the names of scenes beside this one"},
    };
    useTestAssets();
    for (const Case& c : cases) {
        writeScene("broken", c.json);
        try {
            start("broken", "en", 1);
            ADD_FAILURE() << "loaded: " << c.json.substr(0, 200);
        } catch (const SceneError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find("broken.json"), std::string::npos) << m;
            if (!c.node.empty()) { EXPECT_NE(m.find(": " + c.node), std::string::npos) << m; }
            EXPECT_NE(m.find(c.problem), std::string::npos) << m;
        }
    }
}

TEST_F(EngineTest, NodesUpToSixtyFourDeepAndPicturesInsideTheAssetsLoad) {
    // A file name that merely contains two dots is still inside the folder.
    launchScene(chainScene(64, R"(, {"name": "A", "image": {"sprite": "art/a..b.svg"}})"));
    std::string deepest = "N1";
    for (int i = 2; i <= 64; ++i) deepest += "/N" + std::to_string(i);
    EXPECT_EQ(node(deepest)["name"], "N64");
    EXPECT_EQ(node("A")["name"], "A");
}

TEST_F(EngineTest, PressReachesOnlyActiveInteractableUncoveredButtons) {
    launchScene(kScene);
    EXPECT_TRUE(press("Canvas/Panel/Ok"));
    EXPECT_EQ(probe().hits, 1);

    auto label = cmd("press Canvas/Panel/Label");
    EXPECT_FALSE(label["reached"]);
    EXPECT_NE(label["why"].get<std::string>().find("has no button"), std::string::npos);

    auto inactive = cmd("press Canvas/Hidden");
    EXPECT_FALSE(inactive["reached"]);
    EXPECT_NE(inactive["why"].get<std::string>().find("not active"), std::string::npos);

    app().scene().resolve("Canvas/Panel/Ok")->button()->interactable = false;
    auto off = cmd("press Canvas/Panel/Ok");
    EXPECT_FALSE(off["reached"]);
    EXPECT_NE(off["why"].get<std::string>().find("not interactable"), std::string::npos);

    app().scene().resolve("Canvas/Cover")->SetActive(true);
    auto covered = cmd("press Canvas/Panel/Two");
    EXPECT_FALSE(covered["reached"]);
    EXPECT_NE(covered["why"].get<std::string>().find("blocked by 'Canvas/Cover'"), std::string::npos);
    EXPECT_EQ(probe().hits, 1);
}

TEST_F(EngineTest, BindingsPassTheirArgumentsAndPointerEvents) {
    launchScene(kScene);
    frames(1);
    trace().clear();
    cmd("enter Canvas/Panel/Two");
    cmd("leave Canvas/Panel/Two");
    press("Canvas/Panel/Two");
    cmd("call Probe.HitText 'İstanbul çığ'");
    cmd("call Probe.HitInt 42");
    refused("call Probe.Nothing");
    refused("call Ghost.Hit");
    refused("call Probe.HitText main");  // unquoted, as a scene may not write it either
    std::vector<std::string> what;
    for (auto& t : trace()) what.push_back(t.substr(t.find(' ') + 1));
    // The real press moves the pointer onto the button first, so it enters before the click.
    EXPECT_EQ(what, (std::vector<std::string>{"text in", "text out", "text in", "hit 2", "text İstanbul çığ",
                                              "hit 42"}));
}

TEST_F(EngineTest, FrameRunsFixedStepsUpdatesTasksThenSceneChangeInThatOrder) {
    launchScene(kScene);
    writeScene("next", R"({"nodes": [ {"name": "N", "components": [{"type": "Probe"}]} ]})");
    probe().traceUpdates = true;
    frames(1);  // start + update
    trace().clear();
    probe().start([]() -> Task {
        co_await nextFrame();
        trace().push_back("task");
        SceneManager::LoadScene("next");
        trace().push_back("asked");
    }());
    frames(1);
    EXPECT_EQ(sceneName(), "next");
    // Frame time is 1/60 s, so a fixed step (1/50 s) falls on most frames but not all: find
    // one where it did and check the order around it.
    std::vector<std::string> what;
    for (auto& t : trace()) what.push_back(t.substr(t.find(' ') + 1));
    auto fixed = std::find(what.begin(), what.end(), "fixed");
    auto update = std::find(what.begin(), what.end(), "update");
    auto task = std::find(what.begin(), what.end(), "task");
    ASSERT_NE(update, what.end());
    ASSERT_NE(task, what.end());
    if (fixed != what.end()) { EXPECT_LT(fixed, update); }
    EXPECT_LT(update, task);
    // The new scene's component starts after everything of the old scene in that frame, and
    // before the new scene is first drawn, so no frame shows it un-started.
    auto asked = std::find(what.begin(), what.end(), "asked");
    ASSERT_NE(asked, what.end());
    EXPECT_EQ(std::count(what.begin(), what.end(), "start"), 1);
    EXPECT_EQ(what.back(), "start");
    EXPECT_LT(asked, std::find(what.begin(), what.end(), "start"));
}

TEST_F(EngineTest, FixedStepsComeFiftyTimesPerGameSecond) {
    launchScene(kScene);
    probe().traceUpdates = true;
    frames(1);
    trace().clear();
    wait(1.0);
    auto fixedCount = std::count_if(trace().begin(), trace().end(), [](auto& t) { return t.ends_with(" fixed"); });
    EXPECT_EQ(fixedCount, 50);
}

TEST_F(EngineTest, SecondsResumeOnFirstFrameAtOrPastTheTime) {
    struct Case { double dt; std::uint64_t frameOff; };
    // 0.2 s is 12 frames of 1/60 s, and at 0.03 s a frame the first frame past it is the 7th.
    for (Case c : {Case{1.0 / 60, 12}, {0.03, 7}, {0.1, 2}}) {
        freshData();
        launchScene(kScene);
        app_->step();
        const_cast<AppOptions&>(app().options()).dt = c.dt;
        trace().clear();
        cmd("call Probe.Blink");
        std::uint64_t began = Time::frameCount();
        cmd("frames 20");
        ASSERT_EQ(trace().size(), 2u);
        EXPECT_EQ(trace()[1], std::to_string(began + c.frameOff) + " blink off") << "dt " << c.dt;
    }
}

TEST_F(EngineTest, StoppedTasksAndTasksOfAGoneSceneNeverResume) {
    launchScene(kScene);
    writeScene("next", R"({"nodes": [ {"name": "N"} ]})");
    frames(1);
    trace().clear();
    cmd("call Probe.Blink");
    cmd("call Probe.StopAll");
    wait(0.5);
    EXPECT_EQ(trace().size(), 1u);  // "blink on" only

    cmd("call Probe.Blink");
    SceneManager::LoadScene("next");
    frames(1);
    wait(0.5);
    EXPECT_EQ(trace().size(), 2u);
    EXPECT_EQ(app().scene().tasks().size(), 0u);
}

TEST_F(EngineTest, NestedTasksUntilAndATaskStoppingItself) {
    launchScene(kScene);
    frames(1);
    trace().clear();
    bool flag = false;
    Probe& p = probe();
    p.start([](Probe& p, bool& flag) -> Task {
        co_await p.Blink();  // runs as a child and resumes when it ends
        p.note("after child");
        co_await until([&] { return flag; });
        p.note("flag seen");
        p.StopAllCoroutines();
        co_await nextFrame();
        p.note("never");
    }(p, flag));
    wait(0.3);
    EXPECT_EQ(trace().size(), 3u);
    flag = true;
    frames(3);
    std::vector<std::string> what;
    for (auto& t : trace()) what.push_back(t.substr(t.find(' ') + 1));
    EXPECT_EQ(what, (std::vector<std::string>{"blink on", "blink off", "after child", "flag seen"}));
    EXPECT_EQ(app().scene().tasks().size(), 0u);
}

// The trace without its frame numbers.
std::vector<std::string> said() {
    std::vector<std::string> what;
    for (auto& t : trace()) what.push_back(t.substr(t.find(' ') + 1));
    return what;
}
std::uint64_t frameOf(const std::string& what) {
    for (auto& t : trace())
        if (t.substr(t.find(' ') + 1) == what) return std::stoull(t.substr(0, t.find(' ')));
    ADD_FAILURE() << "never said: " << what;
    return 0;
}

// Says NAME 0, NAME 1, ... every 0.1 s, then NAME done.
Task ticker(Probe& p, std::string name, int times) {
    for (int i = 0; i < times; ++i) {
        p.note(name + " " + std::to_string(i));
        co_await seconds(0.1);
    }
    p.note(name + " done");
}

// Notes its going, however its frame ends.
struct Goes {
    Probe& p;
    std::string what;
    ~Goes() { p.note(what + " gone"); }
};

// An on-cancel action that says who was cancelled and why.
std::function<void(Cancel)> saysCancel(Probe& p, std::string who) {
    return [&p, who](Cancel why) { p.note(who + (why == Cancel::Condition ? " cancelled" : " replaced")); };
}

TEST_F(EngineTest, ACancelConditionEndsTheBodyAtItsNextWaitWithItsActionOnce) {
    Probe& p = started();
    bool closed = false;
    p.start(cancelIf(ticker(p, "tick", 10), [&] { return closed; }, saysCancel(p, "tick")));
    wait(0.15);
    closed = true;  // in the middle of the wait after "tick 1"
    wait(0.5);
    EXPECT_EQ(said(), (std::vector<std::string>{"tick 0", "tick 1", "tick cancelled"}));
    // The action comes when the body's wait is over, where "tick 2" would have been said.
    EXPECT_EQ(frameOf("tick cancelled"), 2 * frameOf("tick 1") - frameOf("tick 0"));
    EXPECT_EQ(app().scene().tasks().size(), 0u);
}

TEST_F(EngineTest, AGuardedTaskThatFinishesRunsNoActionAndItsFirstRunIsItsOwn) {
    Probe& p = started();
    // The body closes its own panel on its way out: that is an end, not a cancel.
    bool closed = false;
    p.start(cancelIf(
        [](Probe& p, bool& closed) -> Task {
            co_await seconds(0.1);
            closed = true;
            p.note("closes itself");
        }(p, closed),
        [&] { return closed; }, saysCancel(p, "self-closer")));
    wait(0.3);
    // A condition that holds from the start lets the body run up to its first wait only.
    p.start(cancelIf(ticker(p, "late", 3), [] { return true; }, saysCancel(p, "late")));
    wait(0.3);
    EXPECT_EQ(said(), (std::vector<std::string>{"closes itself", "late 0", "late cancelled"}));
    EXPECT_EQ(app().scene().tasks().size(), 0u);
}

TEST_F(EngineTest, ANewerTaskInASlotReplacesTheOlderAndRunsToItsEnd) {
    Probe& p = started();
    TaskSlot slot;
    EXPECT_FALSE(slot.running());
    slot.start(p, ticker(p, "old", 10), {}, saysCancel(p, "old"));
    wait(0.15);
    slot.start(p, ticker(p, "new", 2), {}, saysCancel(p, "new"));
    // The older's action runs at once, before the newer begins.
    EXPECT_EQ(said(), (std::vector<std::string>{"old 0", "old 1", "old replaced", "new 0"}));
    EXPECT_TRUE(slot.running());
    wait(0.5);
    EXPECT_EQ(said(), (std::vector<std::string>{"old 0", "old 1", "old replaced", "new 0", "new 1", "new done"}));
    EXPECT_FALSE(slot.running());
    EXPECT_EQ(app().scene().tasks().size(), 0u);
    // A slot whose condition holds is free again even before its task has seen it.
    bool closed = false;
    slot.start(p, ticker(p, "closable", 10), [&] { return closed; }, saysCancel(p, "closable"));
    EXPECT_TRUE(slot.running());
    closed = true;
    EXPECT_FALSE(slot.running());
}

TEST_F(EngineTest, CancellingATaskEndsItsChildAndCancellingAChildLetsItsParentGoOn) {
    Probe& p = started();
    bool stop = false;
    auto child = [](Probe& p) -> Task {
        Goes g{p, "child"};
        co_await seconds(0.2);
        p.note("child resumed");
    };
    auto body = [](Probe& p, decltype(child) child) -> Task {
        Goes g{p, "body"};
        co_await child(p);
        p.note("body resumed");
    };
    p.start(cancelIf(body(p, child), [&] { return stop; }, saysCancel(p, "body")));
    wait(0.1);
    stop = true;
    wait(0.3);
    auto what = said();
    ASSERT_EQ(what.size(), 3u);
    EXPECT_EQ(what[0], "body cancelled");
    std::sort(what.begin() + 1, what.end());
    EXPECT_EQ(what, (std::vector<std::string>{"body cancelled", "body gone", "child gone"}));

    trace().clear();
    stop = false;
    p.start([](Probe& p, bool& stop) -> Task {
        co_await cancelIf(ticker(p, "inner", 10), [&] { return stop; }, saysCancel(p, "inner"));
        p.note("parent goes on");
        co_await seconds(0.1);
        p.note("parent done");
    }(p, stop));
    wait(0.15);
    stop = true;
    wait(0.5);
    EXPECT_EQ(said(), (std::vector<std::string>{"inner 0", "inner 1", "inner cancelled", "parent goes on", "parent done"}));
    EXPECT_EQ(app().scene().tasks().size(), 0u);
}

TEST_F(EngineTest, TheOwnersOtherTaskOrTheBodyItselfCanCancelAGuardedTask) {
    // By another task of the same owner, stepped after the guarded one in the same frame.
    struct Case {
        bool replace;  // else it makes the condition true
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{true, {"old 0", "old 1", "old replaced", "new 0", "other done", "new done"}},
                          Case{false, {"old 0", "old 1", "other done", "old cancelled"}}}) {
        SCOPED_TRACE(c.replace ? "replace" : "close");
        freshData();
        Probe& p = started();
        TaskSlot slot;
        bool closed = false;
        slot.start(p, ticker(p, "old", 10), [&] { return closed; }, saysCancel(p, "old"));
        p.start([](Probe& p, TaskSlot& slot, bool& closed, bool replace) -> Task {
            co_await seconds(0.15);
            if (replace)
                slot.start(p, ticker(p, "new", 1), {}, saysCancel(p, "new"));
            else
                closed = true;
            p.note("other done");
        }(p, slot, closed, c.replace));
        wait(0.6);
        EXPECT_EQ(said(), c.expected);
        EXPECT_EQ(app().scene().tasks().size(), 0u);
    }
    // By its own body: it goes on to its next wait and stops there.
    trace().clear();
    Probe& p = probe();
    TaskSlot slot;
    slot.start(p, [](Probe& p, TaskSlot& slot) -> Task {
        slot.start(p, ticker(p, "successor", 1), {}, saysCancel(p, "successor"));
        p.note("old goes on to its wait");
        co_await seconds(0.1);
        p.note("never");
    }(p, slot), {}, saysCancel(p, "old"));
    wait(0.3);
    EXPECT_EQ(said(), (std::vector<std::string>{"old replaced", "successor 0", "old goes on to its wait",
                                                "successor done"}));
    EXPECT_EQ(app().scene().tasks().size(), 0u);
}

TEST_F(EngineTest, AGuardedTaskGoesWithItsOwnerWithoutItsAction) {
    launchScene(kScene);
    writeScene("next", R"({"nodes": [ {"name": "N", "components": [{"type": "Probe"}]} ]})");
    frames(1);
    trace().clear();
    TaskSlot slot;
    {
        Probe& p = probe();
        slot.start(p, ticker(p, "old", 10), [] { return false; }, saysCancel(p, "old"));
        wait(0.05);
        EXPECT_TRUE(slot.running());
    }
    SceneManager::LoadScene("next");
    frames(1);
    EXPECT_FALSE(slot.running());
    // A newer task in the slot, on the new scene, reaches nothing of the gone one.
    Probe& q = probe();
    slot.start(q, ticker(q, "new", 1), {}, saysCancel(q, "new"));
    wait(0.3);
    EXPECT_EQ(said(), (std::vector<std::string>{"old 0", "start", "new 0", "new done"}));
}

TEST_F(EngineTest, AnimatorPlaysDefaultOnActivationAndFiresEvents) {
    launchScene(R"J({"nodes": [
      { "name": "Logic", "components": [ { "type": "Probe" } ] },
      { "name": "Panel", "active": false,
        "animator": { "default": "Show", "states": { "Show": { "length": 0.5,
            "tracks": [ { "path": "#0", "prop": "alpha", "keys": [[0, 0], [0.5, 1]] } ],
            "events": [ { "time": 0.5, "call": "Probe.HitText('shown')" } ] } } },
        "children": [ { "name": "Q", "text": { "text": "?" } } ] } ]})J");
    frames(1);
    trace().clear();
    cmd("wait 1");
    EXPECT_TRUE(trace().empty());  // inactive: nothing plays
    app().scene().find("Panel")->SetActive(true);
    EXPECT_FLOAT_EQ(app().scene().find("Q")->alpha, 0.0f);
    cmd("wait 0.25");
    EXPECT_NEAR(app().scene().find("Q")->alpha, 0.5f, 0.04f);
    cmd("wait 0.3");
    EXPECT_FLOAT_EQ(app().scene().find("Q")->alpha, 1.0f);
    ASSERT_EQ(trace().size(), 1u);
    EXPECT_TRUE(trace()[0].ends_with("text shown"));
    // Disabled, it stops where it is; enabled again, it replays the default state.
    Animator& a = *app().scene().find("Panel")->animator();
    a.setEnabled(false);
    a.setEnabled(true);
    EXPECT_FLOAT_EQ(app().scene().find("Q")->alpha, 0.0f);
}

TEST_F(EngineTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
    launchScene(kScene);
    writeScene("next", R"({"nodes": [ {"name": "N"} ]})");
    auto load = SceneManager::LoadSceneAsync("next");
    load->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        frames(1);
        seen.push_back(load->progress);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.3f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(sceneName(), "test");
    load->allowSceneActivation = true;
    frames(1);  // this frame is still drawn with the old scene
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(sceneName(), "test");
    frames(1);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    EXPECT_EQ(sceneName(), "next");
}

// A file that cannot be read fails the load in its first frame and one that does not parse in
// its second, after the bar showed the read; the old scene stays.
TEST_F(EngineTest, AsyncLoadReportsAnUnreadableOrBrokenFileInTheFrameOfItsStage) {
    launchScene(kScene);
    writeScene("broken", R"({"nodes": [ {"name": "A",, } ]})");
    struct Case { const char* scene; std::vector<float> progress; const char* problem; };
    for (const Case& c : {Case{"absent", {}, "absent.json: cannot read the scene file"},
                          Case{"broken", {0.3f}, "broken.json: syntax error: [json.exception.parse_error.101]"}}) {
        auto load = SceneManager::LoadSceneAsync(c.scene);
        std::vector<float> seen;
        for (int i = 0; i < 5 && load->error.empty(); ++i) {
            frames(1);
            if (load->error.empty()) seen.push_back(load->progress);
        }
        EXPECT_EQ(seen, c.progress) << c.scene;
        EXPECT_NE(load->error.find(c.problem), std::string::npos) << load->error;
        EXPECT_EQ(app().engine().lastSceneError, load->error);
        EXPECT_FALSE(load->isDone);
        EXPECT_EQ(sceneName(), "test");
    }
}

// The scenes a scene names under "preload" are read and parsed on a worker as it starts; the
// next load of one takes that document, once, and a preloaded file that does not parse fails
// its load with the error a load of its own would give.
TEST_F(EngineTest, APreloadedSceneIsParsedAheadForOneLoadAndItsErrorComesWithThatLoad) {
    useTestAssets();
    writeScene("next", R"({"nodes": [ {"name": "Early"} ]})");
    writeScene("first", R"({"preload": ["next"], "nodes": [ {"name": "F"} ]})");
    start("first", "en", 1);
    std::optional<nlohmann::json> doc = SceneLoader::takeParsed(sceneFile("next"));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ((*doc)["nodes"][0]["name"], "Early");
    EXPECT_FALSE(SceneLoader::takeParsed(sceneFile("next")).has_value()) << "taken once";

    writeScene("next", R"({"nodes": [ {"name": "A",, } ]})");
    start("first", "en", 1);
    SceneManager::LoadScene("next");
    frames(1);
    EXPECT_EQ(sceneName(), "first");
    const std::string& error = app().engine().lastSceneError;
    EXPECT_NE(error.find("next.json: syntax error"), std::string::npos) << error;
}

// A list that makes its rows as it needs them copies a row of pictures and texts whole; a node
// with a control or a component under it is not copied at all.
TEST_F(EngineTest, ANodeOfPicturesAndTextsIsCopiedWholeAndOneWithControlsIsNot) {
    launchScene(kScene);
    Node& row = *app().scene().resolve("Canvas/Row2");
    row.text()->color = Color::rgb(4, 5, 6);
    row.translate = {3, 4};
    std::unique_ptr<Node> copy = row.copyPlain("Row9");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), "Row9");
    EXPECT_EQ(copy->tag(), "row");
    EXPECT_EQ(copy->parent(), nullptr);
    ASSERT_TRUE(copy->text());
    EXPECT_EQ(copy->text()->text(), row.text()->text());
    EXPECT_EQ(copy->text()->color, row.text()->color);
    EXPECT_EQ(copy->text()->fontSize(), row.text()->fontSize());
    EXPECT_EQ(copy->rect.top, row.rect.top);
    EXPECT_EQ(copy->translate.x, 3);
    // The panel holds buttons with bindings: no copy, rather than one that does nothing.
    EXPECT_FALSE(app().scene().resolve("Canvas/Panel")->copyPlain("Panel2"));
    EXPECT_FALSE(app().scene().resolve("Logic")->copyPlain("Logic2")) << "it holds a component";
    // A copy of the panel's label, given to the canvas, is drawn like any node of the scene.
    Node& canvas = *app().scene().resolve("Canvas");
    Node& label = canvas.addChild(app().scene().resolve("Canvas/Panel/Label")->copyPlain("Copied"));
    EXPECT_EQ(app().scene().resolve("Canvas/Copied"), &label);
    EXPECT_EQ(label.text()->text(), "hello");
}

TEST_F(EngineTest, PauseStopsGameTimeAndTellsComponents) {
    launchScene(kScene);
    frames(1);
    trace().clear();
    double before = Time::time();
    cmd("pause");
    wait(1);
    EXPECT_DOUBLE_EQ(Time::time(), before);
    cmd("resume");
    wait(1);
    EXPECT_NEAR(Time::time() - before, 1.0, 0.02);
    ASSERT_GE(trace().size(), 2u);
    EXPECT_TRUE(trace()[0].ends_with("pause"));
    EXPECT_TRUE(trace()[1].ends_with("resume"));
}

TEST_F(EngineTest, UnchangedLabelsAreNotRasterisedAgain) {
    std::string rows;
    for (int i = 0; i < 200; ++i)
        rows += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + R"(", "box": [0, )" +
                std::to_string(i * 9) + R"(, 1080, 9], "text": {"text": "label )" + std::to_string(i) + R"(", "size": 8}})";
    launchScene(R"({"nodes": [ {"name": "Canvas", "children": [ )" + rows + "]} ]}");
    Renderer& r = app().offscreen();
    r.draw(app().scene());
    auto first = r.stats().textRasters;
    EXPECT_EQ(first, 200u);
    r.draw(app().scene());
    EXPECT_EQ(r.stats().textRasters, first);
    Text& t = *app().scene().find("L5")->text();
    t.color = Color::rgb(255, 0, 0);  // a tint, not a new rasterisation
    r.draw(app().scene());
    EXPECT_EQ(r.stats().textRasters, first);
    t.setText("changed");
    r.draw(app().scene());
    EXPECT_EQ(r.stats().textRasters, first + 1);
}

TEST_F(EngineTest, WidgetsTakeTypedTextSelectionsAndSlides) {
    launchScene(R"({"nodes": [
      { "name": "Logic", "components": [ { "type": "Probe" } ] },
      { "name": "Nick", "box": [0, 0, 500, 100], "input": { "placeholder": "nick", "limit": 6,
          "onEndEdit": "Probe.HitText" } },
      { "name": "Pick", "box": [0, 200, 500, 100], "dropdown": { "options": ["a", "b", "c"], "onValueChanged": "Probe.HitInt" } },
      { "name": "Vol", "box": [0, 400, 500, 50], "slider": { "value": 0.5 } } ]})");
    frames(1);
    trace().clear();
    EXPECT_EQ(cmd("type Nick Gülşen Öztürk")["value"], "Gülşen");
    EXPECT_EQ(cmd("select Pick 2")["value"], 2);
    EXPECT_EQ(node("Pick")["value"], 2);
    EXPECT_EQ(cmd("slide Vol 3")["value"], 1.0);
    ASSERT_EQ(trace().size(), 2u);
    EXPECT_TRUE(trace()[0].ends_with("text Gülşen"));
    EXPECT_TRUE(trace()[1].ends_with("hit 2"));
}

TEST_F(EngineTest, DriverAnswersEveryLineAndKeepsGoingAfterBadOnes) {
    launchScene(kScene);
    for (const char* bad : {"", "fly", "wait soon", "frames -3", "press", "setpref k float 1", "inspect Nobody",
                            "screenshot"})
        EXPECT_FALSE(driver_->handle(bad)["ok"]) << bad;
    cmd("setpref nick_alındı text Ayşe  Nur ");
    cmd("setpref nick_alindi int 7");
    auto p = cmd("prefs")["prefs"];
    EXPECT_EQ(p["nick_alındı"], "Ayşe  Nur");
    EXPECT_EQ(p["nick_alindi"], 7);
    auto d = node("Canvas/Panel");
    for (const char* k : {"name", "tag", "active", "activeInHierarchy", "sprite", "color", "fill", "children"})
        EXPECT_TRUE(d.contains(k)) << k;
    EXPECT_EQ(d["children"][1]["interactable"], true);
    frames(1);
    cmd("key A");
    ASSERT_FALSE(trace().empty());
    EXPECT_TRUE(trace().back().ends_with("key A"));
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// Reads one pixel of what the offscreen renderer drew, at logical coordinates.
SDL_Color pixelAt(App& app, float x, float y) {
    Renderer& r = app.offscreen();
    r.draw(app.scene());
    SDL_Rect at{static_cast<int>(x * r.scale()), static_cast<int>(y * r.scale()), 1, 1};
    Uint32 px = 0;
    r.readPixels(at, &px);
    return {static_cast<Uint8>(px >> 16), static_cast<Uint8>(px >> 8), static_cast<Uint8>(px), static_cast<Uint8>(px >> 24)};
}

TEST_F(EngineTest, RoundedRectanglesLeaveTheirCornersClear) {
    launchScene(R"({"nodes": [ {"name": "Back", "image": {"color": [0, 0, 255, 255]}},
        {"name": "Dot", "box": [100, 100, 400, 400], "image": {"color": [255, 0, 0, 255], "radius": 200}} ]})");
    SDL_Color centre = pixelAt(app(), 300, 300);
    SDL_Color corner = pixelAt(app(), 104, 104);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.b, 0);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.b, 255);
}

// A list 1200 pixels tall in a view 400 tall, each of its 12 rows a button, and a short list
// that fits its view.
std::string listScene() {
    std::string rows;
    for (int i = 0; i < 12; ++i)
        rows += std::string(i ? ",\n" : "") + R"({ "name": "Row)" + std::to_string(i + 1) + R"(", "box": [0, )" +
                std::to_string(i * 100) + R"(, 600, 100], "image": {}, "button": { "onClick": "Probe.HitInt()" +
                std::to_string(i + 1) + R"x()" } })x";
    return R"({ "nodes": [
    { "name": "Canvas", "children": [
        { "name": "View", "box": [100, 200, 600, 400], "image": {}, "scroll": {}, "children": [
            { "name": "Content", "box": [0, 0, 600, 1200], "children": [ )" + rows + R"( ] } ] },
        { "name": "Short", "box": [100, 700, 600, 400], "image": {}, "scroll": {}, "children": [
            { "name": "Content", "box": [0, 0, 600, 200], "image": {} } ] } ] },
    { "name": "Logic", "components": [ { "type": "Probe" } ] } ] })";
}

// Where the list's content lies, relative to the top of its view.
float contentTop(zv::App& app, const std::string& view) {
    return worldRect(*app.scene().resolve(view + "/Content")).y - worldRect(*app.scene().resolve(view)).y;
}

// The wheel and a drag both move a list longer than its view, within its ends; a drag that
// begins on a row clicks nothing, while a tap on a row still clicks it; a list that fits stays.
TEST_F(EngineTest, WheelAndDragScrollAListLongerThanItsView) {
    launchScene(listScene());
    frames(1);
    trace().clear();

    cmd("wheel Canvas/View -250");
    EXPECT_FLOAT_EQ(contentTop(app(), "Canvas/View"), -250);
    cmd("wheel Canvas/View -5000");
    EXPECT_FLOAT_EQ(contentTop(app(), "Canvas/View"), -800) << "the last row stops at the view's bottom";
    cmd("wheel Canvas/View 300");
    EXPECT_FLOAT_EQ(contentTop(app(), "Canvas/View"), -500);

    EXPECT_TRUE(cmd("drag Canvas/View/Content/Row7 0 200")["reached"]);
    EXPECT_FLOAT_EQ(contentTop(app(), "Canvas/View"), -300) << "the content follows the pointer";
    cmd("drag Canvas/View/Content/Row4 0 5000");
    EXPECT_FLOAT_EQ(contentTop(app(), "Canvas/View"), 0) << "the first row stops at the view's top";
    EXPECT_TRUE(trace().empty()) << "a drag clicks no row: " << trace().front();

    // A press that moves less than the drag threshold is still a tap.
    cmd("drag Canvas/View/Content/Row2 0 " + std::to_string(Input::kDragThreshold / 2));
    ASSERT_EQ(trace().size(), 1u);
    EXPECT_NE(trace()[0].find("hit 2"), std::string::npos) << trace()[0];
    EXPECT_FLOAT_EQ(contentTop(app(), "Canvas/View"), 0);

    cmd("wheel Canvas/Short -100");
    cmd("drag Canvas/Short/Content 0 -100");
    EXPECT_FLOAT_EQ(contentTop(app(), "Canvas/Short"), 0) << "a list that fits its view does not move";
}

// A pointer over a child is over each of its ancestors that binds enter or leave: entering goes
// outermost first, leaving innermost first, and moving between two children of one bound parent
// does not leave the parent.
TEST_F(EngineTest, APointerOverAChildIsOverItsBoundAncestorsToo) {
    launchScene(R"J({"nodes": [
      { "name": "Outer", "box": [0, 0, 400, 200], "image": {},
        "onEnter": "Probe.HitText('outer in')", "onLeave": "Probe.HitText('outer out')", "children": [
          { "name": "Left", "box": [0, 0, 200, 200], "image": {},
            "onEnter": "Probe.HitText('left in')", "onLeave": "Probe.HitText('left out')" },
          { "name": "Right", "box": [200, 0, 200, 200], "image": {},
            "onEnter": "Probe.HitText('right in')", "onLeave": "Probe.HitText('right out')" } ] },
      { "name": "Logic", "components": [ { "type": "Probe" } ] } ]})J");
    frames(1);
    trace().clear();
    Input& in = app().engine().input();
    in.pointerMove(app().scene(), {100, 100});
    in.pointerMove(app().scene(), {300, 100});
    in.pointerMove(app().scene(), {900, 900});
    std::vector<std::string> what;
    for (auto& t : trace()) what.push_back(t.substr(t.find(' ') + 1));
    EXPECT_EQ(what, (std::vector<std::string>{"text outer in", "text left in", "text left out", "text right in",
                                              "text right out", "text outer out"}));
}

}  // namespace
}  // namespace zv::test

namespace zv::test {
namespace {

// A panel changes its state at once and only its look follows: tests, tasks and input see it
// open or closed on the spot, while it fades over Node::kPanelFadeSeconds.
TEST_F(EngineTest, APanelFadesInAndOutWhileItsStateChangesAtOnce) {
    launchScene(R"J({"nodes": [ { "name": "Logic", "components": [ { "type": "Probe" } ] },
        { "name": "Canvas", "children": [
          { "name": "Back", "image": {"color": [0, 0, 255, 255]} },
          { "name": "Behind", "box": [100, 100, 400, 400], "image": {"color": [0, 0, 255, 255]},
            "button": { "onClick": "Probe.HitInt(1)" } },
          { "name": "Hidden", "active": false, "box": [600, 100, 400, 400], "image": {"color": [255, 0, 0, 255]} },
          { "name": "Panel", "active": false, "panel": true, "image": {"color": [0, 0, 0, 0]}, "children": [
            { "name": "Close", "box": [100, 100, 400, 400], "image": {"color": [0, 255, 0, 255]},
              "button": { "onClick": "Probe.HitInt(2)" },
              "children": [ { "name": "Label", "box": [0, 300, 400, 100], "text": {"text": "Close", "size": 40} } ] } ] } ] } ]})J");
    frames(1);
    Renderer& r = app().offscreen();
    Node& panel = *app().scene().find("Panel");
    auto green = [](SDL_Color c) { return c.r == 0 && c.g == 255 && c.b == 0; };
    auto blue = [](SDL_Color c) { return c.r == 0 && c.g == 0 && c.b == 255; };

    panel.SetActive(true);
    EXPECT_TRUE(node("Canvas/Panel")["activeInHierarchy"].get<bool>());
    frames(1);
    SDL_Color opening = pixelAt(app(), 300, 200);
    EXPECT_FALSE(green(opening) || blue(opening)) << "one frame in, the panel is on its way in";
    const auto texts = r.stats().textRasters;
    wait(Node::kPanelFadeSeconds);
    EXPECT_TRUE(green(pixelAt(app(), 300, 200))) << "the panel has its final look after the fade";
    EXPECT_EQ(r.stats().textRasters, texts) << "the fade only tints and moves the label";
    ASSERT_TRUE(press("Canvas/Panel/Close"));

    panel.SetActive(false);
    EXPECT_FALSE(node("Canvas/Panel")["activeInHierarchy"].get<bool>());
    EXPECT_FALSE(cmd("press Canvas/Panel/Close")["reached"].get<bool>()) << "a closing panel takes no input";
    frames(1);
    EXPECT_FALSE(blue(pixelAt(app(), 300, 200))) << "the closing panel is still drawn while it fades";
    EXPECT_TRUE(press("Canvas/Behind")) << "what lies under a closing panel takes the press";
    wait(Node::kPanelFadeSeconds);
    EXPECT_TRUE(blue(pixelAt(app(), 300, 200)));
    EXPECT_TRUE(blue(pixelAt(app(), 800, 200))) << "a hidden node that is no panel is never drawn";
    EXPECT_EQ(r.stats().textRasters, texts);
    std::vector<std::string> hits;
    for (const auto& t : trace())
        if (t.find(" hit ") != std::string::npos) hits.push_back(t.substr(t.find(" hit ") + 1));
    EXPECT_EQ(hits, (std::vector<std::string>{"hit 2", "hit 1"}));
}

}  // namespace
}  // namespace zv::test
