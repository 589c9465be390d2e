/*
 * Keeps a small menu state and paints it from sprites in the title's retail data. Key actions and
 * pointer positions change the state in place and return a code for what happened; choosing
 * configuration only yields a code, and a separate call opens the page. Rendering leaves the state
 * alone: it checks the state and the data digest, picks a sprite list, then loads a palette block
 * and writes colour indices for each sprite. The state must be initialised first, and nothing is
 * drawn while shown is 0.
 */
#include "zorva/startup/zorva_retail_menu.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "zorva/view/zorva_framebuffer.h"
#include "shared/media/containers/zorva_prs3.h"
#include "zorva/startup/zorva_title.h"

namespace {

constexpr uint32_t k_data_size = ZORVA_TITLE_RETAIL_SIZE;
constexpr uint32_t k_last_palette = k_data_size - 32;  // 15 colours after a 2-byte lead

using S = ZorvaRetailSprite;

// Per edition and selected item: the two markers round the item and the
// three labels, the selected one in its highlighted form.
const S k_japanese_new_game_sprites[5] = {
    {5622, 24, 24, 104, 144, 5590, 224, 0}, {5622, 24, 24, 191, 144, 5590, 224, 0},
    {1094, 64, 8, 129, 153, 758, 240, 0},   {1398, 64, 8, 128, 165, 758, 240, 0},
    {2006, 104, 8, 109, 177, 758, 240, 0}};
// Each label has a plain and a highlighted image sharing palette 758: 790 and 1094, 1398 and 1702,
// 2006 and 2470. Here the middle item takes 1702, and the markers sit at y 156, 9 lines above its
// label.
const S k_japanese_continue_sprites[5] = {
    {790, 64, 8, 129, 153, 758, 240, 0},    {6966, 24, 24, 104, 156, 6934, 224, 0},
    {6966, 24, 24, 191, 156, 6934, 224, 0}, {1702, 64, 8, 128, 165, 758, 240, 0},
    {2006, 104, 8, 109, 177, 758, 240, 0}};
const S k_japanese_configuration_sprites[5] = {
    {790, 64, 8, 129, 153, 758, 240, 0},   {1398, 64, 8, 128, 165, 758, 240, 0},
    {5958, 24, 24, 85, 168, 5926, 224, 0}, {5958, 24, 24, 211, 168, 5926, 224, 1},
    {2470, 104, 8, 109, 177, 758, 240, 0}};
const S k_new_game_sprites[5] = {
    {5286, 24, 24, 104, 144, 5254, 224, 0}, {5286, 24, 24, 191, 144, 5254, 224, 0},
    {1094, 64, 8, 129, 153, 758, 240, 0},   {1398, 64, 8, 128, 165, 758, 240, 0},
    {2006, 104, 8, 109, 177, 758, 240, 0}};
const S k_english_continue_sprites[5] = {
    {790, 64, 8, 129, 153, 758, 240, 0},    {5286, 24, 24, 104, 156, 5254, 224, 0},
    {5286, 24, 24, 191, 156, 5254, 224, 0}, {1702, 64, 8, 128, 165, 758, 240, 0},
    {2006, 104, 8, 109, 177, 758, 240, 0}};
const S k_english_configuration_sprites[5] = {
    {790, 64, 8, 129, 153, 758, 240, 0},   {1398, 64, 8, 128, 165, 758, 240, 0},
    {7638, 24, 24, 85, 168, 7606, 224, 0}, {7638, 24, 24, 211, 168, 7606, 224, 1},
    {2470, 104, 8, 109, 177, 758, 240, 0}};

// Indexed by retail_variant - 1 and then by the selected item, so both need a range check before
// the lookup.
const S *const k_lists[2][3] = {
    {k_japanese_new_game_sprites, k_japanese_continue_sprites, k_japanese_configuration_sprites},
    {k_new_game_sprites, k_english_continue_sprites, k_english_configuration_sprites}};

constexpr uint32_t k_bright = 94378, k_dim = 94930;
// Bases 208, 224 and 240 fill palette slots 209-223, 225-239 and 241-255, so dim labels, markers
// and bright labels share the screen without overwriting one another's colours.
constexpr uint8_t k_bright_base = 240, k_dim_base = 208;

struct PageSprite {
    uint32_t image;
    uint16_t width, height;
    int16_t x, y;
    int8_t option;  // -1 always bright
    int8_t bright_value;
};
// The two labels of an option have opposite bright_value, so one is bright and the other dim. With
// option 0 at 1, image 94962 is bright and 95370 dim.
const PageSprite k_page[14] = {
    {107922, 232, 37, 45, 20, -1, 0}, {94410, 56, 18, 31, 65, -1, 0},
    {94962, 24, 13, 175, 67, 0, 1},   {95370, 32, 14, 205, 66, 0, 0},
    {96382, 56, 17, 31, 88, -1, 0},   {96906, 64, 12, 174, 89, 1, 0},
    {97770, 56, 12, 243, 89, 1, 1},   {99314, 104, 16, 29, 111, -1, 0},
    {100194, 56, 13, 175, 111, 2, 0}, {101018, 40, 13, 236, 111, 2, 1},
    {102706, 128, 18, 31, 132, -1, 0}, {103906, 24, 13, 175, 134, 3, 1},
    {104314, 32, 14, 204, 133, 3, 0}, {107534, 40, 17, 31, 179, -1, 0}};

const int16_t k_marker_y[5] = {60, 83, 106, 128, 175};
// Adding the marker width of 24 gives k_row_right_edge, as in 234 + 24 = 258, so the two tables
// must change together.
const int16_t k_marker_right_x[5] = {234, 295, 271, 233, 68};
// Image and palette offset per animation frame, 336 bytes apart; the sequence runs up to 7638 and
// goes on from 2934. The marker frame call returns 0 to 14, which indexes these 15 entries with no
// further check.
const uint32_t k_english_configuration_marker_frames[15][2] = {
    {5622, 5590}, {5958, 5926}, {6294, 6262}, {6630, 6598}, {6966, 6934},
    {7302, 7270}, {7638, 7606}, {2934, 2902}, {3270, 3238}, {3606, 3574},
    {3942, 3910}, {4278, 4246}, {4614, 4582}, {4950, 4918}, {5286, 5254}};

// Pointer rows of the configuration page: y range and the right edge.
const int32_t k_row_top[5] = {60, 83, 106, 127, 179};
const int32_t k_row_bottom[5] = {82, 105, 126, 151, 195};
const int32_t k_row_right_edge[5] = {258, 319, 295, 257, 92};

// Per option row: the x range that sets the value.
struct OptionArea {
    int32_t lo, hi, value;
};
// The ranges are inclusive and cover the labels of k_page: the one at x 205, 32 wide, gives 205 to
// 236. Moving a label means changing its range too.
const OptionArea k_option_areas[4][2] = {{{175, 199, 1}, {205, 236, 0}},
                                         {{174, 237, 0}, {243, 298, 1}},
                                         {{175, 230, 0}, {236, 275, 1}},
                                         {{175, 198, 1}, {204, 235, 0}}};

// Guards later indexing: selected picks a sprite list and configuration_row a marker position.
// Options must be 0 or 1 for the exclusive-or toggle to keep them so.
bool valid(const ZorvaRetailTitleMenu *m) {
    if (!m) return false;
    if (m->shown < 0 || m->shown > 1 || m->selected < 0 || m->selected > 2) return false;
    if (m->configuration_open < 0 || m->configuration_open > 1) return false;
    if (m->configuration_row < 0 || m->configuration_row > 4) return false;
    for (int32_t o : m->options)
        if (o < 0 || o > 1) return false;
    return true;
}

// The menu's own scaling of a Saturn colour: the whole part of c x 31 / 4.
uint32_t menu_colour(uint16_t word) {
    // On a 5-bit channel 31 gives 961 / 4 = 240 and 16 gives 124, so the result fits a byte.
    auto scale = [](uint32_t c) { return c * 31u / 4u; };
    return 0xFF000000u | scale(word & 31u) << 16 | scale((word >> 5) & 31u) << 8 |
           scale((word >> 10) & 31u);
}

// Pixel value v from 1 to 15 is drawn as base + v, so the colours go to the slots after base. Slot
// base itself is left alone, because value 0 is transparent.
bool load_palette(const uint8_t *data, uint32_t offset, uint8_t base, ZorvaFramebuffer *fb) {
    if (offset > k_last_palette) return false;
    for (uint32_t j = 0; j < 15; ++j) {
        const uint32_t slot = (uint32_t)base + 1 + j;
        if (slot > 255) break;
        fb->palette[slot] = menu_colour(gk_be16(data + offset + 2 + 2 * j));
    }
    return true;
}

// Whether the image fits the data. The original sums offset + width x
// height / 2, a byte short for an odd pixel count; the last half byte is
// read too, so it is counted.
bool image_fits(uint32_t offset, uint32_t width, uint32_t height) {
    // The 64-bit product and sum can't wrap round to a small number that would pass. An image of 3
    // x 3 pixels needs (9 + 1) / 2 = 5 bytes.
    const uint64_t bytes = ((uint64_t)width * height + 1) / 2;
    return (uint64_t)offset + bytes <= k_data_size;
}

bool draw(const uint8_t *data, const S &s, ZorvaFramebuffer *fb) {
    return load_palette(data, s.palette_offset, s.base, fb) &&
           zorva_v1_retail_title_menu_draw_sprite(data, k_data_size, &s, fb) == 1;
}

// Draws the labels first and the markers last, so the markers end up on top. It returns 0 at the
// first sprite that fails, with the earlier ones already in fb.
int render_configuration(const uint8_t *data, const ZorvaRetailTitleMenu *m, ZorvaFramebuffer *fb,
                         int32_t animation_frame) {
    const int32_t marker = zorva_v1_retail_title_menu_marker_frame(animation_frame);
    for (const PageSprite &p : k_page) {
        const bool bright = p.option < 0 || m->options[p.option] == p.bright_value;
        const S s{p.image, p.width, p.height, p.x, p.y, bright ? k_bright : k_dim,
                  bright ? k_bright_base : k_dim_base, 0};
        // The fit is tested before draw, so an image that is refused leaves the palette unchanged
        // as well.
        if (!image_fits(s.image_offset, s.width, s.height) || !draw(data, s, fb)) return 0;
    }
    const int32_t row = m->configuration_row;
    const uint32_t image = k_english_configuration_marker_frames[marker][0];
    const uint32_t palette = k_english_configuration_marker_frames[marker][1];
    const S markers[2] = {{image, 24, 24, 10, k_marker_y[row], palette, 224, 0},
                          {image, 24, 24, k_marker_right_x[row], k_marker_y[row], palette, 224, 1}};
    for (const S &s : markers)
        if (!image_fits(s.image_offset, s.width, s.height) || !draw(data, s, fb)) return 0;
    return 1;
}

}  // namespace

