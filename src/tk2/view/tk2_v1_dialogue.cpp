/*
 * Builds the records needed to show dialogue boxes and the save panel, and runs the small state
 * machine behind entering a save name. The loader-level functions read images and texts from the
 * archive into receipts; the boot-level ones take a profile, add rectangles from the interface
 * table and return a command. A record counts once its valid field is 1, and its check is a hash
 * forced to at least 1. Output records are zeroed first, so a failed call leaves nothing half
 * filled. The save input calls need a valid open-panel receipt, whose hash goes into theirs.
 */
#include "tk2/view/tk2_v1_dialogue.h"

#include <cstring>
#include <initializer_list>

#include "shared/core/gk_fnv.h"
#include "tk2/startup/tk2_v1_boot_launch.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_gdat.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/view/tk2_v1_interface_rects.h"
#include "tk2/view/tk2_v1_plan_hash.h"
#include "tk2/runtime/tk2_v1_runtime_host.h"

namespace {

// The fifth byte is the closing zero. It is counted in label_length and hashed, while text_columns
// stops before it and gives 4 columns.
constexpr char k_label[5] = {'V', '1', '.', '0', 0};

// FNV-1a over whole 32-bit values (each XORed in at once).
struct Words {
    uint32_t h = k_tk2_fnv_basis;
    Words &add(uint32_t v) {
        h = gk_fnv1a32_word(h, v);
        return *this;
    }
    // Turns a hash of 0 into 1, so that a check of 0 can stand for no result.
    uint32_t at_least_1() const { return h > 1 ? h : 1u; }
};

uint32_t at_least_1(uint32_t h) { return h > 1 ? h : 1u; }

const Tk2GdatLoader *loader_of(const Tk2Graphics *g) {
    // A loader that is not ready is treated like missing graphics, so callers have one pointer to
    // test.
    return g && g->loader.ready ? &g->loader : nullptr;
}

bool image_receipt(const Tk2GdatLoader *l, int c, int i, int s, Tk2ImageMetadata *meta,
                   uint8_t map[16], uint32_t *check) {
    // Runs left to right: the palette is read after the metadata has loaded with format 4. A
    // failure can come after meta or map was written, which is why callers clear their whole
    // record.
    return tk2_v1_asset_load_image_metadata(l, c, i, s, meta) && meta->format == 4 &&
           tk2_v1_asset_load_image_local_palette(l, c, i, s, map, check);
}

// Characters up to the first zero, at most the stored length and 80.
int32_t text_columns(const uint8_t *text, uint64_t length) {
    // The length is tested before text[n], so a text without a closing zero is not read past its
    // stored bytes.
    int32_t n = 0;
    while ((uint64_t)n < length && n < TK2_DIALOGUE_TEXT_MAX && text[n]) ++n;
    return n;
}

bool place_text(const uint8_t *table, uint64_t size, int rect, int32_t columns,
                Tk2DialogueRect *out) {
    Tk2BlitRect b;
    if (!tk2_v1_boot_query_blit_text_rect(table, size, rect, 3 * columns, 6, &b)) return false;
    *out = Tk2DialogueRect{b.x, b.y, b.width, b.height};
    return true;
}

// Fits the profile lookup to the override callback: state must point to the Tk2BootProfile that
// the host command handed over.
const uint8_t *override_from_profile(void *state, int category, int index, int sub,
                                     uint32_t *out_length) {
    return tk2_v1_boot_fmtowns_english_dialogue_text((const Tk2BootProfile *)state, category,
                                                     index, sub, out_length);
}

int clear_input_fail(Tk2DialogueSaveInputResult *out) {
    if (out) memset(out, 0, sizeof *out);
    return 0;
}

}  // namespace

