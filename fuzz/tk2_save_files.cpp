// Arbitrary bytes as title C's session payloads: the serialised session
// record, the "T2RS" import with its optional sections (the tag is put in
// front when the first byte is odd, so the game state is reached), the
// save candidate over both, the SUPPRESS decoder with the first bytes as
// mask, the slot-file header check and save-type detection, and the
// original saved-game parsers in both byte orders (a parsed fixed state
// must give its champions and timers back). Whatever is accepted must
// validate and serialise.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tk2_suppress.h"
#include "tk2_v1_save_slots.h"
#include "tk2_v1_session.h"
#include "tk2_v1_wmsave_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    std::vector<uint8_t> bytes;
    if (data[0] & 1) bytes.assign({'T', '2', 'R', 'S'});
    bytes.insert(bytes.end(), data + 1, data + size);

    auto record = std::make_unique<Tk2SessionRecord>();
    std::memset(record.get(), 0, sizeof *record);
    std::vector<uint8_t> out(TK2_SESSION_SERIALISED_SIZE);
    if (tk2_v1_session_deserialize(record.get(), bytes.data(), bytes.size()) == 0) {
        if (!tk2_v1_session_validate(record.get())) std::abort();
        tk2_v1_session_serialize(record.get(), out.data(), out.size());
    }
    if (tk2_v1_session_import_original_payload(record.get(), bytes.data(), bytes.size()) == 0) {
        if (!tk2_v1_session_validate(record.get()) || record->champion_count < 1) std::abort();
        tk2_v1_session_serialize(record.get(), out.data(), out.size());
    }
    auto candidate = std::make_unique<Tk2SaveCandidate>();
    tk2_v1_session_parse_save_candidate(candidate.get(), bytes.data(), bytes.size());

    tk2_wmsave_header_valid(data, size);
    if (size >= TK2_SLOT_HEADER_BYTES) tk2_v1_save_detect_game_version(data);
    tk2_pc_save_detect_type(data, size);
    tk2_v1_save_version_diagnostics(data, size);
    if (std::strlen(tk2_pc_save_interoperability_report(data, size)) > 255) std::abort();

    const uint8_t *raw = data + 1;
    const size_t raw_size = size - 1;
    for (int big = 0; big < 2; ++big) {
        auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
        if (!tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(raw, raw_size, big, fixed.get())) continue;
        std::vector<uint8_t> heroes(4 * 263);
        if (!tk2_v1_original_raw_wmsave_materialize_heroes(raw, raw_size, fixed.get(), heroes.data(), 4)) std::abort();
        std::vector<Tk2Timer> timers(fixed->timer_count + 1);
        Tk2SaveTimerStreamReceipt tr;
        if (!tk2_v1_original_raw_wmsave_decode_timer_stream(raw, raw_size, fixed.get(), timers.data(), timers.size(), &tr))
            std::abort();
        for (int x = 0; x < 4; ++x) {
            uint16_t link;
            tk2_v1_original_raw_wmsave_tile_record_link(raw, raw_size, &fixed->dungeon, 0, x, x, &link);
        }
        Tk2SaveMapReceipt map;
        if (!tk2_v1_original_raw_wmsave_map_receipt(raw, raw_size, &fixed->dungeon, 0, &map)) std::abort();
        if (!big) {
            auto load = std::make_unique<Tk2SaveGameLoadPrefixReceipt>();
            tk2_v1_original_raw_wmsave_game_load_prefix_receipt(raw, raw_size, load.get());
        }
    }
    Tk2SaveRecordFields fields;
    tk2_v1_original_raw_wmsave_actuator_receipt(raw, raw_size, 0, &fields);
    tk2_v1_original_raw_wmsave_teleporter_receipt(raw, raw_size, 0, &fields);
    tk2_v1_original_raw_wmsave_item_receipt(raw, raw_size, 5, 0, &fields);

    const size_t n = size / 2;
    std::vector<uint8_t> decoded(n + 1);
    const int used = tk2_suppress_decode(data + n, size - n, data, n, decoded.data(), data[0] & 2);
    if (used > (int)(size - n)) std::abort();
    return 0;
}
