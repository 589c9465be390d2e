/*
 * Records the squares the party has stood on, draws a small map of the current level over the game
 * frame and writes a level out as a 24-bit BMP picture. The entry points that take a view reduce
 * it to an M11QolViewFacts and pass that to a facts function, which does the work. Visits are kept
 * in g_store, one bit per square. An export reads g_store and, for the party's own level, the
 * explored bits in the facts too, while the minimap reads the explored bits alone.
 */
#include "gameview/tk1/tk1_automap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "shared/core/asset_file_io.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"
#include "platform/platform_core.h"

namespace {

// Bit y of word [level][x]: the party stood on (x, y) of that level.
uint32_t g_store[TK1_AUTOMAP_LEVELS][TK1_AUTOMAP_SIDE];

constexpr int k_kind_first_overlay = M11_GAME_KIND_ZORVA;  // not over title A's own kinds
constexpr uint8_t k_frame_colour = 15;
constexpr uint8_t k_background_colour = 0;
constexpr uint8_t k_party_colour = 15;
// Indexed by the 3-bit number from element_of, so it needs all eight entries. The values are frame
// colour numbers, unlike the RGB triples the export uses.
constexpr uint8_t k_minimap_element_colour[8] = {0, 8, 8, 14, 6, 14, 8, 8};

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb k_unvisited = {10, 10, 18};
constexpr Rgb k_no_square_data = {30, 30, 30};
constexpr Rgb k_party = {255, 40, 40};
constexpr Rgb k_margin = {0, 0, 0};
constexpr Rgb k_export_element_colour[8] = {
    {30, 30, 30}, {180, 180, 180}, {80, 80, 80}, {240, 220, 60},
    {160, 80, 20}, {200, 60, 200}, {120, 120, 120}, {180, 180, 180},
};

// One map of the loaded dungeon.
struct LevelView {
    int32_t width;
    int32_t height;
    const uint8_t *squares;  // x * height + y; null without square data
};

bool dungeon_loaded(const Tk1DungeonHeader *dungeon) {
    return dungeon && dungeon->header_loaded && dungeon->maps && dungeon->map_count > 0;
}

// 1 for a level in range with a non-zero size.
bool level_view(const Tk1DungeonHeader *dungeon, int32_t level, LevelView *out) {
    if (!dungeon_loaded(dungeon) || level < 0 || level >= dungeon->map_count) return false;
    const Tk1MapDescriptor &map = dungeon->maps[level];
    out->width = map.width;
    out->height = map.height;
    out->squares = nullptr;
    if (out->width <= 0 || out->height <= 0) return false;
    // Square data is optional: when the bytes are absent or fewer than width * height the level
    // still counts, with squares left null. Callers must test squares before they call element_of.
    if (dungeon->squares_loaded && dungeon->map_squares) {
        const Tk1MapSquares &sq = dungeon->map_squares[level];
        if (sq.bytes && sq.size >= out->width * out->height) out->squares = sq.bytes;
    }
    return true;
}

// The top three bits of a square byte are its element, so 0x25 gives 1 and the result stays within
// 0 to 7. Squares are stored column by column; x and y must already lie inside the level.
int element_of(const LevelView &level, int x, int y) {
    return level.squares[x * level.height + y] >> 5;
}

// The range test comes before the shift and the array read, so a level larger than the store
// reports its outer squares as unexplored. A null array means nothing is explored.
bool explored_bit(const uint32_t *explored, int x, int y) {
    return explored && x >= 0 && x < TK1_AUTOMAP_SIDE && y >= 0 && y < TK1_AUTOMAP_SIDE &&
           ((explored[x] >> y) & 1u);
}

// Clips to the frame, which lets the callers draw panels and squares that stick out over an edge.
void put_pixel(uint8_t *frame, int width, int height, int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < width && y < height) frame[(size_t)y * width + x] = colour;
}

void fill_rect(uint8_t *frame, int width, int height, int x, int y, int w, int h, uint8_t colour) {
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) put_pixel(frame, width, height, xx, yy, colour);
    }
}

}  // namespace

// Visits made while the automap option is off are not recorded, and turning it on later does not
// bring them back.
void tk1_v1_automap_record_visit_facts(const M11QolViewFacts *facts) {
    if (!facts || !facts->active || !M11_QolRuntime_GetAutoMapEnabled()) return;
    const int32_t level = facts->party_level;
    const int32_t x = facts->party_x;
    const int32_t y = facts->party_y;
    if (level < 0 || level >= TK1_AUTOMAP_LEVELS || x < 0 || x >= TK1_AUTOMAP_SIDE || y < 0 ||
        y >= TK1_AUTOMAP_SIDE) {
        return;
    }
    // Standing on a square again leaves its bit as it is. The shift relies on TK1_AUTOMAP_SIDE
    // being at most 32, the width of the word.
    g_store[level][x] |= 1u << y;
}

