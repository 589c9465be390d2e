#include "rqz/view/rqz_v1_inscription_receipts.h"

#include <cstring>
#include <vector>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/view/rqz_v1_inscriptions.h"
#include "rqz/runtime/rqz_v1_squares.h"
#include "shared/formats/tk1_dungeon_texts.h"
#include "shared/formats/tk1_dungeon_things.h"

namespace {

constexpr int kWall = 0;
constexpr int kTextType = 2;
// Things before the first of type 4 (groups and objects) are the square's
// doors, teleporters, texts and sensors; the walk gives up after 64.
constexpr int kMaxThings = 64;

int thing_type(uint16_t thing) { return (thing >> 10) & 15; }

enum class Text { Hidden, Empty, Shown };

// Decodes a text-string thing in its inscription form into `out`, line
// breaks as "\n". Hidden records and records pointing outside the text
// data give nothing to show.
Text decode(const RqzV1Dungeon *d, uint16_t thing, char out[256], int32_t *lines) {
    out[0] = '\0';
    int type = -1, size = 0;
    const uint8_t *record = rqz_v1_dungeon_get_thing_record(d, thing, &type, nullptr, &size);
    if (!record || type != kTextType || size < 4) return Text::Hidden;
    const uint16_t word = gk_le16(record + 2);
    if (!(word & 1)) return Text::Hidden;
    const int64_t start = d->text_offset, words = d->text_word_count, offset = word >> 3;
    if (words <= 0 || offset >= words || start < 0 || start + 2 * words > d->data_size) return Text::Hidden;
    std::vector<uint16_t> text((size_t)(words - offset));
    for (int64_t i = offset; i < words; ++i) text[(size_t)(i - offset)] = gk_le16(d->data + start + 2 * i);
    Tk1ThingTextString ts{};
    ts.link = gk_le16(record);
    ts.visible = 1;
    ts.text_offset = 0;
    Tk1DungeonThings things{};
    things.text_strings = &ts;
    things.text_string_count = 1;
    things.text_words = text.data();
    things.text_word_count = (int32_t)text.size();
    char raw[256];
    const int n = F0508_DUNGEON_DecodeTextStringThing_Compat(&things, 0, TK1_TEXT_INSCRIPTION, raw, (int)sizeof raw);
    int32_t count = 1;
    size_t w = 0;
    for (int i = 0; i < n && w + 1 < 256; ++i) {
        const uint8_t b = (uint8_t)raw[i];
        if (b == 0x81) break;
        if (b == 0x80) ++count;
        out[w++] = b == 0x80 ? '\n' : (char)b;
    }
    out[w] = '\0';
    if (lines) *lines = count < 4 ? count : 4;
    return w ? Text::Shown : Text::Empty;
}

// The square's things in list order, as far as the walk goes.
template <class Visit>
void walk(const RqzV1Dungeon *d, int map, int x, int y, Visit visit) {
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    if (head < 0) return;
    uint16_t t = (uint16_t)head;
    for (int steps = 0; steps < kMaxThings && t < 0xFFFE && thing_type(t) <= 3; ++steps) {
        if (!visit(t)) return;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
}

// The party's map of a runtime with its own dungeon.
const RqzV1Dungeon *dungeon_of(const RqzV1Runtime *rt, int *map) {
    if (!rt || !rt->own_dungeon) return nullptr;
    *map = (int)rt->party_map;
    return *map < rt->own_dungeon->map_count ? rt->own_dungeon : nullptr;
}

}  // namespace

int rqz_v1_wall_aspect_inscription_receipt(const RqzV1Runtime *runtime, int32_t map_x, int32_t map_y,
                                           int32_t view_square, RqzV1WallAspectInscription *out) {
    RqzV1WallAspectInscription r{};
    r.view_square = view_square;
    r.map_x = map_x;
    r.map_y = map_y;
    r.text_thing = -1;
    if (out) *out = r;
    int map = 0;
    const RqzV1Dungeon *d = dungeon_of(runtime, &map);
    if (!out || !d || view_square < 0 || view_square > 14) return 0;
    if (rqz_v1_dungeon_get_square_type(d, map, map_x, map_y) != kWall) return 0;
    // The side of the wall each view square sees: the far wall's front for
    // the squares straight ahead, a side wall's near face for the others.
    static const int8_t kTurn[15] = {1, 3, 1, 3, 2, 2, 2, 1, 3, 2, 2, 2, 1, 3, 2};
    r.wall_side = (int32_t)((runtime->party_direction + (uint32_t)kTurn[view_square]) & 3u);
    out->wall_side = r.wall_side;
    char text[256];
    walk(d, map, map_x, map_y, [&](uint16_t t) {
        if (thing_type(t) != kTextType || (t >> 14) != r.wall_side) return true;
        int32_t lines = 0;
        const Text got = decode(d, t, text, &lines);
        if (got == Text::Hidden) return true;
        // The first visible text decides; an empty one hides the side.
        if (got == Text::Shown) {
            r.found = 1;
            r.text_thing = t;
            r.lines = lines;
        }
        return false;
    });
    if (!r.found) return 0;
    if (r.lines <= 3) {
        int32_t shift = 0;
        if (!rqz_v1_unreadable_inscription_shift(view_square, r.lines, 0, nullptr, &shift)) return 0;
        r.shifted = 1;
        r.shift = shift;
    }
    *out = r;
    return 1;
}

int rqz_v1_wall_aspect_inscription_ordinal_callback(void *runtime, int32_t map_x, int32_t map_y,
                                                    int32_t view_square, int32_t *out_lines) {
    if (view_square == 14) return -1;
    RqzV1WallAspectInscription r{};
    if (!rqz_v1_wall_aspect_inscription_receipt(static_cast<const RqzV1Runtime *>(runtime), map_x, map_y,
                                                view_square, &r))
        return -1;
    if (out_lines) *out_lines = r.lines;
    return 1;
}

int rqz_v1_visible_front_inscription_receipt(const RqzV1Runtime *runtime, RqzV1VisibleFrontInscription *out) {
    if (!out) return 0;
    *out = RqzV1VisibleFrontInscription{};
    out->kind = 1;
    out->text_thing = 0xFFFF;
    int map = 0;
    const RqzV1Dungeon *d = dungeon_of(runtime, &map);
    if (!d) return 0;
    static const int8_t kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
    const int facing = (int)(runtime->party_direction & 3u);
    const int x = (int)runtime->party_x + kDx[facing], y = (int)runtime->party_y + kDy[facing];
    out->map_x = x;
    out->map_y = y;
    if (rqz_v1_dungeon_get_square_type(d, map, x, y) != kWall) return 0;
    const uint16_t facing_side = (uint16_t)((facing - 2) & 3);
    char text[256];
    // The last visible text on the side facing the party is the one shown.
    uint16_t shown = 0xFFFF;
    walk(d, map, x, y, [&](uint16_t t) {
        if (thing_type(t) == kTextType && (t >> 14) == facing_side && decode(d, t, text, nullptr) == Text::Shown)
            shown = t;
        return true;
    });
    if (shown == 0xFFFF || decode(d, shown, out->text, nullptr) != Text::Shown) return 0;
    out->found = 1;
    out->text_thing = shown;
    return 1;
}
