// Scene files: JSON trees of nodes. See assets/scenes/README.md for the format.
#include <malloc.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Codecs.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/WorkerPool.h"

namespace zv {
using nlohmann::json;

namespace {

// A binding's text waits here until the whole scene is built, because its component may sit on a
// node that comes later in the file. `binding` points into the node, widget or animation event
// that owns it, so that owner must stay where it is until resolveBinding has run.
struct PendingBinding {
    Binding* binding;
    std::string text;
    std::string nodePath;
};
// `fields` and `copy` are alternatives: a null `fields` means the values are in `copy`. A set
// `fields` points into the parsed document, which therefore has to outlive the build.
struct PendingFields {
    Component* component;
    const json* fields;  // in the document, or `copy`
    json copy;           // the fields of a repeated template's copy, its numbers filled in
    std::string nodePath;
    const json& value() const { return fields ? *fields : copy; }
};
// A track's path is looked up only once the tree is complete. `track` points into an animator's
// states, so it may be taken only after those vectors have stopped growing.
struct PendingTrack {
    AnimTrack* track;
    Node* animatorNode;
    std::string nodePath;
};

// Keys are short, and many have the same length: comparing them by hand is quicker than a call
// to memcmp for each.
bool sameKey(std::string_view a, std::string_view b) {
    // Equal sizes are also what lets the loop index `b` by the length of `a`.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The members of one object of the file, gathered in one pass that also checks their keys
// against the ones the object accepts. The builder asks each object for many properties, most
// of them absent: this short list answers far quicker than searching the object every time.
struct Members {
    // No object accepts more keys than this, and each key appears once in an object.
    static constexpr size_t kMax = 32;
    // The keys and values are views and pointers into the gathered object, valid only while the
    // document lives. Only the first `count` entries mean anything.
    std::array<std::pair<std::string_view, const json*>, kMax> items;
    size_t count = 0;
    const std::string* unknown = nullptr;  // the first key it does not accept

    // A key present with the value null is found like any other and gives a pointer to that null;
    // only an absent key gives nullptr. Callers for which null means "none", such as the sprite
    // and clip readers, test for it themselves.
    const json* find(std::string_view key) const {
        for (size_t i = 0; i < count; ++i)
            if (sameKey(items[i].first, key)) return items[i].second;
        return nullptr;
    }
    bool has(std::string_view key) const { return find(key) != nullptr; }
};

// Replaces "{i}" and "{n}" in a text of a repeated template (defined below).
std::string substituteText(const std::string& s, int i);
// Declared ahead of its definition because Builder::expand calls it.
json substitute(const json& j, int i);

// Holds the state of one load. node() recurses through the tree, creating nodes, widgets and
// components at once, and queues whatever may refer to another part of the scene; fromJson then
// works through the queues in the order tracks, fields, bindings. It is initialised as an
// aggregate there, so a member added or moved here has to be matched in that list.
struct Builder {
    Scene& scene;
    std::string file;
    std::vector<PendingBinding> bindings;
    std::vector<PendingFields> fields;
    std::vector<PendingTrack> tracks;
    std::vector<Animator*> animators;
    // The copy numbers of the repeated templates being built, the outermost first: every text
    // read inside a template has them filled in, one after the other, as if each template had
    // been copied with its numbers written in before its children were read.
    std::vector<int> copies;
    // The pictures found so far in this load, by path: rows repeated from one template share
    // them, and a path is checked and looked up once.
    std::unordered_map<std::string, SpriteRef> pictures;

    // The message reads file, node path, problem, with "(scene)" in place of an empty path. Since
    // it does not return, functions such as halign can end with a call to it instead of a return
    // value.
    [[noreturn]] void fail(const std::string& nodePath, const std::string& problem) const {
        throw SceneError(file + ": " + (nodePath.empty() ? std::string("(scene)") : nodePath) + ": " + problem);
    }

    // The members of OBJ; a key it does not accept is noted in `unknown`, not refused.
    Members gather(const json& obj, std::initializer_list<std::string_view> allowed, const std::string& where,
                   const std::string& nodePath) const {
        if (!obj.is_object()) fail(nodePath, where + " must be an object");
        // This is a mistake in the calling code, not in the scene, so it is not a SceneError. The
        // check is what bounds the writes to `items`: an object holds a key once, so no more
        // entries are stored than there are accepted keys.
        if (allowed.size() > Members::kMax) throw std::logic_error("an object of a scene file accepts too many keys");
        Members m;
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& key = it.key();
            bool ok = false;
            for (std::string_view a : allowed)
                if (sameKey(key, a)) { ok = true; break; }
            if (!ok) {
                // Only the first unknown key is kept, as a pointer into the document; the walk
                // goes on so that the accepted members are still gathered.
                if (!m.unknown) m.unknown = &key;
                continue;
            }
            m.items[m.count++] = {key, &it.value()};
        }
        return m;
    }
    // Separate from gather because node() can build its own path only after reading the name from
    // the gathered members. Other objects belong to a node whose path is already known and use
    // checkKeys, which does both steps.
    void refuseUnknown(const Members& m, const std::string& where, const std::string& nodePath) const {
        if (m.unknown) fail(nodePath, "unknown " + where + " property '" + *m.unknown + "'");
    }
    Members checkKeys(const json& obj, std::initializer_list<std::string_view> allowed, const std::string& where,
                      const std::string& nodePath) const {
        Members m = gather(obj, allowed, where, nodePath);
        refuseUnknown(m, where, nodePath);
        return m;
    }

    // A text of the file, with the numbers of the templates it lies in filled in.
    std::string expand(std::string s) const {
        // The outermost number goes in first and uses up the placeholders it matches. With copies
        // {2, 5}, "{i}" becomes "2" in the first pass and the second pass finds nothing left to
        // replace.
        for (int i : copies) s = substituteText(s, i);
        return s;
    }
    // Works on a copy, so the template in the document stays as it was for the next repetition.
    json expand(const json& j) const {
        json out = j;
        for (int i : copies) out = substitute(out, i);
        return out;
    }

    // An absent key gives the fallback, but a key that is present must convert to T: a null where
    // a number or text is expected ends the load with the node's path in the message. Template
    // numbers are filled in only for a text or a list of texts, and only inside a repeat; the
    // fallback is returned as given.
    template <class T>
    T get(const Members& obj, std::string_view key, T fallback, const std::string& nodePath) const {
        const json* v = obj.find(key);
        if (!v) return fallback;
        try {
            T out = v->get<T>();
            if constexpr (std::is_same_v<T, std::string>) {
                if (!copies.empty()) out = expand(std::move(out));
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                if (!copies.empty())
                    for (auto& s : out) s = expand(std::move(s));
            }
            return out;
        } catch (const json::exception&) {
            fail(nodePath, "property '" + std::string(key) + "' has the wrong type");
        }
    }

    // The codec receives the value as it stands in the document and reports problems through the
    // context, which carries the node's path.
    Color color(const Members& obj, std::string_view key, Color fallback, const std::string& nodePath) const {
        const json* v = obj.find(key);
        if (!v) return fallback;
        Color c;
        LoadContext ctx{scene, file, nodePath};
        FieldCodec<Color>::read(*v, c, ctx);
        return c;
    }

    // A resource path of the file (a text), with its template numbers filled in.
    std::string resourcePath(const json& v) const {
        std::string path = v.get<std::string>();
        return copies.empty() ? path : expand(std::move(path));
    }
    // The cache is keyed by the path after its template numbers are filled in. Rows that name
    // "icon{i}" therefore get an entry for "icon0", "icon1" and so on, while rows naming one fixed
    // path share a single entry from the second row on.
    SpriteRef picture(const json& v, const std::string& nodePath) {
        std::string path = resourcePath(v);
        if (auto it = pictures.find(path); it != pictures.end()) return it->second;
        LoadContext ctx{scene, file, nodePath};
        SpriteRef s = Resources::sprite(checkedPath(path, "picture", ctx));
        // The path is moved into the cache only here, after its last use for the lookup. An empty
        // result is not stored, so the next node naming that path looks it up again.
        if (s) pictures.emplace(std::move(path), s);  // a missing one is logged at every node
        return s;
    }

    // Leaves the binding untouched when the key is absent. Otherwise only the text is stored now;
    // target, call and argument are filled in by resolveBinding, so `b` has to keep its address
    // until then.
    void bind(Binding& b, const Members& obj, std::string_view key, const std::string& nodePath) {
        const json* v = obj.find(key);
        if (!v) return;
        if (!v->is_string()) fail(nodePath, "'" + std::string(key) + "' must be a text such as \"Class.Method(1)\"");
        b.source = copies.empty() ? v->get<std::string>() : expand(v->get<std::string>());
        bindings.push_back({&b, b.source, nodePath});
    }

    // Calls F on each node of a children list, a "repeat": N template N times with its copy
    // number set. Nothing is copied, so a deep tree loads in linear time.
    template <class F>
    void eachChild(const json& children, F&& f) {
        // An entry that is not an object is still handed to F, so that node() can refuse it with
        // the parent's path.
        for (const auto& c : children) {
            auto rep = c.is_object() ? c.find("repeat") : c.end();
            if (!c.is_object() || rep == c.end()) {
                f(c);
                continue;
            }
            // A count that is not a whole number is taken as 0, and a count of 0 or less builds no
            // copies.
            int n = rep->is_number_integer() ? rep->get<int>() : 0;
            // The slot is pushed once and overwritten for each copy. Nested repeats push and pop
            // their own slot inside F, so back() is this repeat's number again when the loop comes
            // round. With "repeat": 3 it takes the values 0, 1 and 2, which "{n}" shows as 1, 2
            // and 3. After an exception the slot stays, which does not matter because the whole
            // load is given up.
            copies.push_back(0);
            for (int i = 0; i < n; ++i) {
                copies.back() = i;
                f(c);
            }
            copies.pop_back();
        }
    }

    std::unique_ptr<Node> node(const json& j, const std::string& parentPath);
    void widgets(Node& n, const Members& j, const std::string& path);
    void animator(Node& n, const json& j, const std::string& path);
    void resolveBinding(const PendingBinding& p);
};

// Replaces "{i}" (0-based) and "{n}" (1-based) in every text of a repeated template, and
// "{i+K}" or "{n+K}" with the number plus the whole number K (a list whose rows start at rank
// 4 writes "{n+3}"). Anything else in braces stays as it is.
std::string substituteText(const std::string& s, int i) {
    // Scans from brace to brace, copying the text between them. For "Row {n+3}" and i = 0, `open`
    // is 4 and `close` is 8, `plus` is "3", and the result is 0 + 1 + 3, giving "Row 4".
    std::string out;
    for (size_t p = 0; p < s.size();) {
        size_t open = s.find('{', p);
        // The shortest placeholder has three characters, so a brace with fewer than two characters
        // after it cannot start one and the rest is copied unchanged. This also keeps the reads at
        // open + 1 and open + 2 inside the text.
        if (open == std::string::npos || open + 2 >= s.size()) {
            out.append(s, p, std::string::npos);
            break;
        }
        out.append(s, p, open - p);
        const char var = s[open + 1];
        size_t close = s.find('}', open);
        std::string_view plus;
        if (close != std::string::npos && s[open + 2] == '+') plus = std::string_view(s).substr(open + 3, close - open - 3);
        // Six digits at most keep stoi within the range of int. An empty K, as in "{i+}", or one
        // with a sign or a space is not a number here, and the braces stay in the text.
        const bool digits = !plus.empty() && plus.size() <= 6 && plus.find_first_not_of("0123456789") == std::string_view::npos;
        if ((var == 'i' || var == 'n') && close != std::string::npos && (close == open + 2 || digits)) {
            const int k = digits ? std::stoi(std::string(plus)) : 0;
            out += std::to_string(i + (var == 'n' ? 1 : 0) + k);
            p = close + 1;
        } else {
            // Only the brace itself is copied and the scan resumes right after it, so a
            // placeholder that follows is still found: "{{i}" with i = 2 becomes "{2".
            out += '{';
            p = open + 1;
        }
    }
    return out;
}

// The same in every text of a value (the fields of a component on a repeated node).
json substitute(const json& j, int i) {
    // A text stays a text: "{i}" becomes "3", not the number 3. Object keys are kept as written,
    // and numbers, booleans and null are returned unchanged. The recursion is bounded because
    // checkDepth has already passed the document.
    if (j.is_string()) return substituteText(j.get<std::string>(), i);
    if (j.is_array()) {
        json out = json::array();
        for (auto& e : j) out.push_back(substitute(e, i));
        return out;
    }
    if (j.is_object()) {
        json out = json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = substitute(it.value(), i);
        return out;
    }
    return j;
}

// Nodes deeper than this, or values nested deeper than this inside one node, are refused
// before anything is built: the game's scenes need a dozen levels, and the builder recurses.
constexpr int kMaxDepth = 64;

// Walks the document without recursion and refuses it when nodes or values nest too deep. The
// path of a node is only spelled out for the message: the walk keeps each node's parent.
void checkDepth(const Builder& b, const json& doc) {
    // Marks "no node", both for the parent of a root and for values outside the nodes. A repeated
    // template is walked once, since its copies nest no deeper than it does.
    constexpr size_t kNone = static_cast<size_t>(-1);
    // One entry per node met, linked to its parent by index. An index stays good when the vector
    // grows, which a pointer to an entry would not.
    struct Visited {
        const json* node;
        size_t parent;
    };
    struct Item {
        const json* value;
        bool isNode;
        int nodeDepth;   // of the node the value belongs to (0 outside every node)
        int valueDepth;  // nesting inside that node's properties
        size_t owner;    // the node it belongs to, in `visited` (kNone outside every node)
    };
    std::vector<Visited> visited;
    // Climbs from the node to its root and then joins the names in reverse. Names have not been
    // checked yet at this point, so a missing or non-text one shows as "?", as in "Canvas/?/Row".
    auto pathOf = [&](size_t at) {
        std::vector<std::string> names;
        for (; at != kNone; at = visited[at].parent) {
            const json& n = *visited[at].node;
            auto name = n.find("name");
            names.push_back(name != n.end() && name->is_string() ? name->get<std::string>() : "?");
        }
        std::string path;
        for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + *it;
        return path;
    };
    std::vector<Item> todo;
    // Plain values cannot nest, so only arrays, objects and nodes are put on the list.
    auto push = [&](const json& v, bool isNode, int nodeDepth, int valueDepth, size_t owner) {
        if (isNode || v.is_structured()) todo.push_back({&v, isNode, nodeDepth, valueDepth, owner});
    };
    // Relies on fromJson having checked that the document is an object, since key() is valid only
    // for object members. Roots start at node depth 1; an entry of "nodes" that is not an object
    // is walked as an ordinary value and left for node() to refuse.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "nodes" || !it->is_array()) {
            push(it.value(), false, 0, 1, kNone);
            continue;
        }
        for (const auto& r : *it) push(r, r.is_object(), 1, 1, kNone);
    }
    while (!todo.empty()) {
        // Taken by value: pop_back ends the element's life, and the pushes below may move the
        // storage.
        const Item item = todo.back();
        todo.pop_back();
        const json& v = *item.value;
        if (item.isNode) {
            const size_t self = visited.size();
            visited.push_back({&v, item.owner});
            // With roots at depth 1, a node at depth 64 passes and one at depth 65 is refused.
            if (item.nodeDepth > kMaxDepth)
                b.fail(pathOf(self), "nodes are nested deeper than " + std::to_string(kMaxDepth) + " levels");
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (it.key() == "children" && it->is_array()) {
                    // A child node starts again at value depth 1, so its properties are measured
                    // from the child and not from its ancestors.
                    for (const auto& c : *it) push(c, c.is_object(), item.nodeDepth + 1, 1, self);
                } else {
                    push(it.value(), false, item.nodeDepth, 1, self);
                }
            }
            continue;
        }
        if (item.valueDepth > kMaxDepth)
            b.fail(item.owner == kNone ? std::string() : pathOf(item.owner),
                   "values are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        // Iterating a JSON object this way gives its values, so the one loop serves arrays and
        // objects alike.
        for (const auto& e : v) push(e, false, item.nodeDepth, item.valueDepth + 1, item.owner);
    }
}

