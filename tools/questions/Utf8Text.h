#pragma once
// UTF-8 text as code points, for the rules that look at letters (the sources were checked to be
// valid UTF-8 when read).
#include <unicode/utf8.h>

#include <string>
#include <vector>

namespace zv::qtool {

inline std::vector<UChar32> codePoints(const std::string& s) {
    std::vector<UChar32> out;
    int32_t i = 0, n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, n, c);
        out.push_back(c);
    }
    return out;
}

inline void append(std::string& out, UChar32 c) {
    char buf[4];
    int32_t len = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buf), len, 4, c, error);
    if (!error) out.append(buf, static_cast<size_t>(len));
}

}  // namespace zv::qtool
