#pragma once
// Components are the game's classes attached to scene nodes. The engine calls Start once before
// the first Update, Update every frame, FixedUpdate at each fixed step, OnApplicationPause when
// the application is paused or resumed, and destroys them with their scene.
//
// Each component type registers, once, the fields a scene may set (references by path and
// overridable defaults) and the methods a scene may bind:
//
//   static void describe(Describe<UIManager>& d) {
//       d.field("lozengePanel", &UIManager::lozengePanel);
//       d.method("AnswerButton", &UIManager::AnswerButton);
//   }
//   registerComponent<UIManager>("UIManager");
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Binding.h"
#include "platform/Task.h"

namespace zv {

class Node;
class Scene;
struct ComponentType;

class Component {
public:
    virtual ~Component() = default;
    virtual void Awake() {}  // after the scene is built and every field is set
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnApplicationPause(bool paused) {}
    // A key press the platform could not give to a focused text input ("A", "1", "Escape").
    virtual void OnKey(std::string_view key) {}
    // A button of the scene was clicked (by a pointer, a key or the driver), just before its
    // onClick runs: what every button does alike, such as a click sound.
    virtual void OnButtonClicked(Node& button) {}

    Node& node() const { return *node_; }
    Scene& scene() const;
    const std::string& typeName() const;
    const ComponentType& type() const { return *type_; }

    // Starts a task owned by this component: it runs at once up to its first wait.
    void start(Task task);
    void StopAllCoroutines();
    bool enabled = true;

private:
    friend class Scene;
    friend class SceneLoader;
    Node* node_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool started_ = false;
};

// What a field's value is resolved against while a scene loads: the scene's nodes by path.
struct LoadContext {
    Scene& scene;
    std::string file;
    std::string nodePath;
    Node* resolve(const std::string& path) const;  // throws with the file and node in the message
    [[noreturn]] void fail(const std::string& problem) const;
};

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, const LoadContext&)> set;  // may be empty
    std::function<nlohmann::json(const Component&)> get;
    // For reference fields: the node it refers to (INDEX is the element of a list, -1 for one).
    std::function<Node*(const Component&, int index)> node;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const BindingArg&)> call;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

namespace ComponentRegistry {
void add(ComponentType type);
const ComponentType* find(std::string_view name);
}  // namespace ComponentRegistry

// How a field type is read from a scene and written for the driver's `inspect`.
template <class T, class = void>
struct FieldCodec {
    static void read(const nlohmann::json& j, T& v, const LoadContext&) { j.get_to(v); }
    static nlohmann::json write(const T& v) { return nlohmann::json(v); }
    static Node* node(const T&) { return nullptr; }
};

// References are written as the referred node's path and read from a path in the scene
// (Codecs.h has the codecs of nodes, widgets, colours, pictures and clips).
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const nlohmann::json& j, T*& v, const LoadContext& ctx);
    static nlohmann::json write(T* const& v);
    static Node* node(T* const& v);
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const nlohmann::json& j, std::vector<T>& v, const LoadContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list");
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], v[i], ctx);
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static void read(const nlohmann::json& j, std::array<T, N>& v, const LoadContext& ctx) {
        if (!j.is_array() || j.size() > N) ctx.fail("expected a list of at most " + std::to_string(N));
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], v[i], ctx);
    }
    static nlohmann::json write(const std::array<T, N>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::write(e));
        return out;
    }
};

template <class C>
class Describe {
public:
    explicit Describe(ComponentType& t) : t_(t) {}

