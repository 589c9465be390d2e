// What title D's game does with its initial-level record once the loader
// has read it. The chain: twenty-nine steps in a main-RAM loader trace, from
// the block transfer that copies the loader code after the record's envelope
// (the post-envelope) to the bytes that code reads from the CD; each step's
// record holds the one it builds on, and each step can be called alone.
// Beside it, single bytes of the game's CD FIFO payload (the game-owned FIFO
// payload records) checked against the envelope and the post-envelope, and
// the first twelve bytes of each checked as a header. Library operations for
// tools; nothing on the start or game path calls them. Each clears its
// output first and leaves it all zero when it answers 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/trace/veskar_v1_dynamic_cd_read.h"
#include "veskar/trace/veskar_v1_initial_level_handoff.h"

// The first step the game takes with the record, in a main-RAM loader
// trace: the block transfer (TII) that copies the post-envelope out of the
// loaded record. The hand-off must be complete and manifest-bound.
struct VeskarV1InitialPostEnvelopeTransfer {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t record_offset;  // the initial-level record: its raw sector minus the track base
    uint16_t tii_pc;
    uint32_t tii_physical_pc;
    uint16_t source;  // the post-envelope's address: load address + its offset
    uint16_t destination;
    uint64_t length;       // at most the post-envelope's length
    uint32_t copied_hash;  // FNV-1a 32 of the post-envelope's first `length` bytes
    uint32_t flags[3];     // 1, 1, 0
};

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_tii_transfer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeTransfer *out);
// The next step: the call into the copy (the first JSR to its destination
// after the transfer, only one), the copy's return (the first RTS inside the
// copied block after that call, only one) and the instruction it returns to,
// the JSR's address + 3. Holds the transfer it builds on.
struct VeskarV1InitialPostEnvelopeExecution {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeTransfer transfer;
    uint16_t jsr_pc;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint16_t rts_pc;
    uint32_t rts_physical_pc;
    uint16_t return_pc;
    uint32_t return_physical_pc;
    uint8_t return_opcode;
    uint32_t flags[4];  // 1, 1, 1, 0
};

int veskar_v1_raw_loader_trace_bind_initial_post_envelope_execution(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeExecution *out);

// The third step: the instruction the copy returned to is a JSR (0x20), and
// the trace's very next line is that JSR.
struct VeskarV1InitialPostEnvelopePostReturnCall {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeExecution execution;
    uint16_t jsr_pc;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopePostReturnCall *out);

