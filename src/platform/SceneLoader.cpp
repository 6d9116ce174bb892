// Scene files: JSON trees of nodes. See assets/scenes/README.md for the format.
#include <fstream>
#include <set>
#include <sstream>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Codecs.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace zv {
using nlohmann::json;

namespace {

struct PendingBinding {
    Binding* binding;
    std::string text;
    std::string nodePath;
};
struct PendingFields {
    Component* component;
    json fields;
    std::string nodePath;
};
struct PendingTrack {
    AnimTrack* track;
    Node* animatorNode;
    std::string nodePath;
};

struct Builder {
    Scene& scene;
    std::string file;
    std::vector<PendingBinding> bindings;
    std::vector<PendingFields> fields;
    std::vector<PendingTrack> tracks;
    std::vector<Animator*> animators;

    [[noreturn]] void fail(const std::string& nodePath, const std::string& problem) const {
        throw SceneError(file + ": " + (nodePath.empty() ? std::string("(scene)") : nodePath) + ": " + problem);
    }

    void checkKeys(const json& obj, std::initializer_list<const char*> allowed, const std::string& where,
                   const std::string& nodePath) const {
        if (!obj.is_object()) fail(nodePath, where + " must be an object");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed)
                if (it.key() == a) { ok = true; break; }
            if (!ok) fail(nodePath, "unknown " + where + " property '" + it.key() + "'");
        }
    }

    template <class T>
    T get(const json& obj, const char* key, T fallback, const std::string& nodePath) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        try {
            return it->get<T>();
        } catch (const json::exception&) {
            fail(nodePath, std::string("property '") + key + "' has the wrong type");
        }
    }

    Color color(const json& obj, const char* key, Color fallback, const std::string& nodePath) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        Color c;
        LoadContext ctx{scene, file, nodePath};
        FieldCodec<Color>::read(*it, c, ctx);
        return c;
    }

    void bind(Binding& b, const json& obj, const char* key, const std::string& nodePath) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_string()) fail(nodePath, std::string("'") + key + "' must be a text such as \"Class.Method(1)\"");
        b.source = it->get<std::string>();
        bindings.push_back({&b, b.source, nodePath});
    }

    std::unique_ptr<Node> node(const json& j, const std::string& parentPath);
    void widgets(Node& n, const json& j, const std::string& path);
    void animator(Node& n, const json& j, const std::string& path);
    void resolveBinding(const PendingBinding& p);
};

// Replaces "{i}" (0-based) and "{n}" (1-based) in every text of a repeated template, and
// "{i+K}" or "{n+K}" with the number plus the whole number K (a list whose rows start at rank
// 4 writes "{n+3}"). Anything else in braces stays as it is. The template's own "repeat" is
// left out of the copy.
std::string substituteText(const std::string& s, int i) {
    std::string out;
    for (size_t p = 0; p < s.size();) {
        size_t open = s.find('{', p);
        if (open == std::string::npos || open + 2 >= s.size()) {
            out.append(s, p, std::string::npos);
            break;
        }
        out.append(s, p, open - p);
        const char var = s[open + 1];
        size_t close = s.find('}', open);
        std::string_view plus;
        if (close != std::string::npos && s[open + 2] == '+') plus = std::string_view(s).substr(open + 3, close - open - 3);
        const bool digits = !plus.empty() && plus.size() <= 6 && plus.find_first_not_of("0123456789") == std::string_view::npos;
        if ((var == 'i' || var == 'n') && close != std::string::npos && (close == open + 2 || digits)) {
            const int k = digits ? std::stoi(std::string(plus)) : 0;
            out += std::to_string(i + (var == 'n' ? 1 : 0) + k);
            p = close + 1;
        } else {
            out += '{';
            p = open + 1;
        }
    }
    return out;
}

json substitute(const json& j, int i, bool top = false) {
    if (j.is_string()) return substituteText(j.get<std::string>(), i);
    if (j.is_array()) {
        json out = json::array();
        for (auto& e : j) out.push_back(substitute(e, i));
        return out;
    }
    if (j.is_object()) {
        json out = json::object();
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!(top && it.key() == "repeat")) out[it.key()] = substitute(it.value(), i);
        return out;
    }
    return j;
}

