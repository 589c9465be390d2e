/*
 * Guards the hand-over from a candidate panel to the live HUD and copies HUD pictures into a
 * byte-per-pixel target. Consuming a pending clear arms a gate holding the session's sequence and
 * serial, and the preflight later tests the first input against that pair without changing either
 * record. The picture functions check sizes before they write, so a refused call leaves the target
 * untouched. Failure is reported as 0, though a row count or picture number of 0 means there is
 * nothing to show.
 */
#include "gameview/compositor/rqz/rqz_runtime_hud_m11.h"

#include <cstdlib>
#include <cstring>

#include "shared/formats/asset_loader_m11.h"

namespace {

// The session's receipt of its first input after the start-up: the
// session must have ended its start-up, and the input must follow the
// record's sequence into the session's next one on the session's frame.
bool first_input_receipt(const M11RqzHudSession &advanced, int32_t record_sequence,
                         uint32_t record_serial, int32_t sequence, uint32_t serial) {
    // The sum is widened to 64 bits so that a record at 2147483647 has no successor: the caller's
    // wrapped next value is negative and cannot match.
    return advanced.terminal && (int64_t)record_sequence + 1 == sequence &&
           sequence == advanced.input_sequence && serial == advanced.frame_serial &&
           record_serial == serial;
}

struct HudPicture {
    int32_t graphic, width, height;
};
// Picture number, width and height. A loaded or decoded picture must match its size exactly.
constexpr HudPicture kHudPictures[5] = {{28, 76, 14}, {10, 87, 45}, {9, 87, 25}, {11, 14, 26}, {13, 87, 45}};

bool loader_holds(M11AssetLoader *loader, const HudPicture &p) {
    const M11Picture *picture = M11_AssetLoader_Load(loader, p.graphic);
    return picture && picture->valid && picture->pixels && picture->width == p.width &&
           picture->height == p.height;
}

// The copies below end at column 233 + 87 = 320 and at the latest at row 159 + 41 = 200, so a
// smaller target would be overrun or cut short.
bool target_ok(const uint8_t *target, int32_t width, int32_t height) {
    return target && width >= 320 && height >= 200;
}

}  // namespace

// In these editions a missing session does not by itself make the clear fail.
int m11_rqz_session_optional(int32_t edition) {
    return edition == 3 || edition == 4 || edition == 9 || edition == 10;
}

int m11_rqz_consume_c040_clear(M11RqzC040Clear *clear, const M11RqzHudGate *gate,
                               const M11RqzHudSession *session) {
    if (!clear || !gate || gate->kind != 5 || gate->hud_generation == 0) return 0;
    const bool present = session && session->present;
    // A present session must belong to the gate's HUD generation, whatever the edition; only an
    // absent one falls back on the edition test.
    if (present ? session->generation != gate->hud_generation
                : !m11_rqz_session_optional(gate->edition)) {
        return 0;
    }
    // Success here means only that nothing blocks the caller. With the panel open, a pending clear
    // stays pending for a later call.
    if (gate->candidate_panel_open || !clear->pending) return 1;
    // The live HUD takes over only from the frame and input the panel was
    // last drawn for.
    if (!present || !session->terminal || clear->input_sequence != session->input_sequence ||
        clear->frame_serial != session->frame_serial) {
        return 0;
    }
    // Both values are saved before the record is zeroed, because they become what the preflight
    // expects.
    const int32_t sequence = clear->input_sequence;
    const uint32_t serial = clear->frame_serial;
    clear->pending = 0;
    clear->frame_serial = 0;
    clear->input_sequence = 0;
    clear->gate_armed = 1;
    clear->expected_sequence = sequence;
    clear->expected_serial = serial;
    return 1;
}

int m11_rqz_preflight_first_post_c040_input(const M11RqzC040Clear *clear,
                                            const M11RqzHudSession *session, int32_t token,
                                            int32_t *sequence) {
    if (sequence) *sequence = 0;
    if (!clear || !clear->gate_armed) return 1;
    // Other tokens pass with the sequence left at 0, even while the gate is armed.
    if (token != 1 && token != 2 && (token < 5 || token > 8)) return 1;
    // A record of -1 is refused because its successor would be 0, the value that also stands for
    // no sequence.
    if (!session || !session->present || session->frame_serial != clear->expected_serial ||
        clear->expected_sequence == -1 || session->input_sequence != clear->expected_sequence) {
        return 0;
    }
    // The step is tried on a copy, so the session does not advance and the gate stays armed.
    M11RqzHudSession advanced = *session;
    // Unsigned arithmetic avoids signed overflow at the largest sequence; the receipt then rejects
    // the wrapped result.
    const int32_t next = (int32_t)((uint32_t)session->input_sequence + 1u);
    advanced.input_sequence = next;
    if (!first_input_receipt(advanced, clear->expected_sequence, clear->expected_serial, next,
                             session->frame_serial)) {
        return 0;
    }
    if (sequence) *sequence = next;
    return 1;
}

