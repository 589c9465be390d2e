/*
 * Produces, from the synthetic disc image, the consumer traces and the texts of a chain of
 * evidence steps, and runs that chain through the runtime's bind functions. A bind takes earlier
 * receipts, and for many steps a text, and fills the receipt that later steps read, so the order
 * is fixed. evidence_step_text renders a text from a table of keys, asking computed_value first
 * and the earlier receipt otherwise. build_run stops at the first refusal and names it in error.
 * loader_gates and evidence_run keep their results for the process, and write_evidence_run saves
 * the texts.
 */
#include "support/veskar_evidence_run.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"
#include "support/veskar_capture_run.h"
#include "support/veskar_disc_builder.h"
#include "support/veskar_disc_loader.h"
#include "support/veskar_disc_startup_media.h"
#include "shared/media/admission/veskar_track02_media.h"
#include "veskar/trace/veskar_v1_runtime_publish.h"
#include "veskar/trace/veskar_v1_runtime_render_assets.h"
#include "veskar/formats/veskar_v1_startup_media.h"

namespace gktest::veskar {

// Pins the sector and offset, so the trace stored by build_run and the one bound in
// chain_consumer_semantics are made from the same place in the image.
std::string chain_fifo_payload_trace(const std::string &us_bin) {
    return fifo_payload_trace(us_bin, kChainFifoSector, kChainFifoOffset);
}

// The routine's user-data position is split into whole sectors and a remainder, because raw
// sectors hold more than user data. With 2,048-byte user sectors, position 2,100 becomes one more
// sector and byte 52; then come 16 for the sector header and 18 for the place inside the routine.
// The 18 is added after the split, so the remainder plus 18 has to stay within the sector's user
// data.
uint64_t chain_palette_raw_offset() {
    return (kUsPregap + kStage2Sector + kUsStage2RoutineAt / kUserSector) * kRawSector + 16 +
           kUsStage2RoutineAt % kUserSector + 18;
}

namespace {

// Takes the initial level's sector through the intake calls and the semantic gate, then through
// two consumer gates. An image too short for the sector, or a refusal in the intake part, returns
// before g.ok is assigned. build_run tests that flag before it uses the digests.
LoaderGates build_gates() {
    LoaderGates g;
    const std::string &image = disc().us_bin;
    const size_t at = (kUsPregap + kInitialLevelUserSector) * kRawSector + 16;
    if (image.size() < at + kUserSector) return g;
    const uint8_t *record = reinterpret_cast<const uint8_t *>(image.data()) + at;
    // The digest covers the same 2,048 user bytes that are handed over as the payload below, so
    // observation and payload describe one record. 276 is the offset at which the level window
    // starts.
    const VeskarV1LoaderIntakeObservation o{
        1, 1, 2, 2898, 276, 0x3800, 2048, 1, gk_fnv1a32(record, 2048)};
    VeskarV1LoaderIntakeReceipt receipt{};
    auto payload = std::make_unique<VeskarV1LoaderIntakePayload>();
    auto envelope = std::make_unique<VeskarV1LoaderIntakeLevelEnvelope>();
    auto post = std::make_unique<VeskarV1LoaderIntakePostEnvelope>();
    // Each call fills what a later one reads, and the || stops at the first refusal. The record
    // divides at 276 and 1152: the level window has 876 bytes (276 + 876 = 1152) and the post
    // window 896 (1152 + 896 = 2048). The first 276 bytes lie in neither window but are covered by
    // the payload digest.
    if (!veskar_v1_track02_loader_intake_observe(&o, &receipt) ||
        !veskar_v1_track02_loader_intake_handoff_complete_payload(&receipt, record, 2048,
                                                                  payload.get()) ||
        !veskar_v1_track02_loader_intake_handoff_level_envelope(
            payload.get(), 276, 876, gk_fnv1a32(record + 276, 876), envelope.get()) ||
        !veskar_v1_track02_loader_intake_handoff_initial_level_post_envelope(
            payload.get(), gk_fnv1a32(record + 1152, 896), post.get()) ||
        !veskar_v1_track02_loader_intake_semantic_gate(payload.get(), envelope.get(), post.get(),
                                                       &g.semantic))
        return g;
    // The record repeats the semantic gate's results next to fixed window bounds. Those bounds
    // must stay equal to the 276, 876, 1152 and 896 of the intake calls above, since the digests
    // copied here were taken over exactly those windows.
    VeskarV1LoaderConsumerRecord c{};
    c.flags[0] = c.flags[1] = c.flags[2] = 1;
    c.variant = g.semantic.variant;
    c.sector = g.semantic.sector;
    c.window_offset = 276;
    c.destination = 0x3800;
    c.bytes = 2048;
    c.payload_hash = g.semantic.payload_hash;
    c.level_hash = c.envelope_level_hash = g.semantic.level_hash;
    c.post_hash = c.post_envelope_hash = g.semantic.post_hash;
    c.flag = 1;
    c.window_flags[0] = c.window_flags[1] = 1;
    c.envelope_offset = 276;
    c.envelope_length = 876;
    c.post_offset = 1152;
    c.post_length = 896;
    for (uint32_t &f : c.consumer_flags) f = 1;
    const bool consumer = veskar_v1_track02_loader_intake_post3800_consumer_semantic_gate(
                              &g.semantic, &c, &g.consumer) == 1;
    // c is reused, so the order counts: the first gate is asked with all consumer flags at 1, the
    // grammar gate with flags 2 and 3 cleared. The grammar gate is asked even when the first one
    // refuses, and ok needs both.
    c.consumer_flags[2] = c.consumer_flags[3] = 0;
    const bool grammar = veskar_v1_track02_loader_intake_object_dungeon_consumer_grammar_gate(
                             &g.semantic, &c, &g.grammar) == 1;
    g.ok = consumer && grammar;
    return g;
}

// Lower-case hexadecimal without prefix or padding, so 0x3801 gives 3801. The longest result, 16
// digits and the terminator, fits the 24-byte buffer.
std::string hex(uint64_t v) {
    char s[24];
    std::snprintf(s, sizeof s, "%llx", (unsigned long long)v);
    return s;
}

// Values are written in decimal here, unlike the addresses in origin_lines: loader_destination
// with 0x3800 comes out as loader_destination=14336. The newline is part of the result, so entries
// can be joined directly.
std::string entry(const char *key, uint64_t value) {
    return std::string(key) + "=" + std::to_string(value) + "\n";
}

// The FIFO origin receipt and its consumer line for one raw byte of the
// image, as the instrumented emulator logs them.
std::string origin_lines(const std::string &image, uint64_t raw, uint32_t generation,
                         uint32_t sequence) {
    // An offset past the image gives the value 0 and no read out of bounds, so a short image still
    // yields both lines.
    const uint8_t value = raw < image.size() ? (uint8_t)image[raw] : 0;
    // sequence doubles as the destination offset: 1 gives logical 3801 and physical 1f1801.
    const uint32_t logical = 0x3800 + sequence, physical = 0x1F0000 + 0x1800 + sequence;
    // Splits the raw offset into a disc block and a position in the raw sector, header included.
    // With 2,352-byte sectors, offset 11,778 is byte 18 of the fifth sector after the track's
    // first. Both lines below use this one string, so receipt and consumer name the same origin.
    const std::string origin = "generation=" + std::to_string(generation) + " source_lba=" +
                               std::to_string(raw / kRawSector + kTrack02FirstLba) +
                               " source_offset=" + std::to_string(raw % kRawSector) +
                               " fifo_sequence=" + std::to_string(sequence);
    return "pce_cd_fifo_origin_main_ram_receipt " + origin +
           " reader_pc=e9c0 logical_destination=" + hex(logical) +
           " physical_destination=" + hex(physical) +
           " writer_pc=3a10 writer_physical_pc=1f1a10 value=" + hex(value) + "\n" +
           "pce_cd_fifo_origin_main_ram_consumer sequence=" + std::to_string(sequence) + " " +
           origin + " logical_address=" + hex(logical) + " physical_address=" + hex(physical) +
           " value=" + hex(value) + " reader_pc=3850 reader_physical_pc=1f1850\n";
}

// Opening shared by the two consumer traces. The record and the three digests are parameters while
// the offsets and sizes are fixed, so a caller can vary a digest and leave the rest of the head as
// it is.
std::string trace_head(const char *magic, uint32_t record, uint32_t payload, uint32_t level,
                       uint32_t post) {
    return std::string(magic) +
           "\nauthenticated_original_trace=1\npost_3800_execution_observed=1\n" +
           "same_capture_as_loader_payload=1\ntrack02_variant=us_bin\n" + entry("record", record) +
           entry("loader_record_user_data_offset", 276) + entry("loader_destination", 0x3800) +
           entry("loader_payload_bytes", 2048) + entry("payload_checksum", payload) +
           entry("level_envelope_checksum", level) + entry("post_envelope_checksum", post);
}

// Ends in a newline because both traces append further lines directly after it.
const char *const kZeroMarkers =
    "synthetic_dungeon_promoted=0\nsynthetic_object_table_promoted=0\nsynthetic_bitmap_promoted=0\n"
    "synthetic_palette_promoted=0\nfallback_visuals_observed=0\nfallback_visuals_allowed=0\n";

}  // namespace

// The gates are worked out on the first call and then kept, a failed result included, so later
// calls do not try again.
const LoaderGates &loader_gates() {
    static const LoaderGates g = build_gates();
    return g;
}

// Here the source line goes ahead of the head, and all four consumers are marked as observed. The
// offsets come from the binding gap and the byte values in the closing lines from us_bin, so a
// changed byte at one of the three offsets changes the text.
std::string original_consumer_trace_text(const VeskarV1Track02OriginalDataBindingGap &gap,
                                         const std::string &us_bin, uint32_t record,
                                         uint32_t payload, uint32_t level, uint32_t post) {
    std::string t = "source=mednafen-pce-instrumented\n";
    t += trace_head("veskar_track02_original_consumer_trace", record, payload, level, post);
    t += entry("palette_raw_offset", gap.palette_raw_offset);
    t += entry("nonstartup_level_raw_offset", gap.level_raw_offset);
    t += entry("object_table_raw_offset", gap.object_raw_offset);
    t += "palette_consumer_observed=1\ndungeon_record_consumer_observed=1\nobject_table_consumer_"
         "observed=1\n"
         "bitmap_consumer_observed=1\n";
    t += kZeroMarkers;
    // All three share generation 9 and are told apart by sequences 1, 2 and 3, which also put
    // their destinations at 0x3801, 0x3802 and 0x3803.
    t += origin_lines(us_bin, gap.palette_raw_offset, 9, 1);
    t += origin_lines(us_bin, gap.level_raw_offset, 9, 2);
    t += origin_lines(us_bin, gap.object_raw_offset, 9, 3);
    return t;
}

// The narrower trace: the dungeon record and the object table count as observed, the palette and
// the bitmap do not. It has no palette offset and no origin lines, so it needs no image. This is
// the trace build_run feeds to the chain; the original consumer trace is merely stored there.
std::string object_dungeon_consumer_trace_text(const VeskarV1Track02OriginalDataBindingGap &gap,
                                               uint32_t record, uint32_t payload, uint32_t level,
                                               uint32_t post) {
    std::string t =
        trace_head("veskar_track02_object_dungeon_consumer_trace", record, payload, level, post);
    t += entry("nonstartup_level_raw_offset", gap.level_raw_offset);
    t += entry("object_table_raw_offset", gap.object_raw_offset);
    t += "palette_consumer_observed=0\ndungeon_record_consumer_observed=1\nobject_table_consumer_"
         "observed=1\n"
         "bitmap_consumer_observed=0\n";
    t += kZeroMarkers;
    t += entry("dungeon_record_consumer_pc", kDungeonRecordConsumerPc);
    t += entry("object_table_consumer_pc", kObjectTableConsumerPc);
    t += entry("dungeon_record_payload_offset", 276) + entry("dungeon_record_byte_count", 876);
    // level and post appear twice in the text, as envelope checksums in the head and as window
    // checksums here. The bounds given beside them are the envelope's own, 876 bytes from 276 and
    // 896 from 1152, so the two mentions have to agree.
    t += entry("dungeon_record_window_checksum", level);
    t += entry("object_table_payload_offset", 1152) + entry("object_table_byte_count", 896);
    t += entry("object_table_window_checksum", post);
    return t;
}

namespace {

// One row of the table behind evidence_step_text. A text is laid out as magic, same_capture,
// variant, the caller's reads, one line per key in the order of keys, and the markers. The markers
// are one space-separated string that is split into lines on output, so a marker cannot contain a
// space.
struct TextStep {
    uint32_t step;
    const char *magic;
    const char *same_capture;
    std::vector<uint32_t> keys;  // with the predecessor's or the computed value
    const char *markers;
};

const std::vector<TextStep> &text_steps() {
    // A step without a row, such as the level-object hand-off, has no text. The markers move with
    // the chain: world_object_publish_allowed is 0 at the placement state and 1 at the gameplay
    // semantics, while dungeon_draw_allowed and fallback_visuals_allowed are 0 in every row. The
    // order of keys is the order of the lines, so moving a key changes the text.
    static const std::vector<TextStep> steps = {
        {VS_LEVEL_RECORD_EVIDENCE,
         "veskar_track02_nonstartup_level_record_trace",
         "same_capture_as_object_level_admission=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH,
          VK_NONSTARTUP_LEVEL_RAW_OFFSET, VK_NONSTARTUP_LEVEL_USER_DATA_OFFSET,
          VK_NONSTARTUP_LEVEL_BYTE_COUNT, VK_NONSTARTUP_LEVEL_RAW_HASH,
          VK_DUNGEON_RECORD_CONSUMER_PC, VK_DUNGEON_RECORD_PAYLOAD_OFFSET,
          VK_DUNGEON_RECORD_BYTE_COUNT, VK_DUNGEON_RECORD_WINDOW_CHECKSUM},
         "source_nonstartup_level_bytes_bound=1 nonstartup_level_record_route_observed=1 "
         "exact_level_fields_blocked=1 object_table_layout_blocked=1 bitmap_route_bound=0 "
         "palette_binding_verified=0 rgba_output_allowed=0 dungeon_draw_allowed=0 "
         "fallback_visuals_allowed=0"},
        {VS_OBJECT_TABLE_ROUTE_EVIDENCE,
         "veskar_track02_object_table_route_trace",
         "same_capture_as_object_level_admission=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_OBJECT_TABLE_ROUTE_HASH,
          VK_OBJECT_TABLE_RAW_OFFSET, VK_OBJECT_TABLE_USER_DATA_OFFSET,
          VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, VK_OBJECT_TABLE_USER_DATA_HASH,
          VK_OBJECT_TABLE_CONSUMER_PC, VK_OBJECT_TABLE_PAYLOAD_OFFSET, VK_OBJECT_TABLE_BYTE_COUNT,
          VK_OBJECT_TABLE_WINDOW_CHECKSUM},
         "source_object_table_bytes_bound=1 object_table_route_observed=1 "
         "object_table_layout_blocked=1 "
         "exact_object_fields_blocked=1 bitmap_route_bound=0 palette_binding_verified=0 "
         "rgba_output_allowed=0 "
         "dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
        {VS_FIELD_BOUNDARY,
         "veskar_track02_level_object_field_boundary",
         "same_capture_as_level_object_handoff=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH, VK_OBJECT_TABLE_ROUTE_HASH,
          VK_NONSTARTUP_LEVEL_BYTE_COUNT, VK_NONSTARTUP_LEVEL_RAW_HASH,
          VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, VK_OBJECT_TABLE_USER_DATA_HASH,
          VK_DUNGEON_RECORD_CONSUMER_PC, VK_OBJECT_TABLE_CONSUMER_PC,
          VK_DUNGEON_RECORD_WINDOW_CHECKSUM, VK_OBJECT_TABLE_WINDOW_CHECKSUM},
         "source_nonstartup_level_bytes_bound=1 source_object_table_bytes_bound=1 "
         "field_decoder_required=1 "
         "exact_level_fields_blocked=1 exact_object_fields_blocked=1 object_table_layout_blocked=1 "
         "dungeon_route_handoff_allowed=0 dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
        {VS_REVIEWED_FIELD_DECODER_BOUNDARY,
         "veskar_track02_reviewed_field_decoder_boundary",
         "same_capture_as_field_boundary=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH, VK_OBJECT_TABLE_ROUTE_HASH},
         "reviewed_decoder_source_bound=1 field_decoder_required=1 "
         "field_decoder_execution_allowed=0 "
         "exact_level_fields_blocked=1 exact_object_fields_blocked=1 object_table_layout_blocked=1 "
         "dungeon_route_handoff_allowed=0 dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
        {VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY,
         "veskar_track02_dungeon_route_admission_boundary",
         "same_capture_as_reviewed_decoder_boundary=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH, VK_OBJECT_TABLE_ROUTE_HASH},
         "reviewed_decoder_source_bound=1 field_decoder_required=1 "
         "field_decoder_execution_allowed=0 "
         "real_track02_level_object_boundary_bound=1 dungeon_route_review_required=1 "
         "dungeon_route_handoff_allowed=0 dungeon_runtime_admission_allowed=0 "
         "dungeon_draw_allowed=0 "
         "fallback_visuals_allowed=0"},
        {VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY,
         "veskar_track02_dungeon_selection_level_record_boundary",
         "same_capture_as_facts_handoff=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH, VK_OBJECT_TABLE_ROUTE_HASH,
          VK_NONSTARTUP_LEVEL_BYTE_COUNT, VK_NONSTARTUP_LEVEL_RAW_HASH,
          VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, VK_OBJECT_TABLE_USER_DATA_HASH,
          VK_DUNGEON_RECORD_CONSUMER_PC, VK_OBJECT_TABLE_CONSUMER_PC},
         "dungeon_selection_route_observed=1 level_record_route_bound=1 "
         "level_record_review_required=1 "
         "object_table_layout_blocked=1 field_decoder_execution_allowed=0 "
         "dungeon_runtime_admission_allowed=0 "
         "dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
        {VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING,
         "veskar_track02_dungeon_object_level_table_binding",
         "same_capture_as_dungeon_selection_boundary=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_LEVEL_ROUTE_HASH, VK_OBJECT_TABLE_ROUTE_HASH,
          VK_SELECTED_DUNGEON_INDEX, VK_NONSTARTUP_LEVEL_BYTE_COUNT, VK_NONSTARTUP_LEVEL_RAW_HASH,
          VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, VK_OBJECT_TABLE_USER_DATA_HASH,
          VK_DUNGEON_RECORD_CONSUMER_PC, VK_OBJECT_TABLE_CONSUMER_PC},
         "level_record_table_route_bound=1 object_table_route_bound=1 "
         "level_object_table_pair_bound=1 "
         "level_record_review_required=1 object_table_layout_review_required=1 "
         "field_decoder_execution_allowed=0 dungeon_route_handoff_allowed=0 "
         "dungeon_runtime_admission_allowed=0 "
         "dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
        {VS_LEVEL_OBJECT_LOADER_ROUTE,
         "veskar_track02_level_object_loader_route",
         "same_capture_as_table_binding=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_SELECTED_DUNGEON_INDEX, VK_LEVEL_ROUTE_HASH,
          VK_OBJECT_TABLE_ROUTE_HASH, VK_LOADER_ROUTE_PAIR_HASH, VK_NONSTARTUP_LEVEL_BYTE_COUNT,
          VK_NONSTARTUP_LEVEL_RAW_HASH, VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT,
          VK_OBJECT_TABLE_USER_DATA_HASH, VK_DUNGEON_RECORD_CONSUMER_PC,
          VK_OBJECT_TABLE_CONSUMER_PC},
         "loader_route_record_bound=1 loader_route_source_windows_bound=1 "
         "level_object_table_pair_bound=1 "
         "loader_route_review_required=1 field_decoder_execution_allowed=0 "
         "dungeon_route_handoff_allowed=0 "
         "dungeon_runtime_admission_allowed=0 dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
        {VS_OBJECT_PLACEMENT_STATE,
         "veskar_track02_object_placement_state",
         "same_capture_as_loader_route=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_SELECTED_DUNGEON_INDEX, VK_LEVEL_ROUTE_HASH,
          VK_OBJECT_TABLE_ROUTE_HASH, VK_LOADER_ROUTE_PAIR_HASH,
          VK_OBJECT_TABLE_USER_DATA_BYTE_COUNT, VK_OBJECT_TABLE_USER_DATA_HASH,
          VK_OBJECT_RECORD_COUNT, VK_OBJECT_TABLE_CHECKSUM, VK_OBJECT_LEVEL_MASK,
          VK_SELECTED_LEVEL_RECORD_COUNT, VK_SELECTED_LEVEL_RECORD_HASH,
          VK_SELECTED_LEVEL_POSITION_HASH, VK_OBJECT_PLACEMENT_STATE_HASH},
         "object_placement_bytes_bound=1 object_state_low_bits_bound=1 "
         "object_kind_semantics_review_required=1 "
         "world_object_publish_allowed=0 dungeon_runtime_admission_allowed=0 "
         "dungeon_draw_allowed=0 "
         "fallback_visuals_allowed=0"},
        {VS_OBJECT_GAMEPLAY_SEMANTICS,
         "veskar_track02_object_gameplay_semantics",
         "same_capture_as_placement_state=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_SELECTED_DUNGEON_INDEX, VK_SELECTED_LEVEL_INDEX,
          VK_OBJECT_TABLE_ROUTE_HASH, VK_LOADER_ROUTE_PAIR_HASH, VK_OBJECT_PLACEMENT_STATE_HASH,
          VK_SELECTED_LEVEL_RECORD_COUNT, VK_SELECTED_LEVEL_RECORD_HASH,
          VK_SELECTED_LEVEL_POSITION_HASH, VK_RUNTIME_KIND_LOW_MASK,
          VK_RUNTIME_KIND_QUEST_ITEM_SEEN, VK_OBJECT_RUNTIME_STATE_HASH},
         "object_kind_semantics_proven=1 flags_low_bits_state_bound=1 argument_quantity_bound=1 "
         "object_flags_preserved=1 all_selected_records_runtime_mappable=1 "
         "world_object_publish_allowed=1 "
         "dungeon_runtime_admission_allowed=0 dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
        {VS_LEVEL_TRANSITION_HANDOFF,
         "veskar_track02_level_transition_handoff",
         "same_capture_as_target_loader_route=1",
         {VK_RECORD, VK_CONSUMER_TRACE_CHECKSUM, VK_SELECTED_DUNGEON_INDEX, VK_SOURCE_LEVEL_INDEX,
          VK_TARGET_LEVEL_INDEX, VK_TARGET_OBJECT_TABLE_ROUTE_HASH,
          VK_TARGET_LOADER_ROUTE_PAIR_HASH, VK_TARGET_OBJECT_RUNTIME_STATE_HASH,
          VK_TARGET_OBJECT_RECORD_COUNT, VK_TARGET_OBJECT_LEVEL_RECORD_HASH},
         "loader_level_selector_bound=1 transition_source_level_bound=1 "
         "transition_target_level_bound=1 "
         "party_placement_bound=1 object_pool_state_bound=1 level_runtime_load_allowed=1 "
         "dungeon_runtime_admission_allowed=0 dungeon_draw_allowed=0 fallback_visuals_allowed=0"},
    };
    return steps;
}

// v starts at 0 and the call's own result is not looked at, so a key for which the call stores
// nothing reads as 0.
uint64_t value_of(const VeskarV1Track02EvidenceReceipt &r, uint32_t key) {
    uint64_t v = 0;
    veskar_v1_runtime_evidence_value(&r, key, &v);
    return v;
}

// The values a step works out itself, and the transition's joined ones.
bool computed_value(uint32_t step, uint32_t key, const VeskarV1Track02EvidenceReceipt &before,
                    const VeskarV1Track02ObjectTable *table, const void *source,
                    int placement_level, uint64_t *out) {
    // The function returns true with the value in out when the step makes it itself, and false
    // when the caller is to copy it from the receipt before. The placement state is where the
    // level is chosen, so it uses the one from its own text; other steps find it in the receipt.
    // The level indexes table->levels unchecked, so it has to be one the table holds.
    const int level = step == VS_OBJECT_PLACEMENT_STATE
                          ? placement_level
                          : (int)value_of(before, VK_SELECTED_LEVEL_INDEX);
    uint32_t mask = 0, quest = 0;
    switch (key) {
    case VK_LOADER_ROUTE_PAIR_HASH:
        // The pair hash is worked out at the loader route alone. Later steps that list the key get
        // false here and copy it, which ties them to that route.
        if (step != VS_LEVEL_OBJECT_LOADER_ROUTE) return false;
        *out = veskar_v1_runtime_track02_loader_route_pair_hash(&before);
        return true;
    case VK_OBJECT_RECORD_COUNT: *out = table ? table->accepted_count : 0; return true;
    case VK_OBJECT_TABLE_CHECKSUM: *out = table ? table->table_hash : 0; return true;
    case VK_OBJECT_LEVEL_MASK: *out = table ? table->level_mask : 0; return true;
    case VK_SELECTED_LEVEL_RECORD_COUNT:
        // Count, record hash and position hash follow one pattern: taken from the table at the
        // placement state, and copied from that step's receipt at the gameplay semantics. A null
        // table gives 0.
        if (step != VS_OBJECT_PLACEMENT_STATE) return false;
        *out = table ? table->levels[level].count : 0;
        return true;
    case VK_SELECTED_LEVEL_RECORD_HASH:
        if (step != VS_OBJECT_PLACEMENT_STATE) return false;
        *out = table ? table->levels[level].entry_hash : 0;
        return true;
    case VK_SELECTED_LEVEL_POSITION_HASH:
        if (step != VS_OBJECT_PLACEMENT_STATE) return false;
        *out = table ? table->levels[level].index_hash : 0;
        return true;
    case VK_OBJECT_PLACEMENT_STATE_HASH:
        if (step != VS_OBJECT_PLACEMENT_STATE) return false;
        *out = veskar_v1_runtime_track02_object_placement_state_hash(table, level);
        return true;
    case VK_RUNTIME_KIND_LOW_MASK:
    case VK_RUNTIME_KIND_QUEST_ITEM_SEEN:
    case VK_OBJECT_RUNTIME_STATE_HASH: {
        // One call yields three results, the hash by return value and the mask and quest value
        // through pointers. The three keys therefore share this arm, and the call is repeated for
        // each key.
        const uint32_t h =
            veskar_v1_runtime_track02_object_runtime_state_hash(table, level, &mask, &quest);
        *out = key == VK_RUNTIME_KIND_LOW_MASK          ? mask
               : key == VK_RUNTIME_KIND_QUEST_ITEM_SEEN ? quest
                                                        : h;
        return true;
    }
    default: break;
    }
    // From here on the transition alone is served, where two levels meet. The source level's
    // record and index come from its publish receipt, and the target's values from the receipt
    // before, under their plain names. Going from level 0 to level 1 prints p->level, 0, as source
    // and the selected level, 1, as target. Keys not listed, such as the selected dungeon, are
    // copied by the caller.
    if (step != VS_LEVEL_TRANSITION_HANDOFF) return false;
    // The pointer arrives untyped, so the caller has to pass an object publish receipt here. Null
    // is allowed and prints 0 for the record and the source level.
    const auto *p = static_cast<const VeskarV1Track02ObjectPublishReceipt *>(source);
    switch (key) {
    case VK_RECORD: *out = p ? p->record : 0; return true;
    case VK_SOURCE_LEVEL_INDEX: *out = p ? p->level : 0; return true;
    case VK_TARGET_LEVEL_INDEX: *out = value_of(before, VK_SELECTED_LEVEL_INDEX); return true;
    case VK_TARGET_OBJECT_TABLE_ROUTE_HASH:
        *out = value_of(before, VK_OBJECT_TABLE_ROUTE_HASH);
        return true;
    case VK_TARGET_LOADER_ROUTE_PAIR_HASH:
        *out = value_of(before, VK_LOADER_ROUTE_PAIR_HASH);
        return true;
    case VK_TARGET_OBJECT_RUNTIME_STATE_HASH:
        *out = value_of(before, VK_OBJECT_RUNTIME_STATE_HASH);
        return true;
    case VK_TARGET_OBJECT_RECORD_COUNT:
        *out = value_of(before, VK_SELECTED_LEVEL_RECORD_COUNT);
        return true;
    case VK_TARGET_OBJECT_LEVEL_RECORD_HASH:
        *out = value_of(before, VK_SELECTED_LEVEL_RECORD_HASH);
        return true;
    default: return false;
    }
}

}  // namespace

