/*
 * Walks a folder of saves and checks that each PC34 save without an export manifest survives
 * parsing, a load into a world, and an export and reload. The folder pass fills one row per
 * classified file; walk_item then takes the eligible files one at a time, runs the runtime stage
 * and the round trip, and compares the two through bind and fence steps. Everything is written
 * into one caller-owned receipt, zeroed at the start, so a zero field means its step did not run
 * or did not hold. A bind must run before its fence, since the fence hashes the bind's result.
 */
#include "tk1/saves/tk1_pc34_corpus_walk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shared/core/asset_file_io.h"
#include "shared/core/gk_fnv.h"
#include "tk1/saves/tk1_pc34_export.h"
#include "tk1/saves/tk1_pc34_handoff.h"
#include "tk1/saves/tk1_pc34_import.h"
#include "tk1/saves/tk1_pc34_roundtrip.h"
#include "tk1/saves/tk1_pc34_save_format.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"

namespace {

// The 32-bit FNV-1a offset basis. Every hash built here starts from it, so changing it changes
// every stored fingerprint and breaks comparison with values kept from earlier runs.
constexpr uint32_t kFnvBasis = 0x811C9DC5u;
// One buffer of 1 MiB serves all saves of a walk, so an export is only there until the next save
// is processed; walk_item hashes it at once for that reason.
constexpr size_t kExportBuffer = 1024u * 1024u;

uint32_t fnv1a(const uint8_t *bytes, size_t size) {
    return gk_fnv1a32_update(kFnvBasis, bytes, size);
}

// Folds one 32-bit word into a running hash. The result depends on the order of calls, so
// reordering the mix lines anywhere changes the hash even when the same values go in.
void mix(uint32_t *h, uint32_t v) { *h = gk_fnv1a32_le32(*h, v); }

// Null text becomes an empty string, and text longer than the field is cut to size - 1 characters
// with the terminator kept.
void copy_text(char *out, size_t size, const char *text) { std::snprintf(out, size, "%s", text ? text : ""); }

bool is_original(const Tk1OriginalSaveClassification &c) {
    return c.kind == TK1_ORIGINAL_SAVE_KIND_PC34 || c.kind == TK1_ORIGINAL_SAVE_KIND_ORIGINAL;
}

// What the folder pass and the second look at the bytes must agree on.
uint32_t classification_hash(const Tk1OriginalSaveClassification &c) {
    // The kind and the two header flags are left out of this hash; same_classification compares
    // those directly. The size is folded in as its low 32 bits.
    uint32_t h = kFnvBasis;
    mix(&h, (uint32_t)c.size);
    mix(&h, c.game_id);
    mix(&h, c.format_byte);
    mix(&h, c.word374);
    mix(&h, c.word376);
    mix(&h, c.parts_verified);
    mix(&h, c.verified_part_bytes);
    mix(&h, c.after_parts_offset);
    mix(&h, c.bytes_after_parts);
    return h;
}

// Two classifications agree when the three fields outside the hash are equal and the hashes of the
// remaining numbers match, so a file that changed between the folder pass and the second read is
// noticed if any of these facts moved.
bool same_classification(const Tk1OriginalSaveClassification &a, const Tk1OriginalSaveClassification &b) {
    return a.kind == b.kind && a.pc34_header == b.pc34_header && a.part_envelope_proven == b.part_envelope_proven &&
           classification_hash(a) == classification_hash(b);
}

// Only kWithout leads to a full walk. kWith is counted as an export carrying a manifest, while
// kOther and kUnreadable end up together in the unreadable count.
enum ManifestState { kUnreadable, kWithout, kWith, kOther };

ManifestState manifest_state(const uint8_t *bytes, size_t size) {
    // Starts at 0 so that a version left unwritten by the peek cannot pass the test for version 1
    // below.
    uint16_t version = 0;
    const int peek = F0799_SAVEGAME_PC34PeekManifest_Compat(bytes, size, &version, nullptr, nullptr);
    if (peek == TK1_PC34_MANIFEST_ABSENT) return kWithout;
    // A manifest with another version, or any other peek result, falls through to kOther and is
    // not treated as a plain original save.
    if (peek == 1 && version == 1) return kWith;
    return kOther;
}

// Fills the row shown for one classified file. The classification is copied for every file, but
// the file itself is opened again only for original saves, because the manifest can be judged only
// from its bytes.
void fill_row(Tk1Pc34CorpusRow *row, const Tk1OriginalSaveClassification &c, const char *path) {
    row->size = c.size;
    row->prefix_fingerprint = c.prefix_fingerprint;
    row->kind = c.kind;
    row->readiness = c.readiness;
    row->format_byte = c.format_byte;
    row->word374 = c.word374;
    row->word376 = c.word376;
    row->game_id = c.game_id;
    row->pc34_header = c.pc34_header;
    row->part_envelope_proven = c.part_envelope_proven;
    // The offset means something only once all five parts were verified; with four verified parts
    // the row shows 0 instead of a partial offset.
    row->after_parts_offset = c.parts_verified == 5 ? c.after_parts_offset : 0u;
    row->bytes_after_parts = c.bytes_after_parts;
    copy_text(row->path, sizeof row->path, path);
    // Other kinds stop here with status -2 and the classifier's own reason as the verdict, and
    // no_manifest stays 0.
    if (!is_original(c)) {
        row->status = -2;
        copy_text(row->verdict, sizeof row->verdict, c.reason);
        return;
    }
    uint8_t *bytes = nullptr;
    size_t size = 0;
    ManifestState state = kUnreadable;
    if (asset_read_regular_file(path, 1, TK1_PC34_FILE_LIMIT, &bytes, &size)) {
        state = manifest_state(bytes, size);
        // The read hands over a heap buffer that the caller must free. Only the manifest state is
        // kept from it; the walk reads the file again later.
        std::free(bytes);
    }
    // An unreadable file gives 0 here too, so 0 does not prove that a manifest exists; the verdict
    // text tells those cases apart.
    row->no_manifest = state == kWithout ? 1 : 0;
    copy_text(row->verdict, sizeof row->verdict,
              state == kWithout ? "external-original-pc34"
              : state == kWith  ? "glimmerak-export-manifest"
                                : "nonexternal-original-envelope");
}

uint32_t kind20_events(const Tk1Timeline &timeline) {
    uint32_t n = 0;
    // Bounded by the capacity as well as the count, so a count larger than the event array cannot
    // lead to a read past its end. Kinds 20, 5, 20 give 2.
    for (uint32_t i = 0; i < timeline.count && i < kTk1TimelineCapacity; ++i) {
        if (timeline.events[i].kind == 20) ++n;
    }
    return n;
}

// Slot at names the world the receipt was taken from: 0 loaded, 1 adopted, 2 resumed, 3 advanced
// by one tick. altar_rebirth_chain compares these slots with each other.
void record_c13(Tk1Pc34CorpusItem *item, int at, const Tk1OriginalPc34Handoff *handoff, const Tk1World *world) {
    item->c13_ok[at] = tk1_original_save_c13_runtime_receipt(handoff, world, &item->c13_count[at], &item->c13_hash[at]);
}

// A world from the heap, freed with what it owns.
struct WorldDeleter {
    // The order matters: the first call releases what the world owns and needs the struct still
    // intact, then the struct itself goes back to the heap. unique_ptr does not call the deleter
    // for a null pointer, so a failed allocation needs no extra care.
    void operator()(Tk1World *w) const {
        F0883_WORLD_Free_Compat(w);
        std::free(w);
    }
};
using WorldPtr = std::unique_ptr<Tk1World, WorldDeleter>;

// Null when the allocation fails, so each caller tests the pointer before using the world.
WorldPtr new_world() { return WorldPtr(F0880_WORLD_AllocDefault_Compat()); }

// The runtime stage of one parsed save. Its outcome is recorded and counted,
// never returned: a save passes or fails by its round trip.
void runtime_stage(Tk1Pc34CorpusItem *item, Tk1Pc34CorpusReceipt *out, const uint8_t *bytes, size_t size) {
    item->runtime_attempted = 1;
    ++out->runtime_attempted;
    WorldPtr loaded = new_world();
    auto queue = std::make_unique<Tk1V1EventQueue>();
    auto handoff = std::make_unique<Tk1OriginalPc34Handoff>();
    // A failed allocation is reported with the handoff's file code and counted as a load failure,
    // so the attempt is still matched by an outcome in the totals.
    if (!loaded) {
        item->load_code = TK1_PC34_HANDOFF_FILE;
        ++out->runtime_failed_at_load;
        return;
    }
    item->load_code = tk1_v1_original_save_pc34_handoff_materialize_runtime_from_bytes(bytes, size, nullptr,
                                                                                       loaded.get(), queue.get(),
                                                                                       handoff.get());
    if (item->load_code != 0) {
        ++out->runtime_failed_at_load;
        return;
    }
    item->loaded_timeline_count = loaded->timeline.count;
    item->loaded_queue_count = queue->count;
    // Takes the four world receipts and writes each one out before combining them, so a failure in
    // one does not hide the results of the others. The world must also own its dungeon.
    auto judge = [&](const Tk1World *w, int32_t *special, int32_t *tail, int32_t *party, int32_t *events) {
        *special = tk1_original_save_special_events_adoptable(handoff.get(), w);
        *tail = validate_original_pc34_tail_runtime_receipt(handoff.get(), w);
        *party = validate_original_pc34_c13_party_runtime_receipt(handoff.get(), w);
        *events = tk1_original_save_c03_c04_world_receipt(handoff.get(), w);
        return w->owns_dungeon && *special && *tail && *party && *events;
    };
    // Records the fingerprints and event receipts of one world in slot at, 0 for the loaded world
    // and 1 for the adopted one, so that the binds can later compare the two slots. All receipts
    // are taken before the result is formed, and only the group fingerprint and the three event
    // receipts decide that result.
    auto link = [&](const Tk1World *w, int at) {
        item->timeline_fingerprint[at] = pc34_timeline_runtime_fingerprint(&w->timeline);
        item->party_state_fingerprint[at] = original_pc34_runtime_party_state_fingerprint(w);
        item->world_layout_fingerprint[at] = original_pc34_runtime_world_layout_fingerprint(w, handoff.get());
        // The first index is the same number that party_bind and party_fence take as which: 0
        // inventory, 1 status, 2 lifecycle. The three places must stay in step.
        item->party_fingerprints[0][at] = original_pc34_runtime_party_inventory_active_fingerprint(w);
        item->party_fingerprints[1][at] = original_pc34_runtime_party_c146_status_fingerprint(w);
        item->party_fingerprints[2][at] = original_pc34_runtime_party_c080_lifecycle_fingerprint(w);
        // A fingerprint that differs from the loaded world's is stored as 0 in slot 1. With 0xA1
        // loaded and 0xB2 adopted the pair becomes {0xA1, 0}, which same_pair rejects.
        const uint32_t global_map = original_pc34_runtime_global_map_fingerprint(w, handoff.get());
        // The adopted world keeps the loaded world's global map or none.
        item->global_map_fingerprint[at] =
            at == 0 || global_map == item->global_map_fingerprint[0] ? global_map : 0u;
        const Tk1OriginalPc34Handoff &h = *handoff;
        // Compares the world's counts, leader and tick with what the handoff read from the save.
        // The outcome is kept for the item only and is not part of what this lambda returns.
        item->record_counts_ok[at] = w->party.champion_count == h.party_count && w->party.leader == h.party_leader &&
                                             w->creature_ai_count == h.groups_in_use && w->tick == h.game_time &&
                                             global_map != 0 &&
                                             original_pc34_runtime_global_map_fingerprint(w, handoff.get()) ==
                                                 global_map
                                         ? 1
                                         : 0;
        item->kind20_events[at] = kind20_events(w->timeline);
        item->active_group_fingerprint[at] = original_pc34_active_group_runtime_fingerprint(w, handoff.get());
        item->active_group_link_ok[at] = tk1_original_save_active_group_runtime_link_receipt(
            handoff.get(), w, &item->active_group_link_count[at], &item->active_group_link_hash[at]);
        item->group_reaction_ok[at] = tk1_original_save_group_reaction_runtime_receipt(
            handoff.get(), w, &item->group_reaction_count[at], &item->group_reaction_hash[at]);
        item->door_square_ok[at] = tk1_original_save_door_square_event_runtime_receipt(
            handoff.get(), w, &item->door_square_count[at], &item->door_square_hash[at]);
        item->sensor_launcher_ok[at] = tk1_original_save_sensor_launcher_runtime_receipt(
            handoff.get(), w, &item->sensor_launcher_count[at], &item->sensor_launcher_hash[at]);
        return item->active_group_fingerprint[at] != 0 && item->group_reaction_ok[at] && item->door_square_ok[at] &&
               item->sensor_launcher_ok[at];
    };
    record_c13(item, 0, handoff.get(), loaded.get());
    const bool judged = judge(loaded.get(), &item->special_events_ok, &item->tail_ok, &item->party_ok,
                              &item->events_timeline_ok[0]);
    // Called on its own line, not inside the && below, so the slot 0 fingerprints are recorded
    // even when the judgement has already failed.
    const bool groups = link(loaded.get(), 0);
    item->runtime_verdict = judged && groups ? 1 : 0;
    // Leaving here keeps adoption_attempted at 0, so the binds in walk_item do not apply. Such a
    // save can still pass on its round trip alone, unless it holds altar rebirths, whose chain
    // needs the runtime verdict.
    if (!item->runtime_verdict) {
        ++out->runtime_failed_after_load;
        return;
    }
    ++out->runtime_passed;

    // Adopted as the running game: every receipt must hold again there.
    item->adoption_attempted = 1;
    ++out->adoptions_attempted;
    // Adoption goes into a second, fresh world with its own queue, while the loaded world stays
    // alive until the end of the function.
    WorldPtr running = new_world();
    auto running_queue = std::make_unique<Tk1V1EventQueue>();
    item->adopt_code = running ? tk1_v1_original_save_pc34_handoff_adopt_runtime_state(
                                     running.get(), running_queue.get(), loaded.get(), queue.get())
                               : TK1_PC34_HANDOFF_FILE;
    // Locals first, because the item keeps separate adopted fields for the special events and the
    // tail; the party result counts only through what judge returns.
    int32_t special = 0, tail = 0, party = 0;
    if (item->adopt_code == 0) {
        // The adopted world must hold every receipt again, the active
        // groups' link among them.
        const bool held = judge(running.get(), &special, &tail, &party, &item->events_timeline_ok[1]);
        item->adopted_special_events_ok = special;
        item->adopted_tail_ok = tail;
        // link comes first in the expression so that the slot 1 fingerprints are written whatever
        // the link receipt says. Unlike the loaded world, the adopted one must also have its
        // active group link receipt hold.
        const bool linked = link(running.get(), 1) && item->active_group_link_ok[1];
        item->adopted =
            held && linked && original_pc34_runtime_queue_matches_world(running.get(), running_queue.get()) ? 1 : 0;
    }
    // Recorded even when the receipts did not hold, since the special event bind and the rebirth
    // chain both read slot 1. If adoption itself failed, the slot keeps its zeros.
    if (item->adopt_code == 0) record_c13(item, 1, handoff.get(), running.get());
    if (!item->adopted) {
        ++out->adoptions_failed;
        return;
    }
    ++out->adoptions_passed;

    // Resumed from its bytes, then one tick later on a copy.
    item->resume_attempted = 1;
    WorldPtr resumed = new_world();
    auto resumed_queue = std::make_unique<Tk1V1EventQueue>();
    // resume_code is still 0 here although nothing was resumed. The rebirth chain is not misled,
    // because it also needs c13_ok in slot 2, which stays 0.
    if (!resumed) return;
    // Starts again from the file's bytes and not from the adopted world, and passes the same
    // handoff object, so the receipts taken below refer to what that object holds after this call.
    item->resume_code = tk1_v1_original_save_pc34_handoff_resume_runtime_from_bytes(
        bytes, size, resumed.get(), resumed_queue.get(), handoff.get());
    // Failing to resume does not count as an adoption failure. It decides the save only when there
    // are altar rebirths, since only their chain looks at the resumed and advanced worlds.
    if (item->resume_code != 0) return;
    item->resumed_queue_matches = original_pc34_runtime_queue_matches_world(resumed.get(), resumed_queue.get());
    item->resumed_tick = resumed->tick;
    // The save's own hash goes in as well, so walk_item must set fnv1a before it calls the runtime
    // stage.
    item->resumed_epoch_fingerprint =
        tk1_original_save_visible_runtime_epoch_fingerprint(resumed.get(), resumed_queue.get(), item->fnv1a);
    record_c13(item, 2, handoff.get(), resumed.get());
    WorldPtr next = new_world();
    // The step is made on a clone, so the resumed world keeps its tick for comparison.
    if (!next || !F0880b_WORLD_Clone_Compat(resumed.get(), next.get())) return;
    auto next_queue = std::make_unique<Tk1V1EventQueue>(*resumed_queue);
    // World tick, timeline clock and queue must move together by one step; moving only some of
    // them would leave the queue and world out of agreement for the check below. A save resumed at
    // tick 500 gives advanced_tick 501, which the chain requires.
    ++next->tick;
    ++next->timeline.clock;
    tk1v1_event_advance_tick(next_queue.get());
    item->advanced = 1;
    item->advanced_tick = next->tick;
    item->advanced_timeline_count = next->timeline.count;
    item->advanced_queue_matches = original_pc34_runtime_queue_matches_world(next.get(), next_queue.get());
    item->advanced_timeline_fingerprint = pc34_timeline_runtime_fingerprint(&next->timeline);
    item->advanced_epoch_fingerprint =
        tk1_original_save_visible_runtime_epoch_fingerprint(next.get(), next_queue.get(), item->fnv1a);
    record_c13(item, 3, handoff.get(), next.get());
}

// Entry i names the condition at index i of holds in altar_rebirth_chain and the flag
// c13_chain[i]. Adding or moving a stage means changing both lists in the same way, along with the
// stage count.
const char *const kC13ChainStages[TK1_PC34_C13_CHAIN_STAGES] = {
    "tk1_original_save_c13_corpus_admit_roundtrip_input",
    "tk1_original_save_c13_corpus_admit_raw_capture",
    "tk1_original_save_c13_bind_runtime_identity",
    "tk1_original_save_c13_corpus_bind_runtime_handoff",
    "tk1_original_save_c13_publish_active_runtime_state",
    "tk1_original_save_c13_consume_active_runtime_state",
    "tk1_original_save_c13_handoff_consumption_to_visible_runtime",
    "tk1_original_save_c13_visible_runtime_lifecycle",
    "tk1_original_save_c13_runtime_stale_fence",
    "tk1_original_save_c13_visible_runtime_m11_handoff",
    "tk1_original_save_c13_visible_runtime_m11_lifecycle",
    "tk1_original_save_c13_build_runtime_frame",
    "tk1_original_save_c13_runtime_frame_lifecycle",
    "tk1_original_save_c13_runtime_frame_m11_bridge",
    "tk1_original_save_c13_discovered_capture_to_m11_runtime",
};

// The altar-rebirth chain: a save without altar rebirths passes every stage
// unmarked; one with them must show the same rebirths in the round trip and
// in the loaded, adopted, resumed and advanced worlds, stage after stage.
// 1 when the chain holds.
int altar_rebirth_chain(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt &r) {
    // An absent section counts as no rebirths. The loaded world must then report none either, or
    // the shortcut below is not taken and the first stage fails.
    const uint32_t rows = r.rebirth_events.present ? r.rebirth_events.rows[0] : 0u;
    item->c13_chain_passed = 0;
    if (rows == 0 && item->c13_count[0] == 0) {
        item->c13_chain_passed = 1;
        return 1;
    }
    // Both worlds need a valid receipt, and count and hash must agree. Two slots that were never
    // filled are both zero but still do not match, because their ok flags are 0.
    auto same_as = [&](int a, int b) {
        return item->c13_ok[a] && item->c13_ok[b] && item->c13_count[a] == item->c13_count[b] &&
               item->c13_hash[a] == item->c13_hash[b];
    };
    // All conditions are worked out up front from fields already recorded, so this must run after
    // the runtime stage and the round trip. The loop below then gives them their order.
    const bool holds[TK1_PC34_C13_CHAIN_STAGES] = {
        r.input_valid && r.rebirth_events.present && r.rebirth_events.equal != 0,
        r.rebirth_events.rows[0] == r.rebirth_events.rows[1],
        item->runtime_verdict && item->c13_ok[0] && item->c13_count[0] == rows,
        item->adopted && same_as(1, 0),
        item->adopted && item->c13_count[1] == rows,
        item->resume_code == 0 && same_as(2, 1),
        same_as(2, 0),
        item->resumed_queue_matches != 0,
        item->advanced && same_as(3, 2),
        item->advanced_queue_matches != 0,
        item->advanced_tick == item->resumed_tick + 1,
        r.emission_present && r.emission_all_sections,
        r.rebirth_champions.present && r.rebirth_champions.equal != 0,
        item->c13_count[3] == rows,
        true,
    };
    uint32_t h = kFnvBasis;
    for (int i = 0; i < TK1_PC34_C13_CHAIN_STAGES; ++i) {
        // Stops at the first broken stage. If index 5 fails, c13_chain has ones at 0 to 4, and the
        // chain hash and passed flag stay 0, which shows how far the save got.
        if (!holds[i]) return 0;
        item->c13_chain[i] = 1;
        mix(&h, (uint32_t)i);
        // The first four stages hash the loaded world's rebirths and the later ones the advanced
        // world's. In a chain that held, both hashes are equal.
        mix(&h, item->c13_hash[i < 4 ? 0 : 3]);
        mix(&h, rows);
    }
    // A finished chain never stores 0, so 0 keeps meaning that the chain was not completed or did
    // not apply.
    item->c13_chain_hash = h ? h : 1u;
    item->c13_chain_passed = 1;
    return 1;
}

// Binds the event receipts of the loaded and the adopted world to the
// round trip's section of the same events, then fences them; applies only
// when the round trip found such events and the save was adopted. 1 when
// both hold.
int bind_and_fence_events(const Tk1Pc34RoundtripSection &s, const int32_t ok[2], const uint32_t count[2],
                          const uint32_t hash[2], int adopted, int32_t *checked, int32_t *bound, int32_t *held,
                          int32_t *stale, uint32_t *fence_hash) {
    // Not applicable counts as success and leaves every output untouched, so checked at 0 tells a
    // skipped check from one that held.
    if (!s.present || s.rows[0] == 0 || !adopted) return 1;
    *checked = 1;
    *bound = s.equal && s.fnv[0] != 0 && s.fnv[0] == s.fnv[1] && ok[0] && ok[1] && count[0] != 0 &&
                     count[0] == count[1] && hash[0] != 0 && hash[0] == hash[1]
                 ? 1
                 : 0;
    // The hashes are built whether or not the check held. The same running hash goes on from the
    // bind values into the fence, so the fence hash covers both. With rows {4, 4} and counts {3,
    // 3} the events can be bound, yet the fence is stale because one saved event is missing from
    // the worlds.
    uint32_t h = kFnvBasis;
    for (uint32_t v : {s.fnv[0], s.fnv[1], count[0], count[1], hash[0], hash[1]}) mix(&h, v);
    const uint32_t bind_hash = h < 2 ? 1u : h;
    // Every saved event the round trip kept must be one the worlds matched.
    *held = *bound && count[0] == s.rows[0] && count[0] == s.rows[1] ? 1 : 0;
    *stale = *held ? 0 : 1;
    mix(&h, bind_hash);
    mix(&h, s.rows[0]);
    *fence_hash = h < 2 ? 1u : h;
    return *held;
}

// One save without the manifest: read, checked against the folder pass,
// parsed and round-tripped. Its round-trip code (0 when it passed).
int walk_item(Tk1Pc34CorpusItem *item, Tk1Pc34CorpusReceipt *out, const Tk1OriginalSaveClassification &folder_pass,
              const uint8_t *bytes, size_t size, uint8_t *export_buffer) {
    item->size = size;
    // Set before anything can fail, so even a rejected save can be identified by its size and
    // hash.
    item->fnv1a = fnv1a(bytes, size);
    auto again = std::make_unique<Tk1OriginalSaveClassification>();
    // The bytes are classified a second time and must give the same answer as the folder pass.
    // This test accepts only the PC34 kind, so a save that is_original let through as the ORIGINAL
    // kind ends here with -3.
    if (!tk1_v1_original_save_classify_bytes(bytes, size, again.get()) ||
        again->kind != TK1_ORIGINAL_SAVE_KIND_PC34 || !again->pc34_header || !again->part_envelope_proven ||
        !same_classification(*again, folder_pass)) {
        item->parse_code = -3;
        return -3;
    }
    item->classification_hash = classification_hash(*again);

    auto handoff = std::make_unique<Tk1OriginalPc34Handoff>();
    Tk1OriginalPc34HandoffTargets targets{};
    item->parse_code = tk1_v1_original_save_pc34_handoff_bytes(bytes, size, &targets, handoff.get());
    item->parse_status = handoff->status;
    item->parts_read = handoff->parts_read;
    // Only a save that parsed gets a runtime stage; the round trip below runs either way. The
    // stage must come first, because the binds further down compare its recorded worlds with the
    // round trip.
    if (item->parse_code == 0) runtime_stage(item, out, bytes, size);

    auto receipt = std::make_unique<Tk1Pc34RoundtripReceipt>();
    size_t written = 0;
    // The export keeps the save's own game id, so that the header values
    // can be compared side by side.
    item->roundtrip_code = tk1_v1_original_save_pc34_roundtrip_world_reload_bytes(
        bytes, size, again->game_id, export_buffer, kExportBuffer, &written, receipt.get());
    const Tk1Pc34RoundtripReceipt &r = *receipt;
    item->identity = r.identity;
    // Size and hash of the export are kept only on success; otherwise they stay 0, and the buffer
    // may still hold bytes from an earlier save.
    if (item->roundtrip_code == 0) {
        item->export_size = (uint32_t)written;
        item->export_fnv1a = fnv1a(export_buffer, written);
    }
    // Copied before the early return, so a save whose round trip failed still shows which
    // comparisons were reached.
    item->header_present = r.header_present;
    item->header_values_equal = r.header_values_equal;
    item->part_sizes_equal = r.part_sizes_equal;
    item->events_present = r.events.present;
    item->events_equal = r.events.equal;
    item->timeline_present = r.timeline.present;
    item->timeline_equal = r.timeline.equal;
    item->tail_checked = r.tail_checked;
    item->tail_bytes_equal = r.tail_bytes_equal;
    // Leaves with the round trip's own code. None of the binds, fences or the rebirth chain run
    // for such a save.
    if (item->roundtrip_code != 0) return item->roundtrip_code;

    // An event row takes 10 bytes and a timeline row 2, on both sides of the trip: 3 events must
    // fill exactly 30 bytes, and 31 would fail even if both sides were equal.
    const bool rows_shape = r.events.rows[0] * 10u == r.events.bytes[0] && r.events.rows[1] * 10u == r.events.bytes[1] &&
                            r.timeline.rows[0] * 2u == r.timeline.bytes[0] &&
                            r.timeline.rows[1] * 2u == r.timeline.bytes[1];
    // A save without a tail passes this test; one with a tail needs it checked, with both its
    // bytes and its facts equal.
    const bool tail_ok = !r.tail_present[0] || (r.tail_checked && r.tail_bytes_equal && r.tail_facts_equal);
    // The parts carry length words, so the offset after the fifth part is the
    // classification's, not the part bytes plus the header.
    const uint32_t after = folder_pass.parts_verified == 5 ? folder_pass.after_parts_offset : 0u;
    // The verified parts and the bytes after them must account for the whole file: an offset of
    // 20000 with 300 bytes following fits only a size of 20300. The sum is made in 64 bits so that
    // it cannot wrap.
    const bool envelope = after > 512u && (uint64_t)after + folder_pass.bytes_after_parts == size;
    item->passed = r.identity == 1 && r.header_present && r.header_values_equal && r.part_sizes_equal &&
                   r.events.present && r.events.equal && r.timeline.present && r.timeline.equal && rows_shape &&
                   tail_ok && envelope;
    // A broken binding fails the save however its round trip went.
    tk1_original_save_sensor_launcher_runtime_stale_fence(item, &r);
    // The calls from the sensor launcher fence to the last party fence leave their verdicts in the
    // item's fields, and their return values are not used. Each bind precedes its fence, which
    // reads the bound flag and bind hash.
    tk1_original_save_world_layout_bind_runtime_adoption(item, &r);
    tk1_original_save_world_layout_runtime_stale_fence(item, &r);
    tk1_original_save_party_inventory_active_bind_runtime_adoption(item, &r);
    tk1_original_save_party_inventory_active_runtime_stale_fence(item, &r);
    tk1_original_save_party_c146_status_bind_runtime_adoption(item, &r);
    tk1_original_save_party_c146_status_runtime_stale_fence(item, &r);
    tk1_original_save_party_c080_lifecycle_bind_runtime_adoption(item, &r);
    tk1_original_save_party_c080_lifecycle_runtime_stale_fence(item, &r);
    // Evaluated left to right and stopped at the first failure, so the later binds then leave
    // their checked flags at 0. That 0 can therefore mean either not applicable or not reached.
    const bool bound = tk1_original_save_c13_c24_c25_bind_runtime_adoption(item, &r) &&
                       tk1_original_save_c13_c24_c25_runtime_stale_fence(item, &r) &&
                       tk1_original_save_c2_m516_bind_runtime_adoption(item, &r) &&
                       tk1_original_save_c03_c04_bind_runtime_adoption(item, &r) &&
                       tk1_original_save_active_group_bind_runtime_adoption(item, &r) &&
                       tk1_original_save_active_group_runtime_stale_fence(item, &r) &&
                       bind_and_fence_events(r.group_reactions, item->group_reaction_ok, item->group_reaction_count,
                                             item->group_reaction_hash, item->adoption_attempted,
                                             &item->group_reaction_bind_checked, &item->group_reaction_bound,
                                             &item->group_reaction_fence_held, &item->group_reaction_fence_stale,
                                             &item->group_reaction_fence_hash) &&
                       bind_and_fence_events(r.door_square_events, item->door_square_ok, item->door_square_count,
                                             item->door_square_hash, item->adoption_attempted,
                                             &item->door_square_bind_checked, &item->door_square_bound,
                                             &item->door_square_fence_held, &item->door_square_fence_stale,
                                             &item->door_square_fence_hash);
    // Replaces a round-trip code of 0 with -3, so the item's code agrees with the failure returned
    // to the walk.
    if (!bound) {
        item->roundtrip_code = -3;
        item->passed = 0;
    }
    // The two binds return 1 without setting their flags when a section they need is absent, so
    // bound alone does not prove they matched. Once adoption was tried, a missing champion section
    // therefore fails the save.
    if (item->adoption_attempted && (!item->events_timeline_bound || !item->champion_bound)) item->passed = 0;
    // The chain's last stage fails the save even when its round trip held.
    if (!altar_rebirth_chain(item, r)) item->passed = 0;
    return item->passed ? 0 : -3;
}

}  // namespace

