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
#include <iterator>
#include <map>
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
// Where the sized headers and the one of another format sit in TK.BIN.
inline constexpr size_t kZorvaTkSizedHeaders[] = {0x1000, 0x2000, 0x3000};
inline constexpr size_t kZorvaTkPlainHeader = 0x4000;

// Patches for zorva_tk_bin (offset, bytes), in TK.BIN's byte order, and
// how many planned MENU.BPK streams find a sized header of their size.
// Header-only, so the fuzz targets build the same file.
namespace zorva_tk_bin_program_code_detail {

inline void put_word(std::string &b, size_t offset, uint16_t w) {
    b[offset - kZorvaTkRoutineStart] = (char)(w >> 8);
    b[offset - kZorvaTkRoutineStart + 1] = (char)w;
}

inline std::string be32(uint32_t v) {
    return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

struct FreeWords {
    uint16_t w14e08, w14e0a, w14e0c, w14e0e, w14e12;
};

// Found by tests/support/tools/zorva_tail_run_search.cpp (words at 0x14DE6
// and 0x14DF2 as keyed, 0x0009 at 0x14DF2).
inline const FreeWords &free_words(uint8_t high, uint16_t at_14de6) {
    static const std::map<std::pair<uint8_t, uint16_t>, FreeWords> found = {
        {{0x89, 0x0009}, {0x791F, 0x0B34, 0x9609, 0x0C8E, 0xB965}},
        {{0x8B, 0x0009}, {0x113A, 0x6318, 0x2209, 0x7980, 0x3F39}},
        {{0x8D, 0x0009}, {0x2524, 0x0259, 0x6109, 0x365E, 0xAF51}},
        {{0x8F, 0x0009}, {0x3AE6, 0x5CF7, 0xD709, 0x6AD3, 0x3C4A}},
        {{0x89, 0x0D24}, {0xF1C4, 0x2D69, 0xB609, 0x1447, 0x366B}},
    };
    return found.at({high, at_14de6});
}

// Output sizes of MENU.BPK's compressed surfaces that get a header.
constexpr uint32_t kSizedOutputs[] = {64 * 40, 48 * 24, 32 * 32};

}  // namespace zorva_tk_bin_program_code_detail

inline std::vector<std::pair<size_t, std::string>> zorva_tk_bin_program_code(
    const ZorvaTkBinProgramCode &code = {}) {
    using namespace zorva_tk_bin_program_code_detail;
    // Our own filler in the places the check leaves free.
    std::string r((kZorvaTkRoutineEnd - kZorvaTkRoutineStart), '\0');
    for (size_t at = kZorvaTkRoutineStart; at < kZorvaTkRoutineEnd; at += 2) put_word(r, at, 0x0009);
    const std::pair<size_t, uint16_t> words[] = {
        {0x14DAC, 0x986C}, {0x14DB2, 0x956A}, {0x14DB4, 0x926A}, {0x14DB6, 0x4B21},
        {0x14DB8, 0x22B8}, {0x14DBA, 0x8B05}, {0x14DBC, 0x2EE8}, {0x14DBE, 0x8932},
        {0x14DC0, 0x6BC4}, {0x14DC2, 0x7EFF}, {0x14DC6, 0x2B9B}, {0x14DC8, 0xE301},
        {0x14DCA, 0x23B8}, {0x14DCC, 0x890A}, {0x14DCE, 0x2EE8}, {0x14DD0, 0x8929},
        {0x14DD2, 0x7EFF}, {0x14DD4, 0x62C4}, {0x14DD6, 0x6063}, {0x14DD8, 0x0D24},
        {0x14DDA, 0x7601}, {0x14DDE, 0x2659}, {0x14DE0, 0xAFE8}, {0x14DE4, 0x7EFE},
        {0x14DEA, 0xE20F}, {0x14DEC, 0x64C4}, {0x14DEE, 0x644C}, {0x14DF0, 0x67C4},
        {0x14DF4, 0x6373}, {0x14DF6, 0x4308}, {0x14DF8, 0x4308}, {0x14DFA, 0x2389},
        {0x14DFC, 0x243B}, {0x14DFE, 0x2729}, {0x14E00, 0x7702}, {0x14E02, 0x374C},
        {0x14E04, 0x3477}, {0x14E06, 0x89D5}, {0x14E10, 0x2059}, {0x14E14, 0x01DC},
        {0x14E16, 0x3477}, {0x14E18, 0x2310}, {0x14E1A, 0x2A10}, {0x14E1C, 0x7A01},
        {0x14E1E, 0x8FF3}, {0x14E20, 0x2659}, {0x14E22, 0xAFC7}, {0x14E2E, 0xE000},
        {0x14E3C, 0x000B}, {0x14E88, 0x0F00}, {0x14E8A, 0x0FFF}, {0x14E8C, 0x0100},
    };
    for (const auto &[at, w] : words) put_word(r, at, w);
    const uint16_t at_14de6 = code.store_word_in_run ? 0x0D24 : 0x0009;
    // bt/bf/bt.s/bf.s to the exit at 0x14E26.
    put_word(r, 0x14DE8, (uint16_t)(code.exit_branch_high << 8 | 0x1D));
    put_word(r, 0x14DE6, at_14de6);
    const FreeWords &f = free_words(code.exit_branch_high, at_14de6);
    put_word(r, 0x14E08, f.w14e08);
    put_word(r, 0x14E0A, f.w14e0a);
    put_word(r, 0x14E0C, f.w14e0c);
    put_word(r, 0x14E0E, f.w14e0e);
    put_word(r, 0x14E12, f.w14e12);

    std::vector<std::pair<size_t, std::string>> patches;
    patches.push_back({kZorvaTkRoutineStart, r});
    patches.push_back({kZorvaTkTrailer, "PRS3" + be32(1) + be32(0x1000) + be32(0x3E5)});
    for (size_t i = 0; i < std::size(kZorvaTkSizedHeaders); ++i)
        patches.push_back(
            {kZorvaTkSizedHeaders[i], "PRS3" + be32(1) + be32(kSizedOutputs[i]) + be32(0x40 + (uint32_t)i)});
    // A header of another format: counted, never matched.
    patches.push_back({kZorvaTkPlainHeader, "PRS3" + be32(2) + be32(64 * 40) + be32(0)});
    return patches;
}

inline uint32_t zorva_tk_bin_matched_streams() {
    return (uint32_t)std::size(zorva_tk_bin_program_code_detail::kSizedOutputs);
}

}  // namespace gktest
