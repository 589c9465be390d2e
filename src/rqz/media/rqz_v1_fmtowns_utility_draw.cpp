/*
 * Paints the champion editor's screens as indexed frames, one byte a pixel, into memory the caller
 * owns. A render function checks its records and the frame size, then paints back to front through
 * Canvas, so later fills cover earlier ones. The receipt comes last, because it hashes the
 * finished pixels; a call that returns 0 leaves it untouched. The save and load dialogs repaint
 * the whole editor first and lay their box over it. English screens are 320 x 200 and use the
 * editor's own font, while the Japanese dialog is 640 x 400 and takes its glyphs from the BIOS
 * host.
 */
#include <cstring>

#include "shared/formats/fmtowns_bios_host.h"
#include "shared/core/gk_fnv.h"
#include "rqz/media/rqz_v1_fmtowns_utility.h"
#include "shared/formats/rqz_v1_graphics_files.h"

namespace {

const char kDialogEvidence[] = "champion editor dialog drawn from the editor program's texts and font";
const char kJapaneseEvidence[] = "champion editor game-source dialog, 640 x 400, BIOS host glyphs";
const char kEditorEvidence[] = "champion editor screen drawn from the editor program's menu, font and pictures";
const char kPickerEvidence[] = "champion editor file picker drawn over a portrait catalogue";

constexpr int kPortraitW = 32, kPortraitH = 29;

uint32_t fnv1a(const uint8_t *p, size_t n) { return gk_fnv1a32(p, n); }

// An indexed frame; every write is clipped to it.
struct Canvas {
    // Borrowed from the caller. Rows follow one another without padding, so width * height bytes
    // must be there; frame_ok checks that before a Canvas is made.
    uint8_t *pixels;
    int width, height;

    void put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[y * width + x] = c;
    }
    // Both ends are inclusive: 62 to 255 is 194 pixels. The early return for an empty x range
    // matters because x1 - x0 + 1 would otherwise turn a negative count into a huge size for
    // memset; an empty y range just ends the loop at once.
    void fill(int x0, int x1, int y0, int y1, uint8_t c) {
        if (x0 < 0) x0 = 0;
        if (y0 < 0) y0 = 0;
        if (x1 >= width) x1 = width - 1;
        if (y1 >= height) y1 = height - 1;
        if (x0 > x1) return;
        for (int y = y0; y <= y1; ++y) memset(pixels + y * width + x0, c, static_cast<size_t>(x1 - x0 + 1));
    }
    // Paints the whole box in `outer`, then the middle in `inner`, which leaves a rim `inset`
    // pixels wide. The order cannot be swapped, since the outer fill covers everything.
    void filled_box(int x0, int x1, int y0, int y1, int inset, uint8_t inner, uint8_t outer) {
        fill(x0, x1, y0, y1, outer);
        fill(x0 + inset, x1 - inset, y0 + inset, y1 - inset, inner);
    }
    // `transparent` is an int so that -1 can mean that no value is skipped; from 0 up, source
    // pixels of that value leave the canvas as it was. Source rows are packed at `w` bytes.
    void blit(const uint8_t *src, int w, int h, int x, int y, int transparent) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const uint8_t v = src[r * w + c];
                if (transparent < 0 || v != transparent) put(x + c, y + r, v);
            }
    }
    void clear() { memset(pixels, 0, static_cast<size_t>(width) * height); }
};

