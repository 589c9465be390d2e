// What an emulator run would hand back for one SH-2/VDP1 capture of a PRS3
// expansion on the synthetic disc: capture texts of every schema version,
// a transfer trace, a zero-side observation, the three raw sidecars, a
// stand-in producer program of our own, a provenance ledger and a producer
// attestation. Every sequence, address and digest follows from one planned
// PRS3 entry of the synthetic MENU.BPK and from the routine check of the
// synthetic TK.BIN, so each text binds as written; a test edits one value
// (zorva_prs3_with_value) to break one rule.
#pragma once
#include <cstdint>
#include <string>

#include "zorva/tools/zorva_prs3_traces.h"
#include "zorva/tools/zorva_tk_bin_checks.h"

namespace gktest {

struct ZorvaPrs3Capture {
    std::string menu_bpk, tk_bin;
    uint32_t entry_index;
    uint32_t stream_offset, stream_size, output_size;  // the entry's stream plan
    std::string output;    // the decoded surface
    std::string command;   // one 32-byte VDP1 sprite command drawing it
    std::string palette;   // the archive's palette words
    std::string producer;  // a stand-in for the producing program
    // Inside the stream (offsets from its plan's input offset): the first
    // literal byte, with its output position, and the first match token.
    uint32_t literal_offset, literal_output_offset, match_offset;
    ZorvaV1Prs3ExecutionReceipt receipt;
};
const ZorvaPrs3Capture &zorva_prs3_capture();

// A capture text of schema version 1 to 10, with `command` as the command
// bytes it names (the capture's own when empty).
std::string zorva_prs3_capture_text(uint32_t version, const std::string &command = {});
std::string zorva_prs3_sh2_trace_text();
std::string zorva_prs3_transfer_trace_text();
ZorvaV1Prs3Sh2ZeroSideTrace zorva_prs3_zero_side_observation();

// The text with the value of key's line (the first one) replaced; the text
// unchanged when it has no such line.
std::string zorva_prs3_with_value(const std::string &text, const std::string &key,
                                  const std::string &value);

// The ledger and the attestation over the digests of the five files.
std::string zorva_prs3_ledger_text(const std::string &trace, const std::string &output,
                                   const std::string &command, const std::string &palette,
                                   const std::string &producer);
std::string zorva_prs3_attestation_text(const std::string &trace, const std::string &output,
                                        const std::string &command, const std::string &palette,
                                        const std::string &producer,
                                        const std::string &producer_name = "MEDNAFEN");

// The whole set written into `folder`: the paths of its files.
struct ZorvaPrs3CaptureFiles {
    std::string capture, menu_bpk, tk_bin, output, command, palette, producer, ledger,
        attestation;
};
// False when a file could not be written.
bool zorva_prs3_write_capture_files(const std::string &folder, uint32_t version,
                                    ZorvaPrs3CaptureFiles *paths);

}  // namespace gktest
