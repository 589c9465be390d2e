#include "veskar_startup_screen_m11.h"

#include <cstring>
#include <memory>

#include "game_view_m11.h"
#include "indexed_draw_m11.h"
#include "veskar_frame_m11.h"
#include "veskar_runtime_m11.h"
#include "veskar_v1_boot_startup_full_start.h"
#include "veskar_v1_boot_startup_host_render.h"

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

    if (veskar_v1_boot_startup_host_render_plan_fallback_allowed(&ui->host_render)) {
        const VeskarV1StartupRenderPlan &plan = ui->host_render.plan;
        m11_draw_rect(framebuffer, width, height, plan.panel[0], plan.panel[1], plan.panel[2], plan.panel[3],
                      (uint8_t)plan.panel[4]);
    }
    return 1;
}
