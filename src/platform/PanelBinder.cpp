#include "platform/PanelBinder.h"

#include "platform/Node.h"
#include "platform/Scene.h"

namespace zv {
namespace {
bool carries(const Node& n, Widget w) {
    switch (w) {
        case Widget::Text: return n.text() != nullptr;
        case Widget::Image: return n.image() != nullptr;
        case Widget::Button: return n.button() != nullptr;
        case Widget::ImageButton: return n.image() != nullptr && n.button() != nullptr;
        case Widget::Any: return true;
    }
    return true;
}
const char* widgetName(Widget w) {
    switch (w) {
        case Widget::Text: return "text";
        case Widget::Image: return "image";
        case Widget::Button: return "button";
        case Widget::ImageButton: return "image and button";
        case Widget::Any: return "node";
    }
    return "node";
}
}  // namespace

PanelBinder::PanelBinder(const Component& owner, const std::string& field, Node* panel)
    : file_(owner.scene().file()), what_(owner.typeName() + "." + field), panel_(panel) {
    if (!panel_) fail(owner.node(), what_ + " is not set: the code reaches into it by position");
}

Node& PanelBinder::at(size_t position, const char* role, Widget widget) const {
    // Spelled out only for a message: a menu binds hundreds of children.
    auto place = [&] { return what_ + " child " + std::to_string(position) + " (" + role + ")"; };
    Node* n = panel_->child(position);
    if (!n) fail(*panel_, place() + " is missing: the panel has " + std::to_string(panel_->childCount()) + " children");
    if (!carries(*n, widget)) fail(*panel_, place() + " is '" + n->name() + "', which has no " + widgetName(widget));
    return *n;
}

Node& PanelBinder::self(const char* role, Widget widget) const {
    if (!carries(*panel_, widget))
        fail(*panel_, what_ + " (" + role + ") is '" + panel_->name() + "', which has no " + widgetName(widget));
    return *panel_;
}

PanelBinder PanelBinder::group(size_t position, const char* role) const {
    return PanelBinder(file_, what_ + " child " + std::to_string(position), at(position, role));
}

void PanelBinder::fail(const Node& where, const std::string& problem) const {
    throw SceneError(file_ + ": " + where.path() + ": " + problem);
}

}  // namespace zv