int m11_rqz_v1_install_hud_graphics(const M11RqzHudGraphics *graphics, uint32_t *stamp,
                                    uint32_t generation) {
    if (!graphics || !graphics->loader || !stamp || generation == 0) return 0;
    // A matching stamp is not enough, since the loader may no longer hold the pictures. If one is
    // missing or has another size, all five are decoded again.
    if (*stamp == generation) {
        bool all = true;
        for (const HudPicture &p : kHudPictures) all = all && loader_holds(graphics->loader, p);
        if (all) return 1;
    }
    if (!graphics->graphics_ready || !graphics->decode) return 0;
    for (const HudPicture &p : kHudPictures) {
        uint8_t *pixels = nullptr;
        int32_t w = 0, h = 0;
        const bool decoded = graphics->decode(graphics->user, p.graphic, &pixels, &w, &h) != 0;
        const bool fits = decoded && pixels && w == p.width && h == p.height &&
                          M11_AssetLoader_InstallDecodedPixels(graphics->loader, p.graphic, pixels, w,
                                                               h) == 1;
        // Runs on success and failure alike, so decode must hand over memory that std::free
        // accepts, or leave the pointer null. A failure returns before the stamp is written;
        // pictures already installed stay in the loader, and the next call starts over.
        std::free(pixels);
        if (!fits) return 0;
    }
    *stamp = generation;
    return 1;
}

// 255 ends the list, and later entries are then ignored. The height is 9 rows plus 21 per action
// in Japanese or 12 otherwise: two actions give 9 + 42 = 51 or 9 + 24 = 33. Three actions give the
// full picture height that the menu copy accepts as its largest row count.
int32_t m11_rqz_fmtowns_action_menu_rows(int32_t japanese, const uint8_t actions[3]) {
    if (!actions || actions[0] == 255) return 0;
    if (actions[1] == 255) return japanese ? 30 : 21;
    if (actions[2] == 255) return japanese ? 51 : 33;
    return japanese ? 72 : 45;
}

int m11_rqz_fmtowns_copy_action_menu(int32_t japanese, const uint8_t *picture, int32_t width,
                                     int32_t height, int32_t rows, uint8_t *target,
                                     int32_t target_width, int32_t target_height) {
    const int32_t want_w = japanese ? 96 : 87, want_h = japanese ? 72 : 45;
    if (!picture || width != want_w || height != want_h || !target_ok(target, target_width, target_height))
        return 0;
    if (rows < 0 || rows > want_h) return 0;
    // The Japanese picture is 96 wide, so skipping its first 9 columns leaves the same 87 that the
    // other picture has.
    const int32_t y = japanese ? 85 : 77, column = japanese ? 9 : 0;
    for (int32_t r = 0; r < want_h && y + r < target_height; ++r) {
        uint8_t *row = target + (size_t)(y + r) * (size_t)target_width + 233;
        if (r < rows) {
            std::memcpy(row, picture + (size_t)r * (size_t)width + (size_t)column, 87);
        } else {
            // Rows below the menu are cleared, so a shorter menu leaves nothing of a longer one
            // drawn before. With rows at 0 the whole area is blanked.
            std::memset(row, 0, 87);
        }
    }
    return 1;
}

int m11_rqz_fmtowns_copy_movement(int32_t japanese, const uint8_t *picture, int32_t width,
                                  int32_t height, uint8_t *target, int32_t target_width,
                                  int32_t target_height) {
    const int32_t want_w = japanese ? 96 : 87, rows = japanese ? 41 : 45;
    if (!picture || width != want_w || height != rows || !target_ok(target, target_width, target_height))
        return 0;
    // The Japanese strip fills rows 159 to 199, the last ones of a 200-row target; the other fills
    // 124 to 168.
    const int32_t y = japanese ? 159 : 124, column = japanese ? 9 : 0;
    for (int32_t r = 0; r < rows && y + r < target_height; ++r) {
        std::memcpy(target + (size_t)(y + r) * (size_t)target_width + 233,
                    picture + (size_t)r * (size_t)width + (size_t)column, 87);
    }
    return 1;
}

// Maps a requested number to the picture to load, or to 0 if there is none. Both sets must lie in
// 0 to 15, and the wall set is checked even when the entrance view then replaces it.
int32_t m11_rqz_fmtowns_viewport_picture(int32_t requested, int32_t floor_set, int32_t wall_set,
                                         int32_t entrance_micro,
                                         int32_t (*stairs)(int32_t requested, int32_t wall_set)) {
    if (floor_set < 0 || floor_set >= 16 || wall_set < 0 || wall_set >= 16) return 0;
    // The entrance's small view is built from the first wall set whatever
    // the level holds.
    if (entrance_micro) wall_set = 0;
    // These numbers do not depend on the sets and are returned unchanged.
    if (requested == 41 || (requested >= 49 && requested <= 77) ||
        (requested >= 126 && requested <= 257) || (requested >= 259 && requested <= 453)) {
        return requested;
    }
    // Wall sets lie 40 pictures apart: request 86 with wall set 2 gives 166.
    if (requested >= 86 && requested <= 107) return requested + 40 * wall_set;
    if (requested >= 108 && requested <= 125) {
        // The callback receives the wall set after the entrance override. Without a callback, or
        // with a negative answer, the result is 0.
        const int32_t picture = stairs ? stairs(requested, wall_set) : 0;
        return picture > 0 ? picture : 0;
    }
    // Each floor set has two neighbouring pictures: set 3 gives 84 for -1 and 85 for -2.
    if (requested == -1) return 78 + 2 * floor_set;
    if (requested == -2) return 79 + 2 * floor_set;
    return 0;
}
