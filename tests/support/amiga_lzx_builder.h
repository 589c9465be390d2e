// LZX archives as title C's Amiga installer carries them, written from the
// format's header rules: entries one after another, each group's packed
// data after its last entry.
#pragma once
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/disk_image_builders.h"

namespace gktest {

struct LzxEntry {
    std::string name, bytes;
    int mode = 0;         // 0 stored, 2 compressed
    bool carrier = true;  // the group's packed data follows this entry
    std::string packed;   // for a carrier: the group's data (stored: the entries' bytes)
    uint32_t crc = 0;     // 0: the entry's own
};

inline LzxEntry lzx_stored(const std::string &name, const std::string &bytes) {
    return LzxEntry{name, bytes, 0, true, bytes, 0};
}

inline std::string lzx_archive(const std::vector<LzxEntry> &entries) {
    std::string out = std::string("LZX\0", 4) + std::string(6, '\0');
    for (const LzxEntry &e : entries) {
        std::string h(31, '\0');
        put_le32(h, 2, (uint32_t)e.bytes.size());
        put_le32(h, 6, e.carrier ? (uint32_t)e.packed.size() : 0);
        h[11] = (char)e.mode;
        put_le32(h, 22, e.crc ? e.crc : crc32_of(e.bytes));
        h[30] = (char)e.name.size();
        out += h;
        out += e.name;
        if (e.carrier) out += e.packed;
    }
    return out;
}

}  // namespace gktest
