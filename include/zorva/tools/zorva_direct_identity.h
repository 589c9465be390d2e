// Direct identity of title E's level files: the 16 level files and the 16
// sound-level triples (script, sample bank, sample map) with the sound
// driver, found as plain files in the data folder (never members of an
// archive or image), each recorded with its path, MD5 text, byte count and
// the tools' FNV-1a 64, re-checked on demand against the disc, and tied to
// the running engine's level bytes; and the provenance records derived
// from the sample banks' containers and the sample maps' rows. Nothing here
// runs at start-up; every digest is the tools' FNV-1a 64
// (zorva_tk_bin_checks.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "zorva/world/zorva_engine.h"
#include "zorva/world/zorva_face_adjacency.h"

inline constexpr int ZORVA_DIRECT_LEVELS = 16;
inline constexpr size_t ZORVA_SNDLEV_MAP_MAX_BYTES = 130;  // 16 rows and FF FF

struct ZorvaV1LevDirectIdentity {
    uint32_t valid, level_index;
    char path[512];
    uint64_t byte_count, fnv1a64;
    char md5[33];
};

struct ZorvaV1LevDirectCorpus {
    uint32_t found;
    uint32_t missing;  // the folder was empty or not all 16 files were found
    uint32_t always_one, reserved;
    uint64_t corpus_fnv1a64, total_bytes;
    ZorvaV1LevDirectIdentity levels[ZORVA_DIRECT_LEVELS];
};

// One row of the expected list: the level and its file's MD5 text.
struct ZorvaV1LevExpectedRow {
    uint32_t level_index;
    char md5[33];
};

struct ZorvaV1DirectFileIdentity {
    uint32_t valid;
    char path[512];
    char name[16];
    char md5[33];
    uint64_t byte_count, fnv1a64;
};

struct ZorvaV1SlevSalLevelIdentities {
    uint32_t valid, level_index;
    ZorvaV1DirectFileIdentity slev, sal, map;
};

struct ZorvaV1SlevSalDirectCorpus {
    uint32_t found;
    uint32_t missing;       // a file did not exist or was no regular file
    uint32_t md5_mismatch;  // a file's MD5 was not the expected one
    uint32_t always_one;
    uint64_t reserved;
    uint64_t corpus_fnv1a64, total_bytes;
    ZorvaV1DirectFileIdentity driver;
    ZorvaV1SlevSalLevelIdentities levels[ZORVA_DIRECT_LEVELS];
};

// A file name with its MD5 text; rows of the sound-level expected list hold
// the script, the sample bank and the sample map in that order.
struct ZorvaV1NamedMd5 {
    char name[16];
    char md5[33];
};

// The level file's header and structure-1f region, in the form the engine's
// direct level record checks (zorva_face_adjacency.h): the trailer reads
// (ready, 0, ready).
using ZorvaV1LevHeaderDescriptorProvenance = ZorvaV1DirectLevHeaderDescriptor;

struct ZorvaV1SalContainerProvenance {
    uint32_t valid;
    char tag[8];
    uint32_t reserved;
    uint64_t file_fnv1a64, length, body_offset, body_size, body_fnv1a64, reserved_again;
};

struct ZorvaV1SndlevMapProvenance {
    uint32_t valid, reserved;
    uint64_t file_fnv1a64, length;
    uint64_t reserved_pair[2];
    uint64_t fnv_start;  // the tools' start value
    uint64_t reserved_again;
    uint64_t terminator_offset, rows_fnv1a64;
    uint32_t row_count, rows_byte_size, reserved_last;
};

struct ZorvaV1SndlevMapRowProvenance {
    uint32_t valid, row_index, row_offset, row_size;
    uint64_t rows_fnv1a64, row_fnv1a64, reserved;
};