// Renders the text of one step. reads goes in as given between the head and the key lines, so it
// has to be empty or end in a newline. before must be the receipt that the step's bind is given
// too, as the copied values come from it.
std::string evidence_step_text(uint32_t step, const VeskarV1Track02EvidenceReceipt &before,
                               const std::string &reads, const VeskarV1Track02ObjectTable *table,
                               const void *source_publish) {
    for (const TextStep &s : text_steps()) {
        if (s.step != step) continue;
        std::string t =
            std::string(s.magic) + "\n" + s.same_capture + "\ntrack02_variant=us_bin\n" + reads;
        // The placement's level is the one its text reads.
        const size_t at = reads.find("selected_level_index=");
        // 21 is the length of the searched key with its equals sign, so atoi starts at the number
        // and stops at the line's end: selected_level_index=3 gives 3. Without the key the level
        // is 0, which has no effect outside the placement state.
        const int level = at == std::string::npos ? 0 : std::atoi(reads.c_str() + at + 21);
        for (uint32_t key : s.keys) {
            uint64_t v = 0;
            // The step's own value has precedence, because the earlier receipt cannot be relied on
            // for a value that this step introduces.
            if (!computed_value(step, key, before, table, source_publish, level, &v))
                v = value_of(before, key);
            t += entry(veskar_v1_runtime_evidence_key_name(key), v);
        }
        std::string markers = s.markers;
        for (char &c : markers)
            if (c == ' ') c = '\n';
        return t + markers + "\n";
    }
    // A step without a row gives the empty string, which write_evidence_run treats as nothing to
    // save.
    return std::string();
}

