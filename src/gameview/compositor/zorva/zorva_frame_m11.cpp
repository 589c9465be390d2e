#include "zorva_frame_m11.h"

#include <cstring>
#include <memory>
#include <new>

#include "render_m11.h"
#include "zorva_framebuffer.h"

void m11_zorva_palette_rgb6(const uint32_t *palette256, uint8_t *out768) {
    if (!palette256 || !out768) return;
    for (int32_t i = 0; i < 256; ++i) {
        const uint32_t c = palette256[i];
        out768[i * 3 + 0] = (uint8_t)(((c >> 16) & 0xFFu) >> 2);
        out768[i * 3 + 1] = (uint8_t)(((c >> 8) & 0xFFu) >> 2);
        out768[i * 3 + 2] = (uint8_t)((c & 0xFFu) >> 2);
    }
}

int m11_zorva_present_picture(const ZorvaFramebuffer *picture, int32_t install_palette,
                              uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!picture || !framebuffer || width < 1 || height < 1) return 0;
    const int32_t rows = height < ZORVA_FB_HEIGHT ? height : ZORVA_FB_HEIGHT;
    const int32_t columns = width < ZORVA_FB_WIDTH ? width : ZORVA_FB_WIDTH;
    for (int32_t y = 0; y < rows; ++y) {
        std::memcpy(framebuffer + (size_t)y * (size_t)width,
                    picture->colour + (size_t)y * ZORVA_FB_WIDTH, (size_t)columns);
    }
    if (install_palette) {
        uint8_t palette[768];
        m11_zorva_palette_rgb6(picture->palette, palette);
        M11_Render_SetIndexedPaletteRgb6(palette);
    }
    return 1;
}

int m11_zorva_present_route(const M11ZorvaRouteReceipt *receipt, const ZorvaFramebuffer *view_picture,
                            uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!receipt || !view_picture || !framebuffer || width < 1 || height < 1) return 0;
    const M11ZorvaRouteReceipt &r = *receipt;
    if (r.result != 0 || !r.valid || r.error || !r.picture) return 0;
    // A route without a presented frame still shows when the viewport gave
    // its own colours with the picture.
    if (!r.frame_presented && r.picture_kind != 1) return 0;
    std::memset(framebuffer, 0, (size_t)width * (size_t)height);
    return m11_zorva_present_picture(view_picture, r.picture_kind == 1 ? 1 : 0, framebuffer, width,
                                     height);
}

void m11_zorva_startup_callbacks(M11ZorvaDrawContext *context, M11ZorvaStartupCallbacks *out) {
    if (!out) return;
    *out = M11ZorvaStartupCallbacks{context,
                                    m11_zorva_startup_exec_title_background,
                                    m11_zorva_startup_exec_fill_rect,
                                    m11_zorva_startup_exec_outline_rect,
                                    m11_zorva_startup_exec_text,
                                    m11_zorva_startup_exec_portrait,
                                    m11_zorva_startup_exec_boot_title_frame,
                                    m11_zorva_startup_exec_warning_background};
}

int m11_zorva_startup_exec_boot_title_frame(void *context, const M11ZorvaStartupCommand *command) {
    const M11ZorvaDrawContext *ctx = (const M11ZorvaDrawContext *)context;
    if (!ctx || !command || command->kind != M11_ZORVA_COMMAND_BOOT_TITLE_FRAME) return 0;
    if (!ctx->framebuffer || ctx->width < 1 || ctx->height < 1) return 0;
    const M11ZorvaTitleScreen *title = ctx->title;
    if (!title || !title->ready) return 0;
    if (title->frame_counter < title->warning_frames) return 0;
    // 64-bit: the command's frame number comes from the engine.
    if ((int64_t)title->frame_counter != (int64_t)title->warning_frames + command->frame) return 0;
    // About 360 KB with its depth plane: too large for the stack.
    std::unique_ptr<ZorvaFramebuffer> picture(new (std::nothrow) ZorvaFramebuffer);
    if (!picture) return 0;
    zorva_fb_init(picture.get());
    if (!title->already_rendered && title->render_title) title->render_title(title->user, picture.get());
    if (title->menu_active && title->render_menu) {
        title->render_menu(title->user, picture.get(), command->frame);
    }
    return m11_zorva_present_picture(picture.get(), 1, ctx->framebuffer, ctx->width, ctx->height);
}

int m11_zorva_startup_exec_title_background(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_fill_rect(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_outline_rect(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_text(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_portrait(void *, const M11ZorvaStartupCommand *) { return 1; }
int m11_zorva_startup_exec_warning_background(void *, const M11ZorvaStartupCommand *) { return 1; }
