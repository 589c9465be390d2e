// Feeds arbitrary bytes to the scan cache as its file, then checks that every
// loaded entry is found as the cache's rules say and that what was loaded
// (the first line of each key) survives a write and a second load (and
// parse) unchanged.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/asset_scan_cache.h"

static std::string s_file;
static std::string s_home;

static void remove_home(void) {
    unlink(s_file.c_str());
    rmdir((s_home + "/.glimmerak/cache").c_str());
    rmdir((s_home + "/.glimmerak").c_str());
    rmdir(s_home.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    char home[256];
    std::snprintf(home, sizeof home, "%s/fuzz-cache-home.XXXXXX", base);
    if (!mkdtemp(home)) std::abort();
    setenv("HOME", home, 1);
    s_home = home;
    std::atexit(remove_home);
    std::string dir = std::string(home) + "/.glimmerak";
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/cache").c_str(), 0755);
    char path[512];
    if (!asset_scan_cache_file_path(path, sizeof path)) std::abort();
    s_file = path;
    return 0;
}

struct Seen {
    std::string key;
    std::string md5;
    int64_t size;
    uint64_t ino;
};

static struct stat identity_of(const AssetScanCacheEntry &e) {
    struct stat st {};
    st.st_mtim.tv_sec = e.mtime_sec;
    st.st_mtim.tv_nsec = e.mtime_nsec;
    st.st_ctim.tv_sec = e.ctime_sec;
    st.st_ctim.tv_nsec = e.ctime_nsec;
    st.st_size = e.size;
    st.st_dev = e.dev;
    st.st_ino = e.ino;
    return st;
}

static bool same_identity(const AssetScanCacheEntry &a, const AssetScanCacheEntry &b) {
    return a.mtime_sec == b.mtime_sec && a.mtime_nsec == b.mtime_nsec && a.ctime_sec == b.ctime_sec &&
           a.ctime_nsec == b.ctime_nsec && a.size == b.size && a.dev == b.dev && a.ino == b.ino;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = std::fopen(s_file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    scan_cache_begin();
    AssetScanCache *c = asset_scan_cache_active();
    if (!c) std::abort();
    // A file may hold one key on several lines: all are kept, and a lookup
    // answers from the first of them (and misses for another identity). A
    // key spelled otherwise than its folder resolves (an older program's
    // line) answers from the line of the resolved spelling first, when that
    // one is of the same file.
    auto first_with = [c](const char *key) {
        for (int32_t k = 0; k < c->count; ++k) {
            if (std::strcmp(c->entries[k].path, key) == 0) return k;
        }
        return (int32_t)-1;
    };
    // What a write keeps: the first line of each key.
    std::vector<Seen> before;
    for (int32_t i = 0; i < c->count; ++i) {
        const AssetScanCacheEntry &e = c->entries[i];
        if (std::strlen(e.path) == 0 || std::strlen(e.path) > 511 || std::strlen(e.md5) != 32) std::abort();
        if (std::strpbrk(e.path, "\t\r\n")) std::abort();
        if (first_with(e.path) == i) before.push_back({e.path, e.md5, e.size, e.ino});
    }
    for (int32_t i = 0; i < c->count; ++i) {
        const AssetScanCacheEntry &e = c->entries[i];
        struct stat st = identity_of(e);
        char out[33];
        int hit = scache_lookup(c, e.path, &st, out);
        // A search without the index, after a failed allocation, goes on to
        // equal identities further down: it finds this line at the latest.
        if (!c->index) {
            if (!hit) std::abort();
            continue;
        }
        char canonical[ASSET_SCAN_CACHE_KEY_BYTES];
        int32_t expected = -1;
        if (asset_scan_cache_key(e.path, canonical) && std::strcmp(canonical, e.path) != 0) {
            const int32_t k = first_with(canonical);
            if (k >= 0 && same_identity(e, c->entries[k])) expected = k;
        }
        if (expected < 0) {
            const int32_t first = first_with(e.path);
            if (same_identity(e, c->entries[first])) expected = first;
        }
        if (expected >= 0 ? !hit || std::strcmp(out, c->entries[expected].md5) != 0 : hit) std::abort();
    }
    char found[512];
    if (!before.empty()) scache_inventory_lookup(c, "/", before[0].md5.c_str(), found, sizeof found);
    // Force a write of exactly what was loaded.
    c->changed = 1;
    scan_cache_end();
    // A file holding the text just written would be taken as already parsed;
    // an empty line more, which a load skips, makes the load parse it again.
    f = std::fopen(s_file.c_str(), "ab");
    if (!f) std::abort();
    std::fputc('\n', f);
    std::fclose(f);

    scan_cache_begin();
    c = asset_scan_cache_active();
    if (!c || (size_t)c->count != before.size()) std::abort();
    for (int32_t i = 0; i < c->count; ++i) {
        const AssetScanCacheEntry &e = c->entries[i];
        if (before[i].key != e.path || before[i].md5 != e.md5 || before[i].size != e.size ||
            before[i].ino != e.ino) {
            std::abort();
        }
    }
    scan_cache_end();
    return 0;
}