// Calls F on each node of a children list, a "repeat": N template as N expanded copies. Plain
// children are passed as they are, never copied, so a deep tree loads in linear time.
template <class F>
void forEachChild(const json& children, F&& f) {
    for (const auto& c : children) {
        auto rep = c.is_object() ? c.find("repeat") : c.end();
        if (!c.is_object() || rep == c.end()) {
            f(c);
            continue;
        }
        int n = rep->is_number_integer() ? rep->get<int>() : 0;
        for (int i = 0; i < n; ++i) f(substitute(c, i, true));
    }
}

// Nodes deeper than this, or values nested deeper than this inside one node, are refused
// before anything is built: the game's scenes need a dozen levels, and the builder recurses.
constexpr int kMaxDepth = 64;

// Walks the document without recursion and refuses it when nodes or values nest too deep.
void checkDepth(const Builder& b, const json& doc) {
    struct Item {
        const json* value;
        bool isNode;
        int nodeDepth;   // of the node the value belongs to (0 outside every node)
        int valueDepth;  // nesting inside that node's properties
        std::string path;
    };
    std::vector<Item> todo;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "nodes" || !it->is_array()) {
            todo.push_back({&it.value(), false, 0, 1, ""});
            continue;
        }
        for (const auto& r : *it) todo.push_back({&r, r.is_object(), 1, 1, ""});
    }
    while (!todo.empty()) {
        Item item = std::move(todo.back());
        todo.pop_back();
        const json& v = *item.value;
        if (item.isNode) {
            auto name = v.find("name");
            std::string own = name != v.end() && name->is_string() ? name->get<std::string>() : "?";
            std::string path = item.path.empty() ? own : item.path + "/" + own;
            if (item.nodeDepth > kMaxDepth)
                b.fail(path, "nodes are nested deeper than " + std::to_string(kMaxDepth) + " levels");
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.key() == "children" && it->is_array()) {
                    for (const auto& c : *it) todo.push_back({&c, c.is_object(), item.nodeDepth + 1, 1, path});
                } else {
                    todo.push_back({&it.value(), false, item.nodeDepth, 1, path});
                }
            }
            continue;
        }
        if (!v.is_structured()) continue;
        if (item.valueDepth > kMaxDepth)
            b.fail(item.path, "values are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        for (const auto& e : v) todo.push_back({&e, false, item.nodeDepth, item.valueDepth + 1, item.path});
    }
}

RectSpec parseRect(const Builder& b, const json& j, const std::string& path) {
    RectSpec r;
    if (auto it = j.find("rect"); it != j.end()) {
        b.checkKeys(*it, {"anchor", "offset"}, "rect", path);
        auto a = b.get<std::vector<float>>(*it, "anchor", {0, 0, 1, 1}, path);
        auto o = b.get<std::vector<float>>(*it, "offset", {0, 0, 0, 0}, path);
        if (a.size() != 4 || o.size() != 4) b.fail(path, "rect anchor and offset take four numbers each");
        r = {a[0], a[1], a[2], a[3], o[0], o[1], o[2], o[3]};
    } else if (auto box = j.find("box"); box != j.end()) {
        auto v = b.get<std::vector<float>>(j, "box", {}, path);
        if (v.size() != 4) b.fail(path, "box is [x, y, width, height]");
        r = {0, 0, 0, 0, v[0], v[1], v[0] + v[2], v[1] + v[3]};
    } else if (auto c = j.find("center"); c != j.end()) {
        auto v = b.get<std::vector<float>>(j, "center", {}, path);
        if (v.size() != 4) b.fail(path, "center is [dx, dy, width, height]");
        r = {0.5f, 0.5f, 0.5f, 0.5f, v[0] - v[2] / 2, v[1] - v[3] / 2, v[0] + v[2] / 2, v[1] + v[3] / 2};
    }
    return r;
}

HAlign halign(const Builder& b, const std::string& s, const std::string& path) {
    if (s == "left") return HAlign::Left;
    if (s == "center") return HAlign::Center;
    if (s == "right") return HAlign::Right;
    b.fail(path, "align is left, center or right");
}
VAlign valign(const Builder& b, const std::string& s, const std::string& path) {
    if (s == "top") return VAlign::Top;
    if (s == "middle") return VAlign::Middle;
    if (s == "bottom") return VAlign::Bottom;
    b.fail(path, "valign is top, middle or bottom");
}

