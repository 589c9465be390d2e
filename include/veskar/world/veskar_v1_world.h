// Title D's world module: for now the readiness check of a data folder,
// which finds a Track 02 data-track file under one of its usual names and
// says whether it is one of the accepted editions, by its MD5.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int {
    VESKAR_READINESS_OK = 0,
    VESKAR_READINESS_NO_DATA_ROOT = -1,
    VESKAR_READINESS_NO_TRACK02 = -2,
    VESKAR_READINESS_NOT_VERIFIED = -3,
    VESKAR_READINESS_BAD_INPUT = -4,
};

// 0 or a negative status; the path buffer holds the file used (cut to its
// capacity) and the MD5 buffer its 32 lower-case digits, both empty when no
// file was read. An MD5 capacity of 32 or less is refused.
int veskar_v1_runtime_readiness(const char *data_folder, char *path, size_t path_capacity, char *md5,
                                size_t md5_capacity);
// "ok", "no-data-root", "no-track02", "not-verified", "bad-input"; else "unknown".
const char *veskar_v1_runtime_readiness_status_name(int status);
// The MD5 block transform (RFC 1321): four state words, one 64-byte block
// of little-endian message words. The readiness check digests a file
// through the project's one MD5 helper, which runs the same transform.
void md5_transform(uint32_t state[4], const uint8_t block[64]);
const char *veskar_v1_world_source_evidence(void);