void TK1_V1_AutoMap_RecordVisitPc34Compat(const M11GameView *view) {
    if (!view) return;
    M11QolViewFacts facts;
    m11_qol_view_facts(view, &facts);
    tk1_v1_automap_record_visit_facts(&facts);
}

void tk1_v1_minimap_render_facts(const M11QolViewFacts *facts, uint8_t *frame, int width, int height) {
    if (!facts || !frame || width <= 0 || height <= 0 || !M11_QolRuntime_GetMinimapEnabled()) return;
    if (!facts->active || facts->kind < k_kind_first_overlay) return;
    LevelView level;
    if (!level_view(facts->dungeon, facts->party_level, &level)) return;

    // The wanted size is at least 16 but at most two thirds of either frame side, then divided by
    // the longer side of the level. With size 64 and a 32 by 32 level each square is 2 pixels
    // wide; the result is held between 1 and 6.
    int cell = M11_QolRuntime_GetMinimapSize();
    if (cell < 16) cell = 16;
    if (cell > width * 2 / 3) cell = width * 2 / 3;
    if (cell > height * 2 / 3) cell = height * 2 / 3;
    int s = cell / (level.width > level.height ? level.width : level.height);
    if (s < 1) s = 1;
    if (s > 6) s = 6;

    const int corner = M11_QolRuntime_GetMinimapCorner();
    const bool left = corner == M11_QOL_MINIMAP_TOP_LEFT || corner == M11_QOL_MINIMAP_BOTTOM_LEFT;
    const bool bottom = corner == M11_QOL_MINIMAP_BOTTOM_RIGHT || corner == M11_QOL_MINIMAP_BOTTOM_LEFT;
    // The panel is two pixels larger than the squares for its frame, so subtracting 4 leaves a gap
    // of 2 at the far edge. In a 320 wide frame with 64 pixels of squares, x0 is 252 and the panel
    // ends at column 317.
    int x0 = left ? 2 : width - s * level.width - 4;
    int y0 = bottom ? height - s * level.height - 4 : 2;
    if (x0 < 0) x0 = 0;
    if (y0 < 0) y0 = 0;

    const int panel_w = s * level.width + 2;
    const int panel_h = s * level.height + 2;
    fill_rect(frame, width, height, x0, y0, panel_w, panel_h, k_background_colour);
    fill_rect(frame, width, height, x0, y0, panel_w, 1, k_frame_colour);
    fill_rect(frame, width, height, x0, y0 + panel_h - 1, panel_w, 1, k_frame_colour);
    fill_rect(frame, width, height, x0, y0, 1, panel_h, k_frame_colour);
    fill_rect(frame, width, height, x0 + panel_w - 1, y0, 1, panel_h, k_frame_colour);

    // Only squares of the level: an explored bit beyond its edges would name
    // a square the level does not have.
    for (int x = 0; x < level.width && x < TK1_AUTOMAP_SIDE; ++x) {
        for (int y = 0; y < level.height && y < TK1_AUTOMAP_SIDE; ++y) {
            if (!explored_bit(facts->explored, x, y)) continue;
            // Without square data an explored square gets the background colour, which leaves the
            // frame and the party marker as all there is to see.
            const uint8_t colour = level.squares ? k_minimap_element_colour[element_of(level, x, y)] : 0;
            fill_rect(frame, width, height, x0 + 1 + s * x, y0 + 1 + s * y, s, s, colour);
        }
    }
    // The marker blinks with a period of four ticks.
    if ((facts->tick & 2u) == 0 && facts->party_x >= 0 && facts->party_x < level.width && facts->party_y >= 0 &&
        facts->party_y < level.height) {
        // Shown on ticks 0 and 1 of four, hidden on 2 and 3. It is drawn after the squares so that
        // it covers the one the party stands on.
        fill_rect(frame, width, height, x0 + 1 + s * facts->party_x, y0 + 1 + s * facts->party_y, s, s,
                  k_party_colour);
    }
}

void TK1_V1_Minimap_RenderPc34Compat(const M11GameView *view, uint8_t *frame, int width, int height) {
    M11QolViewFacts facts;
    m11_qol_view_facts(view, &facts);
    tk1_v1_minimap_render_facts(&facts, frame, width, height);
}

