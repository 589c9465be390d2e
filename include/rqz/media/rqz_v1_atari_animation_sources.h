// Where title B's Atari ST title animation is: the pair ANIMATE.SCR and
// ANIMATE.DAT inside the utility-disk image inside an archive (the v2.1
// image name, then the v2.0 one), in a folder holding that archive, or
// loose in one folder, each file known by its MD5; and an open animation
// (a session: the script, a loader on the graphics file, the trace and the
// sounds it plays) from which the game view composes frames.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shared/formats/rqz_atari_st_graphics_loader.h"
#include "rqz/media/rqz_v1_atari_animation.h"

enum : int { RQZ_ANIMATION_SOUND_BYTES = 4096 };

struct RqzV1AtariStAnimationSource {
    uint32_t found;
    uint32_t nested;  // both paths archive members ("::")
    char script_path[512];
    char graphics_path[512];
    char container[512];  // the archive, or the folder holding both files
};

// The three files of the animation's runtime chain, known by their MD5s,
// in one container.
struct RqzV1AtariStAnimationChain {
    uint32_t found;
    uint32_t nested;
    char paths[3][512];
    char container[512];
};

struct RqzV1AtariStAnimationSession {
    uint8_t *script;  // owned
    size_t script_length;
    RqzV1AtariStGraphicsLoader loader;
    RqzV1AtariStAnimationTrace trace;
};

int rqz_v1_atari_st_animation_discover(const char *root, RqzV1AtariStAnimationSource *source);
int rqz_v1_atari_st_animation_discover_nested_utility(const char *archive, RqzV1AtariStAnimationSource *source);
// The pair's two paths (the loose pair's digests checked again).
int rqz_v1_atari_st_animation_materialize(const RqzV1AtariStAnimationSource *source, const void *ignored,
                                          char *script_path, char *graphics_path);

// The chain's files found below `root` (loose, or members of one
// archive): 1 when all three are there in one container; 0 (chain
// zeroed) otherwise. Offered; nothing in the program calls them.
int rqz_v1_atari_st_animation_discover_runtime_chain(const char *root, RqzV1AtariStAnimationChain *chain);
// The three paths of a found chain (a loose chain's digests checked again).
int rqz_v1_atari_st_animation_materialize_runtime_chain(const RqzV1AtariStAnimationChain *chain, const void *ignored,
                                                        char *path1, char *path2, char *path3);

// 1 with an open session (closed with rqz_v1_atari_st_animation_session_close)
// and the sounds it plays copied to `sounds` (4 x 4,096 bytes) with their
// lengths; 0 with nothing kept.
int rqz_v1_atari_st_animation_session_open(const char *root, RqzV1AtariStAnimationSession **session,
                                           RqzV1AtariStAnimationTrace *trace, uint8_t *sounds,
                                           uint64_t *sound_lengths);
int rqz_v1_atari_st_animation_session_decode_frame_at_vbl_indexed(RqzV1AtariStAnimationSession *session,
                                                                  uint32_t target_blank, uint8_t *frame,
                                                                  uint8_t *palette);
void rqz_v1_atari_st_animation_session_close(RqzV1AtariStAnimationSession *session);

int rqz_v1_atari_st_animation_trace_from_root(const char *root, const void *ignored,
                                              RqzV1AtariStAnimationTrace *trace);
// Sound 0-3 of the script found from `root`: its bytes (1 to `capacity`),
// the parameter it is played with and the blank it starts at, and the
// trace. 1 when copied; 0 with every output zeroed (an index past the
// script's sounds, an item other than 85 or 86, a parameter below 11, a
// sound too long for the buffer).
int rqz_v1_atari_st_animation_copy_played_sound_from_root(const char *root, const void *ignored, int sound_index,
                                                         uint8_t *bytes, size_t capacity, size_t *length,
                                                         uint16_t *parameter, int32_t *clock,
                                                         RqzV1AtariStAnimationTrace *trace);