// Returns -1 for bad arguments, -4 when classification or the buffer allocation fails, and 0 once
// the walk is done. 0 does not mean that the saves passed: their failures are in
// roundtrip_failures and first_failure_code. walk_done stays 0 on every early return.
int tk1_v1_original_save_pc34_roundtrip_corpus_root(const char *folder, Tk1Pc34CorpusReceipt *out) {
    if (!out) return -1;
    // Must come before any other write, since the rest of the code relies on counters, flags and
    // texts starting at zero.
    std::memset(out, 0, sizeof *out);
    out->corpus_hash = kFnvBasis;
    out->walk_hash = kFnvBasis;
    if (!folder || !folder[0]) return -1;
    auto corpus = std::make_unique<Tk1OriginalSaveCorpus>();
    if (!tk1_v1_original_save_classify_corpus_root(folder, corpus.get())) {
        out->classification_failed = 1;
        out->first_failure_code = -4;
        out->corpus_hash = 0;
        return -4;
    }
    out->files_seen = corpus->files_seen;
    out->classified = corpus->classified;
    out->overflow = corpus->overflow;
    // Rows and items have a fixed number of slots, so entries beyond it get neither a row nor a
    // walk, though classified still reports the full number.
    const uint32_t count =
        corpus->classified < (uint32_t)TK1_PC34_CORPUS_SLOTS ? corpus->classified : (uint32_t)TK1_PC34_CORPUS_SLOTS;
    for (uint32_t i = 0; i < count; ++i) fill_row(&out->rows[i], corpus->entries[i], corpus->paths[i]);
    out->row_count = count;

    uint8_t *export_buffer = static_cast<uint8_t *>(std::malloc(kExportBuffer));
    if (!export_buffer) {
        out->first_failure_code = -4;
        out->corpus_hash = 0;
        return -4;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const Tk1OriginalSaveClassification &c = corpus->entries[i];
        if (!is_original(c)) continue;
        // The walk hash covers every original save in the order of the folder pass, including
        // those with a manifest and those that later fail. The corpus hash takes in only passing
        // saves.
        mix(&out->walk_hash, classification_hash(c));
        mix(&out->walk_hash, (uint32_t)c.size);
        mix(&out->walk_hash, c.game_id);
        mix(&out->walk_hash, c.format_byte);
        uint8_t *bytes = nullptr;
        size_t size = 0;
        const int read = asset_read_regular_file(corpus->paths[i], 1, TK1_PC34_FILE_LIMIT, &bytes, &size);
        const ManifestState state = read ? manifest_state(bytes, size) : kUnreadable;
        // An export with a manifest is counted and then left alone; only originals without one are
        // taken through the round trip.
        if (state == kWith) {
            ++out->with_manifest;
        } else if (state != kWithout || out->item_count >= (uint32_t)TK1_PC34_CORPUS_SLOTS) {
            ++out->unreadable;
        } else {
            ++out->without_manifest;
            if (!out->first_without_manifest[0])
                copy_text(out->first_without_manifest, sizeof out->first_without_manifest, corpus->paths[i]);
            // The reference points into the receipt, so all that walk_item records is already in
            // the caller's result. Only one item is taken per save, and the index moves on whether
            // or not it passes.
            Tk1Pc34CorpusItem &item = out->items[out->item_count++];
            copy_text(item.path, sizeof item.path, corpus->paths[i]);
            const int code = walk_item(&item, out, c, bytes, size, export_buffer);
            ++out->files_finished;
            if (code == 0) {
                ++out->passing;
                ++out->passing_again;
                // Covers both the input and its export, so the final value changes if a passing
                // save is added, removed or reordered, or if the exporter writes different bytes.
                mix(&out->corpus_hash, item.classification_hash);
                mix(&out->corpus_hash, item.fnv1a);
                mix(&out->corpus_hash, item.export_fnv1a);
                mix(&out->corpus_hash, item.export_size);
                if (!out->first_passing[0]) copy_text(out->first_passing, sizeof out->first_passing, item.path);
            } else {
                ++out->roundtrip_failures;
                // Only the first failure is kept. walk_item returns a nonzero code for each
                // failure, so 0 here means that no walked save has failed.
                if (!out->first_failure_code) out->first_failure_code = code;
            }
        }
        // Reached on all paths for an original save, whatever its manifest state. After a read
        // that left the pointer null this does nothing.
        std::free(bytes);
    }
    std::free(export_buffer);
    // Without a passing save the hash would still be the bare starting value, which could look
    // like a result; 0 marks that there is none.
    if (!out->passing) out->corpus_hash = 0;
    out->walk_done = 1;
    return 0;
}

