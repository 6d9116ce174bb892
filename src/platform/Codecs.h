#pragma once
// Field codecs for the types that scenes refer to: nodes and their widgets by path, colours as
// [r, g, b, a], pictures and clips by resource path.
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Node.h"
#include "platform/Resources.h"

namespace zv {

template <>
struct FieldCodec<Node*> {
    static void read(const nlohmann::json& j, Node*& v, const LoadContext& ctx) {
        v = j.is_null() ? nullptr : ctx.resolve(j.get<std::string>());
    }
    static nlohmann::json write(Node* const& v) { return v ? nlohmann::json(v->path()) : nlohmann::json(); }
    static Node* node(Node* const& v) { return v; }
};

// A reference to a widget is a path to a node that carries one.
template <class W, W* (Node::*Get)() const>
struct WidgetCodec {
    static void read(const nlohmann::json& j, W*& v, const LoadContext& ctx) {
        if (j.is_null()) { v = nullptr; return; }
        Node* n = ctx.resolve(j.get<std::string>());
        v = (n->*Get)();
        if (!v) ctx.fail("node '" + n->path() + "' has no " + kindName());
    }
    static nlohmann::json write(W* const& v) { return v ? nlohmann::json(v->owner().path()) : nlohmann::json(); }
    static Node* node(W* const& v) { return v ? &v->owner() : nullptr; }
    static const char* kindName();
};

template <> struct FieldCodec<Text*> : WidgetCodec<Text, &Node::text> {};
template <> struct FieldCodec<Image*> : WidgetCodec<Image, &Node::image> {};
template <> struct FieldCodec<Button*> : WidgetCodec<Button, &Node::button> {};
template <> struct FieldCodec<Slider*> : WidgetCodec<Slider, &Node::slider> {};
template <> struct FieldCodec<TextInput*> : WidgetCodec<TextInput, &Node::textInput> {};
template <> struct FieldCodec<Dropdown*> : WidgetCodec<Dropdown, &Node::dropdown> {};
template <> struct FieldCodec<Animator*> : WidgetCodec<Animator, &Node::animator> {};
template <> struct FieldCodec<Camera*> : WidgetCodec<Camera, &Node::camera> {};

// An audio source is "PATH" (its first source) or "PATH:K" (its K-th).
template <>
struct FieldCodec<AudioSource*> {
    static void read(const nlohmann::json& j, AudioSource*& v, const LoadContext& ctx);
    static nlohmann::json write(AudioSource* const& v);
    static Node* node(AudioSource* const& v);
};

template <>
struct FieldCodec<Color> {
    static void read(const nlohmann::json& j, Color& v, const LoadContext& ctx);
    static nlohmann::json write(const Color& v) { return nlohmann::json::array({v.r, v.g, v.b, v.a}); }
};

// A resource path from a scene, refused when it would leave the asset folder.
inline std::string checkedPath(std::string path, const char* what, const LoadContext& ctx) {
    if (!Resources::staysInsideAssets(path))
        ctx.fail(std::string(what) + " '" + path + "' must be a path inside the asset folder (not absolute, no '..')");
    return path;
}
inline std::string checkedPath(const nlohmann::json& j, const char* what, const LoadContext& ctx) {
    return checkedPath(j.get<std::string>(), what, ctx);
}

template <>
struct FieldCodec<SpriteRef> {
    static void read(const nlohmann::json& j, SpriteRef& v, const LoadContext& ctx) {
        v = j.is_null() ? nullptr : Resources::sprite(checkedPath(j, "picture", ctx));
    }
    static nlohmann::json write(const SpriteRef& v) { return v ? nlohmann::json(v->name) : nlohmann::json(); }
};

template <>
struct FieldCodec<ClipRef> {
    static void read(const nlohmann::json& j, ClipRef& v, const LoadContext& ctx) {
        v = j.is_null() ? nullptr : Resources::clip(checkedPath(j, "audio clip", ctx));
    }
    static nlohmann::json write(const ClipRef& v) { return v ? nlohmann::json(v->name) : nlohmann::json(); }
};

template <class T>
void FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::read(const nlohmann::json& j, T*& v,
                                                                              const LoadContext& ctx) {
    if (j.is_null()) { v = nullptr; return; }
    Node* n = ctx.resolve(j.get<std::string>());
    v = n->component<T>();
    if (!v) ctx.fail("node '" + n->path() + "' has no component of the referenced type");
}
template <class T>
nlohmann::json FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::write(T* const& v) {
    return v ? nlohmann::json(v->node().path()) : nlohmann::json();
}
template <class T>
Node* FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::node(T* const& v) {
    return v ? &v->node() : nullptr;
}

}  // namespace zv
