// rqzwin saves written back out: a verified copy of save bytes in memory,
// and a copy of the very file a game was resumed from, checked to be
// unchanged since the resume and written through a flushed temporary file
// with the destination's previous file kept as its ".BAK".
#pragma once
#include <cstddef>
#include <cstdint>

struct RqzV1Runtime;

// Verifies the bytes (a timer record size of 10, 12 or 16), requires the
// key at word 29 and a remainder that is not too long (-3), copies them and
// checks the copy reads the same (-4); -2 for a capacity below the size;
// -1 for a missing argument. 0 with the length.
int rqz_v1_rqzwin_512_export_verified_rqz_save(const uint8_t *bytes, size_t size, int timer_size, uint8_t *out,
                                               size_t capacity, size_t *out_length);
// 0, or -1 when the runtime was not resumed from an rqzwin file, the file
// changed since (size, hashes, where its body starts) or cannot be
// written; the destination and its ".BAK" are then as they were.
int rqz_v1_runtime_export_rqzwin_source_save_to_path(const RqzV1Runtime *runtime, const char *destination);