int zorva_v1_lev_corpus_discover_direct(const char *data_folder, ZorvaV1LevDirectCorpus *corpus);
int zorva_v1_lev_corpus_discover_direct_expected(const char *data_folder,
                                                 const ZorvaV1LevExpectedRow *expected, int count,
                                                 ZorvaV1LevDirectCorpus *corpus);
// A plain file's byte count and digest, read in blocks: 1, or 0 for an
// archive member ("::"), a read or close error, or a count or digest of 0.
int direct_file_identity(const char *path, uint64_t *byte_count, uint64_t *digest);
int zorva_v1_lev_corpus_direct_identity_still_matches(const ZorvaV1LevDirectIdentity *identity);
int zorva_v1_lev_corpus_build_header_descriptor_provenance(
    const ZorvaV1LevDirectIdentity *identity, const uint8_t *bytes, size_t length,
    ZorvaV1LevHeaderDescriptorProvenance *out);
// Ties the engine's current level (its index, its kept bytes and their
// length, which bytes and length must be) to the corpus identity and
// records it in the engine: 1, or 0 with the engine's record cleared.
int zorva_v1_lev_corpus_bind_active_level_no_draw(ZorvaEngine *engine,
                                                  const ZorvaV1LevDirectCorpus *corpus, int level,
                                                  const uint8_t *bytes, size_t length);
// The same binding, then the engine's direct level dungeon record asked with
// the header provenance and the host's face adjacency receipt: its result,
// or 0.
int zorva_v1_lev_corpus_admit_m11_dungeon_no_draw(ZorvaEngine *engine,
                                                  const ZorvaV1LevDirectCorpus *corpus,
                                                  uint64_t intake_serial, int level,
                                                  const ZorvaV1FaceAdjacencyReceipt *host_receipt);

int zorva_v1_slev_sal_assets_discover_direct(const char *data_folder,
                                             ZorvaV1SlevSalDirectCorpus *corpus);
int zorva_v1_slev_sal_assets_discover_direct_expected(const char *data_folder,
                                                      const ZorvaV1NamedMd5 (*rows)[3], int count,
                                                      const char *driver_name,
                                                      const char *driver_md5,
                                                      ZorvaV1SlevSalDirectCorpus *corpus);
// "<folder>/<name>" as a plain file with the given MD5 text: 1 with the
// identity; 0 with *missing set (no such regular file) or *mismatch set
// (another MD5), or neither for a path too long or a failed read.
int direct_identity(const char *folder, const char *name, const char *md5,
                    ZorvaV1DirectFileIdentity *identity, uint32_t *missing, uint32_t *mismatch);
int zorva_v1_slev_sal_direct_identity_still_matches(const ZorvaV1DirectFileIdentity *identity);
int zorva_v1_slev_sal_level_identities_still_match(const ZorvaV1SlevSalDirectCorpus *corpus,
                                                   int level);

int zorva_v1_sal_container_provenance_parse(const uint8_t *bytes, size_t length,
                                            uint64_t expected_digest,
                                            ZorvaV1SalContainerProvenance *out);
int zorva_v1_sal_container_provenance_from_direct_identity(
    const ZorvaV1DirectFileIdentity *identity, ZorvaV1SalContainerProvenance *out);
int zorva_v1_sndlev_map_provenance_parse(const uint8_t *bytes, size_t length,
                                         uint64_t expected_digest, ZorvaV1SndlevMapProvenance *out);
int zorva_v1_sndlev_map_provenance_from_direct_identity(const ZorvaV1DirectFileIdentity *identity,
                                                        ZorvaV1SndlevMapProvenance *out);
int zorva_v1_sndlev_map_row_provenance_parse(const uint8_t *bytes, size_t length,
                                             uint64_t expected_digest, int row_index,
                                             ZorvaV1SndlevMapRowProvenance *out);
int zorva_v1_sndlev_map_row_provenance_from_direct_identity(
    const ZorvaV1DirectFileIdentity *identity, int row_index, ZorvaV1SndlevMapRowProvenance *out);
