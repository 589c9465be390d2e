/*
 * Draws the wall pass and the teleporter field pass into the viewport's target. For walls, a panel
 * plan first lists which images go where, in pass order, and the renderer then turns each entry
 * into a blit. Without required source materials, images come from the asset provider and an
 * unavailable one is skipped. In source mode all blits are collected before the first is drawn, so
 * one that cannot be collected leaves no walls drawn and is recorded as a miss. Expected and drawn
 * masks on the viewport are compared at the end and copied into a receipt.
 */
#include "tk2/view/tk2_v1_walls.h"

#include <cstring>

#include "tk2/view/tk2_v1_floor_ceiling.h"
#include "tk2/view/tk2_v1_viewport.h"
#include "tk2/view/tk2_v1_wall_plan.h"

namespace {


void miss(Tk2Viewport *v, uint32_t bit) {
    ++v->pass_miss_count;
    v->pass_miss_mask |= bit;
}

// The view square each draw pass shows through a wall frame; D0C has none.
constexpr int8_t k_pass_square[TK2_WALL_PANEL_ENTRIES] = {-1, -1, -1, -1, -1, -1, -1, 1, 2, 0,
                                                          -1, -1, 4,  5,  3,  7,  8,  6, 10, 11};
// Mirror partners for the cells that have their own images; must match the table used by the wall
// plan builder.
constexpr uint8_t k_mirror_cells[16] = {0, 2, 1, 3, 5, 4, 6, 8, 7, 10, 9, 11, 13, 12, 15, 14};

// Reverse lookup over cells 1 to 20; -1 when no cell uses the pass.
int cell_of_pass(int pass) {
    for (int c = 1; c <= 20; ++c)
        if (tk2_v1_viewport_draw_dungeon_tiles_pass_for_cell(c) == pass) return c;
    return -1;
}

// The scene's second control word when valid, otherwise colour 10.
int colour_key(const Tk2Viewport *v) { return v->scene_control_valid ? v->scene_words[1] : 10; }

// One wall to draw: its image and where it goes.
struct Blit {
    const uint8_t *pixels;
    int32_t width, height, stride;
    uint8_t map[16];
    uint32_t check;
    int32_t dst[4], src[4];
    int32_t flip;
    int32_t square, cell;
};

bool draw(Tk2Viewport *v, const Blit &b, bool source_mode) {
    const int32_t *s = b.src;
    // The source box must lie inside the image. The sums use 64 bits so that large values cannot
    // wrap and pass the test.
    if (b.height < 1 || s[0] < 0 || s[1] < 0 || s[2] < 1 || s[3] < 1 ||
        (int64_t)s[0] + s[2] > b.width || (int64_t)s[1] + s[3] > b.height) {
        if (source_mode) miss(v, TK2_PASS_WALLS);
        return false;
    }
    // A stride of zero or less means rows are packed at the image width.
    const int32_t stride = b.stride > 0 ? b.stride : b.width;
    tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, b.dst[0], b.dst[1],
                                                 b.dst[2], b.dst[3], b.pixels, s[0], s[1], s[2],
                                                 s[3], stride, b.height, colour_key(v), b.flip,
                                                 &v->wall_ornament_pixels);
    if (v->scene_control_valid) ++v->scene_control_draws;
    // Only source mode keeps the drawn masks, which the renderer later compares with the expected
    // ones.
    if (source_mode) {
        if (b.cell >= 0 && b.cell < 32) v->wall_drawn_cells |= 1u << b.cell;
        if (b.square >= 0 && b.square < TK2_VIEW_SQUARES) v->wall_drawn_squares |= (uint16_t)(1u << b.square);
        if (v->wall_plan) ++v->wall_plan_blits;
    }
    return true;
}

const Tk2WallCommand *find_command(const Tk2WallPlan *p, int cell, int sub) {
    for (int i = 0; i < p->command_count && i < TK2_WALL_PLAN_COMMANDS; ++i)
        if (p->commands[i].cell == cell && p->commands[i].image_sub == sub) return &p->commands[i];
    return nullptr;
}