// The fourth: that call returns to its JSR + 3, exactly once after it.
struct VeskarV1InitialPostEnvelopePostReturnCallTermination {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopePostReturnCall call;
    uint16_t rts_pc;
    uint32_t rts_physical_pc;
    uint16_t return_pc;
    uint32_t return_physical_pc;
    uint8_t return_opcode;
    uint32_t flags[3];  // 1, 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_post_return_call_termination(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopePostReturnCallTermination *out);

// The fifth: the first JSR after that return.
struct VeskarV1InitialPostEnvelopeNextCall {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopePostReturnCallTermination termination;
    uint16_t jsr_pc;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextCall *out);

// The sixth: the very next line is the called routine's entry (caller, target
// and entry address all as the JSR names them).
struct VeskarV1InitialPostEnvelopeNextCallEntry {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeNextCall call;
    uint16_t entry_pc;
    uint32_t entry_physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_call_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextCallEntry *out);

// The seventh: the very next line is the instruction after that entry.
struct VeskarV1InitialPostEnvelopeNextEntryNext {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeNextCallEntry entry;
    uint16_t next_pc;
    uint32_t next_physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_entry_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextEntryNext *out);

// The eighth: that instruction is a TII (0x73) and the very next line is
// its block transfer, from inside the copied post-envelope.
struct VeskarV1InitialPostEnvelopeNextTransfer {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeNextEntryNext next;
    uint16_t tii_pc;
    uint32_t tii_physical_pc;
    uint16_t source;
    uint16_t destination;
    uint64_t length;
    uint16_t payload_address;  // where the bytes stood in the loaded record
    uint32_t copied_hash;      // FNV-1a 32 of those post-envelope bytes
    uint32_t flag;
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeNextTransfer *out);

// The ninth: the first JSR after that transfer calls its destination.
struct VeskarV1InitialPostEnvelopeTransferCall {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeNextTransfer transfer;
    uint16_t jsr_pc;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeTransferCall *out);

// The tenth: the very next line is that call's entry.
struct VeskarV1InitialPostEnvelopeTransferCallEntry {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeTransferCall call;
    uint16_t entry_pc;
    uint32_t entry_physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeTransferCallEntry *out);

// The eleventh, without a search: the entry is the second copy's first
// byte, and its opcode the post-envelope's byte there.
struct VeskarV1InitialPostEnvelopeEntryCopy {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeTransferCallEntry entry;
    uint16_t source;
    uint16_t payload_address;
    uint8_t byte;
    uint32_t flag;
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeEntryCopy *out);

// The twelfth (on the eleventh): the first instruction after that entry,
// inside the second copy, its opcode the post-envelope's byte at its place.
struct VeskarV1InitialPostEnvelopeCopyNext {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeEntryCopy copy;
    uint16_t pc;
    uint32_t physical_pc;
    uint16_t payload_address;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeCopyNext *out);

// The thirteenth (on the twelfth): the instruction after that one, checked
// the same way.
struct VeskarV1InitialPostEnvelopeCopySuccessor {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeCopyNext next;
    uint16_t pc;
    uint32_t physical_pc;
    uint16_t payload_address;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_copy_successor(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeCopySuccessor *out);

// The fourteenth (on the eleventh): the entry is a BRA (0x80) whose
// displacement is the post-envelope's next byte and whose target follows
// from it.
struct VeskarV1InitialPostEnvelopeEntryBranch {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeEntryCopy copy;
    uint16_t target;
    uint8_t displacement;
    uint16_t payload_address;
    uint32_t flag;
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeEntryBranch *out);

// The fifteenth (on the fourteenth): the instruction at the BRA's target.
struct VeskarV1InitialPostEnvelopeBranchTarget {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeEntryBranch branch;
    uint16_t pc;
    uint32_t physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeBranchTarget *out);

// The sixteenth: the JSR reached from that target.
struct VeskarV1InitialPostEnvelopeBranchTargetJsr {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeBranchTarget branch_target;
    uint16_t jsr_pc;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace,
    VeskarV1InitialPostEnvelopeBranchTargetJsr *out);

// From here on the members also take the Track 02 image, its length and
// its MD5 text: the bytes the game reads are checked against it.
//
// The seventeenth: the CD read that call starts. Only the called routine
// writes the SCSI data port until the READ(6); the first byte of that
// read's data stored in main RAM is the image's byte.
struct VeskarV1InitialPostEnvelopeCdRead {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeBranchTargetJsr jsr;
    uint8_t register_byte;  // the last byte written to the data port before the read
    uint32_t generation;
    uint32_t lba;
    uint32_t sector;
    uint16_t raw_offset;
    uint8_t byte;
    uint32_t flags[2];  // 1, 1
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeCdRead *out);

// The eighteenth: that byte's store in main RAM and its first read from
// there, with the same FIFO number.
struct VeskarV1InitialPostEnvelopeCdConsumer {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeCdRead read;
    uint32_t generation;
    uint32_t lba;
    uint32_t physical_address;  // of the byte in main RAM
    uint16_t reader_pc;
    uint32_t reader_physical_pc;
    uint16_t raw_offset;
    uint8_t byte;
    uint32_t flag;
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeCdConsumer *out);

// The nineteenth to twenty-third: after that read, a call (the first JSR),
// its entry and next instruction, its one return to the JSR + 3, and the
// read of the next FIFO byte (raw offset + 1, consumer sequence 1).
struct VeskarV1InitialPostEnvelopeConsumerControl {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeCdConsumer consumer;
    uint16_t jsr_pc;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeConsumerControlEntry {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeConsumerControl call;
    uint16_t entry_pc;
    uint32_t entry_physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeConsumerControlEntryNext {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeConsumerControlEntry entry;
    uint16_t next_pc;
    uint32_t next_physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeConsumerControlReturn {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeConsumerControlEntryNext next;
    uint16_t rts_pc;
    uint32_t rts_physical_pc;
    uint16_t return_pc;
    uint32_t return_physical_pc;
    uint8_t return_opcode;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeNextConsumer {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeConsumerControlReturn ret;
    uint32_t generation;
    uint32_t lba;
    uint32_t sector;
    uint32_t physical_address;
    uint16_t reader_pc;
    uint32_t reader_physical_pc;
    uint16_t raw_offset;
    uint8_t byte;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeConsumerControl *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeConsumerControlEntry *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_entry_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5,
    VeskarV1InitialPostEnvelopeConsumerControlEntryNext *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5,
    VeskarV1InitialPostEnvelopeConsumerControlReturn *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeNextConsumer *out);

// The twenty-fourth to twenty-eighth: the same round once more after that
// read, to raw offset + 2 and consumer sequence 2.
struct VeskarV1InitialPostEnvelopeSecondControl {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeNextConsumer consumer;
    uint16_t jsr_pc;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeSecondControlEntry {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeSecondControl call;
    uint16_t entry_pc;
    uint32_t entry_physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeSecondControlEntryNext {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeSecondControlEntry entry;
    uint16_t next_pc;
    uint32_t next_physical_pc;
    uint8_t opcode;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeSecondControlReturn {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeSecondControlEntryNext next;
    uint16_t rts_pc;
    uint32_t rts_physical_pc;
    uint16_t return_pc;
    uint32_t return_physical_pc;
    uint8_t return_opcode;
    uint32_t flags[2];  // 1, 0
};
struct VeskarV1InitialPostEnvelopeSecondConsumer {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeSecondControlReturn ret;
    uint32_t generation;
    uint32_t lba;
    uint32_t sector;
    uint32_t physical_address;
    uint16_t reader_pc;
    uint32_t reader_physical_pc;
    uint16_t raw_offset;
    uint8_t byte;
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondControl *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_entry(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondControlEntry *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_entry_next(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5,
    VeskarV1InitialPostEnvelopeSecondControlEntryNext *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondControlReturn *out);
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeSecondConsumer *out);

// One further step of the consumer: a call, its entry and next instruction,
// its return to the JSR + 3 and the read of the next FIFO byte by the
// instruction returned to.
struct VeskarV1InitialPostEnvelopeLoopIteration {
    uint16_t jsr_pc;
    uint16_t zero0;
    uint32_t jsr_physical_pc;
    uint16_t target;
    uint16_t entry_pc;  // equal to the target
    uint32_t entry_physical_pc;
    uint8_t entry_opcode;
    uint8_t zero1;
    uint16_t next_pc;
    uint32_t next_physical_pc;
    uint8_t next_opcode;
    uint8_t zero2;
    uint16_t rts_pc;
    uint32_t rts_physical_pc;
    uint16_t return_pc;
    uint16_t zero3;
    uint32_t return_physical_pc;
    uint8_t return_opcode;
    uint8_t zero4[3];
    uint32_t sector;
    uint16_t raw_offset;
    uint8_t byte;
    uint8_t zero5;
    uint32_t physical_address;
    uint16_t reader_pc;  // equal to the return address
    uint16_t zero6;
    uint32_t reader_physical_pc;
};
// The twenty-ninth and last: two further steps, raw offsets + 3 and + 4 and
// consumer sequences 3 and 4.
struct VeskarV1InitialPostEnvelopeLoopContinuation {
    uint32_t ok;
    uint32_t zero;
    VeskarV1InitialPostEnvelopeSecondConsumer consumer;
    uint32_t generation;
    uint32_t lba;
    uint32_t raw_offset;  // o, the first byte's
    VeskarV1InitialPostEnvelopeLoopIteration iterations[2];
    uint32_t flags[2];  // 1, 0
};
int veskar_v1_raw_loader_trace_bind_initial_post_envelope_caller_next_transfer_call_entry_branch_target_jsr_cd_consumer_control_return_consumer_control_return_consumer_loop_continuation(
    const VeskarV1InitialLevelHandoff *handoff, const char *trace, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1InitialPostEnvelopeLoopContinuation *out);

// The same from a trace file of 1 byte to 1 MiB.
int veskar_v1_raw_loader_trace_import_initial_post_envelope_tii_transfer_file(
    const VeskarV1InitialLevelHandoff *handoff, const char *path,
    VeskarV1InitialPostEnvelopeTransfer *out);

struct VeskarV1EnvelopeByteCorrelation {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t record_offset;  // the initial-level record: its raw sector minus the track base
    uint64_t sector;         // raw sector in the image
    uint64_t raw_offset;     // of the byte in its raw sector
    uint64_t position;       // of the byte in the envelope or post-envelope
    uint8_t byte;
    uint32_t flags[2];
    uint32_t zero;
};

struct VeskarV1EnvelopeHeaderCorrelation {
    uint32_t ok;
    uint32_t variant;
    char track02_md5[33];
    uint32_t record_offset;
    uint64_t sector;
    uint32_t dispatch_sequence;
    uint32_t generation;
    uint32_t start_lba;
    uint32_t sector_count;
    uint8_t bytes[12];
    uint32_t hash;  // FNV-1a 32 of the twelve bytes, never 0
    uint32_t flag;
    uint32_t zero;
};

// One bound payload byte inside the envelope (or the post-envelope, which
// runs from the envelope's end to the end of its sector's user data).
int veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope(
    const VeskarV1GameOwnedFifoPayload *payload, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1EnvelopeByteCorrelation *out);
int veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope(
    const VeskarV1GameOwnedFifoPayload *payload, const uint8_t *track02, uint64_t length,
    const char *track02_md5, VeskarV1EnvelopeByteCorrelation *out);
// Exactly twelve payloads, one read of the first twelve bytes in order.
int veskar_v1_raw_loader_trace_correlate_game_payload_initial_envelope_header(
    const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1EnvelopeHeaderCorrelation *out);
int veskar_v1_raw_loader_trace_correlate_game_payload_initial_post_envelope_prefix(
    const VeskarV1GameOwnedFifoPayload *payloads, size_t count, const uint8_t *track02,
    uint64_t length, const char *track02_md5, VeskarV1EnvelopeHeaderCorrelation *out);
