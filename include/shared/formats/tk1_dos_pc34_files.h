// The known files of title A's PC 3.4 distribution: name (relative, "/"
// separators), size and SHA-256 digest. Only "TITLE" has a digest known
// here (the catalogue's digest block holds it); the other rows carry none
// and never match.
#pragma once
#include <cstddef>
#include <cstdint>

struct Tk1DosPc34FileFp {
    const char *name;
    uint32_t size;
};

enum : uint32_t { TK1_DOS_PC34_FILE_COUNT = 16 };

// The rows in distribution order; *count (when given) receives 16.
const Tk1DosPc34FileFp *tk1_v1_dos_pc34_files(uint32_t *count);
// The row of a name (exact, case-sensitive), or null.
const Tk1DosPc34FileFp *tk1_v1_dos_pc34_file_fp_lookup_pc34(const char *name);
// The row's 32 digest bytes; 1 when the digest is known, else 0 (out zeroed).
int tk1_v1_dos_pc34_file_fp_digest_pc34(const Tk1DosPc34FileFp *row, uint8_t out[32]);
// 1 when the name has a row with this size and a known digest equal to the
// 32 bytes given.
int tk1_v1_dos_pc34_file_fp_matches_pc34(const char *name, uint64_t size, const uint8_t *digest);
