// Title B's saved games by path: the program's own format (a checked
// header and a versioned body of the runtime's blocks, always written as
// version 13: the fixed 107,120 bytes, then the dungeon's own bytes), the
// load dispatch that picks the reader a path needs, and
// the resume check that answers without touching a runtime.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1Runtime;
struct RqzOwnSaveHeader;

enum : int {
    RQZ_OWN_SAVE_VERSION = 13,
    RQZ_OWN_SAVE_BODY_SIZE = 107120,
};

// The fixed body size a version has; 0 for a version the reader refuses.
int rqz_v1_own_save_body_size(uint32_t version);
// The fixed part of the running game's body, marked version 12 (what it
// is without the dungeon): 0, or -1 without a runtime or
// when the timeline's time is not the game clock.
int rqz_v1_runtime_build_save_body(const RqzV1Runtime *runtime, uint8_t body[RQZ_OWN_SAVE_BODY_SIZE]);
// Title B's world hash: the FNV-1a of that fixed part (never 0); 0
// only when no body can be built.
uint32_t rqz_v1_runtime_world_hash(const RqzV1Runtime *runtime);
// The body, the dungeon's bytes and the header written through the save layer (the previous
// file kept as "<path>.backup"): 0, -1, or the save layer's code.
int rqz_v1_runtime_save_game_to_path(const RqzV1Runtime *runtime, const char *path);
// A checked header and body (any accepted version, `size` its bytes) put
// into the runtime all at once: 0, or -1 with the runtime as it was. A
// version 13 body's dungeon bytes replace the played dungeon's, which must
// be of the same size.
int rqz_v1_runtime_apply_own_save(RqzV1Runtime *runtime, const RqzOwnSaveHeader *header, const uint8_t *body,
                                  size_t size);

// An rqzwin save file (at most `size_limit` bytes, 0 meaning 4 MiB) resumed
// into the runtime through a staging copy: 0, or -1 with the runtime as it
// was. A save whose remainder is a saved dungeon tail is refused: resuming
// on the dungeon it carries is not available yet.
int rqz_v1_runtime_apply_rqzwin_resume_file(RqzV1Runtime *runtime, const char *path, size_t size_limit);
// Loads any title B save kind into the runtime; 0, or -1 (or the save
// layer's code when neither the own format nor its ".BAK" loads).
int rqz_v1_runtime_load_game_from_path(RqzV1Runtime *runtime, const char *path);
// What a save file says about its game, read without a runtime: its kind
// (1 own format, 2 Atari save, 3 rqzwin save, 0 none of them), the party's
// map and champions' names, and whether a runtime can resume it.
struct RqzV1SaveFileSummary {
    int32_t kind;
    int32_t loadable;
    int32_t level;  // -1 when unknown
    int32_t champion_count;
    char names[4][16];
};
// 1 when the file is one of the three kinds (the summary filled), else 0.
int rqz_v1_save_describe_file(const char *path, RqzV1SaveFileSummary *out);
// 1 when the path holds something a runtime can resume, else 0.
int rqz_v1_runtime_can_load_resume_path(const char *path);
// Why a file that classifies as an rqzwin save (a save name, an rqzwin
// first block) is not one the runtime resumes: a fixed text naming what
// refuses it, or null when the file is no rqzwin save or can be resumed.
const char *rqz_v1_runtime_rqzwin_resume_refusal(const char *path);
// 1 when the path holds an own-format save written for another dungeon
// than the one the runtime plays (another edition's save, which the loader
// refuses), 0 when it is of this edition or is no such save.
int rqz_v1_runtime_own_save_is_of_another_edition(const RqzV1Runtime *runtime, const char *path);
// 1 with the edition variant an own-format save was written by, else 0.
int rqz_v1_own_save_variant(const char *path, uint32_t *variant);
