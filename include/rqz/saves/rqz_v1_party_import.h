// A title A party brought into a running title B game through the utility
// disk's flow: the disk is the image GLIMMERAK_RQZ_UTILITY_DISK names, or
// one the catalogue knows by content under the runtime's media folder.
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1Runtime;

// 1 with the party installed (its champion count in out_champion_count, the
// flow's end state 10 in out_state and its prompt in the buffer); 0 at the
// first failing step, the runtime's party unchanged. Every output is
// optional.
int rqz_v1_runtime_import_tk1_party_path(RqzV1Runtime *runtime, const char *tk1_save_path,
                                         uint32_t *out_champion_count, uint32_t *out_state, char *prompt_buffer,
                                         size_t prompt_size);

// Where the utility disk is for the runtime: 1 with the location (a file or
// an archive member's virtual path), 0 when none is named or found.
int rqz_v1_runtime_find_utility_disk(const RqzV1Runtime *runtime, char *out, size_t out_size);