// Decodes one stored text into a zeroed buffer. The text must hold a closing zero within size and
// at least one character before it; otherwise the buffer is cleared again and 0 returned.
int tk2_v1_dialogue_decode_text(const uint8_t *stored, uint64_t size, int transformed,
                                uint8_t out[TK2_DIALOGUE_TEXT_MAX]) {
    if (!out) return 0;
    memset(out, 0, TK2_DIALOGUE_TEXT_MAX);
    if (!stored || size < 1 || size > TK2_DIALOGUE_TEXT_MAX) return 0;
    // The transform depends on the position and wraps at 256: a stored 188 at j = 2 gives 255 -
    // 188 - 2 = 65, the letter A. Bytes after the first zero are decoded and kept as well.
    for (uint64_t j = 0; j < size; ++j)
        out[j] = transformed ? (uint8_t)(255 - stored[j] - j) : stored[j];
    const uint8_t *zero = (const uint8_t *)memchr(out, 0, (size_t)size);
    if (!zero || zero == out) {
        memset(out, 0, TK2_DIALOGUE_TEXT_MAX);
        return 0;
    }
    const size_t n = (size_t)(zero - out);
    for (size_t j = 0; j < n; ++j) {
        // Texts with a byte 1 or the pair ".Z" before the closing zero are refused. The test j + 1
        // < n keeps the pair inside the text.
        if (out[j] == 1 || (out[j] == '.' && j + 1 < n && out[j + 1] == 'Z')) {
            memset(out, 0, TK2_DIALOGUE_TEXT_MAX);
            return 0;
        }
    }
    // This is the stored size, closing zero included, not the number of characters.
    return (int)size;
}

int tk2_v1_dialogue_box_gdat_receipt(const Tk2Graphics *g, Tk2DialogueBoxReceipt *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    const Tk2GdatLoader *l = loader_of(g);
    // The metadata and map land directly in the output, so a failure here has to wipe what was
    // already filled.
    if (!l || !image_receipt(l, 26, 129, 0, &out->metadata, out->colour_map, &out->palette_check)) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    out->box_check =
        Words{}.add(26).add(129).add(0).add(out->metadata.check).add(out->palette_check).at_least_1();
    out->valid = 1;
    return 1;
}

// Gathers box, label and two texts in a local record and copies it out at the very end, so each
// early return leaves the caller's record zeroed. A null override_text means the archive texts are
// used.
int tk2_v1_dialogue_open_panel_receipt_with_text_override(const Tk2Graphics *g,
                                                          Tk2DialogueTextOverride override_text,
                                                          void *state,
                                                          Tk2DialogueOpenPanelReceipt *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    Tk2DialogueOpenPanelReceipt r{};
    if (!tk2_v1_dialogue_box_gdat_receipt(g, &r.box)) return 0;
    memcpy(r.label, k_label, 5);
    r.label_length = 5;
    r.label_check = tk2_v1_plan_fnv((const uint8_t *)k_label, 5);
    if (!r.label_check) return 0;
    const Tk2GdatLoader *l = loader_of(g);
    for (int sub = 0; sub < 2; ++sub) {
        int16_t word = 0;
        if (!tk2_v1_asset_load_word_value(l, 0, 0, 0, &word)) return 0;
        uint64_t size = 0;
        const uint8_t *stored = tk2_v1_asset_load_text_sized(l, 26, 129, sub, &size);
        if (!stored || size < 1 || size > TK2_DIALOGUE_TEXT_MAX) return 0;
        const uint32_t raw_check = tk2_v1_plan_fnv(stored, (size_t)size);
        if (!raw_check) return 0;
        uint8_t decoded[TK2_DIALOGUE_TEXT_MAX];
        // Bit 3 of the word at 0, 0, 0 tells whether texts are stored transformed. The archive
        // text has to decode even when an override then takes its place.
        if (!tk2_v1_dialogue_decode_text(stored, size, (word & 8) != 0, decoded)) return 0;
        uint32_t over_length = 0;
        const uint8_t *over = override_text ? override_text(state, 26, 129, sub, &over_length)
                                            : nullptr;
        if (over) {
            // An override passes the same length and closing-zero tests as a stored text, but is
            // copied as it is, without the transform.
            if (over_length < 1 || over_length > TK2_DIALOGUE_TEXT_MAX) return 0;
            const uint8_t *zero = (const uint8_t *)memchr(over, 0, over_length);
            if (!zero || zero == over) return 0;
            memcpy(r.text_buffers[sub], over, over_length);
            r.text_lengths[sub] = over_length;
        } else {
            memcpy(r.text_buffers[sub], decoded, (size_t)size);
            r.text_lengths[sub] = size;
        }
        r.raw_text_checks[sub] = raw_check;
        // Points into the local record for now; the pointers are set again after the copy. Anyone
        // who copies the finished record must do the same.
        r.texts[sub] = r.text_buffers[sub];
        r.text_checks[sub] =
            at_least_1(tk2_v1_plan_fnv(r.text_buffers[sub], (size_t)r.text_lengths[sub]));
    }
    r.rect_numbers[0] = 4, r.rect_numbers[1] = 450, r.rect_numbers[2] = 466;
    r.rect_numbers[3] = 467;
    r.extra_rect_number = 451;
    r.colours[0] = 12, r.colours[1] = 11;
    r.highest_slot = 10;
    r.present = 1;
    Words w;
    w.add(r.box.box_check).add(r.label_check).add(r.text_checks[0]).add(r.text_checks[1]);
    w.add(r.raw_text_checks[0]).add(r.raw_text_checks[1]);
    // These literals repeat the rectangle numbers, colours and highest slot set above. Change both
    // together, or the check no longer covers what the record holds.
    for (uint32_t v : {4u, 450u, 466u, 467u, 451u, 12u, 11u, 10u}) w.add(v);
    r.panel_check = w.at_least_1();
    r.valid = 1;
    *out = r;
    // The references follow the record to its new home.
    out->texts[0] = out->text_buffers[0];
    out->texts[1] = out->text_buffers[1];
    return 1;
}