// The three forms are tried in the order rect, box, center, and the first one present decides.
// With none of them the default RectSpec is returned. Its eight numbers are four anchors followed
// by four offsets.
RectSpec parseRect(const Builder& b, const Members& j, const std::string& path) {
    RectSpec r;
    if (const json* rect = j.find("rect")) {
        const Members m = b.checkKeys(*rect, {"anchor", "offset"}, "rect", path);
        auto a = b.get<std::vector<float>>(m, "anchor", {0, 0, 1, 1}, path);
        auto o = b.get<std::vector<float>>(m, "offset", {0, 0, 0, 0}, path);
        if (a.size() != 4 || o.size() != 4) b.fail(path, "rect anchor and offset take four numbers each");
        r = {a[0], a[1], a[2], a[3], o[0], o[1], o[2], o[3]};
    } else if (j.has("box")) {
        auto v = b.get<std::vector<float>>(j, "box", {}, path);
        if (v.size() != 4) b.fail(path, "box is [x, y, width, height]");
        // Width and height become the far edges: [10, 20, 100, 50] gives the offsets 10, 20, 110,
        // 70 from an anchor at 0, 0.
        r = {0, 0, 0, 0, v[0], v[1], v[0] + v[2], v[1] + v[3]};
    } else if (j.has("center")) {
        auto v = b.get<std::vector<float>>(j, "center", {}, path);
        if (v.size() != 4) b.fail(path, "center is [dx, dy, width, height]");
        // All anchors sit at the middle and the size is split evenly around the shift: [0, 40,
        // 200, 100] gives the offsets -100, -10, 100, 90.
        r = {0.5f, 0.5f, 0.5f, 0.5f, v[0] - v[2] / 2, v[1] - v[3] / 2, v[0] + v[2] / 2, v[1] + v[3] / 2};
    }
    return r;
}