// The editor font: glyphs of characters 32-101, 5 x 6, row r of character
// c in byte 70 r + c - 32, bit 4 leftmost. The text's baseline row is y + 1.
void text(Canvas &cv, const RqzV1FmtownsUtilityFont &font, int x, int y, uint8_t fg, uint8_t bg, const char *s,
          size_t length) {
    // Stops at `length` or at the first zero, whichever comes first. Characters advance by 6 for
    // glyphs 5 wide, and the sixth column is not painted, so the ground shows there.
    for (size_t i = 0; i < length && s[i]; ++i, x += 6) {
        const int ch = static_cast<uint8_t>(s[i]);
        // The range also keeps the index inside one 70-byte glyph row: 'A' is 65 and reads column
        // 33, while 'f' at 102 would run into the next row. Of the small letters just a to e lie
        // inside it.
        if (ch < 32 || ch > 101) continue;  // not drawn, yet it takes its place
        for (int r = 0; r < 6; ++r) {
            const uint8_t bits = font.bytes[70 * r + ch - 32];
            // Clear bits are painted in `bg`, so a glyph replaces what was under its 5 x 6 cell.
            // Callers pass the colour of the ground they have just filled. With y = 93 the cell
            // covers rows 89 to 94.
            for (int b = 0; b < 5; ++b) cv.put(x + b, y - 4 + r, (bits >> (4 - b)) & 1 ? fg : bg);
        }
    }
}

// Tests the limit before it reads the byte, so a text cut from a larger block needs no zero at its
// end.
size_t bounded_length(const char *s, size_t max) {
    size_t n = 0;
    while (n < max && s[n]) ++n;
    return n;
}

// A border of 0 two pixels wide, a face in 2, and the label centred. Half a character's advance is
// 3 pixels, so n characters start 3n left of the middle: GAME in 80 to 148 has its middle at 114
// and starts at 102.
void button(Canvas &cv, const RqzV1FmtownsUtilityFont &font, int x0, int x1, int y0, int y1, const char *label,
            size_t max) {
    cv.fill(x0, x1, y0, y1, 0);
    cv.fill(x0 + 2, x1 - 2, y0 + 2, y1 - 2, 2);
    const size_t n = bounded_length(label, max);
    text(cv, font, (x0 + x1) / 2 - 3 * static_cast<int>(n), y1 - 2, 15, 0, label, n);
}

// The inner fill leaves a border of 0 two pixels wide. Texts laid on the box pass 1 as their
// background to match the face.
void dialog_frame(Canvas &cv) {
    cv.fill(62, 255, 48, 149, 0);
    cv.fill(64, 253, 50, 147, 1);
}

// The common gate of the English screens: the program record must be ready with its pictures
// found, and both record and font must be of language 1. It does not compare variants; texts_ok
// adds that for the game-source texts.
bool english(const RqzV1FmtownsUtility *u, const RqzV1FmtownsUtilityFont *font) {
    return u && u->ready[0] && u->language == 1 && u->pictures_found && font && font->valid && font->language == 1;
}

bool frame_ok(const uint8_t *frame, size_t size, size_t need) { return frame && size >= need; }

// The receipt is optional. It is wiped first, so fields that a screen does not set read as zero,
// and callers must therefore add the champion fields after this call. It must also follow the last
// pixel, or the hash would describe an unfinished frame.
void fill_receipt(RqzV1FmtownsDrawReceipt *receipt, uint32_t identity, const uint8_t *frame, size_t bytes,
                  const char *evidence) {
    if (!receipt) return;
    memset(receipt, 0, sizeof *receipt);
    receipt->valid = receipt->drawn = 1;
    receipt->identity = identity;
    receipt->frame_fnv1a = fnv1a(frame, bytes);
    receipt->source_evidence = evidence;
}

// The bar of one choice in the English dialogs: a 0 border, a 2 face and
// its label centred on `centre` in 15 on 0.
void choice_bar(Canvas &cv, const RqzV1FmtownsUtilityFont &font, int x0, int x1, int y0, int centre,
                const char *label, size_t max) {
    // The bar is 9 rows high, y0 to y0 + 8. The label's baseline at y0 + 6 puts its glyph rows at
    // y0 + 2 to y0 + 7.
    cv.fill(x0, x1, y0, y0 + 8, 0);
    cv.fill(x0 + 2, x1 - 2, y0 + 2, y0 + 6, 2);
    const size_t n = bounded_length(label, max);
    text(cv, font, centre - 3 * static_cast<int>(n), y0 + 6, 15, 0, label, n);
}

