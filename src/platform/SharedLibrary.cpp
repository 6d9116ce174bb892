#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace zv {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    // Local: the game reaches the functions through its table only, and nothing of the library
    // can stand in for a function of the same name elsewhere.
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = "cannot load the library " + soname_ + ": " + (why ? why : "not found");
    }
}

void* SharedLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    void* p = ::dlsym(handle_, name);
    if (!p && error_.empty()) error_ = "the library " + soname_ + " has no function " + name;
    return p;
}

}  // namespace zv