// Runs the walk, then looks for a provenance sidecar for each walked save. A null receipt is
// already refused by the walk with -1, so out can be used freely after the first check.
int tk1_v1_original_save_pc34_roundtrip_provenanced_corpus_root(const char *folder, Tk1Pc34CorpusReceipt *out) {
    const int walk = tk1_v1_original_save_pc34_roundtrip_corpus_root(folder, out);
    if (walk != 0) return walk;
    uint32_t valid = 0;
    for (uint32_t i = 0; i < out->item_count; ++i) {
        Tk1Pc34CorpusItem &item = out->items[i];
        // The sidecar is checked against the size and hash that walk_item recorded, not against a
        // fresh read. 0 means absent, 1 valid, and anything else invalid.
        const int side = tk1_original_save_corpus_provenance_sidecar(item.path, (uint32_t)item.size, item.fnv1a,
                                                                     item.source_url);
        item.provenance_present = side != 0 ? 1 : 0;
        item.provenance_valid = side == 1 ? 1 : 0;
        if (side == 0) ++out->provenance_absent;
        else if (side == 1) ++out->provenance_valid, ++valid;
        else ++out->provenance_invalid;
    }
    // Stricter than the walk: at least one save without a manifest, no round-trip failure, and a
    // valid sidecar for every item. Three passing saves with only two valid sidecars give -3, and
    // so does a folder with nothing to walk.
    const bool complete = out->without_manifest > 0 && out->roundtrip_failures == 0 && valid == out->item_count &&
                          out->item_count == out->without_manifest;
    return complete ? 0 : -3;
}