// Equal variants tie the dialog texts to the same program release as the utility record.
bool texts_ok(const RqzV1FmtownsUtility *u, const RqzV1FmtownsGameSource *t, const RqzV1FmtownsUtilityFont *font) {
    return english(u, font) && t && t->valid && t->language == 1 && t->variant == u->variant;
}

// 16 x 16 Shift-JIS glyphs from the BIOS host, set bits in 15.
bool japanese_text(Canvas &cv, int x, int y, uint8_t bg, const uint8_t *sjis, size_t bytes) {
    // A glyph takes two bytes, so an odd count would read past the end in its last step.
    if (bytes % 2) return false;
    for (size_t i = 0; i < bytes; i += 2, x += 16) {
        uint8_t glyph[FMTOWNS_FONT_GLYPH_BYTES];
        size_t got = 0;
        uint32_t w = 0, h = 0;
        // Size and both dimensions must match exactly, because the loop below reads two bytes for
        // each of 16 rows. A failure here leaves the glyphs already drawn in the frame.
        if (fmtowns_bios_host_fetch_sjis_glyph_pc34(sjis[i], sjis[i + 1], glyph, sizeof glyph, &got, &w, &h) !=
                FMTOWNS_BIOS_OK ||
            got != FMTOWNS_FONT_GLYPH_BYTES || w != 16 || h != 16)
            return false;
        for (int r = 0; r < 16; ++r) {
            // The first byte of a row is its left half, and bit 15 of the joined value is the
            // leftmost pixel.
            const unsigned bits = unsigned(glyph[2 * r]) << 8 | glyph[2 * r + 1];
            for (int c = 0; c < 16; ++c) cv.put(x + c, y + r, (bits >> (15 - c)) & 1 ? 15 : bg);
        }
    }
    return true;
}

// The border is 4 pixels wide here. Two bytes make a glyph 16 wide, so the text is 8 pixels a
// byte: 18 bytes are 144 pixels, and between 160 and 474 they start at (634 - 144 + 1) / 2 = 245.
// The result is that of japanese_text, so a missing glyph fails the button.
bool japanese_button(Canvas &cv, int x0, int x1, int y0, int y1, const uint8_t *sjis, size_t bytes) {
    cv.fill(x0, x1, y0, y1, 0);
    cv.fill(x0 + 4, x1 - 4, y0 + 4, y1 - 4, 2);
    return japanese_text(cv, (x0 + x1 - 8 * static_cast<int>(bytes) + 1) / 2, y0 + 1, 0, sjis, bytes);
}

// Shift-JIS texts of the Japanese dialog. The names of the two games are
// this system's own: the program holds no text for them.
const uint8_t kJaQuestion[26] = {0x82, 0xC7, 0x82, 0xCC, 0x83, 0x51, 0x81, 0x5B, 0x83, 0x80, 0x82, 0xF0, 0x93,
                                 0xC7, 0x82, 0xDD, 0x8D, 0x9E, 0x82, 0xDD, 0x82, 0xDC, 0x82, 0xB7, 0x82, 0xA9};
const uint8_t kJaFirstGame[18] = {0x83, 0x5E, 0x83, 0x8B, 0x83, 0x4A, 0x83, 0x6C, 0x83,
                                  0x58, 0x92, 0x6E, 0x89, 0xBA, 0x96, 0xC0, 0x8B, 0x7B};
const uint8_t kJaSecondGame[12] = {0x83, 0x8C, 0x83, 0x4E, 0x83, 0x55, 0x81, 0x5B, 0x83, 0x8B, 0x93, 0x60};
const uint8_t kJaCancel[10] = {0x83, 0x4C, 0x83, 0x83, 0x83, 0x93, 0x83, 0x5A, 0x83, 0x8B};

