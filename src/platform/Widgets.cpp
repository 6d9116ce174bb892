#include "platform/Widgets.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace zv {

void Binding::invoke(const BindingArg& eventArg) const {
    if (!bound()) return;
    const bool hasOwn = !std::holds_alternative<std::monostate>(arg.value);
    try {
        call(*target, hasOwn ? arg : eventArg);
    } catch (const std::exception& e) {
        Log::error("'" + source + "' failed: " + e.what());
    }
}

void Slider::setValue(float v) {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke(BindingArg{value_});
}

namespace {
size_t utf8Length(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
std::string utf8Prefix(const std::string& s, size_t chars) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((s[i] & 0xC0) != 0x80) {
            if (count == chars) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}
}  // namespace

void TextInput::setText(const std::string& t) {
    std::string next = characterLimit > 0 && utf8Length(t) > static_cast<size_t>(characterLimit)
                           ? utf8Prefix(t, static_cast<size_t>(characterLimit))
                           : t;
    if (textNode && textNode->text()) textNode->text()->setText(next.empty() ? placeholder : next);
    if (next == text) return;
    text = std::move(next);
    onValueChanged.invoke(BindingArg{text});
}

void Dropdown::setValue(int v) {
    if (options.empty()) v = 0;
    else v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (captionNode && captionNode->text() && !options.empty())
        captionNode->text()->setText(options[static_cast<size_t>(v)]);
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke(BindingArg{value_});
}

void ScrollContent::scrollBy(float dx, float dy) {
    if (!content) return;
    Rect view = worldRect(owner_);
    Rect inner = worldRect(*content);
    auto shift = [](float& a, float& b, float d) { a += d; b += d; };
    if (vertical && dy != 0) {
        // Content taller than the view may move between its top at the view's top and its
        // bottom at the view's bottom.
        float minTop = std::min(0.0f, view.h - inner.h);
        float top = inner.y - view.y;
        float next = std::clamp(top + dy, minTop, 0.0f);
        shift(content->rect.top, content->rect.bottom, next - top);
    }
    if (horizontal && dx != 0) {
        float minLeft = std::min(0.0f, view.w - inner.w);
        float left = inner.x - view.x;
        float next = std::clamp(left + dx, minLeft, 0.0f);
        shift(content->rect.left, content->rect.right, next - left);
    }
}

}  // namespace zv