// Guards against a command that is incomplete, was built for the other movement state or changed
// after its geometry hash was taken.
bool command_sound(const Tk2Viewport *v, const Tk2WallCommand *c) {
    return c->pixels && c->width > 0 && c->height > 0 && c->pixel_hash && c->map_hash && c->raw &&
           c->raw_size && c->raw_receipt_check && c->rect_table_hash && c->rect_row_hash &&
           c->metadata_check && c->geometry_hash &&
           c->movement == (v->movement_active ? 1 : 0) &&
           c->geometry_hash == tk2_v1_wall_command_geometry_hash(c);
}

// Source mode: the blit of one plan entry, from the wall plan or the
// providers; false when it cannot be made.
bool collect(Tk2Viewport *v, const Tk2WallPanelEntry &e, int parity, Blit *b) {
    std::memset(b, 0, sizeof *b);
    b->square = e.square;
    b->cell = e.cell;
    const int c = e.cell;
    if (const Tk2WallPlan *p = v->wall_plan) {
        // The plan must be for the current graphics set and the same flip as the scene's parity.
        if (!p->valid || !p->plan_hash || p->graphics_set != v->graphics_set || p->flip != parity)
            return false;
        const int plain = c >= 0 && c < 16 ? 34 + c : 50;
        // Mirrors the builder's choice: cell 1 at parity 1 looks for image 178, then falls back to
        // 35. Cells from 16 up use 50 in either case.
        const int preferred = parity == 1 && c >= 0 && c < 16 ? 176 + k_mirror_cells[c] : plain;
        const Tk2WallCommand *cmd = find_command(p, c, preferred);
        if (!cmd && preferred != plain) cmd = find_command(p, c, plain);
        if (!cmd || !command_sound(v, cmd)) return false;
        b->pixels = cmd->pixels;
        b->width = cmd->width;
        b->height = cmd->height;
        b->stride = cmd->width;
        std::memcpy(b->map, cmd->palette_map, 16);
        b->check = cmd->map_hash;
        const int32_t dst[4] = {cmd->x, cmd->y, cmd->width_drawn, cmd->height_drawn};
        const int32_t src[4] = {cmd->source_x, cmd->source_y, cmd->source_width, cmd->source_height};
        std::memcpy(b->dst, dst, sizeof dst);
        std::memcpy(b->src, src, sizeof src);
        b->flip = cmd->mirrored;
        return true;
    }
    // Here the fetch has to leave an active palette on the viewport. It is copied into the blit
    // because fetching the next wall may replace it.
    if (tk2_v1_fetch_viewport_local_material(v, e.graphic, &b->pixels, &b->width, &b->height,
                                             &b->stride) != 0 ||
        !v->local_palette_active || !b->pixels || b->width < 1 || b->height < 1)
        return false;
    std::memcpy(b->map, v->local_palette, 16);
    b->check = v->local_palette_check;
    const int32_t dst[4] = {e.x, e.y, e.width, e.height};
    // The whole image is scaled into the entry's box; the frame's own source box is not used on
    // this path.
    const int32_t src[4] = {0, 0, b->width, b->height};
    std::memcpy(b->dst, dst, sizeof dst);
    std::memcpy(b->src, src, sizeof src);
    return true;
}

// Also called on failure, so a valid receipt means the pass ran to a verdict, not that the walls
// were drawn.
void note_receipt(Tk2Viewport *v) {
    v->wall_receipt.valid = 1;
    v->wall_receipt.expected = v->wall_expected_squares;
    v->wall_receipt.drawn = v->wall_drawn_squares;
}

}  // namespace