// Finds the folder from the configuration and hands it to the provenanced walk. When no folder can
// be resolved the receipt is cleared here, because the walk that normally does so is never
// reached.
int tk1_v1_original_save_pc34_roundtrip_configured_corpus(Tk1Pc34CorpusReceipt *out) {
    if (!out) return -1;
    char root[TK1_ORIGINAL_SAVE_PATH_SIZE];
    if (!tk1_v1_original_save_resolve_configured_corpus_root(root) || !root[0]) {
        std::memset(out, 0, sizeof *out);
        out->classification_failed = 1;
        out->first_failure_code = -4;
        return -4;
    }
    return tk1_v1_original_save_pc34_roundtrip_provenanced_corpus_root(root, out);
}

namespace {

// Both sides of a round-trip section hashed alike and equal.
bool section_holds(const Tk1Pc34RoundtripSection &s) {
    return s.present && s.equal && s.fnv[0] != 0 && s.fnv[0] == s.fnv[1];
}

// 0 stands for a fingerprint that was not taken, so two zeros do not match: {7, 7} holds, while
// {0, 0} and {7, 8} do not.
bool same_pair(const uint32_t v[2]) { return v[0] != 0 && v[0] == v[1]; }

// Turns 0 into 1, so that a stored hash of 0 can only mean that the step did not run.
uint32_t finish(uint32_t h) { return h < 2 ? 1u : h; }

}  // namespace

