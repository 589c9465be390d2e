// Feeds an arbitrary disc to title B's FM Towns CD reader: the input is
// laid over a blank image from the volume descriptor on (its first byte
// picks raw or cooked sectors), parsed, every entry found and copied, and
// the probe asked. Whatever the disc says, the table stays within its 64
// entries and every copy within its file's size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "rqz/media/rqz_v1_fmtowns_cd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const bool raw = (data[0] & 1) != 0;
    const size_t at = raw ? 37648 : 32768;
    std::vector<uint8_t> image(at + (size - 1) > 40960 ? at + (size - 1) : 40960, 0);
    std::memcpy(image.data() + at, data + 1, size - 1);
    auto cd = std::make_unique<RqzV1FmtownsCd>();
    const int parsed = rqz_v1_fmtowns_cd_parse(image.data(), image.size(), cd.get());
    if (parsed != 0 && parsed != -1) std::abort();
    if (cd->entry_count > RQZ_V1_FMTOWNS_CD_MAX_ENTRIES) std::abort();
    if (parsed != 0 && cd->entry_count != 0) std::abort();
    for (uint32_t i = 0; i < cd->entry_count; ++i) {
        const RqzV1FmtownsCdEntry &e = cd->entries[i];
        if (!std::memchr(e.name, 0, sizeof e.name) || !std::memchr(e.parent, 0, sizeof e.parent)) std::abort();
        if (!rqz_v1_fmtowns_cd_find(cd.get(), e.parent, e.name)) std::abort();
        if (e.size > (1u << 20)) continue;
        std::vector<uint8_t> out(e.size + 1, 0xA5);
        const int rc = rqz_v1_fmtowns_cd_extract(image.data(), image.size(), &e, out.data(), e.size);
        if (rc != 0 && rc != -1) std::abort();
        if (out[e.size] != 0xA5) std::abort();
    }
    const int probe = rqz_v1_fmtowns_cd_probe(image.data(), image.size());
    if (probe != 0 && probe != 1) std::abort();
    return 0;
}
