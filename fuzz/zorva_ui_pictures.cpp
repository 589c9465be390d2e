// Feeds bytes to title E's interface picture readers as every format they
// take: TITLE.CG, a PP picture (bare and inside a DGT2 container), the STMP
// background's receipts and first map, and FACE.BIN's walk and face
// records. Every loaded slot matches its picture's size and the manager is
// freed at the end.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "zorva/formats/zorva_ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    auto ui = std::make_unique<ZorvaUiManager>();
    zorva_ui_manager_init(ui.get());
    zorva_ui_load_title(ui.get(), data, size);
    ZorvaDgt2PpView view;
    if (zorva_ui_dgt2_pp_view(data, size, &view) == 0 && 518 + (uint64_t)view.pixel_count > size)
        std::abort();
    zorva_ui_load_logobg(ui.get(), data, size);
    zorva_ui_load_warning(ui.get(), data, size);
    zorva_ui_load_gameover(ui.get(), data, size);

    ZorvaStmpFramingReceipt framing;
    auto decode = std::make_unique<ZorvaStmpDecodeReceipt>();
    zorva_ui_stabg_stmp_framing_receipt(data, size, &framing);
    if (zorva_ui_stabg_tkweb_decode_receipt(data, size, decode.get()) == 0 &&
        decode->largest_tile > 790)
        std::abort();
    static std::vector<uint8_t> pixels(
        64 * 64 * 64);  // reused: zero-filling it each run costs more than the readers
    uint8_t palette[512];
    ZorvaStmpMapResult map;
    if (zorva_ui_stabg_decode_first_map(data, size, pixels.data(), pixels.size(), palette, &map) ==
            0 &&
        (uint64_t)map.width * map.height > pixels.size())
        std::abort();
    zorva_ui_load_stabg(ui.get(), data, size);

    ZorvaFaceLayout layout;
    ZorvaFaceCorpusReceipt corpus;
    zorva_ui_face_prs3_corpus_receipt(data, size, &corpus);
    auto campaign = std::make_unique<ZorvaFaceCaptureCampaign>();
    if (zorva_ui_face_prs3_capture_campaign(data, size, 1, campaign.get()) &&
        campaign->targets_valid != 20)
        std::abort();
    if (zorva_ui_face_layout_detect(data, size, &layout)) {
        for (uint32_t i = 0; i < 20; ++i) {
            ZorvaFaceRecordDescriptor d;
            if (!zorva_ui_face_compact_record_descriptor(data, size, i, &d)) std::abort();
            if ((uint64_t)d.record_start + d.prefix_length + d.stream_bytes > size) std::abort();
            zorva_ui_load_face_record(ui.get(), data + d.record_start,
                                      d.prefix_length + d.stream_bytes, (int)i, 56, 56);
        }
    }
    zorva_ui_load_face_record(ui.get(), data, size, 0, 56, 56);
    uint8_t face[4096];
    ZorvaFaceExpandStatus status;
    zorva_ui_expand_face_record_48x48(data, size, face, sizeof face, &status);
    for (const ZorvaUiSurface &s : ui->slots) {
        if (s.pixels && (s.width == 0 || s.height == 0)) std::abort();
    }
    zorva_ui_manager_free(ui.get());
    return 0;
}
