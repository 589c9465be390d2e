// Title C's original saved games of a save folder, probed in order: each
// listed save reloaded and summarised, for the Macintosh open-game pages
// and the runtime's import of the chosen one.
// This is the short form of the save-folder scan's state probe
// (tk2_v1_save_corpus.h): the first 16 listed saves with their check values.
#pragma once
#include <cstdint>

enum : int32_t { TK2_ORIGINAL_SAVE_PROBE_MAX = 16 };

// One listed save.
struct Tk2V1OriginalSaveStateEntry {
    int32_t kind;  // 1 session payload, 2 original save
    char path[512];
    uint32_t payload_size;
    uint32_t check;
    int32_t big_endian;
};

struct Tk2V1OriginalSaveStateProbe {
    int32_t valid;
    int32_t all_accepted;
    uint16_t importable_count;
    uint16_t entries_loaded;
    uint16_t entries_failed;
    uint32_t check;
    uint8_t entry_count;  // at most TK2_ORIGINAL_SAVE_PROBE_MAX
    Tk2V1OriginalSaveStateEntry entries[TK2_ORIGINAL_SAVE_PROBE_MAX];
};

// Probes the folder's saves in the given byte order (1: big-endian, the
// Macintosh edition's); 1 when the folder was scanned, with the result.
int tk2_v1_original_save_state_corpus_probe_ordered(const char *root, int32_t big_endian,
                                                    Tk2V1OriginalSaveStateProbe *out);
int tk2_v1_original_save_state_corpus_probe(const char *root, Tk2V1OriginalSaveStateProbe *out);
// 1 when every save the probe listed was reloaded: a valid result with at
// least one entry, as many entries as importable and loaded saves, and no
// failure.
int tk2_v1_original_save_state_probe_complete(const Tk2V1OriginalSaveStateProbe *probe);

struct Tk2SaveStateProbe;
// The short record of a full state probe (null gives the empty record).
void tk2_v1_original_save_state_probe_from_corpus(const Tk2SaveStateProbe *full,
                                                  Tk2V1OriginalSaveStateProbe *out);
// 1 when both name the same listed save: kind, size, check value, byte
// order and path.
int tk2_v1_original_save_state_entry_equal(const Tk2V1OriginalSaveStateEntry *a,
                                           const Tk2V1OriginalSaveStateEntry *b);