// Reaches the consumer semantics without the evidence texts: the FIFO payload trace and two route
// receipts go through admission, session, route and anchor to the consumer gap. The md5 is looked
// up by variant number, so it does not follow the image's bytes.
bool chain_consumer_semantics(VeskarV1RuntimeConsumerSemantics *out) {
    const std::string &image = disc().us_bin;
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    // fifo, facts and the two heap receipts start value-initialised, so a capture that leaves one
    // of them untouched still hands defined contents to the binds below.
    VeskarV1GameOwnedFifoPayload fifo{};
    auto level_receipt = std::make_unique<VeskarV1Track02LevelRouteReceipt>();
    auto object_receipt = std::make_unique<VeskarV1Track02ObjectRouteReceipt>();
    VeskarV1RuntimeRouteFacts facts{};
    veskar_v1_raw_loader_trace_bind_game_owned_fifo_payload(chain_fifo_payload_trace(image).c_str(),
                                                            bytes, image.size(), md5, &fifo);
    veskar_v1_track02_capture_level_route_receipt(bytes, image.size(), md5, level_receipt.get());
    veskar_v1_track02_capture_object_table_route_receipt(bytes, image.size(), md5,
                                                         object_receipt.get());
    veskar_v1_runtime_route_facts_from_level_route_receipt(level_receipt.get(), &facts);
    VeskarV1RuntimeAdmission admission;
    VeskarV1RuntimeSessionHandoff session;
    VeskarV1RuntimeBoundedRoute route;
    VeskarV1RuntimeStartupLevelAnchor anchor;
    VeskarV1RuntimeLevelRouteEvidence level;
    VeskarV1RuntimeObjectTableRouteEvidence object;
    VeskarV1RuntimeConsumerGap gap;
    // The objects declared above have no initialisers. Each is filled by a call that stands before
    // the first one to read it, and && stops at the first refusal, so reordering the calls would
    // read an object not yet filled. The level and object evidence both start from the anchor and
    // meet again in the gap; out is handed to the last call alone.
    return veskar_v1_runtime_admission_attach_game_owned_fifo_payload(&admission, &fifo) &&
           veskar_v1_runtime_session_handoff_from_admission(&admission, &session) &&
           veskar_v1_runtime_session_handoff_bind_bounded_track02_route(&session, &facts, &route) &&
           veskar_v1_runtime_bounded_track02_route_bind_startup_level_anchor(&route, &anchor) &&
           veskar_v1_runtime_startup_level_anchor_bind_nonstartup_level_route_evidence(
               &anchor, level_receipt.get(), &level) &&
           veskar_v1_runtime_startup_level_anchor_bind_object_table_route_evidence(
               &anchor, object_receipt.get(), &object) &&
           veskar_v1_runtime_bind_track02_capture_consumer_gap(&anchor, &level, &object, &gap) &&
           veskar_v1_runtime_bind_track02_consumer_semantics(&gap, &loader_gates().consumer, out);
}

