/*
 * Loads a capture file into two caller-supplied buffers, VRAM first and colour data after it. The
 * header's signature and both counts are checked before anything is stored, and a seek skips any
 * VRAM beyond the fixed size.
 */
#include "veskar/view/veskar_v1_vktr.h"

#include <cstdio>
#include <cstring>

#include "shared/core/fsp_user_file.h"
#include "shared/core/gk_bytes.h"

int veskar_v1_vktr_read(const char *path, uint8_t *vram, uint8_t *vce) {
    if (!path || !path[0] || !vram || !vce) return -1;
    FILE *f = nullptr;
    if (FSP_OpenUserFile(path, "capture file", UINT64_MAX, &f) != FSP_USER_FILE_OPENED) {
        return -1;
    }
    uint8_t header[VESKAR_VKTR_HEADER];
    // Stays -1 until each check, read and seek has succeeded. The buffers may be partly
    // overwritten on failure, so their contents count only after a 0 return.
    int result = -1;
    if (std::fread(header, 1, sizeof header, f) == sizeof header &&
        std::memcmp(header, "VKTR", 4) == 0) {
        const uint32_t vram_count = gk_le32(header + 12);
        const uint32_t vce_count = gk_le32(header + 16);
        // The colour count is compared with its low byte cleared, as the
        // original reader does.
        if (vram_count >= VESKAR_VKTR_VRAM && (vce_count & ~0xFFu) >= VESKAR_VKTR_VCE &&
            std::fread(vram, 1, VESKAR_VKTR_VRAM, f) == VESKAR_VKTR_VRAM &&
            std::fseek(f, (long)(vram_count - VESKAR_VKTR_VRAM), SEEK_CUR) == 0 &&
            std::fread(vce, 1, VESKAR_VKTR_VCE, f) == VESKAR_VKTR_VCE) {
            result = 0;
        }
    }
    std::fclose(f);
    return result;
}
