#pragma once
// A runtime library opened the first time the game needs it rather than by the loader at launch.
// The network client, the mixer and the picture decoders bring some fifty more libraries between
// them; linked, every launch would load and relocate them (about 8 ms and 9 MiB) before its
// first frame, whether it plays a sound, decodes a picture or goes online or not.
//
// A library's functions are a small typed table, filled by name once:
//
//   #define ZV_MIXER_FUNCTIONS(X) X(Mix_Init) X(Mix_Quit)
//   struct MixerApi { ZV_MIXER_FUNCTIONS(ZV_LIBRARY_FUNCTION) };
//   const MixerApi* mix = SharedLibrary::table<MixerApi>("libSDL2_mixer-2.0.so.0", error,
//       [](SharedLibrary& lib, MixerApi& t) { ZV_MIXER_FUNCTIONS(ZV_BIND_FUNCTION) });
#include <string>

namespace zv {

// One member of a table: a pointer typed as the function its header declares.
#define ZV_LIBRARY_FUNCTION(name) decltype(&::name) name = nullptr;
// Fills that member in a table's binder (its arguments named lib and t).
#define ZV_BIND_FUNCTION(name) lib.bind(t.name, #name);

class SharedLibrary {
public:
    // Opens SONAME as the system's loader finds it. A library that is missing or lacks a
    // function leaves error() naming the library and what was wrong.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    template <class F>
    void bind(F*& fn, const char* name) {
        fn = reinterpret_cast<F*>(symbol(name));
    }

    // The table of SONAME's functions, filled by BINDER the first time it is asked for and kept
    // for the rest of the process (the library stays loaded); nullptr with ERROR set when the
    // library or one of its functions is missing (asked again, it fails the same way).
    template <class Table, class Binder>
    static const Table* table(const char* soname, std::string& error, Binder binder) {
        struct Loaded {
            Table t;
            std::string error;
        };
        static const Loaded loaded = [&] {
            Loaded l;
            static SharedLibrary lib(soname);
            if (lib.ok()) binder(lib, l.t);
            l.error = lib.error();
            return l;
        }();
        error = loaded.error;
        return loaded.error.empty() ? &loaded.t : nullptr;
    }

private:
    void* symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace zv