int tk2_v1_dialogue_open_panel_receipt(const Tk2Graphics *g, Tk2DialogueOpenPanelReceipt *out) {
    return tk2_v1_dialogue_open_panel_receipt_with_text_override(g, nullptr, nullptr, out);
}

const uint8_t *tk2_v1_boot_fmtowns_english_dialogue_text(const Tk2BootProfile *profile,
                                                         int category, int index, int sub,
                                                         uint32_t *out_length) {
    if (out_length) *out_length = 0;
    // Translated texts apply to edition 3 once the runtime has them ready. In other cases the
    // result is null with length 0, and the panel keeps its archive text.
    if (!profile || profile->edition != 3 || !tk2_v1_runtime_i18n_ready()) return nullptr;
    uint32_t length = 0;
    const uint8_t *text =
        tk2_v1_runtime_query_gdat_text_override(nullptr, category, index, sub, &length);
    if (!text) return nullptr;
    if (out_length) *out_length = length;
    return text;
}

int tk2_v1_boot_dialogue_open_panel_host_command(const Tk2BootProfile *profile,
                                                 Tk2DialogueOpenPanelCommand *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!profile || !profile->graphics_owner) return 0;
    // The receipt is built in place, so its text pointers lead into this command; a copy of the
    // command would still point at the original.
    Tk2DialogueOpenPanelReceipt &r = out->receipt;
    if (!tk2_v1_dialogue_open_panel_receipt_with_text_override(
            profile->graphics_owner, override_from_profile, (void *)profile, &r))
        return 0;
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(profile, &size);
    int x, y, w, h;
    // The panel is expanded as a plain rectangle, while the label and texts are placed by their
    // column counts. One failed lookup drops the command, including the receipt that had already
    // succeeded.
    if (!table || size <= 3 || !tk2_v1_boot_expand_hud_rect(table, size, r.rect_numbers[0], &x, &y, &w, &h) ||
        !place_text(table, size, 450, text_columns((const uint8_t *)r.label, r.label_length),
                    &out->label) ||
        !place_text(table, size, 466, text_columns(r.texts[0], r.text_lengths[0]), &out->first_text) ||
        !place_text(table, size, 467, text_columns(r.texts[1], r.text_lengths[1]), &out->second_text)) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    out->panel = Tk2DialogueRect{x, y, w, h};
    uint32_t c = tk2_v1_plan_mix(k_tk2_fnv_basis, r.panel_check);
    for (const Tk2DialogueRect *q : {&out->panel, &out->label, &out->first_text, &out->second_text})
        for (int32_t v : {q->x, q->y, q->width, q->height}) c = tk2_v1_plan_mix(c, (uint32_t)v);
    out->check = at_least_1(c);
    out->valid = 1;
    return 1;
}

int tk2_v1_dialogue_gdat_receipt(const Tk2Graphics *g, int set, int sub,
                                 Tk2DialogueGdatReceipt *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    const Tk2GdatLoader *l = loader_of(g);
    // The dialogue picture is one of subs 252 to 254 of the set; the frame is sub 3 of that same
    // set, whichever dialogue is asked for.
    if (!l || set < 0 || set > 255 || sub < 252 || sub > 254) return 0;
    if (!image_receipt(l, 8, set, sub, &out->dialogue, out->dialogue_map,
                       &out->dialogue_palette_check) ||
        !image_receipt(l, 8, set, 3, &out->frame, out->frame_map, &out->frame_palette_check)) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    out->graphics_set = (uint8_t)set;
    out->dialogue_sub = (uint8_t)sub;
    out->check = Words{}
                     .add((uint32_t)set)
                     .add((uint32_t)sub)
                     .add(out->dialogue.check)
                     .add(out->frame.check)
                     .add(out->dialogue_palette_check)
                     .add(out->frame_palette_check)
                     .at_least_1();
    out->valid = 1;
    return 1;
}