// Picks entries in one of three ways. Outside source mode, each pass with a square is taken, even
// with a null viewport. With a wall plan, cells set in wall_cell_mask are taken from its commands.
// Otherwise squares with flag bit 0 use their fixed frames, provided the cell mask is empty.
int tk2_v1_viewport_build_wall_panel_render_plan(const Tk2Viewport *v, Tk2WallPanelPlan *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    const bool source_mode = v && v->source_materials_required;
    if (source_mode && !v->scene_control_valid) return 0;
    out->facing = v ? (uint8_t)v->facing : 0;
    // Set 1 is the fallback when no valid scene supplies one.
    const int set = v && v->scene_control_valid ? v->graphics_set : 1;
    for (int pass = 0; pass < TK2_WALL_PANEL_ENTRIES; ++pass) {
        const int k = cell_of_pass(pass);
        const int s = k_pass_square[pass];
        Tk2WallPanelEntry e{};
        e.pass = pass;
        e.square = s;
        e.cell = k;
        bool frame_entry = false;
        if (s >= 0) {
            const Tk2WallFrame *f = tk2_v1_get_wall_frame(s);
            e.graphic = f->byte_width && f->height
                            ? tk2_v1_viewport_wall_graphic_index_for_graphicsset(set, s)
                            : 0;
        }
        if (s >= 0 && !source_mode) {
            frame_entry = true;
        } else if (!source_mode) {
            continue;
        } else if (const Tk2WallPlan *p = v->wall_plan) {
            if (k < 0 || k >= 32 || !((v->wall_cell_mask >> k) & 1u)) continue;
            const Tk2WallCommand *cmd = nullptr;
            for (int i = 0; i < p->command_count && i < TK2_WALL_PLAN_COMMANDS; ++i)
                if (p->commands[i].cell == k) {
                    cmd = &p->commands[i];
                    break;
                }
            if (!cmd || cmd->image_sub == 0) continue;
            e.graphic = cmd->image_sub;
            e.src_x = cmd->source_x, e.src_y = cmd->source_y;
            e.src_byte_width = cmd->source_width, e.src_height = cmd->source_height;
            e.x = cmd->x, e.y = cmd->y, e.width = cmd->width_drawn, e.height = cmd->height_drawn;
        } else {
            if (v->wall_cell_mask != 0 || s < 0 || !(v->squares[s].flags & 1)) continue;
            frame_entry = true;
        }
        if (frame_entry) {
            const Tk2WallFrame *f = tk2_v1_get_wall_frame(s);
            if (!f->byte_width || !f->height || !e.graphic) continue;
            e.src_x = f->src_x, e.src_y = f->src_y;
            e.src_byte_width = f->byte_width, e.src_height = f->height;
            // Frame edges are inclusive, so x1 = 10 and x2 = 19 give a width of 10.
            e.x = f->x1, e.y = f->y1, e.width = f->x2 - f->x1 + 1, e.height = f->y2 - f->y1 + 1;
        }
        if (out->count >= TK2_WALL_PANEL_ENTRIES) break;
        out->entries[out->count++] = e;
        if (k >= 0 && k < 32) out->cell_mask |= 1u << k;
        if (s >= 0) out->wall_square_mask |= (uint16_t)(1u << s);
    }
    return 1;
}

uint32_t tk2_v1_wall_command_geometry_hash(const Tk2WallCommand *command) {
    return tk2_v1_gdat_wall_m11_command_geometry_hash(command);
}

void tk2_v1_render_walls(Tk2Viewport *v) {
    if (!v || !v->target) return;
    // Reset before any early exit so that results of the previous frame cannot be mistaken for
    // this one.
    v->wall_expected_squares = v->wall_drawn_squares = 0;
    v->wall_expected_cells = v->wall_drawn_cells = 0;
    v->wall_receipt = Tk2PassReceipt{};
    Tk2WallPanelPlan plan;
    int drawn = 0;
    if (!v->source_materials_required) {
        if (!v->asset_provider || !tk2_v1_viewport_build_wall_panel_render_plan(v, &plan)) return;
        for (int i = 0; i < plan.count; ++i) {
            const Tk2WallPanelEntry &e = plan.entries[i];
            Blit b{};
            b.square = e.square;
            b.cell = e.cell;
            if (tk2_v1_fetch_viewport_asset(v, e.graphic, &b.pixels, &b.width, &b.height,
                                            &b.stride) != 0 ||
                !b.pixels || b.width <= 0 || b.height < 1)
                continue;
            const int32_t dst[4] = {e.x, e.y, e.width, e.height};
            const int32_t src[4] = {e.src_x, e.src_y, e.src_byte_width, e.src_height};
            std::memcpy(b.dst, dst, sizeof dst);
            std::memcpy(b.src, src, sizeof src);
            drawn += draw(v, b, false);
        }
        v->wall_panel_draws += drawn;
        return;
    }

    const int parity = tk2_v1_viewport_scene_parity(v);
    const Tk2WallPlan *wp = v->wall_plan;
    // A wall plan must belong to the current scene. Without one, a provider is needed and the wall
    // binding must be unbound.
    const bool runs = v->scene_control_valid &&
                      (wp ? v->wall_plan_scene_check == v->scene_check
                          : v->asset_provider && !v->bindings[TK2_BIND_WALL].bound);
    // An empty panel plan is accepted in general, but with no wall plan and cells requested it
    // means those walls could not be listed, so it counts as a miss.
    if (!runs || !tk2_v1_viewport_build_wall_panel_render_plan(v, &plan) ||
        (plan.count == 0 && !wp && v->wall_cell_mask != 0) || plan.facing != (uint8_t)v->facing ||
        (wp && wp->flip != parity)) {
        miss(v, TK2_PASS_WALLS);
        note_receipt(v);
        return;
    }
    Blit blits[TK2_WALL_PANEL_ENTRIES];
    for (int i = 0; i < plan.count; ++i) {
        const Tk2WallPanelEntry &e = plan.entries[i];
        if (e.cell >= 0 && e.cell < 32) v->wall_expected_cells |= 1u << e.cell;
        if (e.square >= 0 && e.square < TK2_VIEW_SQUARES)
            v->wall_expected_squares |= (uint16_t)(1u << e.square);
        if (!collect(v, e, parity, &blits[i])) {
            miss(v, TK2_PASS_WALLS);
            note_receipt(v);
            return;
        }
    }
    // Starts only once every blit has been collected. Each wall's palette is made active just
    // before its draw, and the earlier palette is not put back afterwards.
    for (int i = 0; i < plan.count; ++i) {
        std::memcpy(v->local_palette, blits[i].map, 16);
        v->local_palette_check = blits[i].check;
        v->local_palette_active = 1;
        drawn += draw(v, blits[i], true);
    }
    // draw() can still refuse a bad source box, which leaves that cell's bit unset and shows up
    // here.
    if (v->wall_drawn_cells != v->wall_expected_cells || v->wall_drawn_cells != plan.cell_mask)
        miss(v, TK2_PASS_WALLS);
    v->wall_panel_draws += drawn;
    note_receipt(v);
}