// These ranges guard the arrays in draw_editor: at most four champions fit its portrait buffers
// and the two position tables, and `selected` indexes both the champions and the decoded
// portraits. A colour up to 15 keeps the swatch inside its column, whose last row is 169.
bool editor_inputs_ok(const RqzV1FmtownsUtility *u, const RqzV1FmtownsMenu *menu,
                      const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                      const RqzV1FmtownsPortraitBlock *block, int selected, int colour) {
    return english(u, font) && menu && menu->valid && menu->language == 1 && party && block && block->valid &&
           block->language == 1 && party->champion_count >= 1 && party->champion_count <= 4 && selected >= 0 &&
           selected < party->champion_count && colour >= 0 && colour <= 15;
}

const int kNameBoxX[4] = {4, 71, 138, 205};
// Left edges, indexed by champion like the name boxes. The last one breaks the step of 67: 145 +
// 67 would give 212, not 211, so the table cannot become a formula.
const int kPortraitX[4] = {11, 78, 145, 211};
// The menu buttons in pool order; the same boxes as the menu's hit table.
const int kMenuBoxes[RQZ_V1_FMTOWNS_MENU_ACTIONS][4] = {{2, 92, 186, 194},    {102, 192, 186, 194},
                                                        {202, 316, 186, 194}, {156, 196, 159, 167},
                                                        {225, 253, 159, 167}, {288, 316, 5, 13}};

// Marks the chosen colour with a one-pixel rim of 15 around that colour. Swatches are 8 rows apart
// and 7 high, so colour 5 takes rows 83 to 89.
void swatch_box(Canvas &cv, int colour) {
    cv.filled_box(286, 303, 43 + 8 * colour, 49 + 8 * colour, 1, 15, static_cast<uint8_t>(colour));
}

// A field of `places` characters: the text, then underscores up to them.
void field(Canvas &cv, const RqzV1FmtownsUtilityFont &font, int y, const char *s, size_t max, size_t places) {
    // A name of four letters in 7 places gets underscores at places 4, 5 and 6, that is x = 41, 47
    // and 53. A text that fills its places gets none.
    const size_t n = bounded_length(s, max);
    text(cv, font, 17, y, 9, 1, s, n);
    for (size_t i = n; i < places; ++i) text(cv, font, 17 + 6 * static_cast<int>(i), y, 9, 1, "_", 1);
}

