// Arbitrary bytes as title C's session payloads: the serialised session
// record, the "T2RS" import with its optional sections (the tag is put in
// front when the first byte is odd, so the game state is reached), the
// save candidate over both, the SUPPRESS decoder with the first bytes as
// mask, the slot-file header check and save-type detection, and the
// original saved-game parsers in both byte orders (a parsed fixed state
// must give its champions and timers back, and its restore into a load
// record over the prefix's own dungeon must leave a playable record or
// none, the whole initialisation agreeing, with the prefix bound as its
// dungeon; a game-load candidate is built from what it leaves, which without
// graphics data must be refused; the load record's creature and missile
// tools run over the initialised one). Whatever is accepted must
// validate and serialise. The same bytes are then a slot file on disk for
// the slot readers, the save-folder scan with its payload classification
// and the receipted reload of what it lists.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "tk2/data/tk2_suppress.h"
#include "tk2/data/tk2_v1_dungeon.h"
#include "tk2/world/tk2_v1_game_load_candidate.h"
#include "tk2/unwired/tk2_unwired_save_creatures.h"
#include "tk2/saves/tk2_v1_save_corpus.h"
#include "tk2/world/tk2_v1_save_creatures.h"
#include "tk2/saves/tk2_v1_save_slots.h"
#include "tk2/saves/tk2_v1_session.h"
#include "tk2/saves/tk2_v1_wmsave_parse.h"
#include "tk2/data/tk2_v1_wmsave_restore.h"

