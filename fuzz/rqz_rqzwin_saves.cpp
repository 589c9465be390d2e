// Feeds arbitrary bytes to the readers of rqzwin saves of title B: the
// first-block classification, body verification in every timer layout,
// the extended prefix's features, data map, DSA section and tail, the
// appended pool's validation, lookups and tracing record, the saved
// dungeon tail with its legacy candidate and resume checks, and the save
// classification with its DSA-corpus receipt; then the body staged into a
// copy of a scratch runtime over a small dungeon, and its pool read and
// changed through the runtime's record operations and the game written out
// again as a core save that must read back, so that no damaged save can
// make them read outside the bytes, loop without end, leak, leave a pool
// whose hash is stale or write a save its reader refuses. A resumed copy
// with its extended state also plays 200 ticks over a private copy of the
// dungeon, its timers and dungeon scripts included.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "rqz/runtime/rqz_v1_rqzwin_dsa_runs.h"
#include "rqz/saves/rqz_v1_rqzwin_dungeon_tail.h"
#include "rqz/saves/rqz_v1_rqzwin_export.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_rqzwin_extended_state.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/saves/rqz_v1_rqzwin_save_loader_boundary.h"
#include "rqz/runtime/rqz_v1_tick.h"

namespace {

// Trapping ends the process at the broken rule, whatever the build flags, so the fuzzer keeps the
// input just as it would for a bad read.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The empty parentheses value-initialise the object, so plain members start at zero; the heap
// keeps large records off the stack.
template <typename T>
std::unique_ptr<T> make() {
    return std::unique_ptr<T>(new T());
}

// The caller's kind is looked up beside a fixed one from the header and a literal one, so hits and
// misses are both exercised on the same pool.
void pool_reads(const RqzV1RqzwinBody *body, uint32_t kind) {
    const int valid = rqz_v1_rqzwin_512_validate_appended_expool_tail(body);
    check(valid == 0 || valid == 1);
    // A body with nothing after its blocks has no pool, and that must count as valid, not as
    // damaged.
    if (body->remainder_length == 0) check(valid == 1);
    const uint8_t *data = nullptr;
    size_t n = 0;
    // The pointer and length are not reset between kinds, so a miss after a hit also proves that
    // the lookup clears both outputs.
    for (uint32_t k : {kind, (uint32_t)RQZWIN_KIND_DSA_TRACES, 0x09000000u}) {
        if (rqz_v1_rqzwin_512_appended_expool_locate_record(body, k, &data, &n)) {
            // The limit is the number of bytes copied into the body, not the length the save
            // claims for the remainder.
            check(data >= body->remainder && data + n <= body->remainder + body->remainder_copied);
        } else {
            check(data == nullptr && n == 0);
        }
    }
    RqzV1RqzwinDsaTracing tracing;
    const int t = rqz_v1_rqzwin_512_inspect_appended_dsa_tracing(body, &tracing);
    check(t == 0 || t == -5);
    check(tracing.inspected == 1);
}

// The body may be null, in which case the resume check is skipped; the tail itself is read the
// same way in both cases.
void tail_reads(const uint8_t *tail, size_t size, uint8_t flags, const RqzV1RqzwinBody *body) {
    RqzV1RqzwinTailPrefix prefix;
    const int p = rqz_v1_rqzwin_dungeon_tail_parse_prefix(tail, size, flags, &prefix);
    check(p <= 0 && p >= -8);
    if (p == 0) {
        check(prefix.end <= size);
        RqzV1RqzwinTailDatabases dbs;
        // The two flag arguments differ in bit 6 and agree in the rest: flags of 0x45 go in as
        // 0x05 and 0x45.
        const int d = rqz_v1_rqzwin_dungeon_tail_parse_databases(tail, size, &prefix, (uint8_t)(flags ^ 64), flags,
                                                                 0, &dbs);
        // Accepted databases must account for the whole tail, with two bytes left after the map
        // data: a 500-byte tail has its map data end at 498. The cast to 64 bits keeps the
        // addition from wrapping.
        if (d == 0) check((uint64_t)dbs.map_data_end + 2 == size);
    }
    RqzV1RqzwinTailCandidate *candidate = nullptr;
    const int c = rqz_v1_rqzwin_dungeon_tail_prepare_legacy_candidate(tail, size, &candidate);
    check((c == 0) == (candidate != nullptr));
    if (candidate) {
        check(rqz_v1_rqzwin_dungeon_tail_candidate_matches_source_tail(candidate, tail, size) == 1);
        RqzV1RqzwinTailIdentity id;
        check(rqz_v1_rqzwin_dungeon_tail_candidate_identity(candidate, &id) == 1);
        if (body) {
            RqzV1RqzwinLegacyResume resume;
            // A refusal must leave the resume marked absent, so a caller can rely on either the
            // code or the flag.
            const int r = rqz_v1_rqzwin_dungeon_tail_prepare_legacy_resume(candidate, body, tail, size, &resume);
            check(r == 0 || r == -6);
            check((r == 0) == (resume.present == 1));
        }
        // A successful take hands the dungeon to this function, which then has to free it; the
        // candidate is still discarded separately in either case.
        RqzV1Dungeon taken;
        if (rqz_v1_rqzwin_dungeon_tail_take_legacy_candidate_dungeon(candidate, &taken)) rqz_v1_dungeon_free(&taken);
        rqz_v1_rqzwin_dungeon_tail_discard_legacy_candidate(candidate);
    }
}

// One 32 x 32 corridor map, loaded once: the dungeon the staged poses are
// checked on.
const RqzV1Dungeon *small_dungeon() {
    static RqzV1Dungeon d;
    static bool loaded = [] {
        // The map's squares start at 44 + 16 + 64 = 124, which is where the fill below begins, and
        // 32 x 32 one-byte squares take the remaining 1,024 bytes.
        uint8_t bytes[44 + 16 + 64 + 1024] = {};
        bytes[2] = 0x00;
        bytes[3] = 0x04;  // map data size 1,024 (little-endian)
        bytes[4] = 1;
        // Width and height are stored less one, so 32 becomes 31 in both fields. The word is
        // 0x07C0 + 0xF800 = 0xFFC0, written low byte first as C0 FF.
        const uint16_t shape = (31u << 6) | (31u << 11);
        bytes[44 + 8] = (uint8_t)shape;
        bytes[44 + 9] = (uint8_t)(shape >> 8);
        std::memset(bytes + 124, 0x20, 1024);
        return rqz_v1_dungeon_load(&d, bytes, sizeof bytes) == 0;
    }();
    // Callers get null if the load failed, and play then returns without ticking.
    return loaded ? &d : nullptr;
}

// Initialised once and then only copied from, which spares each input a full initialisation and
// gives each the same starting state.
RqzV1Runtime *base_runtime() {
    static RqzV1Runtime *rt = [] {
        RqzV1Runtime *r = new RqzV1Runtime();
        rqz_v1_runtime_init(r, "/nonexistent");
        return r;
    }();
    return rt;
}

// An absent or overlong pool has no hash to compare; otherwise the stored hash must match the
// bytes now held.
bool hash_current(const RqzV1Runtime *rt) {
    const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    return !e.present || e.too_long || e.hash == rqz_v1_rqzwin_fnv1a32(e.bytes, (size_t)e.copied);
}

// Plays a byte copy of the staged game; it borrows the copy's owned
// buffers and frees nothing.
void play(const RqzV1Runtime *staged) {
    static RqzV1Runtime *game = new RqzV1Runtime();
    const RqzV1Dungeon *small = small_dungeon();
    if (!small) return;
    // This replaces all that the last game left, including its pointer to a dungeon that ended
    // with the earlier call.
    std::memcpy(static_cast<void *>(game), staged, sizeof *game);
    // Ticks may change squares and things, so the map bytes are copied too; sharing them would
    // make one input's result depend on those before it.
    RqzV1Dungeon dungeon = *small;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[(size_t)small->data_size]);
    std::memcpy(bytes.get(), small->data, (size_t)small->data_size);
    dungeon.data = bytes.get();
    game->own_dungeon = &dungeon;
    // Entries are made before the first tick, and only for DSAs the save supplied, each under its
    // own index.
    for (int i = 0; i < 32; ++i)
        if (game->dsa.dsas[i].present) rqz_v1_runtime_set_rqzwin_dsa_level_entry(game, 0, i, i);
    for (int t = 0; t < 200; ++t) rqz_v1_fire_tick(game);
    check(game->timeline.count <= 512 && game->rqzwin_timers.heap_count <= 512);
    check(hash_current(game));
}

