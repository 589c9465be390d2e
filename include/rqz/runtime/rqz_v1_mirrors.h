// Title B's champion mirrors: recruiting the champion a mirror's encoded
// text describes, switching the mirror off afterwards, and reincarnating
// the champion just recruited with the edition's penalty.
#pragma once
#include <cstdint>

#include "rqz/runtime/rqz_v1_runtime.h"
#include "tk1/rules/tk1_mirror.h"

// Appends the candidate to the party (or a new one) and installs it: 0, or
// -1 refused with nothing changed (letters outside 'A'-'P' or not capital,
// an empty name, a full party).
int rqz_v1_runtime_append_mirror_candidate_source_compat(RqzV1Runtime *runtime,
                                                         const Tk1MirrorCatalogEntry *candidate);
int rqz_v1_runtime_append_mirror_candidate_pc34(RqzV1Runtime *runtime,
                                                const Tk1MirrorCatalogEntry *candidate);
// The first sensor of the square in front becomes inactive. 1 when done.
int rqz_v1_runtime_disable_front_mirror_sensor_source_compat(RqzV1Runtime *runtime);
// The party's last champion reincarnated by the edition's variant: 1 when
// done, 0 refused (variants 0, 7, 8 and unknown ones, the main generator
// off, not the last champion, no party).
int rqz_v1_runtime_reincarnate_pending_mirror_candidate_source_compat(RqzV1Runtime *runtime,
                                                                      int champion);
