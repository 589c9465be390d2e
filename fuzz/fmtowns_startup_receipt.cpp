// Fuzzes title A's FM Towns start-up receipt and menu receipt. The input is
// the five launcher files, each behind a 4-byte little-endian length
// (AUTOEXEC.BAT, the program, TMENU.EXP, TMENU.ICN, TMENU.INF; a missing
// tail leaves the rest empty). The first byte's low bit says whether the
// program is named as the English or the Japanese one: the catalogue is
// given the digests of these very files, so every check past the digests
// is reached. A receipt that builds composes every title frame.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "shared/formats/tk1_fmtowns_startup_receipt.h"

volatile unsigned g_sink = 0;

namespace {

struct Parts {
    std::vector<uint8_t> files[5];
};

Parts split(const uint8_t *data, size_t size) {
    Parts p;
    size_t pos = 1;
    for (auto &f : p.files) {
        if (pos > size || size - pos < 4) break;
        uint32_t n = (uint32_t)data[pos] | (uint32_t)data[pos + 1] << 8 | (uint32_t)data[pos + 2] << 16 |
                     (uint32_t)data[pos + 3] << 24;
        pos += 4;
        if (n > size - pos) n = (uint32_t)(size - pos);
        f.assign(data + pos, data + pos + n);
        pos += n;
    }
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    Parts p = split(data, size);
    char md5[5][33];
    for (int i = 0; i < 5; ++i) asset_memory_md5_hex(p.files[i].data(), p.files[i].size(), md5[i]);
    static M12CatalogueProvider provider;
    static M12CatalogueDigests digests;
    provider = *M12_Catalogue_BuiltIn();
    digests = *provider.digests;
    digests.tk1_fmtowns_autoexec_md5 = md5[0];
    (data[0] & 1 ? digests.tk1_fmtowns_japanese_program_md5 : digests.tk1_fmtowns_english_program_md5) = md5[1];
    digests.tk1_fmtowns_tmenu_exp_md5 = md5[2];
    digests.tk1_fmtowns_tmenu_icn_md5 = md5[3];
    digests.tk1_fmtowns_tmenu_inf_md5 = md5[4];
    provider.digests = &digests;
    const M12CatalogueProvider *previous = M12_Catalogue_SetProvider(&provider);

    static Tk1FmtownsStartupReceipt receipt;
    const int ok = tk1_v1_fmtowns_startup_receipt(p.files[0].data(), p.files[0].size(), p.files[1].data(),
                                                  p.files[1].size(), p.files[2].data(), p.files[2].size(),
                                                  p.files[3].data(), p.files[3].size(), p.files[4].data(),
                                                  p.files[4].size(), &receipt);
    Tk1FmtownsMenuReceipt menu;
    g_sink = g_sink + (unsigned)tk1_v1_fmtowns_menu_receipt(p.files[4].data(), p.files[4].size(), &menu);
    if (ok) {
        static std::vector<uint8_t> picture(320 * 200, 7), frame(64000);
        uint8_t palette[48];
        for (uint32_t f = 0; f < 20; ++f) {
            g_sink = g_sink + (unsigned)tk1_v1_fmtowns_title_compose_frame(&receipt, picture.data(), 320, 200, f,
                                                                          frame.data(), frame.size());
            g_sink = g_sink + (unsigned)tk1_v1_fmtowns_title_palette_for_frame(&receipt, f, palette);
        }
    }
    if (previous) M12_Catalogue_SetProvider(previous);
    return 0;
}