// The words must match exactly, in lower case; anything else ends the load instead of falling back
// to a default.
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

// Builds one node with its subtree. Its widgets come first, then its children, then its
// components, so an input's or dropdown's label is added ahead of the children from the file, and
// addComponent runs for the subtree before it runs for this node. Problems found before the name
// is known are reported under the parent's path.
std::unique_ptr<Node> Builder::node(const json& node, const std::string& parentPath) {
    if (!node.is_object()) fail(parentPath, "a node must be an object");
    // A node that has "repeat" is a template eachChild is building a copy of: the count is its
    // business, not the copy's.
    const Members j = gather(node,
                             {"name", "tag", "active", "rect", "box", "center", "scale", "alpha", "text", "image",
                              "button", "slider", "input", "dropdown", "scroll", "camera", "audio", "animator",
                              "onEnter", "onLeave", "components", "children", "comment", "panel", "repeat"},
                             "node", parentPath);
    std::string name = get<std::string>(j, "name", "", parentPath);
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (name.empty()) fail(path.empty() ? parentPath : path, "a node needs a name");
    // Only now is the node's own path known, so an unknown property can be reported under the node
    // that has it.
    refuseUnknown(j, "node", path);
    auto n = std::make_unique<Node>(scene, name);
    n->setTag(get<std::string>(j, "tag", "", path));
    n->rect = parseRect(*this, j, path);
    n->scale = get<float>(j, "scale", 1.0f, path);
    n->alpha = get<float>(j, "alpha", 1.0f, path);
    // Read here with the other plain properties but applied near the end, when the widgets,
    // children, components and animator are in place.
    bool active = get<bool>(j, "active", true, path);
    widgets(*n, j, path);
    bind(n->onEnter, j, "onEnter", path);
    bind(n->onLeave, j, "onLeave", path);
    if (const json* children = j.find("children")) {
        if (!children->is_array()) fail(path, "children must be a list");
        eachChild(*children, [&](const json& c) { n->addChild(this->node(c, path)); });
    }
    // A scroll content rectangle moves its first child.
    if (n->scroll() && !n->scroll()->content) n->scroll()->content = n->child(0);
    if (const json* components = j.find("components")) {
        if (!components->is_array()) fail(path, "components must be a list");
        for (const auto& c : *components) {
            const Members m = checkKeys(c, {"type", "fields"}, "component", path);
            std::string type = get<std::string>(m, "type", "", path);
            // The registry supplies both the factory and the type record. The queue below keeps
            // the component's address, which the scene owns from addComponent on.
            const ComponentType* t = ComponentRegistry::find(type);
            if (!t) fail(path, "unknown component '" + type + "'");
            Component& comp = scene.addComponent(*n, t->make(), *t);
            if (const json* f = m.find("fields")) {
                // Outside a repeat the fields can stay in the document and be read later through a
                // pointer. Inside one the numbers have to be filled in now, because `copies` will
                // have changed by the time fromJson applies the fields.
                if (copies.empty()) fields.push_back({&comp, f, json(), path});
                else fields.push_back({&comp, nullptr, expand(*f), path});
            }
        }
    }
    // The key can be dereferenced without a test because widgets() adds an animator only when the
    // node has an "animator" member.
    if (n->animator()) animator(*n, *j.find("animator"), path);
    // Inactive nodes keep their flag; animators of active ones start when the scene starts.
    n->SetActive(active);
    if (get<bool>(j, "panel", false, path)) n->fadeAsPanel();
    return n;
}

