#pragma once
// A SQLite VFS that wraps the default one and counts the disk syncs that SQLite asks for: every
// xSync of a file, and every delete that syncs its folder (a rollback journal's end). Installed
// as the default VFS, it sees every connection the game opens, so a benchmark can report how
// many syncs one operation costs, by file.
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <string>

namespace zv::test {

class SyncCountingVfs {
public:
    // Wraps the default VFS and makes the wrapper the default. Once per process.
    static void install() {
        static bool done = false;
        if (done) return;
        done = true;
        real() = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs = *real();
        vfs.zName = "zv-sync-counting";
        vfs.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
        vfs.pNext = nullptr;
        vfs.xOpen = xOpen;
        vfs.xDelete = xDelete;
        sqlite3_vfs_register(&vfs, 1);
    }
    // Syncs since the last reset: all of them, and those of files whose name ends with SUFFIX.
    static long total() { return total_(); }
    static long ofFilesEndingWith(const std::string& suffix) {
        long n = 0;
        for (const auto& [name, count] : byFile())
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                n += count;
        return n;
    }
    static void reset() {
        total_() = 0;
        byFile().clear();
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* inner;  // the real file, allocated right after this header
        std::string* name;
    };

    static sqlite3_vfs*& real() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static long& total_() {
        static long n = 0;
        return n;
    }
    static std::map<std::string, long>& byFile() {
        static std::map<std::string, long> m;
        return m;
    }
    static void count(const std::string& name) {
        ++total_();
        ++byFile()[name];
    }
    static sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
        file->name = new std::string(name ? name : "");
        int rc = real()->xOpen(real(), name, file->inner, flags, outFlags);
        if (!file->inner->pMethods) {
            delete file->name;
            file->base.pMethods = nullptr;
            return rc;
        }
        static sqlite3_io_methods methods = ioMethods();
        methods.iVersion = file->inner->pMethods->iVersion;
        file->base.pMethods = &methods;
        return rc;
    }
    static int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
        if (syncDir) count(std::string(name) + " (folder)");
        return real()->xDelete(real(), name, syncDir);
    }

    static sqlite3_io_methods ioMethods() {
        sqlite3_io_methods m{};
        m.xClose = [](sqlite3_file* f) {
            File* file = reinterpret_cast<File*>(f);
            int rc = file->inner->pMethods->xClose(file->inner);
            delete file->name;
            return rc;
        };
        m.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return in(f)->pMethods->xRead(in(f), p, n, o); };
        m.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
            return in(f)->pMethods->xWrite(in(f), p, n, o);
        };
        m.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return in(f)->pMethods->xTruncate(in(f), s); };
        m.xSync = [](sqlite3_file* f, int flags) {
            count(*reinterpret_cast<File*>(f)->name);
            return in(f)->pMethods->xSync(in(f), flags);
        };
        m.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return in(f)->pMethods->xFileSize(in(f), s); };
        m.xLock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); };
        m.xUnlock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); };
        m.xCheckReservedLock = [](sqlite3_file* f, int* r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); };
        m.xFileControl = [](sqlite3_file* f, int op, void* a) { return in(f)->pMethods->xFileControl(in(f), op, a); };
        m.xSectorSize = [](sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); };
        m.xDeviceCharacteristics = [](sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); };
        m.xShmMap = [](sqlite3_file* f, int i, int sz, int ext, void volatile** p) {
            return in(f)->pMethods->xShmMap(in(f), i, sz, ext, p);
        };
        m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); };
        m.xShmBarrier = [](sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); };
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return in(f)->pMethods->xFetch(in(f), o, n, p); };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return in(f)->pMethods->xUnfetch(in(f), o, p); };
        return m;
    }
};

}  // namespace zv::test
