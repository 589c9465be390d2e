// CD images for the container tests, made with the real tools: an ISO 9660
// image from a folder tree (genisoimage, or xorriso when it is missing) and
// a raw 2,352-byte-sector copy of it (our own small writer, which the tests
// check against bchunk).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/test_support.h"

namespace cdfix {

inline bool have(const char *tool) {
    return gktest::run_program({"sh", "-c", std::string("command -v ") + tool + " >/dev/null"}).exit_code == 0;
}

// Runs a shell command inside dir; true when it exited with 0.
inline bool sh(const std::string &dir, const std::string &cmd) {
    return gktest::run_program({"sh", "-c", "cd '" + dir + "' && { " + cmd + "; } >/dev/null 2>&1"}).exit_code == 0;
}

inline bool have_iso_tool() { return have("genisoimage") || have("xorriso"); }

// Writes files (path relative to a fresh tree, parent folders made) and
// builds an ISO image of the tree at iso_path. Deep folders are kept as they
// are (no relocation), names follow the plain ISO 9660 rules (upper case,
// ";1" versions).
inline bool make_iso(const std::string &work, const std::vector<std::pair<std::string, std::string>> &files,
                     const std::string &iso_path) {
    std::string tree = work + "/tree";
    gktest::remove_tree(tree);
    if (!sh(work, "mkdir -p tree")) return false;
    for (const auto &f : files) {
        std::string path = tree + "/" + f.first;
        std::string parent = path.substr(0, path.rfind('/'));
        if (!sh(work, "mkdir -p '" + parent + "'")) return false;
        if (!gktest::write_file(path, f.second)) return false;
    }
    if (have("genisoimage")) return sh(work, "genisoimage -quiet -D -o '" + iso_path + "' tree");
    return sh(work, "xorriso -as mkisofs -quiet -D -o '" + iso_path + "' tree");
}

inline uint8_t bcd(int v) { return (uint8_t)(((v / 10) << 4) | (v % 10)); }

// The same tree as a hybrid image that also holds an HFS volume (the
// Macintosh's own file system, names and letter case kept as written), made
// by genisoimage alone.
inline bool make_hfs_iso(const std::string &work, const std::vector<std::pair<std::string, std::string>> &files,
                         const std::string &iso_path) {
    std::string tree = work + "/tree";
    gktest::remove_tree(tree);
    if (!sh(work, "mkdir -p tree")) return false;
    for (const auto &f : files) {
        std::string path = tree + "/" + f.first;
        if (!sh(work, "mkdir -p '" + path.substr(0, path.rfind('/')) + "'")) return false;
        if (!gktest::write_file(path, f.second)) return false;
    }
    return sh(work, "genisoimage -quiet -hfs -D -no-pad -o '" + iso_path + "' tree");
}

// Mode-1 raw sectors: sync pattern, address header, the 2,048 user bytes,
// then error-detection and correction bytes (left zero: no reader checks them).
inline std::string to_raw(const std::string &iso) {
    std::string raw;
    size_t sectors = (iso.size() + 2047) / 2048;
    raw.reserve(sectors * 2352);
    for (size_t s = 0; s < sectors; ++s) {
        std::string sec(2352, '\0');
        std::memset(&sec[1], 0xFF, 10);
        size_t lba = s + 150;
        sec[12] = (char)bcd((int)(lba / 4500));
        sec[13] = (char)bcd((int)(lba / 75 % 60));
        sec[14] = (char)bcd((int)(lba % 75));
        sec[15] = 1;
        size_t n = std::min<size_t>(2048, iso.size() - s * 2048);
        std::memcpy(&sec[16], iso.data() + s * 2048, n);
        raw += sec;
    }
    return raw;
}

// A both-byte-order field of ISO 9660: the little-endian word, then the
// big-endian one.
inline void put_both32(std::string &b, size_t at, uint32_t v) {
    gktest::put_le32(b, at, v);
    gktest::put_be32(b, at + 4, v);
}

// Offsets of the records of a directory held at extent/length in an ISO
// image (2,048-byte sectors), with their identifiers.
struct Record {
    size_t offset;
    std::string id;
};
inline std::vector<Record> records_of(const std::string &iso, uint32_t extent, uint32_t length) {
    std::vector<Record> out;
    for (uint32_t s = 0; s * 2048 < length; ++s) {
        size_t base = (size_t)(extent + s) * 2048;
        size_t pos = 0;
        while (pos < 2048) {
            uint8_t len = (uint8_t)iso[base + pos];
            if (len < 34) break;
            uint8_t idlen = (uint8_t)iso[base + pos + 32];
            out.push_back({base + pos, iso.substr(base + pos + 33, idlen)});
            pos += len;
        }
    }
    return out;
}

inline uint32_t root_extent(const std::string &iso) { return gktest::get_le32(iso, 16 * 2048 + 158); }
inline uint32_t root_length(const std::string &iso) { return gktest::get_le32(iso, 16 * 2048 + 166); }

}  // namespace cdfix