// Adds a widget for each widget key the node has. An empty object is enough: "image": {} adds an
// image with default settings. The animator is only created here; its states are read by
// animator() once the node's children and components exist.
void Builder::widgets(Node& n, const Members& j, const std::string& path) {
    if (const json* text = j.find("text")) {
        const Members it = checkKeys(*text, {"text", "color", "size", "bold", "align", "valign", "wrap", "fit", "shrink", "lean", "raycast"}, "text", path);
        Text& t = n.addText();
        t.setText(get<std::string>(it, "text", "", path));
        t.color = color(it, "color", t.color, path);
        t.setFontSize(get<int>(it, "size", 36, path));
        t.setBold(get<bool>(it, "bold", false, path));
        t.halign = halign(*this, get<std::string>(it, "align", "center", path), path);
        t.valign = valign(*this, get<std::string>(it, "valign", "middle", path), path);
        t.wrap = get<bool>(it, "wrap", true, path);
        t.minFontSize = get<int>(it, "fit", 0, path);
        t.shrinkTo = get<int>(it, "shrink", 0, path);
        if (const json* lean = it.find("lean")) {
            // The size test has to come before the elements are read, and the type tests before
            // get<int>, which would otherwise cut a fraction such as 2.7 down to 2 without
            // complaint.
            if (!lean->is_array() || lean->size() != 2 || !(*lean)[0].is_number_integer() ||
                !(*lean)[1].is_number_integer() || (*lean)[0].get<int>() < 0 || (*lean)[1].get<int>() < 0)
                fail(path, "text lean is [left, right], two whole numbers of pixels, 0 or more");
            t.leanLeft = (*lean)[0].get<int>();
            t.leanRight = (*lean)[1].get<int>();
        }
        // Texts default to false here while images default to true, so a label has to ask for it
        // and a picture has to opt out.
        t.raycastTarget = get<bool>(it, "raycast", false, path);
    }
    if (const json* image = j.find("image")) {
        const Members it = checkKeys(*image, {"sprite", "color", "fill", "fillMethod", "fillFromEnd", "preserveAspect",
                                              "raycast", "radius", "world"},
                                     "image", path);
        Image& im = n.addImage();
        // A null sprite counts the same as none and leaves the image's sprite as addImage made it.
        if (const json* s = it.find("sprite"); s && !s->is_null()) im.sprite = picture(*s, path);
        im.color = color(it, "color", im.color, path);
        im.fillAmount = get<float>(it, "fill", 1.0f, path);
        std::string m = get<std::string>(it, "fillMethod", "none", path);
        if (m == "horizontal") im.fillMethod = FillMethod::Horizontal;
        else if (m == "vertical") im.fillMethod = FillMethod::Vertical;
        else if (m != "none") fail(path, "fillMethod is none, horizontal or vertical");
        im.fillFromEnd = get<bool>(it, "fillFromEnd", false, path);
        im.preserveAspect = get<bool>(it, "preserveAspect", false, path);
        if (it.has("world")) {
            auto size = get<std::vector<float>>(it, "world", {}, path);
            // Both sizes must be above 0 and no more than 100000, which is itself accepted; [0, 5]
            // is refused.
            if (size.size() != 2 || !(size[0] > 0) || !(size[1] > 0) || size[0] > 1e5f || size[1] > 1e5f)
                fail(path, "world takes a width and a height above 0");
            im.worldWidth = size[0];
            im.worldHeight = size[1];
        }
        im.raycastTarget = get<bool>(it, "raycast", true, path);
        im.cornerRadius = get<float>(it, "radius", 0.0f, path);
    }
    if (const json* button = j.find("button")) {
        const Members it = checkKeys(*button, {"interactable", "onClick", "tint"}, "button", path);
        Button& b = n.addButton();
        b.interactable = get<bool>(it, "interactable", true, path);
        b.tint = get<bool>(it, "tint", true, path);
        bind(b.onClick, it, "onClick", path);
    }
    if (const json* slider = j.find("slider")) {
        const Members it = checkKeys(*slider, {"min", "max", "value", "interactable", "fillColor", "backColor", "onValueChanged"}, "slider", path);
        Slider& s = n.addSlider();
        s.minValue = get<float>(it, "min", 0.0f, path);
        s.maxValue = get<float>(it, "max", 1.0f, path);
        s.interactable = get<bool>(it, "interactable", true, path);
        s.fillColor = color(it, "fillColor", s.fillColor, path);
        s.backColor = color(it, "backColor", s.backColor, path);
        // Set after the range, so that the slider already has its final minimum and maximum when
        // it receives the value.
        s.setValue(get<float>(it, "value", 0.0f, path));
        bind(s.onValueChanged, it, "onValueChanged", path);
    }
    if (const json* input = j.find("input")) {
        const Members it = checkKeys(*input, {"text", "placeholder", "limit", "interactable", "size", "fit", "color",
                                              "onValueChanged", "onEndEdit"},
                                     "input", path);
        TextInput& in = n.addTextInput();
        in.placeholder = get<std::string>(it, "placeholder", "", path);
        in.characterLimit = get<int>(it, "limit", 0, path);
        in.interactable = get<bool>(it, "interactable", true, path);
        // The shown text is a child label the loader adds, so the scene need not lay one out.
        auto label = std::make_unique<Node>(scene, "Text");
        Text& t = label->addText();
        t.setFontSize(get<int>(it, "size", 40, path));
        t.color = color(it, "color", Color::rgb(255, 255, 255), path);
        t.halign = HAlign::Left;
        // "fit": a one-line field (a nick, a title) keeps its text on one line, shrinking it
        // down to that size as it grows, instead of wrapping it past the field's frame.
        if (int fit = get<int>(it, "fit", 0, path); fit > 0) {
            t.wrap = false;
            t.minFontSize = fit;
        }
        // Stretched over the whole field and set in by 20 on the left and right: in a field 400
        // wide the label runs from 20 to 380.
        label->rect = {0, 0, 1, 1, 20, 0, -20, 0};
        // The node owns the label from here on and the input only keeps a pointer to it. The
        // pointer is in place before setText is called.
        in.textNode = &n.addChild(std::move(label));
        in.setText(get<std::string>(it, "text", "", path));
        bind(in.onValueChanged, it, "onValueChanged", path);
        bind(in.onEndEdit, it, "onEndEdit", path);
    }
    if (const json* dropdown = j.find("dropdown")) {
        const Members it = checkKeys(*dropdown, {"options", "value", "interactable", "size", "onValueChanged"}, "dropdown", path);
        Dropdown& d = n.addDropdown();
        d.options = get<std::vector<std::string>>(it, "options", {}, path);
        d.interactable = get<bool>(it, "interactable", true, path);
        auto caption = std::make_unique<Node>(scene, "Caption");
        caption->addText().setFontSize(get<int>(it, "size", 40, path));
        // Stretched like an input's label, but with 60 kept free on the right: in a dropdown 400
        // wide the caption runs from 20 to 340.
        caption->rect = {0, 0, 1, 1, 20, 0, -60, 0};
        caption->text()->halign = HAlign::Left;
        d.captionNode = &n.addChild(std::move(caption));
        d.setValue(get<int>(it, "value", 0, path));
        // The caption follows the value read back from the dropdown, not the number in the file.
        // With no options there is nothing to index and the caption gets no text.
        if (!d.options.empty()) d.captionNode->text()->setText(d.options[static_cast<size_t>(d.value())]);
        bind(d.onValueChanged, it, "onValueChanged", path);
    }
    if (const json* scroll = j.find("scroll")) {
        const Members it = checkKeys(*scroll, {"vertical", "horizontal"}, "scroll", path);
        ScrollContent& s = n.addScroll();
        s.vertical = get<bool>(it, "vertical", true, path);
        s.horizontal = get<bool>(it, "horizontal", false, path);
    }
    if (const json* camera = j.find("camera")) {
        const Members it = checkKeys(*camera, {"position", "rotation", "fov", "depth", "enabled"}, "camera", path);
        Camera& c = n.addCamera();
        auto pos = get<std::vector<float>>(it, "position", {0, 0, -10}, path);
        auto rot = get<std::vector<float>>(it, "rotation", {0, 0, 0}, path);
        // Checked before the copies below, which write as many numbers as the lists hold.
        if (pos.size() != 3 || rot.size() != 3) fail(path, "camera position and rotation take three numbers");
        std::copy(pos.begin(), pos.end(), c.position);
        std::copy(rot.begin(), rot.end(), c.rotation);
        c.fieldOfView = get<float>(it, "fov", 60.0f, path);
        c.depth = get<int>(it, "depth", 0, path);
        c.enabled = get<bool>(it, "enabled", true, path);
    }
    if (const json* audio = j.find("audio")) {
        // Unlike the other widgets this one is a list, and an audio source is added to the node
        // for each entry.
        if (!audio->is_array()) fail(path, "audio is a list of sources");
        for (const auto& source : *audio) {
            const Members a = checkKeys(source, {"clip", "volume", "loop"}, "audio source", path);
            AudioSource& src = n.addAudioSource();
            if (const json* c = a.find("clip"); c && !c->is_null()) {
                LoadContext ctx{scene, file, path};
                src.clip = Resources::clip(checkedPath(resourcePath(*c), "audio clip", ctx));
            }
            src.loop = get<bool>(a, "loop", false, path);
            float v = get<float>(a, "volume", 1.0f, path);
            // The default volume makes no call at all, so such a source keeps the volume it was
            // created with.
            if (v != 1.0f) src.setVolume(v);
        }
    }
    if (j.has("animator")) n.addAnimator();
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

// Works in two passes: the first fills the states, the second queues pointers to their tracks and
// events for fromJson to resolve.
void Builder::animator(Node& n, const json& animator, const std::string& path) {
    const Members j = checkKeys(animator, {"default", "enabled", "states"}, "animator", path);
    Animator& a = *n.animator();
    a.defaultState = get<std::string>(j, "default", "", path);
    a.setEnabled(get<bool>(j, "enabled", true, path));
    if (const json* states = j.find("states")) {
        if (!states->is_object()) fail(path, "animator states must be an object of named states");
        a.states.reserve(states->size());
        // Stands in for an absent "tracks" or "events" list, so the loops below simply run zero
        // times. Both branches of the conditional are existing objects, so the list from the
        // document is not copied.
        const json none = json::array();
        // nlohmann::json keeps object members sorted by key, so the states are stored in order of
        // name, not in the order of the file.
        for (auto it = states->begin(); it != states->end(); ++it) {
            const Members st = checkKeys(it.value(), {"length", "loop", "tracks", "events"}, "animator state", path);
            AnimState s;
            s.name = it.key();
            s.length = get<float>(st, "length", 1.0f, path);
            s.loop = get<bool>(st, "loop", false, path);
            const json* trackList = st.find("tracks");
            for (const auto& track : trackList ? *trackList : none) {
                const Members t = checkKeys(track, {"path", "prop", "keys"}, "animator track", path);
                AnimTrack tr;
                tr.path = get<std::string>(t, "path", "", path);
                tr.prop = animProp(*this, get<std::string>(t, "prop", "", path), path);
                tr.keys = get<std::vector<std::pair<float, float>>>(t, "keys", {}, path);
                // Puts the keys in order of their first number, and of the second where the first
                // ones are equal: [[1, 0], [0, 5]] becomes [[0, 5], [1, 0]]. The file may
                // therefore list them in another order.
                std::sort(tr.keys.begin(), tr.keys.end());
                s.tracks.push_back(std::move(tr));
            }
            const json* eventList = st.find("events");
            for (const auto& event : eventList ? *eventList : none) {
                const Members e = checkKeys(event, {"time", "call"}, "animator event", path);
                AnimEvent ev;
                ev.time = get<float>(e, "time", 0.0f, path);
                // A missing "call" leaves an empty text here, which resolveBinding later refuses
                // because it has no dot.
                ev.call.source = get<std::string>(e, "call", "", path);
                s.events.push_back(std::move(ev));
            }
            a.states.push_back(std::move(s));
        }
    }
    // The addresses are taken only now that the states, tracks and events have stopped growing.
    // Queued inside the loop above, they would point into the local `s` instead of the animator's
    // own copy.
    for (auto& s : a.states) {
        for (auto& t : s.tracks) tracks.push_back({&t, &n, path});
        for (auto& e : s.events) bindings.push_back({&e.call, e.call.source, path});
    }
    // An animator may go without a default state, but one that is named has to exist.
    if (!a.defaultState.empty()) {
        bool found = false;
        for (auto& s : a.states) found |= s.name == a.defaultState;
        if (!found) fail(path, "animator default state '" + a.defaultState + "' is not one of its states");
    }
    animators.push_back(&a);
}

// Splits the text into component, method and argument: "Menu.Scale(1.5)" gives "Menu", "Scale" and
// "1.5". Both views look into p.text, so the pending entry has to stay alive while this runs.
void Builder::resolveBinding(const PendingBinding& p) {
    std::string_view t = p.text;
    std::string_view args;
    // The first parenthesis opens the argument, so "A.B(x(1))" passes on "x(1)". "Menu.Open" and
    // "Menu.Open()" both end up with an empty argument.
    if (auto open = t.find('('); open != std::string_view::npos) {
        if (!t.ends_with(')')) fail(p.nodePath, "binding '" + p.text + "' lacks a closing parenthesis");
        args = t.substr(open + 1, t.size() - open - 2);
        t = t.substr(0, open);
    }
    // The argument has been cut off by now, so a dot inside it, as in 1.5, cannot be mistaken for
    // the one before the method. The last dot splits, leaving earlier dots in the component's
    // name.
    auto dot = t.rfind('.');
    if (dot == std::string_view::npos) fail(p.nodePath, "binding '" + p.text + "' is not Component.Method");
    std::string comp(t.substr(0, dot)), method(t.substr(dot + 1));
    Component* target = scene.findComponent(comp);
    if (!target) {
        // Tells a component type that does not exist, such as a misspelt one, from a real type
        // that this scene does not contain.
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
        // Rethrown through fail so that the message names the file and the node as well as the bad
        // argument.
        fail(p.nodePath, e.what());
    }
}

}  // namespace

