// One structure-3 capture as an emulator run would hand it back for a
// capture target of the synthetic LEV01 (zorva_structure3_targets.h): the
// six lanes (an 8 x 8 lookup-table texture, its table, 512 KiB of VDP1 VRAM
// holding the face's 32-byte mode-1 command exactly once with the texture
// at the command's source and the table at its colour address, two
// further states and the command itself), the manifest text, the producer
// attestation and the in-memory capture record. Lanes can be replaced
// before the texts are made, so a test can show what one wrong lane does.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "zorva/tools/zorva_structure3_capture.h"
#include "zorva/tools/zorva_structure3_targets.h"

namespace gktest {

// Where the writer puts things in its VDP1 VRAM.
struct ZorvaStructure3CaptureLayout {
    static constexpr uint32_t command_at = 0x1000, texture_at = 0x2000, table_at = 0x3000;
    static constexpr uint16_t width = 8, height = 8;
};

struct ZorvaStructure3CaptureFiles {
    std::array<std::string, ZORVA_STRUCTURE3_LANES> lanes;
    std::array<uint64_t, ZORVA_STRUCTURE3_LANES> sequences = {{11, 12, 13, 14, 15, 16}};
    uint64_t first_sequence = 10, last_sequence = 20;
    uint64_t session = 0x5E55104E5E551001ull;
    uint64_t producer = 0x9D0DC0E5B1A51001ull;
};

// The writer's 32-byte mode-1 command, its texture and its table's
// sixteen colour codes.
std::string zorva_structure3_command();
std::string zorva_structure3_texture();
std::array<uint16_t, 16> zorva_structure3_colour_codes();
// The six lanes of the writer's capture.
ZorvaStructure3CaptureFiles zorva_structure3_capture_files();
// The manifest text for the target and the files' lanes and sequences.
std::string zorva_structure3_manifest(const ZorvaV1Structure3CaptureTarget &target,
                                      const ZorvaStructure3CaptureFiles &files);
// The attestation text for the files (bundle and trace order computed).
std::string zorva_structure3_attestation(const ZorvaStructure3CaptureFiles &files);
// The capture record pointing into the files' lanes, digests filled and
// every flag 0: the test sets them.
ZorvaV1Structure3Capture zorva_structure3_capture_record(const ZorvaStructure3CaptureFiles &files);
// Writes the six lanes as lane0.bin ... lane5.bin in folder; their paths.
bool write_zorva_structure3_lanes(const std::string &folder,
                                  const ZorvaStructure3CaptureFiles &files,
                                  std::array<std::string, ZORVA_STRUCTURE3_LANES> *paths);

// Patches for the synthetic TK.BIN (ZorvaTkBinOptions::patches) that put
// the VDP1 register table in it once, the state route's literal pool once
// with 21 PC-relative loads into it (6 of a register, 1 of the VRAM base),
// and the state write routine's words and literals at their fixed offsets.
// The file then ends at 0x7D4C0.
inline constexpr size_t kZorvaTkRegisterTableAt = 0x7C000, kZorvaTkStatePoolAt = 0x7C400;
std::vector<std::pair<size_t, std::string>> zorva_tk_bin_vdp1_patches();

}  // namespace gktest
