// Title E's saved games, in this program's own format: an 80-byte "GZVS"
// header, the champion pool blob and the world blob (the two sections,
// under one checksum), and optionally the 1,640-byte light runtime blob as
// a tail outside the checksum. Eight numbered slot files in a folder, a
// catalogue that summarises them, writers and readers by slot or by path,
// raw sections or whole records, and a probe that checks a file without
// loading it. All numbers little-endian.
//
// Codes: 0 success, negative errors (`zorva_v1_save_strerror`). A write goes
// to a temporary file beside the target and is renamed over it only when
// complete, so a failed write leaves the previous save as it was.
#pragma once
#include <cstddef>
#include <cstdint>

struct ZorvaChampionPool;
struct ZorvaWorld;
struct ZorvaLightRuntime;

enum : int {
    ZORVA_SAVE_OK = 0,
    ZORVA_SAVE_ERR_NULL = -1,
    ZORVA_SAVE_ERR_OPEN = -2,
    ZORVA_SAVE_ERR_MAGIC = -3,
    ZORVA_SAVE_ERR_VERSION = -4,
    ZORVA_SAVE_ERR_CRC = -5,
    ZORVA_SAVE_ERR_READ = -6,
    ZORVA_SAVE_ERR_WRITE = -7,
    ZORVA_SAVE_ERR_NO_DIR = -8,
    ZORVA_SAVE_ERR_SLOT = -9,
    ZORVA_SAVE_ERR_VARIANT = -10,
};

enum : int { ZORVA_SAVE_SLOTS = 8 };
enum : size_t { ZORVA_SAVE_HEADER_SIZE = 80, ZORVA_SAVE_FOLDER_MAX = 511 };

// The 80-byte header, field by field in file order.
struct ZorvaSaveHeader {
    char magic[4];  // "GZVS"
    uint16_t version;
    uint16_t header_size;
    uint32_t payload_size;   // section 1 + section 2
    uint32_t section1_size;  // champion pool blob
    uint32_t section2_size;  // world blob
    uint32_t tick_count;
    uint32_t checksum;  // 0: not checked
    int32_t level;
    int32_t x, y;
    int32_t facing;
    int32_t caller_word;
    char label[32];  // NUL-padded, not always terminated
};

struct ZorvaSaveSlot {
    int32_t present;
    int32_t index;
    ZorvaSaveHeader header;
    char summary[64];
    int32_t time;  // seconds: the file's modification time, or when just saved; 0 unknown
};

struct ZorvaSaveCatalogue {
    char folder[ZORVA_SAVE_FOLDER_MAX + 1];
    ZorvaSaveSlot slots[ZORVA_SAVE_SLOTS];
    uint8_t slot_count;
    int32_t initialised;
};

const char *zorva_v1_save_strerror(int code);

// An empty text when the file is a well-formed save (header and size outs
// filled), else a diagnostic (outs zeroed). The text belongs to the calling
// thread and stays valid until that thread's next probe.
const char *zorva_v1_save_probe(const char *path, ZorvaSaveHeader *header, long *file_size);

// The largest champion-pool section (8,192 bytes) and world section
// (16,384 bytes) the loaders take.
size_t zorva_v1_save_max_champion_pool_size(void);
size_t zorva_v1_save_max_world_size(void);

// "<per-user data folder>/saves/zorva", where the save browser and quick
// resume look; the length of the whole text (the buffer holds what fits).
size_t zorva_v1_save_default_dir(char *buffer, size_t capacity);

void zorva_v1_save_init(ZorvaSaveCatalogue *catalogue, const char *folder);
int zorva_v1_save_scan(ZorvaSaveCatalogue *catalogue);
const ZorvaSaveSlot *zorva_v1_save_get_slot(const ZorvaSaveCatalogue *catalogue, uint32_t slot);
int zorva_v1_save_delete(ZorvaSaveCatalogue *catalogue, uint32_t slot);
// The slot file's path: 1, or 0 for a slot above 7 or a path that does not fit.
int zorva_v1_save_slot_path(const char *folder, uint32_t slot, char *out, size_t capacity);

// Raw sections.
int zorva_v1_save(ZorvaSaveCatalogue *catalogue, uint32_t slot, int32_t level, int32_t x, int32_t y,
                  int32_t facing, uint32_t tick_count, int32_t caller_word, const uint8_t *section1,
                  size_t section1_size, const uint8_t *section2, size_t section2_size);
int zorva_v1_save_to_path(const char *path, int32_t level, int32_t x, int32_t y, int32_t facing,
                          uint32_t tick_count, int32_t caller_word, const uint8_t *section1,
                          size_t section1_size, const uint8_t *section2, size_t section2_size);
int zorva_v1_load(ZorvaSaveCatalogue *catalogue, uint32_t slot, ZorvaSaveHeader *header,
                  uint8_t *section1, size_t section1_capacity, size_t *section1_size,
                  uint8_t *section2, size_t section2_capacity, size_t *section2_size, char *error,
                  size_t error_capacity);
int zorva_v1_load_from_path(const char *path, ZorvaSaveHeader *header, uint8_t *section1,
                            size_t section1_capacity, size_t *section1_size, uint8_t *section2,
                            size_t section2_capacity, size_t *section2_size, char *error,
                            size_t error_capacity);

// Whole records: the pool and the world serialised into the sections.
int zorva_v1_save_full(ZorvaSaveCatalogue *catalogue, uint32_t slot, int32_t level, int32_t x,
                       int32_t y, int32_t facing, uint32_t tick_count, int32_t caller_word,
                       const ZorvaChampionPool *pool, const ZorvaWorld *world);
int zorva_v1_load_full(ZorvaSaveCatalogue *catalogue, uint32_t slot, ZorvaSaveHeader *header,
                       ZorvaChampionPool *pool, ZorvaWorld *world, char *error,
                       size_t error_capacity);
int zorva_v1_save_full_to_path(const char *path, int32_t level, int32_t x, int32_t y,
                               int32_t facing, uint32_t tick_count, int32_t caller_word,
                               const ZorvaChampionPool *pool, const ZorvaWorld *world);
int zorva_v1_load_full_from_path(const char *path, ZorvaSaveHeader *header, ZorvaChampionPool *pool,
                                 ZorvaWorld *world, char *error, size_t error_capacity);

// With the light tail: written when the runtime is given and initialised;
// *bytes_written (when given) receives the sections' and tail's bytes.
int zorva_v1_save_full_to_path_with_runtime(const char *path, int32_t level, int32_t x, int32_t y,
                                            int32_t facing, uint32_t tick_count,
                                            int32_t caller_word, const ZorvaChampionPool *pool,
                                            const ZorvaWorld *world, const ZorvaLightRuntime *light,
                                            size_t *bytes_written);
// The tail is restored only into an initialised runtime, and never makes
// the load fail: *light_restored and the light message tell what became of it.
int zorva_v1_load_full_from_path_with_runtime(const char *path, ZorvaSaveHeader *header,
                                              ZorvaChampionPool *pool, ZorvaWorld *world,
                                              ZorvaLightRuntime *light, int *light_restored,
                                              char *light_message, size_t light_message_capacity,
                                              char *error, size_t error_capacity);

// 1 when the bytes end in a light runtime blob.
int zorva_v1_save_data_section_has_zvlt(const uint8_t *bytes, size_t size);