namespace {

// A section the round trip may leave empty: absent or without rows, or equal.
bool optional_section_holds(const Tk1Pc34RoundtripSection &s) {
    // Rows must be 0 on both sides to count as empty. With rows {0, 2} the section has to hold
    // like any other, so events that appear only after the reload are caught.
    return !s.present || (s.rows[0] == 0 && s.rows[1] == 0) || section_holds(s);
}

bool special_events_apply(const Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    return r->special_events.present && r->special_events.rows[0] > 0 && item->adoption_attempted;
}

}  // namespace

// Ties the special events of the round trip to the loaded and adopted worlds. Like the other binds
// it returns 0 for null arguments and 1 when it does not apply; here the result is otherwise the
// bound flag, which feeds the && chain in walk_item.
int tk1_original_save_c13_c24_c25_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!special_events_apply(item, r)) return 1;
    // The rebirth counts and hashes only have to be equal, not nonzero, so a save with special
    // events but no altar rebirth can still be bound.
    item->special_bind_checked = 1;
    item->special_bound = section_holds(r->special_events) && optional_section_holds(r->explosions) &&
                                  optional_section_holds(r->fluxcages) && item->special_events_ok &&
                                  item->adopted_special_events_ok && item->c13_count[0] == item->c13_count[1] &&
                                  item->c13_hash[0] == item->c13_hash[1] && same_pair(item->global_map_fingerprint) &&
                                  same_pair(item->party_state_fingerprint) && same_pair(item->timeline_fingerprint)
                              ? 1
                              : 0;
    uint32_t h = kFnvBasis;
    for (uint32_t v : {r->special_events.fnv[0], r->special_events.fnv[1], r->explosions.fnv[0], r->fluxcages.fnv[0],
                       item->c13_count[0], item->c13_hash[0], item->global_map_fingerprint[0],
                       item->party_state_fingerprint[0], item->timeline_fingerprint[0]})
        mix(&h, v);
    item->special_bind_hash = finish(h);
    return item->special_bound;
}

