// The synthetic captured run's evidence for title D's runtime chain, taken
// from the synthetic disc (veskar_disc_builder.h): a game-owned FIFO
// payload trace over one byte of the initial-level record's raw sector, the
// loader's consumer and grammar gates over that record's bytes, the
// original and object-dungeon consumer traces with the FIFO origin lines of
// the palette, level and object-table bytes, and one evidence text per text
// step of the chain.
//
// Every number a text checks is read from the receipts the program itself
// builds from the disc (each text from the receipt of the step before it),
// so a text made from a changed image no longer binds to the disc. The
// step's words (magic, same-capture marker, keys, markers) are typed here
// again from the record layouts, so that a slip in the program's copy fails
// a test.
//
//   const gktest::veskar::EvidenceRun &run = gktest::veskar::evidence_run();
//   run.texts[VS_FIELD_BOUNDARY] ...
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "veskar/trace/veskar_v1_loader_intake.h"
#include "veskar/trace/veskar_v1_runtime_evidence.h"
#include "veskar/trace/veskar_v1_runtime_publish.h"

namespace gktest::veskar {

// The raw sector of the US BIN the chain's FIFO payload is read from (the
// sector the loader's consumer gate names) and the byte followed there.
inline constexpr uint32_t kChainFifoSector = 2898;
inline constexpr uint32_t kChainFifoOffset = 300;
std::string chain_fifo_payload_trace(const std::string &us_bin);

// The loader intake gates run over the US BIN's initial-level record: the
// consumer gate (all four consumer flags) and the grammar gate (the first
// two).
struct LoaderGates {
    VeskarV1LoaderIntakeSemanticGate semantic{};
    VeskarV1LoaderConsumerGate consumer{};
    VeskarV1LoaderGrammarGate grammar{};
    bool ok = false;
};
const LoaderGates &loader_gates();

// The raw offset of the palette window the chain inspects: stage two's
// first colour words, right after its upload routine.
uint64_t chain_palette_raw_offset();

// The consumer PCs the object-dungeon trace reports.
inline constexpr uint32_t kDungeonRecordConsumerPc = 0x3a52;
inline constexpr uint32_t kObjectTableConsumerPc = 0x3b17;
// The dungeon and level the selection and placement texts name.
inline constexpr uint32_t kSelectedDungeon = 1;
inline constexpr uint32_t kSelectedLevel = 0;
inline constexpr char kReviewedSource[] = "reviewed-decoder:veskar-level-object-fields-r3";

// The texts of the two consumer traces for a binding gap and the loader
// read's record and checksums.
std::string original_consumer_trace_text(const VeskarV1Track02OriginalDataBindingGap &gap,
                                         const std::string &us_bin, uint32_t record,
                                         uint32_t payload, uint32_t level, uint32_t post);
std::string object_dungeon_consumer_trace_text(const VeskarV1Track02OriginalDataBindingGap &gap,
                                               uint32_t record, uint32_t payload, uint32_t level,
                                               uint32_t post);
// A text step's evidence text made from the receipt before it: its magic,
// same-capture marker, the edition, each key with the predecessor's (or the
// computed) value, `reads` ("key=value" lines of its read keys) and its
// markers. For the placement and semantics steps `table` gives the
// computed values; for the transition `source` is the source level's
// publish receipt.
std::string evidence_step_text(uint32_t step, const VeskarV1Track02EvidenceReceipt &before,
                               const std::string &reads = std::string(),
                               const VeskarV1Track02ObjectTable *table = nullptr,
                               const void *source_publish = nullptr);

// The consumer semantics of the disc's FIFO payload, carried through the
// session, the bounded route, the anchor, both route evidences and the gap
// with the loader's consumer gate; false when a step refuses.
bool chain_consumer_semantics(VeskarV1RuntimeConsumerSemantics *out);

// The bitmap palette source's evidence text for a level transition of the
// run: the palette window at chain_palette_raw_offset() and the disc's wide
// atlas, and the source hash worked out from them by the program's own
// hash. `reads` goes in before the keys, so a key given there wins;
// `image` stands in for the disc's US BIN.
std::string bitmap_palette_source_text(const VeskarV1Track02LevelTransitionReceipt &transition,
                                       const std::string &reads = std::string(),
                                       const std::string *image = nullptr);

// The whole run, built once per process from disc().
struct EvidenceRun {
    std::string fifo_trace;
    uint64_t palette_offset = 0;
    VeskarV1Track02OriginalDataBindingGap gap{};
    std::string original_trace, object_trace;
    VeskarV1Track02ObjectTable table{};  // the initial-level record's object table
    std::string texts[VS_STEP_COUNT];    // the text of each text step
    std::shared_ptr<VeskarV1Track02EvidenceReceipt[]> receipts;  // each step's, by step
    std::string error;                                           // empty when every step filled
};
const EvidenceRun &evidence_run();
// The placement state and gameplay semantics of one level of another
// object table, proven on the run's loader route with texts written for
// them (the table's byte size must fit the route's object-table window).
bool semantics_for_table(const VeskarV1Track02ObjectTable &table, uint32_t level,
                         VeskarV1Track02EvidenceReceipt *semantics);
// Writes "<magic>.txt" for each text, "original-consumer-trace.txt",
// "object-dungeon-consumer-trace.txt" and "chain-fifo-payload.txt".
bool write_evidence_run(const std::string &folder, const EvidenceRun &run);

}  // namespace gktest::veskar
