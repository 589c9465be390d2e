// Title B's art-pack unpacking over outside bytes. The first input byte
// picks the form: odd, the rest is the pack file itself (any archive);
// even, the rest is split at the first zero byte into the pack's manifest
// text and one picture, stored in a zip as "modern_asset_manifest.json" and
// "wall_shapes/<name>" (the name from the byte after the zero), so that the
// manifest's names reach the unpacking. Whatever the pack says, no file may
// appear outside "artpack-cache/rqz" of the private HOME.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/core/fsp_paths.h"
#include "fuzz/fuzz_file.h"
#include "fuzz/fuzz_zip.h"
#include "gameview/rqz/rqz_artpack_m11.h"

namespace {

std::string s_home;
std::string s_pack;

std::string s_cache_root;

int check_inside(const char *path, const struct stat *, int type, struct FTW *) {
    if (type != FTW_F) return 0;
    if (std::strncmp(path, s_cache_root.c_str(), s_cache_root.size()) != 0) {
        std::fprintf(stderr, "written outside the art-pack cache: %s\n", path);
        std::abort();
    }
    return 0;
}

int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    remove(path);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    char dir[256];
    std::snprintf(dir, sizeof dir, "%s/fuzz-rqz-artpack.%010d", base, (int)getpid());
    s_home = dir;
    mkdir(dir, 0700);
    setenv("HOME", dir, 1);
    unsetenv("XDG_DATA_HOME");
    char data[FSP_PATH_MAX];
    if (!FSP_GetUserDataDir(data, sizeof data)) std::abort();
    s_cache_root = std::string(data) + "/artpack-cache/rqz/";
    s_pack = fuzzfile::scratch_path("fuzz-rqz-artpack", ".zip");
    std::atexit([] { nftw(s_home.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string pack;
    if (data[0] & 1) {
        pack = rest;
    } else {
        const size_t cut = rest.find('\0');
        const std::string manifest = rest.substr(0, cut);
        std::string picture = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
        std::string name = "wall0.png";
        if (!picture.empty()) {
            name = std::string(1, picture[0]) + ".png";
            picture.erase(0, 1);
        }
        pack = fuzzzip::stored_zip({{"modern_asset_manifest.json", manifest}, {"wall_shapes/" + name, picture}});
    }
    if (!fuzzfile::put(s_pack, pack.data(), pack.size())) return 0;
    char manifest_path[1024];
    m11_rqz_v22_materialize_artpack(s_pack.c_str(), manifest_path, sizeof manifest_path);
    nftw(s_home.c_str(), check_inside, 16, FTW_PHYS);
    // Each pack has its own cache folder: clear them so the home stays small.
    nftw(s_cache_root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
}