std::string bitmap_palette_source_text(const VeskarV1Track02LevelTransitionReceipt &t,
                                       const std::string &reads, const std::string *bin) {
    // A null bin means the shared synthetic image. The bytes pointer borrows from whichever string
    // is chosen, so a caller's string has to live through the call.
    const std::string &image = bin ? *bin : disc().us_bin;
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    VeskarV1Track02PaletteWindow window;
    auto samples = std::make_unique<VeskarV1Track02BitmapSamples>();
    auto atlas = std::make_unique<VeskarV1Track02BitmapAtlas>();
    // The atlas is built from the samples, so the catalogue call has to come before it. If any of
    // the three calls does not answer 1, the result is an empty string and not a partial text.
    if (veskar_v1_track02_inspect_4bpp_palette_window(bytes, image.size(), md5,
                                                      chain_palette_raw_offset(), &window) != 1 ||
        veskar_v1_track02_catalog_startup_bitmap_samples(bytes, image.size(), md5, samples.get()) !=
            1 ||
        veskar_v1_track02_build_startup_bitmap_atlas_wide(samples.get(), atlas.get()) != 1)
        return std::string();
    // Takes in the transition receipt and the same eight window and atlas values that are printed
    // below. A field changed in the text has to change here as well, or the text would no longer
    // agree with its own hash.
    const uint32_t hash = veskar_v1_runtime_track02_bitmap_palette_source_hash(
        &t, window.offset, window.user_offset, window.hash, window.palette.hash, atlas->kind_mask,
        atlas->hash, (uint32_t)atlas->route_count, (uint32_t)atlas->total_nonzero);
    return std::string(
               "veskar_track02_bitmap_palette_source\n"
               "same_capture_as_level_transition=1\ntrack02_variant=us_bin\n") +
           reads + entry("record", t.record) + entry("selected_dungeon_index", t.dungeon) +
           entry("source_level_index", t.source_level) +
           entry("target_level_index", t.target_level) +
           entry("palette_raw_offset", window.offset) +
           entry("palette_user_data_offset", window.user_offset) +
           entry("palette_payload_checksum", window.hash) +
           entry("palette_decoded_checksum", window.palette.hash) +
           entry("bitmap_route_mask", atlas->kind_mask) +
           entry("bitmap_atlas_checksum", atlas->hash) +
           entry("bitmap_atlas_route_count", atlas->route_count) +
           entry("bitmap_atlas_nonzero_pixel_count", atlas->total_nonzero) +
           entry("bitmap_palette_source_hash", hash) +
           "palette_window_source_bound=1\nbitmap_route_source_bound=1\n"
           "palette_decode_verified=0\nbitmap_decode_verified=0\npixel_output_verified=0\n"
           "m11_render_allowed=0\ndungeon_draw_allowed=0\nfallback_visuals_allowed=0\n";
}