ZorvaRetailTitleMenu *zorva_v1_retail_title_menu_init(ZorvaRetailTitleMenu *menu) {
    if (!menu) return nullptr;
    *menu = ZorvaRetailTitleMenu{0, 0, 0, 0, {1, 1, 0, 1}};
    return menu;
}

// An open configuration page takes the action first; otherwise a hidden menu reacts to start
// alone. The ends are reported differently: up on the first menu item gives IGNORED, up on the
// first page row gives UNCHANGED.
int32_t zorva_v1_retail_title_menu_reduce(ZorvaRetailTitleMenu *m, int32_t action,
                                          int32_t continue_flag) {
    if (!valid(m)) return ZORVA_MENU_INVALID;
    if (m->configuration_open) {
        int32_t &row = m->configuration_row;
        switch (action) {
        case ZORVA_MENU_ACTION_DOWN:
            if (row == 4) return ZORVA_MENU_UNCHANGED;
            ++row;
            return ZORVA_MENU_MOVED;
        case ZORVA_MENU_ACTION_UP:
            if (row == 0) return ZORVA_MENU_UNCHANGED;
            --row;
            return ZORVA_MENU_MOVED;
        case ZORVA_MENU_ACTION_SELECT:
        case ZORVA_MENU_ACTION_TOGGLE:
            if (row < 4) {
                m->options[row] ^= 1;
                return ZORVA_MENU_OPTION_CHANGED;
            }
            // Row 4 has no option, so select closes the page there and toggle does nothing.
            if (action == ZORVA_MENU_ACTION_TOGGLE) return ZORVA_MENU_UNCHANGED;
            m->configuration_open = 0;
            return ZORVA_MENU_CONFIGURATION_CLOSED;
        case ZORVA_MENU_ACTION_CLOSE: m->configuration_open = 0; return ZORVA_MENU_CONFIGURATION_CLOSED;
        default: return ZORVA_MENU_IGNORED;
        }
    }
    if (action == ZORVA_MENU_ACTION_START) {
        if (m->shown) return ZORVA_MENU_UNCHANGED;
        m->shown = 1;
        m->selected = 0;
        return ZORVA_MENU_SHOWN;
    }
    if (!m->shown) return ZORVA_MENU_IGNORED;
    switch (action) {
    case ZORVA_MENU_ACTION_SELECT:
        // Select leaves the state as it is and only reports the choice. For item 2 the caller
        // still has to open the page with zorva_v1_retail_title_menu_enter_configuration.
        if (m->selected == 0) return ZORVA_MENU_NEW_GAME;
        if (m->selected == 2) return ZORVA_MENU_CONFIGURATION;
        return continue_flag ? ZORVA_MENU_CONTINUE_FLAGGED : ZORVA_MENU_CONTINUE;
    case ZORVA_MENU_ACTION_UP:
        if (m->selected == 0) return ZORVA_MENU_IGNORED;
        --m->selected;
        return ZORVA_MENU_MOVED;
    case ZORVA_MENU_ACTION_DOWN:
        if (m->selected == 2) return ZORVA_MENU_IGNORED;
        ++m->selected;
        return ZORVA_MENU_MOVED;
    default: return ZORVA_MENU_IGNORED;
    }
}