// Must follow its bind: without it special_bound and the bind hash are still 0 and the fence
// cannot hold. On top of the bind it asks for the same number of special events on both sides of
// the round trip.
int tk1_original_save_c13_c24_c25_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!special_events_apply(item, r)) return 1;
    uint32_t h = kFnvBasis;
    mix(&h, item->special_bind_hash);
    mix(&h, r->special_events.rows[0]);
    mix(&h, r->special_events.rows[1]);
    item->special_fence_hash = finish(h);
    item->special_fence_held =
        item->special_bound && item->special_bind_hash != 0 && r->special_events.rows[0] == r->special_events.rows[1]
            ? 1
            : 0;
    item->special_fence_stale = item->special_fence_held ? 0 : 1;
    return item->special_fence_held;
}

// Has no separate bind, so it does the whole comparison itself: the round trip's launcher rows
// must equal the count found in both worlds, and the map, timeline and group fingerprints must
// match too. Returns 1 once the check is recorded, even if it did not hold; read the held or stale
// field for the outcome.
int tk1_original_save_sensor_launcher_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!r->sensor_launchers.present || !item->adoption_attempted) return 1;
    item->sensor_launcher_fence_checked = 1;
    item->sensor_launcher_fence_held =
        optional_section_holds(r->sensor_launchers) && item->sensor_launcher_ok[0] && item->sensor_launcher_ok[1] &&
                item->sensor_launcher_count[0] == item->sensor_launcher_count[1] &&
                item->sensor_launcher_count[0] == r->sensor_launchers.rows[0] &&
                same_pair(item->sensor_launcher_hash) && same_pair(item->global_map_fingerprint) &&
                same_pair(item->timeline_fingerprint) && same_pair(item->active_group_fingerprint)
            ? 1
            : 0;
    item->sensor_launcher_fence_stale = item->sensor_launcher_fence_held ? 0 : 1;
    uint32_t h = kFnvBasis;
    for (uint32_t v : {item->sensor_launcher_count[0], item->sensor_launcher_hash[0], item->sensor_launcher_hash[1],
                       r->sensor_launchers.fnv[0], item->global_map_fingerprint[0], item->timeline_fingerprint[0],
                       item->active_group_fingerprint[0]})
        mix(&h, v);
    item->sensor_launcher_fence_hash = finish(h);
    return 1;
}