std::unique_ptr<Node> Builder::node(const json& j, const std::string& parentPath) {
    if (!j.is_object()) fail(parentPath, "a node must be an object");
    std::string name = get<std::string>(j, "name", "", parentPath);
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (name.empty()) fail(path.empty() ? parentPath : path, "a node needs a name");
    checkKeys(j, {"name", "tag", "active", "rect", "box", "center", "scale", "alpha", "text", "image", "button",
                  "slider", "input", "dropdown", "scroll", "camera", "audio", "animator", "onEnter", "onLeave",
                  "components", "children", "comment", "panel"},
              "node", path);
    auto n = std::make_unique<Node>(scene, name);
    n->setTag(get<std::string>(j, "tag", "", path));
    n->rect = parseRect(*this, j, path);
    n->scale = get<float>(j, "scale", 1.0f, path);
    n->alpha = get<float>(j, "alpha", 1.0f, path);
    bool active = get<bool>(j, "active", true, path);
    widgets(*n, j, path);
    bind(n->onEnter, j, "onEnter", path);
    bind(n->onLeave, j, "onLeave", path);
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) fail(path, "children must be a list");
        forEachChild(*it, [&](const json& c) { n->addChild(node(c, path)); });
    }
    // A scroll content rectangle moves its first child.
    if (n->scroll() && !n->scroll()->content) n->scroll()->content = n->child(0);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) fail(path, "components must be a list");
        for (const auto& c : *it) {
            checkKeys(c, {"type", "fields"}, "component", path);
            std::string type = get<std::string>(c, "type", "", path);
            const ComponentType* t = ComponentRegistry::find(type);
            if (!t) fail(path, "unknown component '" + type + "'");
            Component& comp = scene.addComponent(*n, t->make(), *t);
            if (auto f = c.find("fields"); f != c.end()) fields.push_back({&comp, *f, path});
        }
    }
    if (n->animator()) animator(*n, j.at("animator"), path);
    // Inactive nodes keep their flag; animators of active ones start when the scene starts.
    n->SetActive(active);
    if (get<bool>(j, "panel", false, path)) n->fadeAsPanel();
    return n;
}

