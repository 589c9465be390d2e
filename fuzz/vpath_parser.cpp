// Feeds arbitrary path texts to the virtual-path parser and reader, inside a
// folder holding a small plain file and a small zip archive.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/media/asset_vpath.h"

static void put_le16(std::string &s, uint16_t v) {
    s.push_back((char)v);
    s.push_back((char)(v >> 8));
}
static void put_le32(std::string &s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back((char)(v >> (8 * i)));
}

// A stored-only zip, written by hand so that the target needs no tool.
static std::string tiny_zip() {
    const char *names[] = {"part1.bin", "part2.bin"};
    const char *bodies[] = {"first part", "second"};
    std::string out, central;
    for (int i = 0; i < 2; ++i) {
        uint32_t local = (uint32_t)out.size();
        uint16_t nl = (uint16_t)std::strlen(names[i]);
        uint32_t bl = (uint32_t)std::strlen(bodies[i]);
        put_le32(out, 0x04034b50u);
        put_le16(out, 10); put_le16(out, 0); put_le16(out, 0); put_le32(out, 0); put_le32(out, 0);
        // Method 0 stores the body unchanged, so the compressed and uncompressed sizes are both
        // bl.
        put_le32(out, bl); put_le32(out, bl); put_le16(out, nl); put_le16(out, 0);
        out += names[i];
        out += bodies[i];
        put_le32(central, 0x02014b50u);
        put_le16(central, 20); put_le16(central, 10); put_le16(central, 0); put_le16(central, 0);
        put_le32(central, 0); put_le32(central, 0); put_le32(central, bl); put_le32(central, bl);
        put_le16(central, nl); put_le16(central, 0); put_le16(central, 0); put_le16(central, 0);
        // The last field points back at the member's local header, which is why its offset was
        // taken before anything was appended. The first member takes 30 + 9 + 10 = 49 bytes, so
        // the second one's offset is 49.
        put_le16(central, 0); put_le32(central, 0); put_le32(central, local);
        central += names[i];
    }
    uint32_t cd = (uint32_t)out.size();
    out += central;
    put_le32(out, 0x06054b50u);
    put_le16(out, 0); put_le16(out, 0); put_le16(out, 2); put_le16(out, 2);
    put_le32(out, (uint32_t)central.size()); put_le32(out, cd); put_le16(out, 0);
    return out;
}

static char s_dir[] = "/tmp/fuzz-vpath.XXXXXX";

static void remove_fixture(void) {
    // The process leaves the folder before deleting it, and the two files go first because rmdir
    // takes only an empty folder.
    if (chdir("/") != 0) return;
    std::string d = s_dir;
    unlink((d + "/x.bin").c_str());
    unlink((d + "/a.zip").c_str());
    rmdir(d.c_str());
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // mkdtemp fills in the X characters in place, so s_dir must be a writable array; the exit
    // handler reads the finished name from it.
    if (!mkdtemp(s_dir) || chdir(s_dir) != 0) std::abort();
    std::atexit(remove_fixture);
    FILE *f = std::fopen("x.bin", "wb");
    if (!f) std::abort();
    for (int i = 0; i < 5000; ++i) std::fputc(i & 0xff, f);
    std::fclose(f);
    std::string zip = tiny_zip();
    f = std::fopen("a.zip", "wb");
    if (!f) std::abort();
    std::fwrite(zip.data(), 1, zip.size(), f);
    std::fclose(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 2048) return 0;
    std::string path(reinterpret_cast<const char *>(data), size);
    path = path.c_str();  // the readers see a C string

    size_t base = 0;
    uint64_t offset = 0, length = 0;
    int slice = asset_vpath_parse_slice(path.c_str(), &base, &offset, &length);
    if (slice == 1) {
        // An accepted slice has a non-empty base that fits 512 bytes with its terminator, and the
        // marker stands right at that index: 5 for a text that begins x.bin::slice@.
        if (base < 1 || base > 511 || length == 0) std::abort();
        if (path.compare(base, 8, "::slice@") != 0) std::abort();
    }
    char archive[512], first[512], second[512];
    if (asset_vpath_parse_concat(path.c_str(), archive, first, second) == 1) {
        // Joining the pieces must give back the whole text, as a.zip, part1.bin and part2.bin give
        // a.zip::@concat(part1.bin,part2.bin). A piece cut short to fit its buffer would fail
        // here.
        if (std::string(archive) + "::@concat(" + first + "," + second + ")" != path) std::abort();
        for (const char *part : {first, second}) {
            if (std::strpbrk(part, "()/:\\") || std::strstr(part, "..")) std::abort();
        }
    }
    // Both start cleared so that the failure branch can tell whether a refused read left a pointer
    // or a size behind.
    uint8_t *out = nullptr;
    size_t n = 0;
    if (asset_read_path_alloc(path.c_str(), &out, &n)) {
        if (!out || n == 0) std::abort();
        if (slice == 1 && n != length) std::abort();
        std::free(out);
    } else if (out || n) {
        std::abort();
    }
    return 0;
}
