#pragma once
// A call from a scene event (a click, a pointer entering, an animation event, a changed value)
// to a method that a component registered. Parsed from "Component.Method", "Component.Method(3)"
// or "Component.Method('text')" and resolved once when the scene loads.
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace zv {

class Component;

struct BindingArg {
    std::variant<std::monostate, int, float, std::string> value;
};

struct Binding {
    std::string source;  // as written in the scene, for messages and dumps
    Component* target = nullptr;
    std::function<void(Component&, const BindingArg&)> call;
    BindingArg arg;
    bool bound() const { return target != nullptr && static_cast<bool>(call); }
    // Calls the method with the scene's argument, or with EVENTARG when the scene gave none
    // (a slider's value, a drop-down's index, an input's text).
    void invoke(const BindingArg& eventArg = {}) const;
};

}  // namespace zv