namespace {

// Runs the chain over the shared image. On a refusal the comma expression sets error and returns
// the run as it stands: texts made so far are kept, but receipts is not assigned, and
// semantics_for_table takes a null receipts as a failed chain.
EvidenceRun build_run() {
    EvidenceRun run;
    const std::string &image = disc().us_bin;
    const auto *bytes = reinterpret_cast<const uint8_t *>(image.data());
    const char *md5 = veskar_v1_track02_md5_for_variant(2);
    run.fifo_trace = chain_fifo_payload_trace(image);
    run.palette_offset = chain_palette_raw_offset();
    if (!veskar_v1_runtime_track02_capture_original_data_binding_gap(bytes, image.size(), md5,
                                                                     run.palette_offset, &run.gap))
        return run.error = "binding gap", run;
    const LoaderGates &g = loader_gates();
    if (!g.ok) return run.error = "loader gates", run;
    // These come from the consumer gate, so the two traces and the facts parsed from one of them
    // all state the digests that the gates worked with.
    const uint32_t record = g.consumer.sector, payload = g.consumer.payload_hash,
                   level = g.consumer.level_hash, post = g.consumer.post_hash;
    run.original_trace = original_consumer_trace_text(run.gap, image, record, payload, level, post);
    run.object_trace = object_dungeon_consumer_trace_text(run.gap, record, payload, level, post);
    // The object table starts 1152 bytes into the level sector's user data, after 16 header bytes.
    // Reading 896 bytes from there stays inside the image because the gates, tested above, return
    // early for an image that does not hold the whole sector.
    const size_t at = (kUsPregap + kInitialLevelUserSector) * kRawSector + 16 + 1152;
    if (veskar_v1_track02_read_object_table(bytes + at, 896, &run.table) != 1)
        return run.error = "object table", run;

    VeskarV1Track02ConsumerTraceFacts facts;
    using R = VeskarV1Track02EvidenceReceipt;
    // One value-initialised slot per step, indexed by the step number; a bind reads earlier slots
    // and fills its own. r owns the array, so an early return frees it.
    auto r = std::make_unique<R[]>(VS_STEP_COUNT);
    // The facts are taken from the text made above and checked with the same gap and digests it
    // was written from. This and the next three binds work from facts, receipts and the grammar
    // gate; evidence texts start after them.
    if (!veskar_v1_runtime_track02_object_dungeon_trace_facts_from_capture(
            run.object_trace.c_str(), &run.gap, record, payload, level, post, &facts))
        return run.error = "object-dungeon trace facts", run;
    if (!veskar_v1_runtime_bind_track02_original_object_dungeon_consumer_trace(
            &run.gap, &g.grammar, &facts, &r[VS_OBJECT_DUNGEON_CONSUMER_TRACE]))
        return run.error = "object-dungeon consumer trace", run;
    if (!veskar_v1_runtime_bind_track02_raw_nonstartup_dungeon_handoff(
            &run.gap, &r[VS_OBJECT_DUNGEON_CONSUMER_TRACE], &r[VS_RAW_NONSTARTUP_DUNGEON_HANDOFF]))
        return run.error = "raw non-start-up dungeon hand-off", run;
    if (!veskar_v1_runtime_bind_track02_object_level_admission(
            &r[VS_RAW_NONSTARTUP_DUNGEON_HANDOFF], &g.grammar, &r[VS_OBJECT_LEVEL_ADMISSION]))
        return run.error = "object level admission", run;
    // Stores the text in run.texts before it hands out the pointer: a pointer into a string local
    // to the lambda would dangle by the time the bind reads it. The stored copy is also what
    // write_evidence_run saves. The pointer holds until the same step's text is made again.
    auto text = [&](uint32_t step, const R &before,
                    const std::string &reads = std::string()) -> const char * {
        run.texts[step] = evidence_step_text(step, before, reads, &run.table);
        return run.texts[step].c_str();
    };
    // The decoder boundary and the route admission both read this line. The decoder boundary's
    // bind also gets kReviewedSource as an argument, so the line and the argument have to name the
    // same source.
    const std::string reviewed = std::string("reviewed_decoder_source=") + kReviewedSource + "\n";
    // The level record and the object table route both branch off the object level admission and
    // do not need each other. The hand-off after them takes both receipts and joins the branches.
    if (!veskar_v1_runtime_bind_track02_nonstartup_level_record_evidence(
            &r[VS_OBJECT_LEVEL_ADMISSION],
            text(VS_LEVEL_RECORD_EVIDENCE, r[VS_OBJECT_LEVEL_ADMISSION]),
            &r[VS_LEVEL_RECORD_EVIDENCE]))
        return run.error = "level record evidence", run;
    if (!veskar_v1_runtime_bind_track02_object_table_route_evidence(
            &r[VS_OBJECT_LEVEL_ADMISSION],
            text(VS_OBJECT_TABLE_ROUTE_EVIDENCE, r[VS_OBJECT_LEVEL_ADMISSION]),
            &r[VS_OBJECT_TABLE_ROUTE_EVIDENCE]))
        return run.error = "object-table route evidence", run;
    if (!veskar_v1_runtime_bind_track02_level_object_handoff_evidence(
            &r[VS_LEVEL_RECORD_EVIDENCE], &r[VS_OBJECT_TABLE_ROUTE_EVIDENCE],
            &r[VS_LEVEL_OBJECT_HANDOFF]))
        return run.error = "level-object hand-off", run;
    if (!veskar_v1_runtime_bind_track02_level_object_field_boundary(
            &r[VS_LEVEL_OBJECT_HANDOFF], text(VS_FIELD_BOUNDARY, r[VS_LEVEL_OBJECT_HANDOFF]),
            &r[VS_FIELD_BOUNDARY]))
        return run.error = "field boundary", run;
    if (!veskar_v1_runtime_bind_track02_reviewed_field_decoder_boundary(
            &r[VS_FIELD_BOUNDARY],
            text(VS_REVIEWED_FIELD_DECODER_BOUNDARY, r[VS_FIELD_BOUNDARY], reviewed),
            kReviewedSource, &r[VS_REVIEWED_FIELD_DECODER_BOUNDARY]))
        return run.error = "reviewed field decoder boundary", run;
    if (!veskar_v1_runtime_bind_track02_dungeon_route_admission_boundary(
            &r[VS_REVIEWED_FIELD_DECODER_BOUNDARY],
            text(VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY, r[VS_REVIEWED_FIELD_DECODER_BOUNDARY],
                 reviewed),
            &r[VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY]))
        return run.error = "dungeon route admission boundary", run;
    // Takes two receipts, the route admission just filled and the field boundary from further
    // back, so the earlier slot must still hold its result at this point.
    if (!veskar_v1_runtime_bind_track02_level_object_facts_handoff(
            &r[VS_DUNGEON_ROUTE_ADMISSION_BOUNDARY], &r[VS_FIELD_BOUNDARY],
            &r[VS_LEVEL_OBJECT_FACTS_HANDOFF]))
        return run.error = "facts hand-off", run;
    // The selected dungeon enters the chain here, through the text's reads. The table binding and
    // the steps after it list the index as a key and copy it from the receipt before them.
    if (!veskar_v1_runtime_bind_track02_dungeon_selection_level_record_boundary(
            &r[VS_LEVEL_OBJECT_FACTS_HANDOFF],
            text(VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY, r[VS_LEVEL_OBJECT_FACTS_HANDOFF],
                 entry("selected_dungeon_index", kSelectedDungeon)),
            &r[VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY]))
        return run.error = "dungeon selection boundary", run;
    if (!veskar_v1_runtime_bind_track02_dungeon_object_level_table_binding(
            &r[VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY],
            text(VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING,
                 r[VS_DUNGEON_SELECTION_LEVEL_RECORD_BOUNDARY]),
            &r[VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING]))
        return run.error = "table binding", run;
    if (!veskar_v1_runtime_bind_track02_level_object_loader_route(
            &r[VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING],
            text(VS_LEVEL_OBJECT_LOADER_ROUTE, r[VS_DUNGEON_OBJECT_LEVEL_TABLE_BINDING]),
            &r[VS_LEVEL_OBJECT_LOADER_ROUTE]))
        return run.error = "loader route", run;
    // The selected level enters in the same way. computed_value uses it to index run.table for the
    // count and hashes, and the gameplay step then finds it in the placement's receipt.
    if (!veskar_v1_runtime_bind_track02_object_placement_state(
            &r[VS_LEVEL_OBJECT_LOADER_ROUTE], &run.table,
            text(VS_OBJECT_PLACEMENT_STATE, r[VS_LEVEL_OBJECT_LOADER_ROUTE],
                 entry("selected_level_index", kSelectedLevel)),
            &r[VS_OBJECT_PLACEMENT_STATE]))
        return run.error = "placement state", run;
    if (!veskar_v1_runtime_bind_track02_object_gameplay_semantics(
            &r[VS_OBJECT_PLACEMENT_STATE], &run.table,
            text(VS_OBJECT_GAMEPLAY_SEMANTICS, r[VS_OBJECT_PLACEMENT_STATE]),
            &r[VS_OBJECT_GAMEPLAY_SEMANTICS]))
        return run.error = "gameplay semantics", run;
    // Ownership passes to the shared pointer after the last step has succeeded, so copies of the
    // run share one array, which is freed as an array. The chain ends at the gameplay semantics:
    // the level transition has a row in the table but gets no receipt or text here.
    run.receipts = std::shared_ptr<R[]>(r.release());
    return run;
}

}  // namespace