void tk2_v1_render_teleporter_fields(Tk2Viewport *v) {
    // One x, y, width, height box per view square. Squares are drawn in index order, so where
    // boxes overlap the later one paints over the earlier, as square 6 does over square 3.
    static const int16_t placements[TK2_VIEW_SQUARES][4] = {
        {102, 63, 16, 10}, {68, 65, 20, 12},  {136, 65, 20, 12}, {88, 70, 48, 24},
        {45, 72, 30, 18},  {179, 72, 30, 18}, {74, 78, 76, 38},  {34, 82, 42, 25},
        {192, 82, 42, 25}, {53, 90, 118, 58}, {13, 96, 54, 34},  {203, 96, 54, 34}};
    if (!v || !v->target || v->outdoor) return;
    bool any = false;
    for (const Tk2ViewSquare &s : v->squares) any = any || s.kind == 8;
    if (!any) return;
    const bool source_mode = v->source_materials_required != 0;
    // With a valid scene control this pass draws nothing and records a miss whenever a field is in
    // view.
    if (source_mode && v->scene_control_valid) {
        miss(v, TK2_PASS_TELEPORTER_FIELDS);
        return;
    }
    const uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    const int32_t r = tk2_v1_fetch_viewport_asset(v, tk2_v1_viewport_teleporter_map_chip_graphic_index(),
                                                  &pixels, &w, &h, &stride);
    if (r != 0 || (source_mode && !v->local_palette_active) || !pixels || w < 1 || h < 1 ||
        stride < w) {
        if (source_mode) miss(v, TK2_PASS_TELEPORTER_FIELDS);
        return;
    }
    // A wide image whose width is a multiple of its height is a strip of square frames: 128 by 32
    // gives 4 frames, and tick 6 shows frame 2. Other shapes count as a single frame.
    const int32_t frames = w > h && w % h == 0 ? w / h : 1;
    const int32_t frame_width = w / frames;
    // A negative tick shows the first frame, since the remainder would otherwise be negative and
    // point before the image.
    const int32_t frame = v->game_tick < 0 ? 0 : v->game_tick % frames;
    for (int i = 0; i < TK2_VIEW_SQUARES; ++i) {
        if (v->squares[i].kind != 8) continue;
        const int16_t *p = placements[i];
        tk2_v1_blit_scaled_material_bitmap_region_ex(v, v->target, v->stride, p[0], p[1], p[2], p[3],
                                                     pixels, frame * frame_width, 0, frame_width, h,
                                                     stride, h, 10, 0, &v->door_pixels);
        ++v->teleporter_field_draws;
    }
}
