#include "platform/Component.h"

#include <charconv>
#include <map>

#include "platform/Codecs.h"
#include "platform/Scene.h"

namespace zv {

Scene& Component::scene() const { return node_->scene(); }
const std::string& Component::typeName() const { return type_->name; }
void Component::start(Task task) { scene().tasks().start(this, std::move(task)); }
void Component::StopAllCoroutines() { scene().tasks().stopAll(this); }

Node* LoadContext::resolve(const std::string& path) const {
    std::string why;
    Node* n = scene.resolve(path, &why);
    if (!n) fail("missing reference '" + path + "': " + why);
    return n;
}

void LoadContext::fail(const std::string& problem) const {
    throw SceneError(file + ": " + (nodePath.empty() ? std::string("(scene)") : nodePath) + ": " + problem);
}

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
const MethodInfo* ComponentType::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

namespace ComponentRegistry {
namespace {
std::map<std::string, ComponentType, std::less<>>& types() {
    static std::map<std::string, ComponentType, std::less<>> t;
    return t;
}
}  // namespace
void add(ComponentType type) {
    std::string name = type.name;
    types()[name] = std::move(type);
}
const ComponentType* find(std::string_view name) {
    auto it = types().find(name);
    return it == types().end() ? nullptr : &it->second;
}
}  // namespace ComponentRegistry

int bindingInt(const BindingArg& a) {
    if (auto* i = std::get_if<int>(&a.value)) return *i;
    if (auto* f = std::get_if<float>(&a.value)) return static_cast<int>(*f);
    if (auto* s = std::get_if<std::string>(&a.value)) {
        int v = 0;
        std::from_chars(s->data(), s->data() + s->size(), v);
        return v;
    }
    return 0;
}
float bindingFloat(const BindingArg& a) {
    if (auto* f = std::get_if<float>(&a.value)) return *f;
    if (auto* i = std::get_if<int>(&a.value)) return static_cast<float>(*i);
    if (auto* s = std::get_if<std::string>(&a.value)) return std::strtof(s->c_str(), nullptr);
    return 0;
}
std::string bindingText(const BindingArg& a) {
    if (auto* s = std::get_if<std::string>(&a.value)) return *s;
    if (auto* i = std::get_if<int>(&a.value)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a.value)) return std::to_string(*f);
    return "";
}

template <> const char* WidgetCodec<Text, &Node::text>::kindName() { return "text"; }
template <> const char* WidgetCodec<Image, &Node::image>::kindName() { return "image"; }
template <> const char* WidgetCodec<Button, &Node::button>::kindName() { return "button"; }
template <> const char* WidgetCodec<Slider, &Node::slider>::kindName() { return "slider"; }
template <> const char* WidgetCodec<TextInput, &Node::textInput>::kindName() { return "text input"; }
template <> const char* WidgetCodec<Dropdown, &Node::dropdown>::kindName() { return "drop-down"; }
template <> const char* WidgetCodec<Animator, &Node::animator>::kindName() { return "animator"; }
template <> const char* WidgetCodec<Camera, &Node::camera>::kindName() { return "camera"; }

void FieldCodec<AudioSource*>::read(const nlohmann::json& j, AudioSource*& v, const LoadContext& ctx) {
    if (j.is_null()) { v = nullptr; return; }
    std::string path = j.get<std::string>();
    size_t index = 0;
    if (auto colon = path.rfind(':'); colon != std::string::npos) {
        index = static_cast<size_t>(std::stoul(path.substr(colon + 1)));
        path.resize(colon);
    }
    Node* n = ctx.resolve(path);
    if (index >= n->audioSources().size())
        ctx.fail("node '" + n->path() + "' has no audio source " + std::to_string(index));
    v = n->audioSources()[index].get();
}
nlohmann::json FieldCodec<AudioSource*>::write(AudioSource* const& v) {
    return v ? nlohmann::json(v->owner().path() + ":" + std::to_string(v->index())) : nlohmann::json();
}
Node* FieldCodec<AudioSource*>::node(AudioSource* const& v) { return v ? &v->owner() : nullptr; }

void FieldCodec<Color>::read(const nlohmann::json& j, Color& v, const LoadContext& ctx) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) ctx.fail("a colour is [r, g, b] or [r, g, b, a] on 0-255");
    auto c = [&](size_t i) {
        int x = j[i].get<int>();
        if (x < 0 || x > 255) ctx.fail("colour component out of 0-255");
        return x;
    };
    v = Color::rgb(c(0), c(1), c(2), j.size() == 4 ? c(3) : 255);
}

}  // namespace zv