// Joins the round trip's tail check to the map layout and timeline of both worlds. The return
// value says only that the step was done or not needed; the verdict is in world_layout_bound.
int tk1_original_save_world_layout_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!r->tail_present[0] || !item->adoption_attempted) return 1;
    item->world_layout_bind_checked = 1;
    item->world_layout_bound = r->tail_checked && r->tail_bytes_equal && r->tail_facts_equal && item->tail_ok &&
                                       item->adopted_tail_ok && same_pair(item->world_layout_fingerprint) &&
                                       same_pair(item->global_map_fingerprint) && item->events_timeline_ok[0] &&
                                       item->events_timeline_ok[1] && same_pair(item->timeline_fingerprint)
                                   ? 1
                                   : 0;
    uint32_t h = kFnvBasis;
    for (uint32_t v : {r->tail_fnv[0], r->tail_fnv[1], item->world_layout_fingerprint[0],
                       item->world_layout_fingerprint[1], item->global_map_fingerprint[0],
                       item->timeline_fingerprint[0]})
        mix(&h, v);
    item->world_layout_bind_hash = finish(h);
    return 1;
}

int tk1_original_save_world_layout_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!r->tail_present[0] || !item->adoption_attempted) return 1;
    // Adds the tail lengths to what the bind proved. If the bind failed the fence is stale, even
    // with equal lengths.
    item->world_layout_fence_held = item->world_layout_bound && r->tail_length[0] == r->tail_length[1] ? 1 : 0;
    item->world_layout_fence_stale = item->world_layout_fence_held ? 0 : 1;
    uint32_t h = kFnvBasis;
    mix(&h, item->world_layout_bind_hash);
    mix(&h, r->tail_length[0]);
    mix(&h, r->tail_length[1]);
    item->world_layout_fence_hash = finish(h);
    return 1;
}

namespace {

// Shared by the three party sections. which picks both the fingerprint pair recorded by link and
// the result slots, so the wrappers below must pair each section with its own number. A failed
// comparison still returns 1 and shows only in party_bound.
int party_bind(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripSection &s, int which) {
    if (!item) return 0;
    if (!s.present || !item->adoption_attempted) return 1;
    item->party_bind_checked[which] = 1;
    item->party_bound[which] = section_holds(s) && same_pair(item->party_fingerprints[which]) ? 1 : 0;
    uint32_t h = kFnvBasis;
    for (uint32_t v : {s.fnv[0], s.fnv[1], item->party_fingerprints[which][0], item->party_fingerprints[which][1]})
        mix(&h, v);
    item->party_bind_hash[which] = finish(h);
    return 1;
}

int party_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripSection &s, int which) {
    if (!item) return 0;
    if (!s.present || !item->adoption_attempted) return 1;
    // There is no separate held field for the party sections: stale at 0 means held only when
    // party_bind_checked is 1, since a skipped section also leaves 0.
    item->party_fence_stale[which] = item->party_bound[which] && s.rows[0] == s.rows[1] ? 0 : 1;
    uint32_t h = kFnvBasis;
    mix(&h, item->party_bind_hash[which]);
    mix(&h, s.rows[0]);
    item->party_fence_hash[which] = finish(h);
    return 1;
}

}  // namespace

