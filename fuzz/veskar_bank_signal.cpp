// Title D's bank signal, window catalogue and sector receipt on fuzzed
// images, each installed under its own digest as the US BIN (variant 2),
// the US ISO (variant 5) and the Japanese joined ISO (variant 4) through a
// catalogue of this target's own: answers stay within their codes and every
// anchor the record names lies inside the image. The whole-image operations
// of the intake (raw sheet admission, initial-envelope selections, quest
// blocks) take the same images.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "shared/media/asset_catalogue_m12.h"
#include "support/veskar_row_catalogue.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/formats/veskar_v1_track02.h"

namespace vk = gktest::veskar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    static vk::RowCatalogue catalogue;
    for (const char *row : {"pce-en", "pce-en-iso", "pce-jp-cue-iso"}) {
        if (!vk::install_row_catalogue(catalogue, row, data, size)) std::abort();
        VeskarV1Track02BankSignal s;
        const int found = veskar_v1_track02_find_bank_signal(data, size, catalogue.md5, &s);
        if (found < -3 || found > 1) std::abort();
        for (int i = 0; i < 3 && found == 1; ++i) {
            if (i < (int)s.anchor_count && (s.descriptor_anchors[i] + 18 > size || s.span_anchors[i] + 44 > size)) {
                std::abort();
            }
        }
        VeskarV1Track02UserDataWindows w;
        const int windows = veskar_v1_track02_catalog_user_data_windows(data, size, catalogue.md5, &w);
        if (windows < -3 || windows > 1 || w.count > VESKAR_WINDOWS_MAX) std::abort();
        VeskarV1Track02SectorReceipt receipt;
        const int captured = veskar_v1_track02_capture_nonstartup_sector_receipt(data, size, catalogue.md5, &receipt);
        if (captured < -3 || captured > 1) std::abort();
        uint8_t out[64];
        uint64_t copied = 0, user = 0;
        veskar_v1_track02_copy_user_data_window_by_role(data, size, catalogue.md5, 2, 0, out, sizeof out, &copied,
                                                        nullptr);
        if (copied > sizeof out) std::abort();
        const uint64_t at = size > 8 ? data[0] | (uint64_t)data[1] << 8 : 0;
        track02_copy_startup_bitmap_bytes(data, size, catalogue.md5, at, 64, out, sizeof out, &user);

        const int32_t flags[2] = {1, 1};
        const int32_t start = size > 1 && data[1] & 1 ? 224 : 225;
        const VeskarV1Track02RawCueInput cue = {flags, 1, start, 1, data, size, catalogue.md5};
        VeskarV1Track02RawCueAdmission admission;
        if (veskar_v1_track02_raw_cue_admit(&cue, &admission) == 1 && admission.variant != 2) std::abort();
        const VeskarV1InitialEnvelopeRawInput raw = {flags, 1, catalogue.md5, data, size, start};
        VeskarV1InitialEnvelopeSelection selection;
        if (veskar_v1_dungeon_handoff_select_initial_level(&raw, &selection) == 1 && size < 7343236 + 876) std::abort();
        const VeskarV1InitialEnvelopeIsoInput iso = {data, size, catalogue.md5};
        if (veskar_v1_dungeon_handoff_select_initial_level_jp_cue_iso(&iso, &selection) == 1) std::abort();
        static uint8_t block[VESKAR_QUEST_BLOCK_BYTES];
        const int got = veskar_v1_track02_extract_quest_block(data, size, veskar_v1_track02_variant_for_md5(catalogue.md5),
                                                              data[0] % 8, block, sizeof block);
        if (got != 1 && got != -1 && got != -2 && got != -3) std::abort();
    }
    M12_Catalogue_SetProvider(nullptr);
    return 0;
}
