// Title E's frame record: init, clear to the clear colour's index, palette.
#include "zorva/view/zorva_framebuffer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes one frame record through init, clear and palette setting, reading the first and last
// pixels to show that whole planes are written.
TEST(ZorvaFramebuffer, ClearUsesTheLowByteOfTheClearColour) {
    std::unique_ptr<ZorvaFramebuffer> f(new ZorvaFramebuffer);
    zorva_fb_init(f.get());
    EXPECT_EQ(f->colour[0], 0);
    EXPECT_EQ(f->depth[ZORVA_FB_PIXELS - 1], 0.0f);
    // Colours are 8-bit indices, so 0x1234 is cut to 0x34.
    f->clear_colour = 0x1234u;
    zorva_fb_clear(f.get());
    EXPECT_EQ(f->colour[0], 0x34);
    EXPECT_EQ(f->colour[ZORVA_FB_PIXELS - 1], 0x34);
    EXPECT_EQ(f->depth[ZORVA_FB_PIXELS - 1], 1.0e30f);
    uint32_t colours[256];
    // Each entry differs, so entry 200 must read 0xC8C8C8, both now and after the null call.
    for (uint32_t i = 0; i < 256; ++i) colours[i] = i * 0x010101u;
    zorva_fb_set_palette(f.get(), colours);
    EXPECT_EQ(f->palette[200], 200u * 0x010101u);
    zorva_fb_set_palette(f.get(), nullptr);  // ignored
    EXPECT_EQ(f->palette[200], 200u * 0x010101u);
    zorva_fb_init(nullptr);
    zorva_fb_clear(nullptr);
}

}  // namespace