const EvidenceRun &evidence_run() {
    static const EvidenceRun run = build_run();
    return run;
}

// Replays the last two steps for another table or level on top of the shared chain's loader route.
// The first use builds that chain, and if it failed there is no route receipt and the answer is
// false. semantics is handed to the last bind alone, so a refusal at the placement state leaves it
// as it was.
bool semantics_for_table(const VeskarV1Track02ObjectTable &table, uint32_t level,
                         VeskarV1Track02EvidenceReceipt *semantics) {
    const EvidenceRun &run = evidence_run();
    if (!run.receipts) return false;
    const VeskarV1Track02EvidenceReceipt &route = run.receipts[VS_LEVEL_OBJECT_LOADER_ROUTE];
    VeskarV1Track02EvidenceReceipt placement;
    // The same table has to go to the text and to the bind, because the text carries counts and
    // hashes taken from it.
    const std::string placement_text = evidence_step_text(
        VS_OBJECT_PLACEMENT_STATE, route, entry("selected_level_index", level), &table);
    if (!veskar_v1_runtime_bind_track02_object_placement_state(&route, &table,
                                                               placement_text.c_str(), &placement))
        return false;
    // The level is not given again: this step reads it from the placement receipt that the bind
    // above has just filled.
    const std::string text =
        evidence_step_text(VS_OBJECT_GAMEPLAY_SEMANTICS, placement, std::string(), &table);
    return veskar_v1_runtime_bind_track02_object_gameplay_semantics(&placement, &table,
                                                                    text.c_str(), semantics) == 1;
}

bool write_evidence_run(const std::string &folder, const EvidenceRun &run) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The || stops at the first file that cannot be written and leaves the earlier ones in place.
    // These three are handed to write_file even when empty, as they can be after a chain that
    // stopped early.
    if (!write_file(folder + "/original-consumer-trace.txt", run.original_trace) ||
        !write_file(folder + "/object-dungeon-consumer-trace.txt", run.object_trace) ||
        !write_file(folder + "/chain-fifo-payload.txt", run.fifo_trace))
        return false;
    for (uint32_t s = 0; s < VS_STEP_COUNT; ++s) {
        // Passes over steps that have no text, such as the hand-offs, and those a stopped chain
        // did not reach. Each file is named after its step's magic, so two steps with the same
        // magic would overwrite each other.
        if (run.texts[s].empty()) continue;
        if (!write_file(folder + "/" + veskar_v1_runtime_evidence_step_magic(s) + ".txt",
                        run.texts[s]))
            return false;
    }
    return true;
}

}  // namespace gktest::veskar