int32_t zorva_v1_retail_title_menu_enter_configuration(ZorvaRetailTitleMenu *m) {
    if (!valid(m) || !m->shown || m->selected != 2) return 0;
    m->configuration_open = 1;
    m->configuration_row = 0;
    return ZORVA_MENU_CONFIGURATION;
}

int32_t zorva_v1_retail_title_menu_select_pointer(ZorvaRetailTitleMenu *m, int32_t x, int32_t y,
                                                  int32_t configuration_enabled) {
    if (!m || x < 0 || y < 0 || !m->shown || m->selected < 0 || m->selected > 2)
        return ZORVA_MENU_IGNORED;
    int32_t item = -1;
    // The ranges are the label rectangles of the sprite lists: 64 pixels from x 129 cover 129 to
    // 192, but from x 128 they cover 128 to 191, hence the differing comparisons.
    if (x > 128 && x <= 192 && y >= 153 && y <= 160) item = 0;
    else if (x >= 128 && x < 192 && y >= 165 && y <= 172) item = 1;
    else if (configuration_enabled && x >= 109 && x <= 212 && y > 176 && y <= 184) item = 2;
    if (item < 0) return ZORVA_MENU_IGNORED;
    if (m->selected == item) return ZORVA_MENU_UNCHANGED;
    m->selected = item;
    return ZORVA_MENU_MOVED;
}