// This and the five wrappers after it test only the receipt, because they must read a section from
// it; the item is tested for null in the shared helper.
int tk1_original_save_party_inventory_active_bind_runtime_adoption(Tk1Pc34CorpusItem *item,
                                                                   const Tk1Pc34RoundtripReceipt *r) {
    return r ? party_bind(item, r->inventory, 0) : 0;
}
int tk1_original_save_party_inventory_active_runtime_stale_fence(Tk1Pc34CorpusItem *item,
                                                                 const Tk1Pc34RoundtripReceipt *r) {
    return r ? party_fence(item, r->inventory, 0) : 0;
}
int tk1_original_save_party_c146_status_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    return r ? party_bind(item, r->status, 1) : 0;
}
int tk1_original_save_party_c146_status_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    return r ? party_fence(item, r->status, 1) : 0;
}
int tk1_original_save_party_c080_lifecycle_bind_runtime_adoption(Tk1Pc34CorpusItem *item,
                                                                 const Tk1Pc34RoundtripReceipt *r) {
    return r ? party_bind(item, r->lifecycle, 2) : 0;
}
int tk1_original_save_party_c080_lifecycle_runtime_stale_fence(Tk1Pc34CorpusItem *item,
                                                               const Tk1Pc34RoundtripReceipt *r) {
    return r ? party_fence(item, r->lifecycle, 2) : 0;
}

// Ties the saved champion records to the party in both worlds, and needs the header values, part
// sizes and party count to survive the round trip as well. party_ok comes from the loaded world;
// the adopted one is covered by the equal party fingerprints.
int tk1_original_save_c2_m516_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!r->header_present || !r->champion_records.present || !item->adoption_attempted) return 1;
    item->champion_bind_checked = 1;
    item->champion_bound = r->header_values_equal && r->part_sizes_equal && section_holds(r->champion_records) &&
                                   item->party_ok && same_pair(item->party_state_fingerprint) &&
                                   same_pair(item->global_map_fingerprint) && r->party_count[0] == r->party_count[1]
                               ? 1
                               : 0;
    uint32_t h = kFnvBasis;
    for (uint32_t v : {r->champion_records.fnv[0], r->champion_records.fnv[1], item->party_state_fingerprint[0],
                       item->party_state_fingerprint[1], item->global_map_fingerprint[0],
                       item->global_map_fingerprint[1], (uint32_t)r->party_count[0]})
        mix(&h, v);
    item->champion_bind_hash = finish(h);
    return item->champion_bound;
}

// Needs the events and timeline sections both equal across the round trip and accepted by both
// worlds. If either section is absent it returns 1 with the bound flag still 0, which walk_item
// counts as a failure after an adoption was tried.
int tk1_original_save_c03_c04_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!r->events.present || !r->timeline.present || !item->adoption_attempted) return 1;
    item->events_timeline_bind_checked = 1;
    item->events_timeline_bound = section_holds(r->events) && section_holds(r->timeline) &&
                                          item->events_timeline_ok[0] && item->events_timeline_ok[1] &&
                                          same_pair(item->timeline_fingerprint)
                                      ? 1
                                      : 0;
    uint32_t h = kFnvBasis;
    for (uint32_t v : {r->events.fnv[0], r->events.fnv[1], r->timeline.fnv[0], r->timeline.fnv[1],
                       item->timeline_fingerprint[0], item->timeline_fingerprint[1]})
        mix(&h, v);
    item->events_timeline_bind_hash = finish(h);
    return item->events_timeline_bound;
}

// Compares the groups in two ways, by their fingerprint and by the hash of their links, and each
// pair must be nonzero and equal between the loaded and adopted worlds.
int tk1_original_save_active_group_bind_runtime_adoption(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!r->active_groups.present || !item->adoption_attempted) return 1;
    item->active_group_bind_checked = 1;
    item->active_group_bound = section_holds(r->active_groups) && same_pair(item->active_group_fingerprint) &&
                                       item->active_group_link_ok[0] && item->active_group_link_ok[1] &&
                                       same_pair(item->active_group_link_hash)
                                   ? 1
                                   : 0;
    uint32_t h = kFnvBasis;
    for (uint32_t v : {r->active_groups.fnv[0], r->active_groups.fnv[1], item->active_group_fingerprint[0],
                       item->active_group_fingerprint[1], item->active_group_link_hash[0],
                       item->active_group_link_hash[1]})
        mix(&h, v);
    item->active_group_bind_hash = finish(h);
    return item->active_group_bound;
}

int tk1_original_save_active_group_runtime_stale_fence(Tk1Pc34CorpusItem *item, const Tk1Pc34RoundtripReceipt *r) {
    if (!item || !r) return 0;
    if (!r->active_groups.present || !item->adoption_attempted) return 1;
    item->active_group_fence_checked = 1;
    // The link counts must also agree: a group lost between the two worlds
    // leaves the fence stale even when a hash collided.
    item->active_group_fence_held = item->active_group_bound && item->active_group_bind_hash != 0 &&
                                            item->active_group_link_count[0] == item->active_group_link_count[1]
                                        ? 1
                                        : 0;
    item->active_group_fence_stale = item->active_group_fence_held ? 0 : 1;
    // The saved row count goes into the hash but is not compared, so a different number of rows
    // changes the fence hash without making the fence stale.
    uint32_t h = kFnvBasis;
    mix(&h, item->active_group_bind_hash);
    mix(&h, item->active_group_link_count[0]);
    mix(&h, item->active_group_link_count[1]);
    mix(&h, r->active_groups.rows[0]);
    item->active_group_fence_hash = finish(h);
    return item->active_group_fence_held;
}

// Gives null for an index outside the table, so a caller can step through the stages from 0 until
// null comes back.
const char *tk1_original_save_c13_chain_stage_name(int stage) {
    return stage >= 0 && stage < TK1_PC34_C13_CHAIN_STAGES ? kC13ChainStages[stage] : nullptr;
}
