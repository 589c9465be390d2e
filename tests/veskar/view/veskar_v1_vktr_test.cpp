// The "VKTR" single-file capture: header checks, the VRAM surplus skipped,
// and short files refused.
#include "veskar/view/veskar_v1_vktr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "support/test_support.h"

namespace {

// The counts written to the header are independent of the bytes that follow, so a case can promise
// more data than the file holds.
std::string vktr(const char *magic, uint32_t vram_count, uint32_t vce_count, size_t vram_bytes,
                 size_t vce_bytes) {
    std::string f(VESKAR_VKTR_HEADER, '\0');
    f.replace(0, 4, magic, 4);
    gk_put_le32(reinterpret_cast<uint8_t *>(&f[12]), vram_count);
    gk_put_le32(reinterpret_cast<uint8_t *>(&f[16]), vce_count);
    // Surplus bytes are 0xEE while the colours start at 1, so a reader that fails to skip the
    // surplus gets a wrong vce[0].
    for (size_t i = 0; i < vram_bytes; ++i) f += (char)(i < 65536 ? i * 7 : 0xEE);
    for (size_t i = 0; i < vce_bytes; ++i) f += (char)(i * 3 + 1);
    return f;
}

TEST(VeskarVktr, ReadsTheFirstVramBytesAndTheColours) {
    gktest::TempDir dir;
    const std::string path = dir.file("trace.vktr");
    // A colour count above 1024 passes although only 1024 colour bytes follow, whereas a promised
    // VRAM surplus must really be there, since the colours lie behind it.
    struct Case {
        std::string bytes;
        int result;
    } cases[] = {
        {vktr("VKTR", 65536, 1024, 65536, 1024), 0},
        {vktr("VKTR", 65536 + 512, 1024, 65536 + 512, 1024), 0},  // surplus skipped
        {vktr("VKTR", 65536, 1024 + 0xFF, 65536, 1024), 0},
        {vktr("VKTR", 65536, 1024 - 1, 65536, 1024), -1},
        {vktr("VKTR", 65535, 1024, 65535, 1024), -1},
        {vktr("VKTX", 65536, 1024, 65536, 1024), -1},
        {vktr("VKTR", 65536, 1024, 65536, 1023), -1},
        {vktr("VKTR", 65536 + 512, 1024, 65536, 1024), -1},  // surplus promised, not there
        {"VKTR", -1},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(gktest::write_file(path, c.bytes));
        // The filler differs from each byte checked below: 65535 * 7 ends in 249 and 1023 * 3 + 1
        // in 254, so a success that left the buffers unwritten would show.
        std::vector<uint8_t> vram(65536, 0x55), vce(1024, 0x55);
        EXPECT_EQ(veskar_v1_vktr_read(path.c_str(), vram.data(), vce.data()), c.result)
            << c.bytes.size();
        if (c.result == 0) {
            EXPECT_EQ(vram[65535], (uint8_t)(65535 * 7));
            EXPECT_EQ(vce[0], 1);
            EXPECT_EQ(vce[1023], (uint8_t)(1023 * 3 + 1));
        }
    }
    std::vector<uint8_t> vram(65536), vce(1024);
    EXPECT_EQ(veskar_v1_vktr_read(dir.file("absent").c_str(), vram.data(), vce.data()), -1);
    EXPECT_EQ(veskar_v1_vktr_read(path.c_str(), nullptr, vce.data()), -1);
}

}  // namespace