// Returns 1 when the finished file is committed, 0 otherwise. The level may be another than the
// party's, but it has to exist in the loaded dungeon.
int tk1_v1_automap_export_facts(const M11QolViewFacts *facts, int32_t level_index, const char *path) {
    if (!facts || !facts->active || !path || !path[0]) return 0;
    if (std::strlen(path) >= (size_t)TK1_AUTOMAP_PATH_MAX) return 0;
    LevelView level;
    if (!level_view(facts->dungeon, level_index, &level)) return 0;

    char folder[TK1_AUTOMAP_PATH_MAX];
    // The result of creating the folder is not looked at, because a missing folder shows when the
    // file is opened.
    if (FSP_ParentDir(folder, sizeof folder, path) && folder[0]) FSP_CreateDirectoryRecursive(folder);

    const int32_t pic_w = TK1_AUTOMAP_SQUARE_PIXELS * level.width + 2 * TK1_AUTOMAP_MARGIN_PIXELS;
    const int32_t pic_h = TK1_AUTOMAP_SQUARE_PIXELS * level.height + 2 * TK1_AUTOMAP_MARGIN_PIXELS;
    const size_t row_bytes = (size_t)pic_w * 3;  // a multiple of 4: no row padding
    uint8_t header[54] = {};
    // BMP header fields are little endian. The pixels start at byte 54, after a 14-byte file
    // header and a 40-byte info header; a positive height means bottom row first. Fields not set
    // here stay 0, which stands for uncompressed data.
    header[0] = 'B';
    header[1] = 'M';
    gk_put_le32(header + 2, (uint32_t)(54 + row_bytes * (size_t)pic_h));
    gk_put_le32(header + 10, 54);
    gk_put_le32(header + 14, 40);
    gk_put_le32(header + 18, (uint32_t)pic_w);
    gk_put_le32(header + 22, (uint32_t)pic_h);
    gk_put_le16(header + 26, 1);
    gk_put_le16(header + 28, 24);
    gk_put_le32(header + 38, 2835);
    gk_put_le32(header + 42, 2835);

    // Allocated before the file is opened, so running out of memory leaves no output file half
    // started.
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[row_bytes]);
    if (!row) return 0;
    AssetOutFile out;
    if (!asset_out_file_open(&out, path)) return 0;
    asset_out_file_write(&out, header, sizeof header);

    // The explored bits in the facts belong to the party's level and must not be mixed into
    // another one.
    const bool current = level_index == facts->party_level;
    const bool in_store = level_index < TK1_AUTOMAP_LEVELS;
    // Rows go bottom first.
    for (int32_t py = pic_h - 1; py >= 0; --py) {
        for (int32_t px = 0; px < pic_w; ++px) {
            Rgb c = k_margin;
            const int32_t sx = px - TK1_AUTOMAP_MARGIN_PIXELS;
            const int32_t sy = py - TK1_AUTOMAP_MARGIN_PIXELS;
            // Division rounds toward zero, so without this test pixels just left of or above the
            // map would be taken for column or row 0.
            if (sx >= 0 && sy >= 0) {
                const int x = sx / TK1_AUTOMAP_SQUARE_PIXELS;
                const int y = sy / TK1_AUTOMAP_SQUARE_PIXELS;
                if (x < level.width && y < level.height) {
                    const bool visited = (in_store && x < TK1_AUTOMAP_SIDE && y < TK1_AUTOMAP_SIDE &&
                                          ((g_store[level_index][x] >> y) & 1u)) ||
                                         (current && explored_bit(facts->explored, x, y));
                    // The party comes first, so its square is marked even if no visit was recorded
                    // there.
                    if (current && x == facts->party_x && y == facts->party_y) {
                        c = k_party;
                    } else if (!visited) {
                        c = k_unvisited;
                    } else if (!level.squares) {
                        c = k_no_square_data;
                    } else {
                        c = k_export_element_colour[element_of(level, x, y)];
                    }
                }
            }
            // BMP stores a pixel as blue, green, red.
            row[(size_t)px * 3] = c.b;
            row[(size_t)px * 3 + 1] = c.g;
            row[(size_t)px * 3 + 2] = c.r;
        }
        asset_out_file_write(&out, row.get(), row_bytes);
    }
    return asset_out_file_commit(&out) ? 1 : 0;
}

int TK1_V1_AutoMap_ExportPNGPc34Compat(const M11GameView *view, int32_t level, const char *path) {
    M11QolViewFacts facts;
    m11_qol_view_facts(view, &facts);
    return tk1_v1_automap_export_facts(&facts, level, path);
}

int tk1_v1_automap_export_current_level_facts(const M11QolViewFacts *facts) {
    if (!facts || !facts->active) return 0;
    char name[40];
    // Level 3 gives maps/tk1-level-03.bmp. An export of the same level uses the same name again.
    std::snprintf(name, sizeof name, "maps/tk1-level-%02d.bmp", (int)facts->party_level);
    char path[TK1_AUTOMAP_PATH_MAX];
    if (!FSP_GetUserHiddenDirOrLocal(path, sizeof path, name)) return 0;
    return tk1_v1_automap_export_facts(facts, facts->party_level, path);
}

int TK1_V1_AutoMap_ExportCurrentLevelPc34Compat(const M11GameView *view) {
    M11QolViewFacts facts;
    m11_qol_view_facts(view, &facts);
    return tk1_v1_automap_export_current_level_facts(&facts);
}