    // A field the scene may set and `inspect` shows.
    template <class T>
    Describe& field(const char* name, T C::*member) {
        FieldInfo f = base(name, member);
        f.set = [member](Component& c, const nlohmann::json& j, const LoadContext& ctx) {
            FieldCodec<T>::read(j, static_cast<C&>(c).*member, ctx);
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }
    // Element INDEX of an array member as a field of its own, NAME ("avatar_price_3"): a family
    // of numbered fields that the code keeps in one array.
    template <class T, size_t N>
    Describe& element(std::string name, std::array<T, N> C::*member, size_t index) {
        FieldInfo f;
        f.name = std::move(name);
        f.get = [member, index](const Component& c) { return FieldCodec<T>::write((static_cast<const C&>(c).*member)[index]); };
        f.set = [member, index](Component& c, const nlohmann::json& j, const LoadContext& ctx) {
            FieldCodec<T>::read(j, (static_cast<C&>(c).*member)[index], ctx);
        };
        t_.fields.push_back(std::move(f));
        return *this;
    }
    // A field only shown by `inspect` (run state; the scene cannot set it).
    template <class T>
    Describe& state(const char* name, T C::*member) {
        t_.fields.push_back(base(name, member));
        return *this;
    }
    // A computed value shown by `inspect`.
    template <class F>
    Describe& computed(const char* name, F fn) {
        FieldInfo f;
        f.name = name;
        f.get = [fn](const Component& c) { return nlohmann::json(fn(static_cast<const C&>(c))); };
        t_.fields.push_back(std::move(f));
        return *this;
    }
    // A method a scene binding or the driver's `call` may invoke. It takes nothing, an int, a
    // float or a text; a method returning a Task is started on the component.
    template <class R, class... A>
    Describe& method(const char* name, R (C::*fn)(A...)) {
        t_.methods.push_back(MethodInfo{name, [fn](Component& c, const BindingArg& arg) {
                                            invokeWith<R, A...>(static_cast<C&>(c), fn, arg);
                                        }});
        return *this;
    }

private:
    template <class T>
    static FieldInfo base(const char* name, T C::*member) {
        FieldInfo f;
        f.name = name;
        f.get = [member](const Component& c) { return FieldCodec<T>::write(static_cast<const C&>(c).*member); };
        f.node = [member](const Component& c, int index) -> Node* {
            const T& v = static_cast<const C&>(c).*member;
            return nodeOf(v, index);
        };
        return f;
    }
    template <class T>
    static Node* nodeOf(const T& v, int index) {
        if constexpr (requires { FieldCodec<T>::node(v); }) {
            return index < 0 ? FieldCodec<T>::node(v) : nullptr;
        } else if constexpr (requires { v.size(); v[0]; FieldCodec<std::decay_t<decltype(v[0])>>::node(v[0]); }) {
            if (index < 0 || static_cast<size_t>(index) >= v.size()) return nullptr;
            return FieldCodec<std::decay_t<decltype(v[0])>>::node(v[index]);
        } else {
            return nullptr;
        }
    }
    template <class R, class... A, class F>
    static void invokeWith(C& c, F fn, const BindingArg& arg);

    ComponentType& t_;
};

// Argument conversions for bound methods.
int bindingInt(const BindingArg& a);
float bindingFloat(const BindingArg& a);
std::string bindingText(const BindingArg& a);

template <class C>
template <class R, class... A, class F>
void Describe<C>::invokeWith(C& c, F fn, const BindingArg& arg) {
    auto call = [&]() -> R {
        if constexpr (sizeof...(A) == 0) {
            return (c.*fn)();
        } else {
            static_assert(sizeof...(A) == 1, "a bound method takes at most one argument");
            using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
            if constexpr (std::is_same_v<Arg, int> || std::is_same_v<Arg, bool>) return (c.*fn)(bindingInt(arg));
            else if constexpr (std::is_floating_point_v<Arg>) return (c.*fn)(bindingFloat(arg));
            else return (c.*fn)(bindingText(arg));
        }
    };
    if constexpr (std::is_same_v<R, Task>) c.start(call());
    else call();
}

template <class T>
void registerComponent(const char* name) {
    ComponentType t;
    t.name = name;
    t.make = [] { return std::unique_ptr<Component>(new T()); };
    Describe<T> d(t);
    T::describe(d);
    ComponentRegistry::add(std::move(t));
}

}  // namespace zv
