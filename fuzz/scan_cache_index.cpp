// Writes arbitrary bytes as the scan cache's file, lets the cache write the
// file again with its index, changes bytes of the index, and checks that a
// later activation, answering through that index, gives no digest the whole
// file does not: a hit is the file's own answer (the first line of its key,
// for that identity), anything else a miss; and an index it refuses leaves
// every answer as the file read whole gives it.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shared/media/asset_scan_cache.h"
#include "fuzz/fuzz_bytes.h"

static std::string s_file;
static std::string s_index;
static std::string s_home;

static void remove_home(void) {
    unlink(s_file.c_str());
    unlink(s_index.c_str());
    rmdir((s_home + "/.glimmerak/cache").c_str());
    rmdir((s_home + "/.glimmerak").c_str());
    rmdir(s_home.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    char home[256];
    std::snprintf(home, sizeof home, "%s/fuzz-index-home.XXXXXX", base);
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
    if (!asset_scan_cache_index_path(path, sizeof path)) std::abort();
    s_index = path;
    return 0;
}

static bool write_bytes(const std::string &path, const std::string &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

static bool read_bytes(const std::string &path, std::string *out) {
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out->clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
    std::fclose(f);
    return true;
}

// A new process, as far as the cache can tell: what this one holds is
// forgotten by an activation without a home to read from.
static void forget_held(void) {
    unsetenv("HOME");
    asset_scan_cache_batch_begin(0);
    asset_scan_cache_batch_end(0);
    setenv("HOME", s_home.c_str(), 1);
}

struct Asked {
    std::string key;
    struct stat st;
    int hit;
    std::string md5;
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

using Inside = std::map<std::string, std::set<std::string>>;

static Inside inside_of(AssetScanCache *c, const std::set<std::string> &archives) {
    Inside out;
    for (const std::string &a : archives) {
        std::set<std::string> &got = out[a];
        scache_visit_inside(
            c, a.c_str(), a.c_str(),
            [](const AssetScanCacheEntry *e, const char *spelled, void *u) {
                static_cast<std::set<std::string> *>(u)->insert(std::string(spelled) + " " + e->md5);
                return 1;
            },
            &got);
    }
    return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in{data, size};
    const size_t text_len = std::min<size_t>(in.word(), in.n);
    const std::string text(reinterpret_cast<const char *>(in.p), text_len);
    in.p += text_len;
    in.n -= text_len;
    unlink(s_index.c_str());
    if (!write_bytes(s_file, text)) return 0;
    forget_held();

    // The file read whole, and written again with its index.
    scan_cache_begin();
    AssetScanCache *c = asset_scan_cache_active();
    if (!c) std::abort();
    std::vector<Asked> asked;
    std::set<std::string> archives;
    for (int32_t i = 0; i < c->count && asked.size() < 512; ++i) {
        const AssetScanCacheEntry &e = c->entries[i];
        struct stat st = identity_of(e);
        asked.push_back({e.path, st, 0, ""});
        st.st_size ^= 1;
        asked.push_back({e.path, st, 0, ""});
        if (const char *sep = std::strstr(e.path, "::")) archives.insert(std::string(e.path, (size_t)(sep - e.path)));
    }
    c->changed = 1;
    scan_cache_end();
    std::string index;
    if (!read_bytes(s_index, &index)) return 0;

    // What the file written gives, read whole.
    unlink(s_index.c_str());
    forget_held();
    scan_cache_begin();
    c = asset_scan_cache_active();
    if (!c) std::abort();
    for (Asked &a : asked) {
        char md5[33] = "";
        a.hit = scache_lookup(c, a.key.c_str(), &a.st, md5);
        a.md5 = md5;
    }
    const Inside inside = inside_of(c, archives);
    scan_cache_end();

    // Bytes of the index changed: its body mostly, its header now and then.
    for (int ops = 0; in.n >= 3 && ops < 64; ++ops) {
        const uint16_t at = in.word();
        const uint8_t flip = in.byte();
        if (index.size() <= 128) break;
        const size_t pos = at & 0x8000 ? (size_t)(at & 0x7f) : 128 + (size_t)at % (index.size() - 128);
        index[pos] = (char)(index[pos] ^ flip);
    }
    if (!write_bytes(s_index, index)) return 0;
    forget_held();

    scan_cache_begin();
    c = asset_scan_cache_active();
    if (!c) std::abort();
    // Parsed whole (the index refused): every answer as before.
    const bool refused = c->count > 0;
    for (const Asked &a : asked) {
        char md5[33] = "";
        const int hit = scache_lookup(c, a.key.c_str(), &a.st, md5);
        if (hit && (!a.hit || a.md5 != md5)) std::abort();
        if (refused && hit != a.hit) std::abort();
    }
    const Inside now = inside_of(c, archives);
    for (const auto &a : now) {
        const std::set<std::string> &was = inside.at(a.first);
        for (const std::string &k : a.second) {
            if (!was.count(k)) std::abort();
        }
        if (refused && a.second != was) std::abort();
    }
    char found[512];
    for (size_t i = 0; i < asked.size() && i < 8; i += 2) {
        if (!asked[i].md5.empty()) scache_inventory_lookup(c, "/", asked[i].md5.c_str(), found, sizeof found);
    }
    scan_cache_end();
    return 0;
}