int draw_editor(const RqzV1FmtownsUtility *u, const RqzV1FmtownsMenu *menu, const RqzV1FmtownsUtilityFont *font,
                const RqzV1PartyState *party, const RqzV1FmtownsPortraitBlock *block, int selected, int colour,
                int edit_field, RqzV1FmtownsEditorCursor cursor, uint8_t *frame, size_t size,
                RqzV1FmtownsDrawReceipt *receipt) {
    // All the checks and decodes come before the first write, so a refused call leaves the
    // caller's frame as it was. 64000 is 320 x 200 bytes.
    if (!editor_inputs_ok(u, menu, font, party, block, selected, colour) || !frame_ok(frame, size, 64000) ||
        edit_field < -1 || edit_field > 1 || cursor.visible > 1)
        return 0;
    uint8_t picture_a[48 * 41];
    uint8_t portraits[4][kPortraitW * kPortraitH];
    if (!rqz_v1_fmtowns_img2_decode(u->picture_a, sizeof u->picture_a, 48, 41, picture_a, sizeof picture_a,
                                    nullptr))
        return 0;
    // The block holds planar portraits back to back in party order. One that does not decode
    // refuses the whole screen.
    for (int i = 0; i < party->champion_count; ++i)
        if (!rqz_v1_fmtowns_portrait_decode_planar(block->block + i * RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE,
                                                   RQZ_V1_FMTOWNS_PORTRAIT_PLANAR_SIZE, portraits[i],
                                                   sizeof portraits[i]))
            return 0;
    Canvas cv{frame, 320, 200};
    cv.clear();
    for (int i = 0; i < RQZ_V1_FMTOWNS_MENU_ACTIONS; ++i) {
        // A label offset outside the pool gives an empty label and a limit of 0. For one inside,
        // the limit is what remains of the pool: offset 68 in a pool of 76 allows 8 characters at
        // most.
        const uint32_t at = menu->label_offsets[i];
        const char *label = at < menu->pool_length ? menu->pool + at : "";
        const size_t max = at < menu->pool_length ? menu->pool_length - at : 0;
        button(cv, *font, kMenuBoxes[i][0], kMenuBoxes[i][1], kMenuBoxes[i][2], kMenuBoxes[i][3], label, max);
    }
    cv.fill(157, 252, 60, 146, 0);
    cv.fill(160, 249, 63, 143, 3);
    cv.fill(284, 305, 41, 171, 0);
    cv.fill(286, 303, 43, 169, 2);
    for (int i = 0; i < party->champion_count; ++i) {
        const RqzV1Champion &c = party->champions[i];
        const int x0 = kNameBoxX[i];
        cv.fill(x0, x0 + 44, 3, 11, 1);
        text(cv, *font, x0 + 2, 9, i == selected ? 9 : 15, 1, c.name, bounded_length(c.name, 15));
        cv.filled_box(kPortraitX[i], kPortraitX[i] + 31, 14, 42, 1, i == selected ? 15 : 0, 1);
        cv.blit(portraits[i], kPortraitW, kPortraitH, kPortraitX[i], 14, -1);
    }
    // Picture A goes down whole as the backdrop. The selected portrait then lies 6 pixels in from
    // its left and top edges, and its pixels of value 1 are skipped so that the backdrop shows
    // through.
    cv.blit(picture_a, 48, 41, 77, 56, -1);
    cv.blit(portraits[selected], kPortraitW, kPortraitH, 83, 62, 1);
    // The enlarged portrait: one source pixel becomes a 3 x 3 block. The last, (31, 28), fills 250
    // to 252 by 144 to 146, so the whole takes 96 x 87 pixels.
    for (int py = 0; py < kPortraitH; ++py)
        for (int px = 0; px < kPortraitW; ++px)
            cv.fill(157 + 3 * px, 159 + 3 * px, 60 + 3 * py, 62 + 3 * py, portraits[selected][py * kPortraitW + px]);
    // Bars are 7 rows high and 8 apart, so one row of the ground shows between neighbours: colour
    // 1 fills rows 51 to 57 and colour 2 starts at 59.
    for (int c = 1; c <= 15; ++c) cv.fill(286, 303, 43 + 8 * c, 49 + 8 * c, static_cast<uint8_t>(c));
    swatch_box(cv, colour);
    const RqzV1Champion &s = party->champions[selected];
    // The field boxes are sized to their places: 7 characters from x = 17 end before 59, and the
    // 19 of the title end before 131. The fill must come first, because text leaves the gaps
    // between letters unpainted.
    cv.fill(15, 59, 87, 95, 1);
    field(cv, *font, 93, s.name, 7, 7);
    cv.fill(15, 131, 100, 108, 1);
    field(cv, *font, 106, s.title, 19, 19);
    // The cursor is one pixel column in the gap left of its character. Column 3 gives x = 34: the
    // letter before ends at 33 and the letter there begins at 35, so no glyph is covered. The
    // column is cut to its low byte, and a position beyond the frame is clipped away by fill.
    if (edit_field >= 0 && cursor.visible) {
        const int x = 15 + 6 * static_cast<int>(cursor.column & 0xFF) + 1;
        if (edit_field == RQZ_V1_FMTOWNS_EDIT_NAME)
            cv.fill(x, x, 87, 95, 15);
        else
            cv.fill(x, x, 100, 108, 15);
    }
    swatch_box(cv, colour);
    // The identity joins the hashes of the pieces the screen was drawn from. It does not depend on
    // the party, the selection or the cursor; those show in the frame hash.
    fill_receipt(receipt, u->program_fnv1a ^ menu->pool_fnv1a ^ font->fnv1a ^ block->fnv1a, frame, 64000,
                 kEditorEvidence);
    if (receipt) {
        receipt->champion_count = party->champion_count;
        receipt->selected_champion = selected;
        receipt->selected_colour = colour;
    }
    return 1;
}