void stage_and_change(const uint8_t *file, size_t size, const RqzV1RqzwinBody *body, uint8_t selector) {
    static RqzV1Runtime *copy = new RqzV1Runtime();
    const RqzV1Runtime *base = base_runtime();
    std::memcpy(static_cast<void *>(copy), base, sizeof *copy);
    // The shared dungeon is lent, not given; the cast only fits the field's type, and play swaps
    // in a private copy before it ticks.
    copy->own_dungeon = const_cast<RqzV1Dungeon *>(small_dungeon());
    const int staged = rqz_v1_runtime_stage_rqzwin_resume_report(copy, body);
    check(staged == 0 || staged == -1);
    if (staged == 0) {
        check(copy->timeline.count <= 512 && copy->rqzwin_timers.heap_count <= 512);
        check(copy->party_x < 32 && copy->party_y < 32);
        rqz_v1_runtime_claim_rqzwin_item16_ai_ownership(copy);
    }
    RqzV1RqzwinExtendedFeatures f;
    RqzV1RqzwinDsaSection d;
    static RqzV1RqzwinExtendedTail tail;
    // Once the inspection accepts the extended tail, staging the same bytes has to succeed; a
    // refusal here would mean the two disagree about the format.
    if (rqz_v1_rqzwin_512_inspect_extended_tail(file, size, &tail, &d, &f) == 0)
        check(rqz_v1_runtime_stage_rqzwin_extended_state(copy, file, size, &f, &tail) == 0);
    // Playing needs both a resumed body and the extended metadata. It comes before the changes
    // below and works on a byte copy, so this runtime's own fields stay as staged.
    if (staged == 0 && copy->rqzwin.metadata.present) play(copy);
    rqz_v1_runtime_stage_rqzwin_provenance(copy, "RQZGAME.DAT", file, size, 0, body);
    // The pool goes in as an apply would leave it, whatever the staging said.
    rqz_v1_runtime_apply_rqzwin_gameblock2_summary(copy, body);
    // These four steps read the pool, so they follow the call that puts it into the runtime.
    rqz_v1_runtime_stage_rqzwin_dsa_tracing(copy);
    rqz_v1_runtime_restore_rqzwin_expool_global_variables(copy);
    rqz_v1_runtime_restore_rqzwin_expool_overlay_palette(copy);
    rqz_v1_runtime_restore_rqzwin_save_policy(copy);
    check(copy->rqzwin.globals.count <= 96);
    // The first kind carries the selector in its top and bottom bytes: 0x25 gives 0x25000025.
    const uint32_t kinds[] = {(uint32_t)selector << 24 | selector, RQZWIN_KIND_CHEST_WEIGHT, RQZWIN_KIND_SAVES_DISABLED,
                              RQZWIN_KIND_KILL_COUNT + 2};
    // The longest record used below is 29 x 4 = 116 bytes, exactly this array.
    const uint8_t data[116] = {selector, 1, 2, 3};
    for (uint32_t kind : kinds) {
        const uint8_t *found = nullptr;
        size_t n = 0;
        if (rqz_v1_runtime_locate_rqzwin_appended_expool_record(copy, kind, &found, &n))
            check(found >= copy->rqzwin.expool.bytes && found + n <= copy->rqzwin.expool.bytes + RQZWIN_REMAINDER_MAX);
        // Lengths are multiples of four from 0 to 116: a selector of 31 gives 4 bytes with the
        // last argument 1, and 60 gives an empty record with 0.
        rqz_v1_runtime_replace_rqzwin_expool_record(copy, kind, data, (size_t)(selector % 30) * 4, selector & 1);
        check(hash_current(copy));
    }
    rqz_v1_runtime_increment_rqzwin_monster_kill_count(copy, 0, 2, selector & 3);
    rqz_v1_runtime_set_rqzwin_saved_skin(copy, selector & 63, selector & 31, (selector >> 3) & 31, selector);
    rqz_v1_runtime_set_rqzwin_extended_cell_flags(copy, (uint32_t)selector * 37, selector);
    rqz_v1_runtime_set_rqzwin_wing_talents(copy, selector, 5);
    check(hash_current(copy));
    char text[100];
    rqz_v1_runtime_recover_rqzwin_monster_name(copy, selector % 27, selector & 3, text, sizeof text);
    rqz_v1_runtime_recover_rqzwin_global_text(copy, selector, text, sizeof text);
    auto out = make<RqzV1RqzwinBody>();
    rqz_v1_runtime_export_rqzwin_champion_summaries(copy, out.get());
    // Whatever the staged game holds, a core save the writer makes reads
    // back whole, and one byte less room is refused.
    static uint8_t *saved = new uint8_t[RQZWIN_CORE_SAVE_MAX];
    size_t length = 0;
    const int exported = rqz_v1_runtime_export_rqzwin_core_save_to_memory(copy, saved, RQZWIN_CORE_SAVE_MAX, &length);
    check(exported == 0 || exported == -1);
    if (exported == 0) {
        // A runtime without a recorded timer size is read back with 16-byte records.
        const int r = copy->rqzwin.facts.timer_record_size ? copy->rqzwin.facts.timer_record_size : 16;
        check(length <= RQZWIN_CORE_SAVE_MAX);
        const RqzV1RqzwinVerifyResult v = rqz_v1_rqzwin_512_verify_save_body(saved, length, r, out.get());
        // The reader must stop exactly where the body it reports ends, so no written byte is
        // skipped or overrun within it.
        check(v.code == 0 && out->first_block.verdict == 1 && v.end == saved + out->body_length);
        check(out->champion_count == (uint16_t)copy->party.champion_count);
        size_t none = 0;
        // This writes into the same buffer, so it has to follow the read-back. The refusal must
        // also leave the reported length at zero.
        check(rqz_v1_runtime_export_rqzwin_core_save_to_memory(copy, saved, length - 1, &none) == -2 && none == 0);
    }
    // Buffers the staging gave to the copy must go now, because the next call overwrites their
    // pointers with the base's.
    rqz_v1_runtime_discard_rqzwin_staging(copy, base);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > (1u << 20)) return 0;
    // The last byte steers the harness and is still part of the input; empty input gives 0.
    const uint8_t selector = size ? data[size - 1] : 0;

    RqzV1RqzwinFirstBlock fb;
    const int cls = rqz_v1_rqzwin_512_xor_pad_classify(data, size, &fb);
    check(cls == 0 || cls == -2);
    check(fb.verdict >= 0 && fb.verdict <= 2);

    auto body = make<RqzV1RqzwinBody>();
    // One body is reused for the three timer sizes, so each pass also starts from whatever the
    // pass before left in it.
    for (int r : {10, 12, 16}) {
        const RqzV1RqzwinVerifyResult v = rqz_v1_rqzwin_512_verify_save_body(data, size, r, body.get());
        check(v.code <= 0 && v.code >= -4);
        if (v.code == 0) {
            check(v.end >= data && v.end <= data + size);
            check(body->timers_kept <= RQZWIN_TIMERS_KEPT && body->item16_kept <= RQZWIN_ITEM16_KEPT);
        }
    }
    const RqzV1RqzwinVerifyResult legacy = rqz_v1_rqzwin_512_verify_save_body_legacy_layouts(data, size, body.get());
    if (legacy.code == 0) {
        pool_reads(body.get(), (uint32_t)selector << 24);
        // The dungeon tail is whatever follows the verified body, possibly nothing.
        tail_reads(legacy.end, (size_t)(data + size - legacy.end), selector, body.get());
        stage_and_change(data, size, body.get(), selector);
    }

    RqzV1RqzwinExtendedFeatures features;
    const int f = rqz_v1_rqzwin_512_inspect_extended_features(data, size, &features);
    check(f >= -5 && f <= 3);
    RqzV1RqzwinDataMapEntry map[64];
    size_t count = 0;
    rqz_v1_rqzwin_512_inspect_extended_data_map(data, size, map, 64, &count, nullptr);
    check(count <= 64);
    RqzV1RqzwinDsaSection dsa;
    const int d = rqz_v1_rqzwin_512_inspect_extended_dsa_section(data, size, &dsa, nullptr);
    if (d == 0) check(dsa.end <= size);
    auto tail = make<RqzV1RqzwinExtendedTail>();
    const int t = rqz_v1_rqzwin_512_inspect_extended_tail(data, size, tail.get(), nullptr, nullptr);
    // An extended save holds its body behind a prefix, so the same body checks are repeated from
    // that offset, with 0 as the timer size instead of a fixed one.
    if (t == 0) {
        check(tail->body_offset <= size);
        const RqzV1RqzwinVerifyResult v =
            rqz_v1_rqzwin_512_verify_save_body(data + tail->body_offset, size - tail->body_offset, 0, body.get());
        if (v.code == 0) {
            pool_reads(body.get(), selector);
            stage_and_change(data, size, body.get(), selector);
        }
    }
    // The whole input is tried as a bare tail as well, so the tail readers are reached without a
    // valid body in front.
    tail_reads(data, size, selector, nullptr);

    static const char *const names[] = {"RQZGAME.DAT", "rqzgame3.dat", "TKSAVE.BAK", "other.sav"};
    const char *name = names[selector & 3];
    auto classification = make<RqzV1SaveClassification>();
    // Empty input may come with a null pointer, so the classifiers get the address of a real byte
    // with length 0.
    static const uint8_t nothing = 0;
    const int s = rqz_v1_rqzwin_save_loader_boundary_classify(name, size ? data : &nothing, size, classification.get());
    check(s == 0);
    check(classification->shape >= 0 && classification->shape < RQZ_SHAPE_COUNT);
    check(classification->decision != nullptr);
    auto receipt = make<RqzV1DsaCorpusReceipt>();
    const int rc = rqz_v1_rqzwin_save_loader_boundary_dsa_corpus_receipt(name, size ? data : &nothing, size,
                                                                         receipt.get());
    check(rc == 0 || rc == 1);
    check(receipt->ready == rc && receipt->decision != nullptr);
    return 0;
}