void Builder::widgets(Node& n, const json& j, const std::string& path) {
    if (auto it = j.find("text"); it != j.end()) {
        checkKeys(*it, {"text", "color", "size", "bold", "align", "valign", "wrap", "fit", "shrink", "lean", "raycast"}, "text", path);
        Text& t = n.addText();
        t.setText(get<std::string>(*it, "text", "", path));
        t.color = color(*it, "color", t.color, path);
        t.setFontSize(get<int>(*it, "size", 36, path));
        t.setBold(get<bool>(*it, "bold", false, path));
        t.halign = halign(*this, get<std::string>(*it, "align", "center", path), path);
        t.valign = valign(*this, get<std::string>(*it, "valign", "middle", path), path);
        t.wrap = get<bool>(*it, "wrap", true, path);
        t.minFontSize = get<int>(*it, "fit", 0, path);
        t.shrinkTo = get<int>(*it, "shrink", 0, path);
        if (auto lean = it->find("lean"); lean != it->end()) {
            if (!lean->is_array() || lean->size() != 2 || !(*lean)[0].is_number_integer() ||
                !(*lean)[1].is_number_integer() || (*lean)[0].get<int>() < 0 || (*lean)[1].get<int>() < 0)
                fail(path, "text lean is [left, right], two whole numbers of pixels, 0 or more");
            t.leanLeft = (*lean)[0].get<int>();
            t.leanRight = (*lean)[1].get<int>();
        }
        t.raycastTarget = get<bool>(*it, "raycast", false, path);
    }
    if (auto it = j.find("image"); it != j.end()) {
        checkKeys(*it, {"sprite", "color", "fill", "fillMethod", "fillFromEnd", "preserveAspect", "raycast", "radius",
                         "world"},
                  "image", path);
        Image& im = n.addImage();
        if (auto s = it->find("sprite"); s != it->end() && !s->is_null()) {
            LoadContext ctx{scene, file, path};
            im.sprite = Resources::sprite(checkedPath(*s, "picture", ctx));
        }
        im.color = color(*it, "color", im.color, path);
        im.fillAmount = get<float>(*it, "fill", 1.0f, path);
        std::string m = get<std::string>(*it, "fillMethod", "none", path);
        if (m == "horizontal") im.fillMethod = FillMethod::Horizontal;
        else if (m == "vertical") im.fillMethod = FillMethod::Vertical;
        else if (m != "none") fail(path, "fillMethod is none, horizontal or vertical");
        im.fillFromEnd = get<bool>(*it, "fillFromEnd", false, path);
        im.preserveAspect = get<bool>(*it, "preserveAspect", false, path);
        if (auto w = it->find("world"); w != it->end()) {
            auto size = get<std::vector<float>>(*it, "world", {}, path);
            if (size.size() != 2 || !(size[0] > 0) || !(size[1] > 0) || size[0] > 1e5f || size[1] > 1e5f)
                fail(path, "world takes a width and a height above 0");
            im.worldWidth = size[0];
            im.worldHeight = size[1];
        }
        im.raycastTarget = get<bool>(*it, "raycast", true, path);
        im.cornerRadius = get<float>(*it, "radius", 0.0f, path);
    }
    if (auto it = j.find("button"); it != j.end()) {
        checkKeys(*it, {"interactable", "onClick", "tint"}, "button", path);
        Button& b = n.addButton();
        b.interactable = get<bool>(*it, "interactable", true, path);
        b.tint = get<bool>(*it, "tint", true, path);
        bind(b.onClick, *it, "onClick", path);
    }
    if (auto it = j.find("slider"); it != j.end()) {
        checkKeys(*it, {"min", "max", "value", "interactable", "fillColor", "backColor", "onValueChanged"}, "slider", path);
        Slider& s = n.addSlider();
        s.minValue = get<float>(*it, "min", 0.0f, path);
        s.maxValue = get<float>(*it, "max", 1.0f, path);
        s.interactable = get<bool>(*it, "interactable", true, path);
        s.fillColor = color(*it, "fillColor", s.fillColor, path);
        s.backColor = color(*it, "backColor", s.backColor, path);
        s.setValue(get<float>(*it, "value", 0.0f, path));
        bind(s.onValueChanged, *it, "onValueChanged", path);
    }
    if (auto it = j.find("input"); it != j.end()) {
        checkKeys(*it, {"text", "placeholder", "limit", "interactable", "size", "fit", "color", "onValueChanged", "onEndEdit"},
                  "input", path);
        TextInput& in = n.addTextInput();
        in.placeholder = get<std::string>(*it, "placeholder", "", path);
        in.characterLimit = get<int>(*it, "limit", 0, path);
        in.interactable = get<bool>(*it, "interactable", true, path);
        // The shown text is a child label the loader adds, so the scene need not lay one out.
        auto label = std::make_unique<Node>(scene, "Text");
        Text& t = label->addText();
        t.setFontSize(get<int>(*it, "size", 40, path));
        t.color = color(*it, "color", Color::rgb(255, 255, 255), path);
        t.halign = HAlign::Left;
        // "fit": a one-line field (a nick, a title) keeps its text on one line, shrinking it
        // down to that size as it grows, instead of wrapping it past the field's frame.
        if (int fit = get<int>(*it, "fit", 0, path); fit > 0) {
            t.wrap = false;
            t.minFontSize = fit;
        }
        label->rect = {0, 0, 1, 1, 20, 0, -20, 0};
        in.textNode = &n.addChild(std::move(label));
        in.setText(get<std::string>(*it, "text", "", path));
        bind(in.onValueChanged, *it, "onValueChanged", path);
        bind(in.onEndEdit, *it, "onEndEdit", path);
    }
    if (auto it = j.find("dropdown"); it != j.end()) {
        checkKeys(*it, {"options", "value", "interactable", "size", "onValueChanged"}, "dropdown", path);
        Dropdown& d = n.addDropdown();
        d.options = get<std::vector<std::string>>(*it, "options", {}, path);
        d.interactable = get<bool>(*it, "interactable", true, path);
        auto caption = std::make_unique<Node>(scene, "Caption");
        caption->addText().setFontSize(get<int>(*it, "size", 40, path));
        caption->rect = {0, 0, 1, 1, 20, 0, -60, 0};
        caption->text()->halign = HAlign::Left;
        d.captionNode = &n.addChild(std::move(caption));
        d.setValue(get<int>(*it, "value", 0, path));
        if (!d.options.empty()) d.captionNode->text()->setText(d.options[static_cast<size_t>(d.value())]);
        bind(d.onValueChanged, *it, "onValueChanged", path);
    }
    if (auto it = j.find("scroll"); it != j.end()) {
        checkKeys(*it, {"vertical", "horizontal"}, "scroll", path);
        ScrollContent& s = n.addScroll();
        s.vertical = get<bool>(*it, "vertical", true, path);
        s.horizontal = get<bool>(*it, "horizontal", false, path);
    }
    if (auto it = j.find("camera"); it != j.end()) {
        checkKeys(*it, {"position", "rotation", "fov", "depth", "enabled"}, "camera", path);
        Camera& c = n.addCamera();
        auto pos = get<std::vector<float>>(*it, "position", {0, 0, -10}, path);
        auto rot = get<std::vector<float>>(*it, "rotation", {0, 0, 0}, path);
        if (pos.size() != 3 || rot.size() != 3) fail(path, "camera position and rotation take three numbers");
        std::copy(pos.begin(), pos.end(), c.position);
        std::copy(rot.begin(), rot.end(), c.rotation);
        c.fieldOfView = get<float>(*it, "fov", 60.0f, path);
        c.depth = get<int>(*it, "depth", 0, path);
        c.enabled = get<bool>(*it, "enabled", true, path);
    }
    if (auto it = j.find("audio"); it != j.end()) {
        if (!it->is_array()) fail(path, "audio is a list of sources");
        for (const auto& a : *it) {
            checkKeys(a, {"clip", "volume", "loop"}, "audio source", path);
            AudioSource& src = n.addAudioSource();
            if (auto c = a.find("clip"); c != a.end() && !c->is_null()) {
                LoadContext ctx{scene, file, path};
                src.clip = Resources::clip(checkedPath(*c, "audio clip", ctx));
            }
            src.loop = get<bool>(a, "loop", false, path);
            float v = get<float>(a, "volume", 1.0f, path);
            if (v != 1.0f) src.setVolume(v);
        }
    }
    if (j.contains("animator")) n.addAnimator();
}

