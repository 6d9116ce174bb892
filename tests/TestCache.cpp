// Every process of the test binary keeps the pictures it rasterises in a temporary folder of its
// own, removed when it ends: no test reads or writes the real ~/.cache, and none sees pictures
// another left behind. The processes a test starts inherit the folder.
#include <stdlib.h>

#include "TempDir.h"

namespace {
struct TestCacheFolder {
    zv::test::TempDir folder{"zv-test-cache"};
    TestCacheFolder() { ::setenv("XDG_CACHE_HOME", folder.string().c_str(), 1); }
} testCacheFolder;
}  // namespace