namespace {

std::string s_dir;

void remove_fuzz_dir() {
    if (s_dir.empty()) return;
    std::remove((s_dir + "/WMSave01.dat").c_str());
    ::rmdir(s_dir.c_str());
}

void run_slot_file(const uint8_t *data, size_t size) {
    // A file shorter than one byte under the header is refused unread; the
    // disk round trip is kept for inputs that reach the readers' sizes.
    if (size + 1 < (size_t)TK2_SLOT_HEADER_BYTES) return;
    if (s_dir.empty()) {
        char tmpl[] = "/tmp/gk-fuzz-tk2-saves.XXXXXX";
        if (!::mkdtemp(tmpl)) return;
        s_dir = tmpl;
        std::atexit(remove_fuzz_dir);
    }
    const std::string path = s_dir + "/WMSave01.dat";
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const bool written = size == 0 || std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (!written) return;

    size_t payload_len = 0;
    const int probe = tk2_wmsave_probe_path(path.c_str(), &payload_len);
    if (probe == 2 && payload_len + TK2_SLOT_HEADER_BYTES != size) std::abort();
    std::vector<uint8_t> payload(size + 1);
    size_t got = 0;
    if (tk2_wmsave_read_valid_payload_prefix(path.c_str(), payload.data(), payload.size(), &got) == 0 &&
        got != payload_len)
        std::abort();
    if (tk2_sl_load(s_dir.c_str(), 1, payload.data(), payload.size(), &got) == 0 && got > payload.size())
        std::abort();

    // The folder scan costs milliseconds; only a valid slot file gets past
    // its probe, so the others teach it nothing.
    if (probe != 2) return;
    auto scan = std::make_unique<Tk2SaveCorpusScan>();
    for (int big = 0; big < 2; ++big) {
        std::memset(scan.get(), 0, sizeof *scan);
        tk2_wmsave_corpus_classify_payload(scan.get(), path.c_str(), payload_len, big);
        if (!tk2_v1_wmsave_corpus_scan_ordered(s_dir.c_str(), big, scan.get())) std::abort();
        if (scan->entry_count > TK2_CORPUS_ENTRIES) std::abort();
        for (int i = 0; i < scan->entry_count; ++i) {
            // Nothing changed the file since the scan: what it lists reloads.
            size_t n = 0;
            if (tk2_v1_wmsave_corpus_load_receipted_candidate(&scan->entries[i], payload.data(), payload.size(),
                                                               &n) != 1 ||
                n != scan->entries[i].payload_length)
                std::abort();
        }
    }
}

int known_ai(void *, int type, uint16_t *flags) {
    if (type < 0 || type > 63) return -1;
    *flags = (uint16_t)(type & 1);
    return 0;
}

// What the load record's creature and missile tools read of the restored
// squares and records: the creature list, the slot census, a think timer,
// the missiles the recycler may take and the recycler's commits. A tool
// that refuses leaves the record as it was; one that commits leaves it
// whole.
void inspect_creatures_and_missiles(Tk2SaveLoadRecord *r) {
    if (r->recycler.valid != 1) std::abort();
    std::vector<Tk2SaveCreatureEntry> list;
    const int listed = tk2_v1_wmsave_owner_list_creatures(r, 0, &list);
    Tk2SaveCaiiCensus census{};
    if (tk2_v1_wmsave_game_load_owner_caii_admission(r, &census) != listed ||
        (listed && census.creatures != list.size()))
        std::abort();
    tk2_v1_wmsave_game_load_owner_caii_reset_fill_preview(r, &census);
    Tk2MissileCandidate missile{};
    tk2_v1_wmsave_game_load_owner_db14_missile_delete_candidate(r, &missile);
    Tk2SaveLoadAdmission admission{};
    if (tk2_v1_wmsave_game_load_owner_runtime_candidate_admission(r, &admission) != 0) std::abort();
    if (tk2_v1_wmsave_game_load_owner_materialize_timer_owner(r) != 1) return;
    tk2_v1_wmsave_game_load_owner_missile_timer_candidate(r, &missile);
    if (listed && !list.empty()) {
        const Tk2SaveCreatureEntry &e = list.front();
        Tk2ThinkTimerReceipt think{};
        tk2_v1_wmsave_game_load_owner_schedule_think_timer(r, e.link, (int)(e.position >> 10),
                                                           (int)(e.position & 31),
                                                           (int)(e.position >> 5 & 31), &think);
    }
    uint16_t link = 0;
    if (tk2_v1_wmsave_game_load_owner_commit_db14_missile_delete(r, &link) == 1 &&
        !tk2_v1_save_load_record_is_playable(r))
        std::abort();
    if (tk2_v1_wmsave_game_load_owner_commit_direct_recycler(r, 3, &link) == 1 &&
        !tk2_v1_save_load_record_is_playable(r))
        std::abort();
    tk2_v1_wmsave_owner_list_creatures(r, 0, &list);
}

void run_load_record(const uint8_t *raw, size_t raw_size, const Tk2SaveFixedStateReceipt &fixed) {
    Tk2Dungeon dungeon{};
    if (fixed.dungeon.prefix_length > raw_size ||
        tk2_v1_dungeon_load(&dungeon, raw, (size_t)fixed.dungeon.prefix_length) != 0) {
        tk2_v1_dungeon_free(&dungeon);
        return;
    }
    auto record = std::make_unique<Tk2SaveLoadRecord>();
    tk2_v1_save_load_record_init(record.get(), &fixed);
    auto receipt = std::make_unique<Tk2WmsaveRestoreReceipt>();
    const int restored = tk2_v1_record_pool_materialize_raw_wmsave_game_load_owner(
        record.get(), raw, raw_size, 1, &dungeon, known_ai, nullptr, receipt.get());
    if ((restored == 1) != (tk2_v1_save_load_record_is_playable(record.get()) == 1)) std::abort();
    // The whole initialisation accepts only what the restore accepts (the
    // saved timers' effects may still refuse it); a refused one over the
    // restored record leaves it playable.
    auto whole = std::make_unique<Tk2SaveLoadRecord>();
    std::memset(whole.get(), 0, sizeof *whole);
    const int initialised =
        tk2_v1_wmsave_game_load_owner_init(whole.get(), raw, raw_size, 1, &dungeon, nullptr, known_ai, nullptr);
    if (initialised == 1 && (restored != 1 || !tk2_v1_save_load_record_is_playable(whole.get()))) std::abort();
    if (initialised == 1) inspect_creatures_and_missiles(whole.get());
    tk2_v1_wmsave_game_load_owner_free(whole.get());
    if (restored == 1) {
        if (tk2_v1_wmsave_game_load_owner_init(record.get(), raw, raw_size, 0, &dungeon, nullptr, known_ai,
                                               nullptr) != 0 ||
            !tk2_v1_save_load_record_is_playable(record.get()))
            std::abort();
        // The prefix as the edition's dungeon: bound or not, still playable.
        tk2_v1_wmsave_game_load_owner_bind_dungeon_layout(record.get(), raw, (size_t)fixed.dungeon.prefix_length);
        if (!tk2_v1_save_load_record_is_playable(record.get()) ||
            tk2_v1_wmsave_game_load_owner_bind_current_map_sound(record.get(), nullptr) != 0)
            std::abort();
    }
    auto candidate = std::make_unique<Tk2GameLoadCandidate>();
    const Tk2SaveCandidateSources sources = {raw, raw_size, nullptr, nullptr, 16};
    if (tk2_v1_game_load_runtime_session_candidate_init_from_wmsave(candidate.get(), record.get(),
                                                                    &sources) != 0)
        std::abort();
    tk2_v1_game_load_runtime_session_candidate_free(candidate.get());
    tk2_v1_wmsave_game_load_owner_free(record.get());
    tk2_v1_dungeon_free(&dungeon);
}

}  // namespace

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
        run_load_record(raw, raw_size, *fixed);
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
    run_slot_file(data, size);
    return 0;
}
