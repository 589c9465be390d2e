#include "gameview/compositor/veskar/veskar_startup_screen_m11.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "gameview/game_view_m11.h"
#include "gameview/compositor/indexed_draw_m11.h"
#include "gameview/compositor/message_area_m11.h"
#include "gameview/compositor/veskar/veskar_frame_m11.h"
#include "gameview/veskar/veskar_runtime_m11.h"
#include "veskar/startup/veskar_v1_startup_media_capture.h"
#include "veskar/startup/veskar_v1_boot_startup_full_start.h"
#include "veskar/startup/veskar_v1_boot_startup_host_render.h"

namespace {

void exec_fill(void *user, int x, int y, int width, int height, int colour) {
    m11_veskar_startup_exec_fill_rect(user, x, y, width, height, (uint8_t)colour);
}
void exec_frame(void *user, int x, int y, int width, int height, int colour) {
    m11_veskar_startup_exec_draw_rect(user, x, y, width, height, (uint8_t)colour);
}
void exec_plot(void *user, int x, int y, int colour) {
    m11_veskar_startup_exec_plot_pixel(user, x, y, (uint8_t)colour);
}

}  // namespace

int m11_veskar_draw_startup_screen(M11GameView *view, uint8_t *framebuffer, int32_t width, int32_t height) {
    if (!view || !framebuffer || width < 1 || height < 1) return 0;
    if (view->kind != M11_GAME_KIND_VESKAR || view->veskar.startup_state == M11_VESKAR_STATE_DUNGEON) return 0;
    auto full = std::make_unique<VeskarV1BootStartupFullStartReceipt>();
    auto ui = std::make_unique<VeskarV1BootStartupUiCallerReceipt>();
    if (!m11_veskar_boot_runtime_startup_full_start_receipt(view, nullptr, full.get())) return 0;
    // The UI-caller verdict needs a runtime-route block the game view never
    // fills, so it would never be "ready": the screen is drawn whenever the
    // host-render part was built, and the verdict stays a report.
    veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), -1, -1, -1, ui.get());
    if (!ui->host_render_built || !ui->host_render.plan_present) return 0;
    const VeskarV1HostRenderReceipt &render = ui->host_render;
    std::memset(framebuffer, (uint8_t)render.plan.background, (size_t)width * (size_t)height);

    M11VeskarStartupTarget target{framebuffer, width, height};
    const VeskarV1StartupGraphicsOps ops{&target, exec_fill, exec_frame, exec_plot, nullptr};
    // The plan's panels first, then the disc's tile routes over them.
    veskar_v1_boot_startup_execute_graphics_plan(&render.plan, &ops);
    m11_veskar_boot_runtime_startup_full_start_receipt(view, &ops, full.get());
    veskar_v1_boot_startup_ui_caller_from_full_start_receipt(full.get(), -1, -1, -1, ui.get());

    // The rows (stage names, mirrors, the continue row, the prompt), with
    // the disc's own font when the media carried it and its pictures, else
    // with the view's text where the plan allows the fallback. Without
    // them the player would choose blind: the cursor is a row's style.
    const VeskarV1StartupRenderPlan &plan = ui->host_render.plan;
    M11VeskarStartupRow rows[VESKAR_PLAN_TEXTS];
    const int32_t count = std::clamp<int32_t>(plan.text_count, 0, VESKAR_PLAN_TEXTS);
    for (int32_t i = 0; i < count; ++i) {
        const VeskarV1StartupTextCommand &t = plan.texts[i];
        rows[i] = {t.x, t.y, t.style, t.text};
    }
    // A refused --save is told under the panel of the title and the stage
    // select, in the screen's brightest colour on a strip of its darkest.
    const char *refusal = view->veskar_runtime.save_refusal;
    if (view->veskar.startup_state <= 1) m11_draw_foot_refusal(refusal, framebuffer, width, height);
    const VeskarV1StartupMediaReceipt &media = view->veskar_runtime.media;
    if (media.font_present && veskar_v1_startup_media_state_receipt_has_complete_bitmap_routes(&media)) {
        m11_veskar_draw_media_font_rows(rows, count, &media.font.tiles[0][0], framebuffer, width, height);
    } else if (veskar_v1_boot_startup_host_render_plan_fallback_allowed(&ui->host_render)) {
        m11_draw_rect(framebuffer, width, height, plan.panel[0], plan.panel[1], plan.panel[2], plan.panel[3],
                      (uint8_t)plan.panel[4]);
        for (int32_t i = 0; i < count; ++i) {
            const M11TextStyle style = m11_veskar_fallback_row_style(rows[i].kind);
            m11_draw_text(framebuffer, width, height, rows[i].x, rows[i].y, rows[i].text, &style);
        }
    }
    return 1;
}