// One hit can move the row and set an option together; OPTION_CHANGED is then returned and the
// move goes unreported.
int32_t zorva_v1_retail_title_menu_select_configuration_pointer(ZorvaRetailTitleMenu *m, int32_t x,
                                                                int32_t y) {
    if (!m || y >= 224 || x >= 320 || !m->configuration_open) return ZORVA_MENU_IGNORED;
    int32_t row = -1;
    for (int32_t r = 0; r < 5; ++r)
        if (y >= k_row_top[r] && y <= k_row_bottom[r]) row = r;
    // A row can be hit from x 10, where the left marker starts, to the last column of the right
    // marker.
    if (row < 0 || x <= 9 || x >= k_row_right_edge[row]) return ZORVA_MENU_IGNORED;
    if (row == 4) {
        m->configuration_open = 0;
        m->configuration_row = 4;
        return ZORVA_MENU_CONFIGURATION_CLOSED;
    }
    const bool row_changed = m->configuration_row != row;
    m->configuration_row = row;
    for (const OptionArea &a : k_option_areas[row]) {
        if (x < a.lo || x > a.hi) continue;
        if (m->options[row] == a.value) break;
        m->options[row] = a.value;
        return ZORVA_MENU_OPTION_CHANGED;
    }
    return row_changed ? ZORVA_MENU_MOVED : ZORVA_MENU_UNCHANGED;
}