struct DialogLine {
    // Left edge and baseline as text takes them.
    int x, y;
    const char *text;
};

// Draws the full editor without a cursor, then the box, three lines and three buttons over it.
// When the editor is refused nothing is laid on top.
int draw_over_editor(const RqzV1FmtownsUtility *u, const RqzV1FmtownsMenu *menu,
                     const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                     const RqzV1FmtownsPortraitBlock *block, int selected, int colour, const DialogLine (&lines)[3],
                     uint8_t *frame, size_t size, RqzV1FmtownsDrawReceipt *receipt) {
    // A local receipt, because the editor's frame hash is stale once the box covers it. Its
    // identity and champion values are carried over below, and the hash is taken again from the
    // final frame.
    RqzV1FmtownsDrawReceipt editor;
    if (!draw_editor(u, menu, font, party, block, selected, colour, RQZ_V1_FMTOWNS_EDIT_NONE, {0, 0}, frame, size,
                     &editor))
        return 0;
    Canvas cv{frame, 320, 200};
    dialog_frame(cv);
    for (const DialogLine &l : lines) text(cv, *font, l.x, l.y, 15, 1, l.text, strlen(l.text));
    button(cv, *font, 80, 148, 108, 116, "GAME", 4);
    button(cv, *font, 165, 237, 108, 116, "PORTRAIT", 8);
    button(cv, *font, 123, 196, 128, 136, "CANCEL", 6);
    fill_receipt(receipt, editor.identity, frame, 64000, kEditorEvidence);
    if (receipt) {
        receipt->champion_count = editor.champion_count;
        receipt->selected_champion = editor.selected_champion;
        receipt->selected_colour = editor.selected_colour;
    }
    return 1;
}

}  // namespace

int rqz_v1_fmtowns_utility_render_game_source_dialog(const RqzV1FmtownsUtility *utility,
                                                     const RqzV1FmtownsGameSource *texts,
                                                     const RqzV1FmtownsUtilityFont *font, uint8_t *frame,
                                                     size_t size, RqzV1FmtownsDrawReceipt *receipt) {
    if (!texts_ok(utility, texts, font) || !frame_ok(frame, size, 64000)) return 0;
    Canvas cv{frame, 320, 200};
    cv.clear();
    dialog_frame(cv);
    text(cv, *font, 95, 70, 15, 1, texts->question, sizeof texts->question);
    // Three zero-ended labels in the second text: the two games and cancel.
    choice_bar(cv, *font, 80, 237, 88, 158, texts->labels, 14);
    // The starts follow from the limits: 14 characters and a zero put the second label at 15, and
    // 18 more and a zero put the third at 34. Its 6 characters end at byte 39, the last of the 40
    // that the game-source open copies.
    choice_bar(cv, *font, 80, 237, 108, 158, texts->labels + 15, 18);
    choice_bar(cv, *font, 80, 237, 128, 158, texts->labels + 34, 6);
    fill_receipt(receipt, utility->program_fnv1a ^ texts->receipt ^ font->fnv1a, frame, 64000, kDialogEvidence);
    return 1;
}