std::string SceneLoader::read(const std::string& file) {
    std::ifstream in(file);
    if (!in) throw SceneError(file + ": cannot read the scene file");
    std::stringstream ss;
    // An empty file inserts nothing, so the text comes back empty and parse reports it as a syntax
    // error.
    ss << in.rdbuf();
    return std::move(ss).str();
}

json SceneLoader::parse(const std::string& text, const std::string& file) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneError(file + ": syntax error: " + e.what());
    }
}

namespace {
// A name under "preload" names a scene file beside this one, and nothing elsewhere.
bool plainSceneName(const json& n) {
    // The name gets ".json" appended and is joined to this scene's folder, so "menu" passes while
    // "", ".." and "sub/menu" do not. prefetch quietly skips a name that fails this test, whereas
    // fromJson refuses the whole scene for it.
    if (!n.is_string()) return false;
    const std::string& s = n.get_ref<const std::string&>();
    return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos && s.find('\0') == std::string::npos;
}

// Guards the map of prefetched documents. It is held only while the map is looked at or changed,
// not while a file is read or a result is waited for.
std::mutex prefetchMutex;
// Keyed by the path text exactly as given: two spellings of one file are two entries, so a load
// finds a prefetch only when it uses the same spelling.
std::map<std::string, std::future<json>>& prefetched() {
    static std::map<std::string, std::future<json>> docs;
    return docs;
}
// Starts FILE's read and parse on the pool unless it is under way or waiting to be taken; false
// when it was already asked for.
bool startPrefetch(const std::string& file, std::promise<json>& promise) {
    std::lock_guard lock(prefetchMutex);
    // An entry stays from the request until takeParsed removes it, even if the work has finished
    // or failed. This also stops two scenes that preload each other from asking in circles while
    // their entries wait.
    if (prefetched().count(file)) return false;
    prefetched().emplace(file, promise.get_future());
    return true;
}
}  // namespace