int32_t zorva_v1_retail_title_menu_marker_frame(int32_t animation_frame) {
    int32_t m = animation_frame % 37;
    // The remainder of a negative tick can be negative; -1 becomes 36 and so gives frame 14, the
    // one shown just before tick 0.
    if (m < 0) m += 37;
    // Frames alternate two and three ticks long; the last one takes what is left.
    static const int32_t k_ends[14] = {2, 4, 7, 9, 12, 14, 17, 19, 22, 24, 27, 29, 32, 34};
    for (int32_t i = 0; i < 14; ++i)
        if (m < k_ends[i]) return i;
    return 14;
}

// Pixels are packed two to a byte, high half first, and run on from row to row without padding. A
// sprite wholly outside the screen is clipped away and still returns 1.
int zorva_v1_retail_title_menu_draw_sprite(const uint8_t *data, uint32_t size,
                                           const ZorvaRetailSprite *s, ZorvaFramebuffer *fb) {
    if (!data || !s || !fb || s->width == 0 || s->height == 0) return 0;
    if (size < k_data_size || !image_fits(s->image_offset, s->width, s->height)) return 0;
    const uint8_t *image = data + s->image_offset;
    for (uint32_t j = 0; j < s->height; ++j) {
        // A negative position turns into a huge unsigned number, so one comparison rejects both
        // sides of the screen.
        const uint32_t dy = (uint32_t)(s->y + (int32_t)j);
        if (dy > (uint32_t)ZORVA_FB_HEIGHT - 1) continue;
        for (uint32_t k = 0; k < s->width; ++k) {
            const uint32_t dx = (uint32_t)(s->x + (int32_t)k);
            if (dx > (uint32_t)ZORVA_FB_WIDTH - 1) continue;
            const uint32_t column = s->flip ? s->width - 1 - k : k;
            const uint32_t at = j * s->width + column;
            const uint8_t byte = image[at / 2];
            const uint8_t v = (at & 1) ? (byte & 15) : (byte >> 4);
            if (v) fb->colour[(size_t)dy * ZORVA_FB_WIDTH + dx] = (uint8_t)(s->base + v);
        }
    }
    return 1;
}

int zorva_v1_retail_title_menu_render(const ZorvaTitle *title, const ZorvaRetailTitleMenu *menu,
                                      ZorvaFramebuffer *fb, int32_t animation_frame) {
    if (!title || !menu || !fb || !menu->shown || !valid(menu)) return 0;
    if (title->retail_variant < 1 || title->retail_variant > 2 || !title->retail_data ||
        title->retail_size != k_data_size)
        return 0;
    // The sprite offsets are fixed numbers that fit one exact set of data, so its digest must
    // match before anything is drawn. A known digest of 0 is refused, and the hash runs over the
    // whole data on each call that gets this far.
    const uint64_t known = zorva_title_retail_digest(title->retail_variant);
    if (known == 0 || zorva_v1_fnv1a64(title->retail_data, k_data_size) != known) return 0;
    const uint8_t *data = title->retail_data;
    if (menu->configuration_open) return render_configuration(data, menu, fb, animation_frame);
    const S *list = k_lists[title->retail_variant - 1][menu->selected];
    for (int32_t i = 0; i < 5; ++i)
        if (!draw(data, list[i], fb)) return 0;
    return 1;
}