int rqz_v1_fmtowns_utility_render_japanese_game_source_dialog(const RqzV1FmtownsUtility *utility, uint8_t *frame,
                                                              size_t size, RqzV1FmtownsDrawReceipt *receipt) {
    // Needs no font or game-source record, but a BIOS host must be current, since the glyphs are
    // fetched from it while drawing.
    if (!utility || !utility->ready[0] || utility->language != 0 || !utility->pictures_found ||
        !frame_ok(frame, size, RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES) || !fmtowns_bios_host_current_pc34())
        return 0;
    Canvas cv{frame, 640, 400};
    cv.clear();
    cv.fill(124, 510, 96, 298, 0);
    cv.fill(128, 506, 100, 294, 1);
    // Glyphs can fail after painting has begun, so here a return of 0 can leave a partly painted
    // frame. The caller must look at the result before it shows the frame.
    if (!japanese_text(cv, 216, 132, 1, kJaQuestion, sizeof kJaQuestion) ||
        !japanese_button(cv, 160, 474, 176, 194, kJaFirstGame, sizeof kJaFirstGame) ||
        !japanese_button(cv, 160, 474, 216, 234, kJaSecondGame, sizeof kJaSecondGame) ||
        !japanese_button(cv, 160, 474, 256, 274, kJaCancel, sizeof kJaCancel))
        return 0;
    // The identity is the program's hash alone. The host's glyphs show in the frame hash, so
    // another font gives the same identity with a different frame.
    fill_receipt(receipt, utility->program_fnv1a, frame, RQZ_V1_FMTOWNS_JAPANESE_FRAME_BYTES, kJapaneseEvidence);
    return 1;
}

int rqz_v1_fmtowns_utility_render_game_save_medium_dialog(const RqzV1FmtownsUtility *utility,
                                                          const RqzV1FmtownsGameSource *texts,
                                                          const RqzV1FmtownsUtilityFont *font, uint8_t *frame,
                                                          size_t size, RqzV1FmtownsDrawReceipt *receipt) {
    if (!texts_ok(utility, texts, font) || !frame_ok(frame, size, 64000)) return 0;
    Canvas cv{frame, 320, 200};
    cv.clear();
    dialog_frame(cv);
    // One text holds both lines: 24 characters, a byte between, then 8 from offset 25. The drive
    // name is drawn apart at 160, one blank place after those 8, which end before 106 + 48 = 154.
    text(cv, *font, 85, 76, 15, 1, texts->medium, 24);
    text(cv, *font, 106, 86, 15, 1, texts->medium + 25, 8);
    text(cv, *font, 160, 86, 15, 1, "A:", 2);
    choice_bar(cv, *font, 80, 148, 128, 114, texts->drive, sizeof texts->drive);
    choice_bar(cv, *font, 165, 237, 128, 201, texts->labels + 34, 6);
    fill_receipt(receipt, utility->program_fnv1a ^ texts->receipt ^ font->fnv1a, frame, 64000, kDialogEvidence);
    return 1;
}

int rqz_v1_fmtowns_utility_render_editor(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                         const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                         const RqzV1FmtownsPortraitBlock *block, int selected_champion,
                                         int selected_colour, int edit_field, RqzV1FmtownsEditorCursor cursor,
                                         uint8_t *frame, size_t size, RqzV1FmtownsDrawReceipt *receipt) {
    return draw_editor(utility, menu, font, party, block, selected_champion, selected_colour, edit_field, cursor,
                       frame, size, receipt);
}

// The first view: champion 0 and colour 0, with no field being edited. The party must still hold
// at least one champion.
int rqz_v1_fmtowns_utility_render_initial(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                          const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                          const RqzV1FmtownsPortraitBlock *block, uint8_t *frame, size_t size,
                                          RqzV1FmtownsDrawReceipt *receipt) {
    return draw_editor(utility, menu, font, party, block, 0, 0, RQZ_V1_FMTOWNS_EDIT_NONE, {0, 0}, frame, size,
                       receipt);
}

int rqz_v1_fmtowns_utility_render_save_dialog(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                              const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                              const RqzV1FmtownsPortraitBlock *block, int selected_champion,
                                              int selected_colour, uint8_t *frame, size_t size,
                                              RqzV1FmtownsDrawReceipt *receipt) {
    // The lines are not clipped to the box, so their length matters: the third has 28 characters
    // from x = 64 and ends before 232, left of the face's edge at 253. Letters must be capitals to
    // be in the font.
    static const DialogLine kLines[3] = {
        {76, 63, "YOU MAY SAVE EITHER"}, {70, 71, "THE WHOLE GAME OR THE"}, {64, 79, "SELECTED CHAMPION'S PORTRAIT"}};
    return draw_over_editor(utility, menu, font, party, block, selected_champion, selected_colour, kLines, frame,
                            size, receipt);
}