AnimProp animProp(const Builder& b, const std::string& s, const std::string& path) {
    static const std::pair<const char*, AnimProp> kProps[] = {
        {"alpha", AnimProp::Alpha}, {"scale", AnimProp::Scale}, {"x", AnimProp::X}, {"y", AnimProp::Y},
        {"fill", AnimProp::Fill}, {"r", AnimProp::ColorR}, {"g", AnimProp::ColorG}, {"b", AnimProp::ColorB},
        {"a", AnimProp::ColorA}, {"active", AnimProp::Active}};
    for (auto [k, p] : kProps)
        if (s == k) return p;
    b.fail(path, "unknown animated property '" + s + "'");
}

void Builder::animator(Node& n, const json& j, const std::string& path) {
    checkKeys(j, {"default", "enabled", "states"}, "animator", path);
    Animator& a = *n.animator();
    a.defaultState = get<std::string>(j, "default", "", path);
    a.setEnabled(get<bool>(j, "enabled", true, path));
    auto states = j.find("states");
    if (states != j.end()) {
        if (!states->is_object()) fail(path, "animator states must be an object of named states");
        a.states.reserve(states->size());
        for (auto it = states->begin(); it != states->end(); ++it) {
            checkKeys(it.value(), {"length", "loop", "tracks", "events"}, "animator state", path);
            AnimState s;
            s.name = it.key();
            s.length = get<float>(it.value(), "length", 1.0f, path);
            s.loop = get<bool>(it.value(), "loop", false, path);
            for (const auto& t : it.value().value("tracks", json::array())) {
                checkKeys(t, {"path", "prop", "keys"}, "animator track", path);
                AnimTrack tr;
                tr.path = get<std::string>(t, "path", "", path);
                tr.prop = animProp(*this, get<std::string>(t, "prop", "", path), path);
                tr.keys = get<std::vector<std::pair<float, float>>>(t, "keys", {}, path);
                std::sort(tr.keys.begin(), tr.keys.end());
                s.tracks.push_back(std::move(tr));
            }
            for (const auto& e : it.value().value("events", json::array())) {
                checkKeys(e, {"time", "call"}, "animator event", path);
                AnimEvent ev;
                ev.time = get<float>(e, "time", 0.0f, path);
                ev.call.source = get<std::string>(e, "call", "", path);
                s.events.push_back(std::move(ev));
            }
            a.states.push_back(std::move(s));
        }
    }
    for (auto& s : a.states) {
        for (auto& t : s.tracks) tracks.push_back({&t, &n, path});
        for (auto& e : s.events) bindings.push_back({&e.call, e.call.source, path});
    }
    if (!a.defaultState.empty()) {
        bool found = false;
        for (auto& s : a.states) found |= s.name == a.defaultState;
        if (!found) fail(path, "animator default state '" + a.defaultState + "' is not one of its states");
    }
    animators.push_back(&a);
}