int tk2_v1_boot_dialogue_gdat_receipt(const Tk2BootProfile *profile, int set, int sub,
                                      Tk2DialogueGdatReceipt *out) {
    // Cleared here as well, because a missing profile returns before the loader-level function
    // could do it.
    if (out) memset(out, 0, sizeof *out);
    if (!profile || set < 0 || set > 255) return 0;
    return tk2_v1_dialogue_gdat_receipt(profile->graphics_owner, set, sub, out);
}

int tk2_v1_dialogue_box_draw_plan(const Tk2Graphics *g, Tk2DialogueBoxPlan *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!tk2_v1_dialogue_box_gdat_receipt(g, &out->box)) return 0;
    out->category = 26, out->index = 129, out->sub = 0;
    out->rect_number = 453;
    out->bytes[0] = 4, out->bytes[1] = 15;
    out->words[0] = 11, out->words[1] = 1;
    // Only box_check feeds this hash. The fixed numbers above are not part of it, so changing them
    // leaves the check as it was.
    out->check = at_least_1(gk_fnv1a32_word(0x14477DE7u, out->box.box_check));
    out->valid = 1;
    return 1;
}

int tk2_v1_boot_dialogue_box_host_command(const Tk2BootProfile *profile,
                                          Tk2DialogueBoxCommand *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!profile || !tk2_v1_dialogue_box_draw_plan(profile->graphics_owner, &out->plan)) return 0;
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(profile, &size);
    int x, y, w, h;
    // The number 453 must stay equal to rect_number in the draw plan, which is not read here.
    if (!table || !tk2_v1_boot_expand_hud_rect(table, size, 453, &x, &y, &w, &h)) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    out->rect = Tk2DialogueRect{x, y, w, h};
    uint32_t c = tk2_v1_plan_mix(k_tk2_fnv_basis, out->plan.check);
    for (int32_t v : {x, y, w, h}) c = tk2_v1_plan_mix(c, (uint32_t)v);
    out->check = at_least_1(c);
    out->valid = 1;
    return 1;
}

// Hashes panel, slot, editing flag and name, so the same input gives another check under another
// panel. It returns 0 for a null argument and at least 1 otherwise.
uint32_t tk2_dialogue_save_input_hash(const Tk2DialogueOpenPanelReceipt *panel,
                                      const Tk2DialogueSaveInput *in) {
    if (!panel || !in) return 0;
    Words w;
    w.add(panel->panel_check).add((uint32_t)in->slot).add((uint32_t)in->editing).add(in->name_length);
    // The second bound keeps the loop inside the name array, whatever name_length says.
    for (int k = 0; k < in->name_length && k < TK2_DIALOGUE_NAME_MAX; ++k)
        w.add((uint8_t)in->name[k]);
    return w.at_least_1();
}

int tk2_v1_dialogue_save_input_init(const Tk2DialogueOpenPanelReceipt *panel, int slot,
                                    const uint8_t *name, int length, Tk2DialogueSaveInput *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!panel || !panel->valid || slot < 0 || slot > panel->highest_slot || length < 0 ||
        length > TK2_DIALOGUE_NAME_MAX || (length && !name))
        return 0;
    int n = 0;
    // Stops at the first zero, so length is an upper limit. A name of full length puts the closing
    // zero at index TK2_DIALOGUE_NAME_MAX, so the array needs one byte more than that.
    while (n < length && name[n]) {
        out->name[n] = (char)name[n];
        ++n;
    }
    out->name[n] = 0;
    out->name_length = (uint8_t)n;
    out->slot = slot;
    out->check = tk2_dialogue_save_input_hash(panel, out);
    out->valid = 1;
    return 1;
}

