// The single-file "VKTR" capture: a 28-byte header, the VRAM bytes, then the
// colour table. Read into caller buffers; binding them to a viewport is the
// plain capture load's work.
#pragma once
#include <cstdint>

enum : uint32_t {
    VESKAR_VKTR_HEADER = 28,
    VESKAR_VKTR_VRAM = 65536,
    VESKAR_VKTR_VCE = 1024,
};

// 0 with the first 65,536 VRAM bytes and the 1,024 colour bytes; a VRAM
// count above 65,536 has its surplus skipped. -1 for a wrong magic, a VRAM
// count below 65,536, a colour count below 1,024 (its low byte not
// counted), or a short file.
int veskar_v1_vktr_read(const char *path, uint8_t *vram, uint8_t *vce);