void Builder::resolveBinding(const PendingBinding& p) {
    std::string_view t = p.text;
    std::string_view args;
    if (auto open = t.find('('); open != std::string_view::npos) {
        if (!t.ends_with(')')) fail(p.nodePath, "binding '" + p.text + "' lacks a closing parenthesis");
        args = t.substr(open + 1, t.size() - open - 2);
        t = t.substr(0, open);
    }
    auto dot = t.rfind('.');
    if (dot == std::string_view::npos) fail(p.nodePath, "binding '" + p.text + "' is not Component.Method");
    std::string comp(t.substr(0, dot)), method(t.substr(dot + 1));
    Component* target = scene.findComponent(comp);
    if (!target) {
        if (!ComponentRegistry::find(comp)) fail(p.nodePath, "unknown binding '" + p.text + "': no component " + comp);
        fail(p.nodePath, "unknown binding '" + p.text + "': the scene has no " + comp);
    }
    const MethodInfo* m = target->type().method(method);
    if (!m) fail(p.nodePath, "unknown binding '" + p.text + "': " + comp + " has no method " + method);
    p.binding->target = target;
    p.binding->call = m->call;
    try {
        p.binding->arg = parseBindingArg(args);
    } catch (const BindingArgError& e) {
        fail(p.nodePath, e.what());
    }
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::load(const std::string& file, const std::string& sceneName) {
    std::ifstream in(file);
    if (!in) throw SceneError(file + ": cannot read the scene file");
    std::stringstream ss;
    ss << in.rdbuf();
    json doc;
    try {
        doc = json::parse(ss.str());
    } catch (const json::parse_error& e) {
        throw SceneError(file + ": syntax error: " + e.what());
    }
    return fromJson(doc, file, sceneName);
}

std::unique_ptr<Scene> SceneLoader::fromJson(const json& doc, const std::string& file, const std::string& sceneName) {
    auto scene = std::make_unique<Scene>(sceneName);
    scene->file_ = file;
    Builder b{*scene, file, {}, {}, {}, {}};
    if (!doc.is_object())
        b.fail("", std::string("a scene file is an object with \"nodes\", not ") + (doc.is_array() ? "a list" : doc.type_name()));
    b.checkKeys(doc, {"scene", "nodes", "comment"}, "scene", "");
    auto roots = doc.find("nodes");
    if (roots == doc.end()) b.fail("", "a scene file needs \"nodes\"");
    if (!roots->is_array()) b.fail("", "\"nodes\" must be a list");
    checkDepth(b, doc);
    try {
        forEachChild(*roots, [&](const json& r) { scene->addRoot(b.node(r, "")); });
        for (auto& t : b.tracks) {
            std::string why;
            std::string full = t.animatorNode->path() + (t.track->path.empty() ? "" : "/" + t.track->path);
            t.track->target = scene->resolve(full, &why);
            if (!t.track->target) b.fail(t.nodePath, "animator track path '" + t.track->path + "': " + why);
        }
        for (auto& f : b.fields) {
            if (!f.fields.is_object()) b.fail(f.nodePath, "component fields must be an object");
            for (auto it = f.fields.begin(); it != f.fields.end(); ++it) {
                const FieldInfo* fi = f.component->type().field(it.key());
                if (!fi) b.fail(f.nodePath, f.component->typeName() + " has no field '" + it.key() + "'");
                if (!fi->set) b.fail(f.nodePath, f.component->typeName() + "." + it.key() + " cannot be set by a scene");
                LoadContext ctx{*scene, file, f.nodePath + " (" + f.component->typeName() + "." + it.key() + ")"};
                try {
                    fi->set(*f.component, it.value(), ctx);
                } catch (const json::exception& e) {
                    ctx.fail(std::string("bad value: ") + e.what());
                }
            }
        }
        for (auto& p : b.bindings) b.resolveBinding(p);
    } catch (const json::exception& e) {
        throw SceneError(file + ": " + e.what());
    }
    scene->animators_ = std::move(b.animators);
    for (auto& c : scene->components_) c->Awake();
    return scene;
}

}  // namespace zv