int rqz_v1_fmtowns_utility_render_load_dialog(const RqzV1FmtownsUtility *utility, const RqzV1FmtownsMenu *menu,
                                              const RqzV1FmtownsUtilityFont *font, const RqzV1PartyState *party,
                                              const RqzV1FmtownsPortraitBlock *block, int selected_champion,
                                              int selected_colour, uint8_t *frame, size_t size,
                                              RqzV1FmtownsDrawReceipt *receipt) {
    static const DialogLine kLines[3] = {
        {76, 63, "YOU MAY LOAD EITHER"}, {79, 71, "A SAVED GAME OR"}, {76, 79, "A CHAMPION PORTRAIT"}};
    return draw_over_editor(utility, menu, font, party, block, selected_champion, selected_colour, kLines, frame,
                            size, receipt);
}

int rqz_v1_fmtowns_utility_render_file_picker(const RqzV1FmtownsUtility *utility,
                                              const RqzV1FmtownsUtilityFont *font,
                                              const RqzV1FmtownsFilePicker *picker, uint8_t *frame, size_t size,
                                              RqzV1FmtownsDrawReceipt *receipt) {
    // The font must be the English one, but the utility's own language is not tested, unlike on
    // the other screens that take a font.
    if (!utility || !utility->ready[0] || !utility->pictures_found || !font || !font->valid || font->language != 1 ||
        !picker || !picker->valid || !frame_ok(frame, size, 64000))
        return 0;
    // The hash is computed afresh and compared with the one kept in the picker, so a catalogue
    // that changed since then is refused. Zero counts as a failure.
    const uint32_t hash = rqz_v1_fmtowns_utility_portrait_catalog_hash(picker->catalog);
    if (hash == 0 || hash != picker->catalog_hash) return 0;
    uint8_t arrows[32 * 75];
    RqzV1Img2Receipt decoded;
    // The picture is 31 wide but decoded into rows of 32, which is why the blit below takes 32 as
    // its width. The same 290 consumed bytes are demanded when the program is opened.
    if (!rqz_v1_fmtowns_img2_decode_strided(utility->picture_b, sizeof utility->picture_b, 31, 75, 32, arrows,
                                            sizeof arrows, &decoded) ||
        decoded.consumed_bytes != 290)
        return 0;
    Canvas cv{frame, 320, 200};
    cv.clear();
    cv.fill(62, 255, 48, 149, 2);
    cv.fill(63, 254, 49, 148, 0);
    cv.fill(77, 129, 63, 135, 2);
    cv.fill(78, 128, 64, 134, 0);
    cv.blit(arrows, 32, 75, 134, 62, 1);
    button(cv, *font, 165, 237, 106, 114, "NEW DISK", 8);
    button(cv, *font, 165, 237, 126, 134, "CANCEL", 6);
    const RqzV1FmtownsPortraitCatalog &c = *picker->catalog;
    // At most nine names, fewer when the catalogue ends sooner; an empty one leaves the list
    // blank.
    for (int k = 0; k < 9 && picker->first_visible + k < c.entry_count; ++k) {
        const char *name = c.entries[picker->first_visible + k].file_name;
        text(cv, *font, 80, 72 + 8 * k, 15, 0, name, bounded_length(name, 13));
    }
    // A selection scrolled out of view gives a row outside 0 to 8 and gets no bar. The test also
    // matters because the loop writes to the frame directly, without Canvas clipping; row 8 ends
    // at y = 133.
    const int row = picker->selected - picker->first_visible;
    if (row >= 0 && row < 9 && picker->selected < c.entry_count)
        for (int y = 62 + 8 * row; y <= 69 + 8 * row; ++y)
            for (int x = 77; x <= 129; ++x) frame[y * 320 + x] ^= 15;
    fill_receipt(receipt, utility->program_fnv1a ^ font->fnv1a ^ hash, frame, 64000, kPickerEvidence);
    return 1;
}
