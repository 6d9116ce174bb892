#pragma once
// A call from a scene event (a click, a pointer entering, an animation event, a changed value)
// to a method that a component registered. Parsed from "Component.Method", "Component.Method(3)"
// or "Component.Method('text')" and resolved once when the scene loads.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace zv {

class Component;

struct BindingArg {
    std::variant<std::monostate, int, float, std::string> value;
};

struct BindingArgError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The argument of a binding as a scene writes it between the parentheses, and as the headless
// driver's `call` takes it after the method: nothing, a whole number that fits an int (`3`,
// `-2`), a finite decimal number (`0.5`, `1e3`) or a text in single or double quotes (`'main'`).
// Spaces around it do not count. Anything else, an unquoted text among them, is refused with a
// BindingArgError that quotes it.
BindingArg parseBindingArg(std::string_view text);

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
