// The program code our synthetic TK.BIN carries for the engine's checks of
// it: the expansion routine's words (our own words where the check leaves
// a word free), its constants, the PRS3 trailer the check needs and a few
// sized "PRS3" headers whose output sizes match MENU.BPK's streams. The
// routine's last 64 bytes must hash to one fixed digest; the free words
// that make them do were searched once (tests/support/tools/) and are kept
// here as constants, one set per variant the tests need.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace gktest {

struct ZorvaTkBinProgramCode {
    // High byte of the match path's exit branch: 0x89, 0x8B, 0x8D or 0x8F.
    uint8_t exit_branch_high = 0x89;
    // A store word (0x0D24) in the hashed run, at 0x14DE6, the other free
    // words chosen so the digest still holds.
    bool store_word_in_run = false;
};

inline constexpr size_t kZorvaTkRoutineStart = 0x14D80, kZorvaTkRoutineEnd = 0x14E8E;
inline constexpr size_t kZorvaTkTrailer = 0x388F4;
// The sized headers' offsets in TK.BIN and their declared sizes.
inline constexpr size_t kZorvaTkSizedHeaders[] = {0x1000, 0x2000, 0x3000};
inline constexpr size_t kZorvaTkPlainHeader = 0x4000;

// Patches for zorva_tk_bin (offset, bytes), in TK.BIN's byte order.
std::vector<std::pair<size_t, std::string>> zorva_tk_bin_program_code(
    const ZorvaTkBinProgramCode &code = {});
// How many planned MENU.BPK streams find a sized header of their size.
uint32_t zorva_tk_bin_matched_streams();

}  // namespace gktest
