// The scan of a title C save folder (a folder, zip archive or virtual
// path): the last-session and slot files with their backups, then a walk
// of the folder tree (depth 4, 64 files) that also finds saves under other
// names by their content. Every payload is classified (a serialised session
// record is seen and rejected; a "T2RS" payload or an original saved game
// is accepted and listed, at most 16 entries) with check values that let a
// listed file be proven unchanged when it is loaded again.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int TK2_CORPUS_ENTRIES = 16;

struct Tk2SaveCorpusEntry {
    int32_t kind;  // 1 "T2RS", 2 original save
    uint8_t big_endian;
    uint32_t zero;
    uint64_t payload_length;
    uint32_t payload_check;  // plain FNV-1a of the payload
    uint32_t file_check;     // plain FNV-1a of the whole file
    char path[256];
};

struct Tk2SaveCorpusScan {
    uint8_t valid_slots, valid_slot_backups;
    uint16_t slot_mask;
    uint8_t last_session_valid, last_session_backup_valid, backup_used;
    uint8_t present_invalid, accepted, rejected, sessions_seen, t2rs_seen, originals_seen;
    uint16_t walk_examined, walk_accepted, walk_other_names, walk_by_content, walk_valid;
    uint16_t depth_limit, file_limit;
    uint8_t limit_reached;
    uint64_t largest_valid, total_valid, largest_accepted, total_accepted;
    uint64_t first_accepted_length;
    int32_t first_accepted_kind;  // 2 "T2RS", 3 original save
    uint32_t kinds_seen;
    uint32_t combined_check;
    uint8_t entry_count;
    Tk2SaveCorpusEntry entries[TK2_CORPUS_ENTRIES];
    char first_valid_path[256], first_accepted_path[256], save_folder[256];
};

int tk2_v1_wmsave_corpus_scan(const char *root, Tk2SaveCorpusScan *scan);
// 1 with the scan filled; 0 for a null root or scan (nothing touched).
int tk2_v1_wmsave_corpus_scan_ordered(const char *root, int big_endian, Tk2SaveCorpusScan *scan);
// Classifies one valid slot file; 1 when its payload was accepted.
int tk2_wmsave_corpus_classify_payload(Tk2SaveCorpusScan *scan, const char *path, uint64_t payload_len,
                                       int big_endian);
void tk2_wmsave_corpus_scan_recursive_impl(const char *root, const char *folder, int depth, Tk2SaveCorpusScan *scan,
                                           int *file_count, int big_endian);
uint32_t tk2_wmsave_corpus_file_hash(const char *path);
// Reads a listed file again and proves it unchanged; 1 with the payload.
int tk2_v1_wmsave_corpus_load_receipted_candidate(const Tk2SaveCorpusEntry *entry, uint8_t *out, size_t capacity,
                                                  size_t *out_len);
int tk2_v1_wmsave_corpus_load_first_importable(const char *root, uint8_t *out, size_t capacity, size_t *out_len,
                                               Tk2SaveCorpusScan *scan);

// One listed save loaded again, with its party and state summary.
struct Tk2SaveStateEntry {
    Tk2SaveCorpusEntry scan;
    uint32_t word_a, word_b;
    uint16_t party_x, party_y;
    uint8_t facing, current_map, champion_count, timer_count;
    uint8_t first_header_byte;  // "T2RS" entries
    // "T2RS" entries.
    uint32_t flags_check, bytes_check, words_check, spell_check;
    // Original saves.
    uint32_t timer_offset, timer_length, timer_stream_check;
    uint64_t flags_bytes_check;
    uint32_t fixed_words_check, champion_check[4], champions_check, buffer_check, save_state_check;
    uint32_t running_check, timer_check;
    uint8_t original;
    uint8_t map_count;
    uint16_t record_count[16];
    uint32_t prefix_check, map_data_check;
    uint32_t check;  // folded over the entry, chained from the previous one
};

struct Tk2SaveStateProbe {
    int32_t valid;
    int32_t all_accepted;
    uint16_t importable, loaded, failed;
    uint32_t check;
    uint8_t entry_count;
    Tk2SaveStateEntry entries[TK2_CORPUS_ENTRIES];
};
// Scans the root in the byte order and loads every listed save again; 1
// when the scan worked. The Macintosh open-game pages still read the
// smaller record of tk2_v1_original_save_probe.h, which stays empty until
// the runtime can import a chosen save.
int tk2_v1_wmsave_state_corpus_probe_ordered(const char *root, int big_endian, Tk2SaveStateProbe *result);
int tk2_v1_wmsave_state_corpus_probe(const char *root, Tk2SaveStateProbe *result);

// Two diagnostic summaries of a scan (no caller in the program); 1 when the
// scan worked, 0 (cleared) for a null root or receipt.
struct Tk2CorpusPresenceReceipt {
    int32_t valid;
    int32_t any_present;  // a valid last-session file or backup, slot file or walked file
    uint32_t zero, one;
    uint32_t total_accepted;  // 0 when it would not fit 32 bits
    uint32_t check;
};
int tk2_v1_distant_environment_timer_corpus_probe(const char *root, Tk2CorpusPresenceReceipt *out);
struct Tk2CorpusFormatReceipt {
    int32_t valid;
    uint16_t importable;
    int32_t all_accepted;  // cleared beyond 16 saves or 2^32 bytes
    uint32_t total_bytes;
    uint32_t check;
    uint8_t entry_count;
    uint8_t marked[TK2_CORPUS_ENTRIES];
    Tk2SaveCorpusEntry entries[TK2_CORPUS_ENTRIES];
};
int tk2_v1_original_timer_format_corpus_probe(const char *root, Tk2CorpusFormatReceipt *out);