// Applies one action to the input in place and reports the outcome in out. A refused action
// returns 0 with the input unchanged and the result zeroed.
int tk2_v1_dialogue_save_input_apply(const Tk2DialogueOpenPanelReceipt *panel,
                                     Tk2DialogueSaveInput *in, int action, int value, int key,
                                     Tk2DialogueSaveInputResult *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    // name_length is checked before it is used as an index into name.
    if (!panel || !panel->valid || !in || !in->valid || in->slot < 0 ||
        in->slot > panel->highest_slot || in->name_length > TK2_DIALOGUE_NAME_MAX ||
        in->name[in->name_length] != 0)
        return 0;
    Tk2DialogueSaveInputResult r{};
    // Stays -1 unless the action is accept, since 0 is a real slot.
    r.slot = -1;
    switch (action) {
    case TK2_DIALOGUE_CLOSE:
        r.done = r.closed = 1;
        break;
    case TK2_DIALOGUE_ACCEPT:
        r.done = 1;
        r.slot = in->slot;
        break;
    case TK2_DIALOGUE_SELECT:
        if (value < 0 || value > panel->highest_slot) return clear_input_fail(out);
        // Selecting ends editing but keeps the name typed so far.
        in->slot = value;
        in->editing = 0;
        r.changed = 1;
        break;
    case TK2_DIALOGUE_EDIT:
        // The highest slot is the last session's: it takes no name.
        if (in->slot == panel->highest_slot) return clear_input_fail(out);
        // The key that starts editing is also handled: an 'a' on an idle slot turns editing on and
        // appends 'A' in the same call.
        if (!in->editing) {
            in->editing = 1;
            r.changed = 1;
        }
        if (key == TK2_DIALOGUE_KEY_ENTER) {
            in->editing = 0;
            r.changed = 1;
        } else if (key == TK2_DIALOGUE_KEY_BACKSPACE) {
            if (in->name_length) in->name[--in->name_length] = 0;
            r.changed = 1;
        } else if (key >= 'a' && key <= 'z' && in->name_length < TK2_DIALOGUE_NAME_MAX) {
            // Lower-case letters are stored as capitals: 'c' is 99 - 97 + 65 = 67, 'C'. Other
            // keys, and letters beyond the full length, leave the name alone.
            in->name[in->name_length++] = (char)(key - 'a' + 'A');
            in->name[in->name_length] = 0;
            r.changed = 1;
        }
        break;
    default:
        return clear_input_fail(out);
    }
    // Must follow the switch, because the action may have changed slot, flag or name. The key
    // itself is not hashed below; its effect enters through this check.
    in->check = tk2_dialogue_save_input_hash(panel, in);
    r.check = Words{}
                  .add(panel->panel_check)
                  .add((uint32_t)action)
                  .add((uint32_t)value)
                  .add(in->check)
                  .add((uint32_t)r.changed)
                  .add((uint32_t)r.done)
                  .add((uint32_t)r.closed)
                  .add((uint32_t)r.slot)
                  .at_least_1();
    r.valid = 1;
    *out = r;
    return 1;
}

int tk2_v1_boot_dialogue_save_pointer_receipt(const Tk2BootProfile *profile, int list_rect,
                                              int text_rect, int pointer_y,
                                              Tk2DialoguePointerReceipt *out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    uint64_t size = 0;
    const uint8_t *table = tk2_v1_boot_interface_rect_table(profile, &size);
    if (!table || list_rect < 0 || list_rect > 0xFFFF || text_rect < 0 || text_rect > 0xFFFF)
        return 0;
    int x, y, w, h;
    Tk2BlitRect t;
    if (!tk2_v1_boot_expand_hud_rect(table, size, list_rect, &x, &y, &w, &h) ||
        !tk2_v1_boot_query_blit_text_rect(table, size, text_rect, 1, 1, &t))
        return 0;
    // The text's offset is added to the list's top edge, in 64 bits so that neither the sum nor
    // the difference below can overflow.
    const int64_t top = (int64_t)y + t.y;
    // Needed before the division, which rounds toward zero and would put the 6 lines above the
    // list into row 0.
    if (pointer_y < top) return 0;
    // With the top at 43, a pointer at 57 gives 14 / 7 = row 2, and one at 200 gives 22, held to
    // row 10. The horizontal position plays no part.
    int64_t row = ((int64_t)pointer_y - top) / 7;
    if (row > 10) row = 10;
    out->list_rect_number = (uint16_t)list_rect;
    out->text_rect_number = (uint16_t)text_rect;
    out->list = Tk2DialogueRect{x, y, w, h};
    out->text_x = t.x, out->text_y = t.y;
    out->row_height = 7;
    out->row = (int32_t)row;
    uint32_t c = k_tk2_fnv_basis;
    for (uint32_t v : {(uint32_t)list_rect, (uint32_t)text_rect, (uint32_t)x, (uint32_t)y,
                       (uint32_t)t.x, (uint32_t)t.y, (uint32_t)pointer_y, (uint32_t)row})
        c = tk2_v1_plan_mix(c, v);
    out->check = at_least_1(c);
    out->valid = 1;
    return 1;
}