void SceneLoader::prefetch(const std::string& file) {
    // A promise cannot be copied, so the posted work shares ownership of it and keeps it alive
    // after this call returns.
    auto promise = std::make_shared<std::promise<json>>();
    if (!startPrefetch(file, *promise)) return;
    WorkerPool::post([file, promise] {
        // Collected before set_value, because the document is moved away there and its names can
        // no longer be read.
        std::vector<std::string> next;
        try {
            json doc = parse(read(file), file);
            if (auto p = doc.find("preload"); p != doc.end() && p->is_array())
                for (const json& name : *p)
                    if (plainSceneName(name))
                        next.push_back((std::filesystem::path(file).parent_path() / (name.get<std::string>() + ".json")).string());
            promise->set_value(std::move(doc));
        } catch (...) {
            // The failure is kept in the future and surfaces where the document is asked for, in
            // takeParsed.
            promise->set_exception(std::current_exception());
        }
        // Started after this document has been handed over, so whoever waits for it is not held
        // up. The names were formed beside FILE: "scenes/boot.json" with the name "menu" gives
        // "scenes/menu.json".
        for (const std::string& f : next) prefetch(f);
    });
}

void SceneLoader::discard(json doc) {
    // A scene's document is several times its file in memory; a prefetched one was made on a
    // worker's heap, which keeps freed pages unless asked to give them back.
    WorkerPool::post([doc = std::make_shared<json>(std::move(doc))]() mutable {
        // The document has to be freed before malloc_trim is called, or its memory would still be
        // in use and could not be returned.
        doc.reset();
        malloc_trim(0);
    });
}

