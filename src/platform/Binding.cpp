#include "platform/Binding.h"

#include <charconv>
#include <cmath>

namespace zv {

BindingArg parseBindingArg(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    text = first == std::string_view::npos ? std::string_view{} : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    BindingArg arg;
    if (text.empty()) return arg;
    if ((text.front() == '\'' || text.front() == '"') && text.size() >= 2 && text.back() == text.front()) {
        arg.value = std::string(text.substr(1, text.size() - 2));
        return arg;
    }
    const char* begin = text.data();
    const char* end = begin + text.size();
    int i = 0;
    auto whole = std::from_chars(begin, end, i);
    if (whole.ptr == end) {
        if (whole.ec == std::errc()) {
            arg.value = i;
            return arg;
        }
        throw BindingArgError("bad argument '" + std::string(text) + "' (a whole number beyond the int range)");
    }
    float f = 0;
    auto decimal = std::from_chars(begin, end, f);
    if (decimal.ec == std::errc() && decimal.ptr == end && std::isfinite(f)) {
        arg.value = f;
        return arg;
    }
    throw BindingArgError("bad argument '" + std::string(text) + "' (a number or a quoted text)");
}

}  // namespace zv
