// Fuzzes the swoosh readers: the logo search (plain and unpacked), the logo
// expansion with the input as a 320 x 200 logo's commands and as a small
// picture of the width and height the input gives, the sampled-sound
// extraction, and the Amiga swoosh parser with the input registered as a
// profile's program so that its layout checks are reached.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/media/asset_md5.h"
#include "tk1/startup/swsh_compat.h"

volatile unsigned g_sink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    SwshLogoPayload payload{};
    if (SWSH_Compat_FindLogoImagePayloadEx(data, size, &payload)) {
        g_sink = g_sink + (unsigned)payload.logo_available;
        SWSH_Compat_ReleaseLogoImagePayload(&payload);
    }

    std::vector<uint8_t> logo = {0x40, 0x01, 0xC8, 0x00};
    logo.insert(logo.end(), data, data + size);
    std::vector<uint8_t> bitmap(SWSH_LOGO_BITMAP_BYTES);
    g_sink = g_sink + (unsigned)SWSH_Compat_ExpandLogoToBitmap(logo.data(), logo.size(), bitmap.data(), bitmap.size());
    g_sink = g_sink + (unsigned)SWSH_Compat_LogoPassesShapeTest(logo.data(), logo.size());
    g_sink = g_sink + (unsigned)SWSH_Compat_ExpandLogoToBitmap(data, size, bitmap.data(), 64);

    std::vector<uint8_t> sound(SWSH_SOUND_SIZE);
    uint32_t fingerprint = 0;
    g_sink = g_sink + (unsigned)SWSH_Compat_ExtractSoundFromExe(data, size, sound.data(), sound.size(), &fingerprint);

    // The input as the program of one profile.
    static M12GameViewDigests digests = *M12_Catalogue_BuiltIn()->game_view;
    static M12CatalogueProvider provider = *M12_Catalogue_BuiltIn();
    static char md5[33];
    if (size > 0 && asset_memory_md5_hex(data, size, md5)) {
        for (int p = 0; p < (int)SWSH_AMIGA_PROFILE_COUNT; ++p) digests.md5[M12_GVD_TK1_AMIGA_SWOOSH + p] = "";
        digests.md5[M12_GVD_TK1_AMIGA_SWOOSH + data[0] % SWSH_AMIGA_PROFILE_COUNT] = md5;
        provider.game_view = &digests;
        const M12CatalogueProvider *previous = M12_Catalogue_SetProvider(&provider);
        Tk1V1AmigaSwsh sw{};
        if (tk1_v1_amiga_swsh_parse(data, size, &sw)) {
            std::vector<uint8_t> pixels(SWSH_LOGO_PIXELS);
            g_sink = g_sink + (unsigned)tk1_v1_amiga_swsh_decode_logo(&sw, pixels.data(), pixels.size());
            for (uint32_t e = 0; e <= SWSH_AMIGA_PALETTE_EVENTS; ++e) {
                uint16_t index = 0, value = 0;
                g_sink = g_sink + (unsigned)tk1_v1_amiga_swsh_palette_event(&sw, e, &index, &value) + index + value;
            }
        }
        M12_Catalogue_SetProvider(previous);
    }
    return 0;
}