std::optional<json> SceneLoader::takeParsed(const std::string& file) {
    std::future<json> doc;
    {
        std::lock_guard lock(prefetchMutex);
        auto it = prefetched().find(file);
        if (it == prefetched().end()) return std::nullopt;
        // The future leaves the map under the lock, so only one caller can get it, and the entry's
        // removal lets the file be prefetched again.
        doc = std::move(it->second);
        prefetched().erase(it);
    }
    // Waits outside the lock. A worker needs that lock to start the scenes listed under "preload",
    // and other callers may want different files meanwhile.
    return doc.get();
}

std::unique_ptr<Scene> SceneLoader::load(const std::string& file, const std::string& sceneName) {
    std::optional<json> doc = takeParsed(file);
    if (!doc) doc = parse(read(file), file);
    auto scene = fromJson(*doc, file, sceneName);
    // Only after fromJson has returned, because the build keeps pointers into the document. If the
    // build throws, the document is freed with this function's locals instead.
    discard(std::move(*doc));
    return scene;
}

// Checks the document's outline, builds the tree, then resolves what was queued, and wakes the
// components last. If a step throws, the scene goes with its unique_ptr, so the caller gets either
// a finished scene or an exception.
std::unique_ptr<Scene> SceneLoader::fromJson(const json& doc, const std::string& file, const std::string& sceneName) {
    auto scene = std::make_unique<Scene>(sceneName);
    scene->file_ = file;
    Builder b{*scene, file, {}, {}, {}, {}, {}, {}};
    if (!doc.is_object())
        b.fail("", std::string("a scene file is an object with \"nodes\", not ") + (doc.is_array() ? "a list" : doc.type_name()));
    b.checkKeys(doc, {"scene", "nodes", "comment", "preload"}, "scene", "");
    // An absent "preload" and an empty list are both accepted. The names are only checked here;
    // loading them is prefetch's business.
    if (auto p = doc.find("preload"); p != doc.end() && !(p->is_array() && std::all_of(p->begin(), p->end(), plainSceneName)))
        b.fail("", "\"preload\" must be a list of the names of scenes beside this one");
    auto roots = doc.find("nodes");
    if (roots == doc.end()) b.fail("", "a scene file needs \"nodes\"");
    if (!roots->is_array()) b.fail("", "\"nodes\" must be a list");
    // Has to come before the first call of node(), whose recursion relies on the depth being
    // limited.
    checkDepth(b, doc);
    try {
        // Roots go through eachChild as well, so a root may be a repeated template too.
        b.eachChild(*roots, [&](const json& r) { scene->addRoot(b.node(r, "")); });
        for (auto& t : b.tracks) {
            std::string why;
            // A track's path is relative to its animator's node: "Icon" under "Canvas/Panel"
            // becomes "Canvas/Panel/Icon". An empty path means the animator's own node.
            std::string full = t.animatorNode->path() + (t.track->path.empty() ? "" : "/" + t.track->path);
            t.track->target = scene->resolve(full, &why);
            if (!t.track->target) b.fail(t.nodePath, "animator track path '" + t.track->path + "': " + why);
        }
        // Applied with the whole tree in place, so a field's value can refer to a node or
        // component that comes later in the file.
        for (auto& f : b.fields) {
            const json& values = f.value();
            if (!values.is_object()) b.fail(f.nodePath, "component fields must be an object");
            for (auto it = values.begin(); it != values.end(); ++it) {
                const FieldInfo* fi = f.component->type().field(it.key());
                if (!fi) b.fail(f.nodePath, f.component->typeName() + " has no field '" + it.key() + "'");
                // A field may be known to the type and still have no setter, which gets its own
                // message to tell it from a misspelt name.
                if (!fi->set) b.fail(f.nodePath, f.component->typeName() + "." + it.key() + " cannot be set by a scene");
                // The field is added to the path, as in "Canvas/Panel (Menu.title)", so a problem
                // found while reading the value points to the exact field.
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
        // Catches JSON errors from reads that do not go through get() or the field loop. A
        // SceneError passes by untouched and keeps its more exact message.
        throw SceneError(file + ": " + e.what());
    }
    scene->animators_ = std::move(b.animators);
    // Comes last so that a component's fields, the animation targets and the bindings are all set
    // by the time its Awake runs.
    for (auto& c : scene->components_) c->Awake();
    return scene;
}

}  // namespace zv
