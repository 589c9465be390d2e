// Fuzzes the Atari MSA and STX library: the input is taken as an MSA image
// (probe, listing, a sector, and extraction of every listed file, measured
// and copied) and as an STX image (index, every sector up to 64, and the
// extraction of a few names).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rqz/media/rqz_v1_atari_disk_images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    RqzV1MsaInfo info{};
    if (rqz_v1_atari_msa_probe(data, size, &info)) {
        char names[16][13];
        int count = 0;
        uint8_t sector[512];
        (void)rqz_v1_atari_msa_read_sector(data, size, 0, sector, &info);
        if (rqz_v1_atari_msa_list_root_files(data, size, names, 16, &count, &info)) {
            for (int i = 0; i < count && i < 16; ++i) {
                size_t n = 0;
                if (!rqz_v1_atari_msa_extract_root_file(data, size, names[i], nullptr, 0, &n, nullptr)) continue;
                std::vector<uint8_t> buffer(n);
                size_t m = 0;
                if (rqz_v1_atari_msa_extract_root_file(data, size, names[i], buffer.data(), buffer.size(), &m,
                                                       nullptr) &&
                    m != n) {
                    __builtin_trap();
                }
            }
        }
    }
    Tk1V1AtariStStx stx{};
    if (tk1_v1_atari_st_stx_open(data, size, &stx)) {
        uint8_t sector[512];
        for (uint32_t s = 0; s < stx.total_sectors && s < 64; ++s) (void)tk1_v1_atari_st_stx_read_sector(&stx, s, sector, 512);
        std::vector<uint8_t> buffer(1 << 16);
        size_t n = 0;
        for (const char *name : {"DUNGEON.DAT", "GRAPHICS.DAT", "A"}) {
            (void)tk1_v1_atari_st_stx_extract_file(&stx, name, buffer.data(), buffer.size(), &n);
        }
    }
    return 0;
}
