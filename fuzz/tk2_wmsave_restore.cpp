// Title C saved-game restore on arbitrary bytes. The first input byte picks
// the part: even, the fixed state decoded into a load record and the whole
// pipeline as a preflight over the rest as a save payload (both byte
// orders) with the synthetic edition's DOS dungeon and the creature table
// its graphics data loads (a seed is the edition's own save, which
// passes); odd, the record stream reader over the rest as
// bits, reading lists into a set of small free databases. A preflight owns
// nothing afterwards (the leak check sees it); a read never leaves a chain
// longer than the records it stored.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "support/tk2_synthetic_edition.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/runtime/tk2_v1_creature_ai_table.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

int ai(void *, int type, uint16_t *flags) {
    if (type > 100) return -1;
    *flags = (uint16_t)(type & 1);
    return 0;
}

int table_ai(void *, int type, uint16_t *flags) { return tk2_v1_creature_ai_spec_flags(type, flags) == 1 ? 0 : -1; }

// Loaded once and kept for the process.
const Tk2Dungeon *edition_dungeon() {
    static Tk2Dungeon d;
    static const bool loaded = [] {
        const gktest::Tk2EditionFiles &f = gktest::tk2_edition_files();
        tk2_v1_boot_graphics_free(tk2_v1_boot_graphics_load_from_buffer(f.dos_graphics.data(), f.dos_graphics.size()));
        return tk2_v1_dungeon_load(&d, f.dos_dungeon.data(), f.dos_dungeon.size()) == 0;
    }();
    if (!loaded) std::abort();
    return &d;
}

void preflight(const uint8_t *data, size_t size) {
    const Tk2Dungeon *dungeon = edition_dungeon();
    for (int big = 0; big < 2; ++big) {
        auto fixed = std::make_unique<Tk2SaveFixedStateReceipt>();
        if (!tk2_v1_original_raw_wmsave_fixed_state_receipt_ordered(data, size, big, fixed.get())) continue;
        // The fixed state read again into a load record never takes more
        // than the record holds.
        auto record = std::make_unique<Tk2SaveLoadRecord>();
        tk2_v1_save_load_record_init(record.get(), fixed.get());
        if (tk2_v1_wmsave_owner_decode_fixed(record.get(), data, size) == 1 &&
            (fixed->champion_count > 4 || fixed->timer_count > 120 || !record->save_state_copied))
            std::abort();
        tk2_v1_wmsave_game_load_owner_free(record.get());
        auto r = std::make_unique<Tk2WmsaveRestoreReceipt>();
        const int ok = tk2_v1_record_pool_preflight_raw_wmsave_special_timer_chains(data, size, fixed.get(), 1,
                                                                                    dungeon, table_ai, nullptr, r.get());
        if (ok != r->ok) std::abort();
    }
}

void stream(const uint8_t *data, size_t size) {
    Tk2RecordPoolSet set{};
    for (int d = 0; d < 16; ++d) {
        Tk2RecordPool &p = set.pools[d];
        p.record_size = (uint32_t)tk2_v1_record_pool_record_size(d);
        p.file_offset = p.extension_file_offset = -1;
        if (!p.record_size) continue;
        p.count = 24;
        p.records = static_cast<uint8_t *>(std::calloc(p.count, p.record_size));
        for (uint32_t i = 0; i < p.count; ++i) std::memset(p.records + i * p.record_size, 0xFF, 2);
    }
    set.valid = 1;
    auto pool = std::make_unique<Tk2WmsavePoolContext>();
    tk2_v1_wmsave_pool_context_init(pool.get(), &set, nullptr, ai, nullptr, 0, 0, 0);
    const Tk2WmsaveRecordOps ops = tk2_v1_wmsave_pool_ops(pool.get());
    Tk2RecordReadSession s;
    tk2_v1_read_record_session_init(&s, data, size);
    for (int round = 0; round < 4; ++round) {
        uint16_t head = 0xFFFE;
        const int r = tk2_v1_read_record_checkcode(&s, &ops, &head, -1, 0, round & 1, 1);
        uint32_t n = 0;
        for (uint16_t at = head; at < 0xFFFE; ++n) {
            if (n > s.records_stored) std::abort();
            uint16_t next = 0;
            if (!tk2_v1_record_pool_next_link(&set, at, &next)) break;
            at = next;
        }
        if (r != 0) break;
    }
    tk2_v1_record_pool_set_free(&set);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    if (data[0] & 1)
        stream(data + 1, size - 1);
    else
        preflight(data + 1, size - 1);
    return 0;
}
