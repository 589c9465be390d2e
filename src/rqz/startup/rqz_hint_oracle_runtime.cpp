// Title B's hint oracle: its session, its Atari-style screens and its panel.
#include "rqz/startup/rqz_hint_oracle_runtime.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shared/media/asset_catalogue_m12.h"
#include "shared/core/fsp_paths.h"
#include "shared/core/gk_bytes.h"

namespace {

// The row is added to the catalogue's first hint-text entry, so those entries must stay
// consecutive and in order. The runtime asks for row 0 in profile 0, and for rows 2 and 1 in
// profile 1.
const char *htc_md5(int row) { return M12_Catalogue_GameViewDigest(M12_GVD_RQZ_HINT_HTC + row); }
const char *dat_md5(int row) { return M12_Catalogue_GameViewDigest(M12_GVD_RQZ_HINT_DAT + row); }

// All four edges belong to the box: a box with left 127 and right 194 takes clicks at x 127 and at
// x 194.
struct Box {
    int left, right, top, bottom;
};

bool inside(const Box &b, int x, int y) { return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom; }

// The button boxes by left edge; with profile 1 they widen and LAST moves
// down a row, where it is both drawn and clicked.
Box button_box(int profile, int left, int right) {
    // The left edge acts as the button's key here, and the right edge passed in is ignored once a
    // profile 1 case matches. These literals must therefore change together with kDoneLeft,
    // kLoadLeft and kLastLeft; a mismatch would silently fall through to the unwidened box.
    if (profile == 1) {
        if (left == 221) return {205, 296, 179, 192};
        if (left == 127) return {110, 200, 179, 192};
        if (left == 33) return {20, 111, 180, 193};
    }
    return {left, right, 179, 192};
}

// Box edges shared by drawing and click handling, which keeps the visible button and its active
// area the same. The middle box serves as LOAD, NEXT or OK depending on the session state.
constexpr int kLoadLeft = 127, kLoadRight = 194, kLastLeft = 33, kLastRight = 100, kDoneLeft = 221,
              kDoneRight = 289;

// Screens are one byte per pixel at 320 by 200. Checking the size once here lets the drawing code
// index the frame with no test beyond its pixel clipping.
bool frame_ok(const uint8_t *frame, size_t size) { return frame && size >= (size_t)RQZ_HINT_ORACLE_FRAME; }

// The result points into the runtime's own panel rather than to a copy. A session holding it
// depends on that runtime staying at its address and keeping its hint text loaded.
const RqzHintHtcFile *loaded_file(const RqzHintOracleRuntime *rt) {
    return rt->panel.htc.loaded ? &rt->panel.htc.file : nullptr;
}

}  // namespace

// ---- session

void rqz_hint_oracle_session_init(RqzHintSessionState *session) {
    // The state field drives everything else: 0 asks for a saved game, 1 lists the hints found, 2
    // shows a page of one hint, 3 says there are no clues, and 4 is closed.
    if (session) *session = RqzHintSessionState{};
}

// Starts a lookup from any state, even a closed session, and discards what was there. It ends in
// state 1 when hints were found and in state 3 when there were none; both count as success.
int rqz_hint_oracle_session_select_location(RqzHintSessionState *session, const RqzHintHtcFile *file, int map, int x,
                                            int y) {
    if (!session || !file) return -1;
    *session = RqzHintSessionState{};
    // Must come after the reset, which would wipe it. The session borrows the file, so the caller
    // has to keep it alive while rows and pages are in use.
    session->file = file;
    size_t count = 0;
    const int rc = rqz_hint_oracle_htc_find_hints_for_location(file, map, x, y, session->rows, RQZ_HINT_ORACLE_ROWS,
                                                               &count);
    // A too-small result is accepted because the rows that did fit are still useful; any other
    // error resets the session so that no half-filled row list survives.
    if (rc != 0 && rc != RQZ_HINT_ERR_OUTPUT_TOO_SMALL) {
        *session = RqzHintSessionState{};
        return -5;
    }
    // The reported count can be larger than the row array, so it is clamped before later code uses
    // it as the bound for reading rows.
    session->row_count = count < (size_t)RQZ_HINT_ORACLE_ROWS ? count : (size_t)RQZ_HINT_ORACLE_ROWS;
    session->state = count ? 1 : 3;
    return 0;
}

namespace {

// Fetches the record behind the open row. The row is compared with row_count before the array is
// indexed, and a missing file or unreadable record gives false.
bool current(const RqzHintSessionState *s, RqzHintRecord *h) {
    return s->file && s->current_row < s->row_count &&
           rqz_hint_oracle_htc_get_hint(s->file, s->rows[s->current_row], h) == 0;
}

}  // namespace

// Moves from the list to the first page of a hint. Rows count from 0 but pages count from 1. Every
// check runs before the first assignment, so a refused call leaves the list as it was.
int rqz_hint_oracle_session_open_hint_row(RqzHintSessionState *session, uint64_t row) {
    if (!session) return -1;
    if (session->state != 1) return -2;
    if (row >= session->row_count) return -3;
    RqzHintRecord h;
    // A hint without pages is refused here because state 2 starts at page 1, which such a hint
    // does not have.
    if (!session->file || rqz_hint_oracle_htc_get_hint(session->file, session->rows[row], &h) != 0 ||
        h.page_count == 0)
        return -5;
    session->current_row = row;
    session->current_page = 1;
    session->state = 2;
    return 0;
}

// Going back from page 1 returns -4 and leaves the page unchanged, so current_page never drops
// below 1 through this call.
int rqz_hint_oracle_session_previous_page(RqzHintSessionState *session) {
    if (!session) return -1;
    if (session->state != 2) return -2;
    RqzHintRecord h;
    if (!current(session, &h)) return -5;
    if (session->current_page < 2) return -4;
    --session->current_page;
    return 0;
}

// The hint is read again for its page count. With 3 pages, calls go from 1 to 2 to 3, and the next
// one returns -4 while page 3 stays open.
int rqz_hint_oracle_session_next_page(RqzHintSessionState *session) {
    if (!session) return -1;
    if (session->state != 2) return -2;
    RqzHintRecord h;
    if (!current(session, &h)) return -5;
    if (session->current_page >= h.page_count) return -4;
    ++session->current_page;
    return 0;
}

// Steps back one level. From the list or the no-clues screen it drops the file and rows and
// returns to the start.
int rqz_hint_oracle_session_done(RqzHintSessionState *session) {
    if (!session) return -1;
    if (session->state == 1 || session->state == 3) {
        *session = RqzHintSessionState{};
        return 0;
    }
    if (session->state == 2) {
        // Leaving a page keeps the file and the row list, so the list can be shown again without a
        // new lookup.
        session->state = 1;
        session->current_page = 0;
        return 0;
    }
    return -2;
}

// In state 4 clicks do nothing and rendering returns -4. Paging, opening and done are refused too;
// a reset or a new location selection brings the session back to use.
void rqz_hint_oracle_session_close(RqzHintSessionState *session) {
    if (!session) return;
    *session = RqzHintSessionState{};
    session->state = 4;
}

// A session that is not showing a page gives -1, the same code as a null argument; -5 means the
// open row could not be read.
int rqz_hint_oracle_session_current_hint(const RqzHintSessionState *session, RqzHintRecord *out) {
    if (!session || !out || session->state != 2) return -1;
    return current(session, out) ? 0 : -5;
}

// Codes are zero or negative and index the table once negated, so -4 gives "page-boundary". New
// codes have to extend both the table and the range test.
const char *rqz_hint_oracle_session_result_name(int code) {
    static const char *const names[] = {"OK", "argument", "state", "row", "page-boundary", "format"};
    return code <= 0 && code >= -5 ? names[-code] : "unknown";
}

// ---- graphics surface

void rqz_hint_oracle_graphics_surface_init(RqzHintOracleSurface *surface) {
    // Overwrites the pointers without releasing them, so this is meant for a surface that owns
    // nothing yet; a loaded one has to go through the free function.
    if (surface) *surface = RqzHintOracleSurface{};
}

// Blanking the struct after the releases clears the stale pointers, which makes a second call
// harmless and lets the load function call this first.
void rqz_hint_oracle_graphics_surface_free(RqzHintOracleSurface *surface) {
    if (!surface) return;
    rqz_hint_oracle_dat_real_cache_free(&surface->dat);
    std::free(surface->background);
    std::free(surface->font);
    *surface = RqzHintOracleSurface{};
}

// The surface must already be initialised, because whatever it holds is freed first. A scan error
// is returned unchanged, while a file that was found but has unusable contents gives -4 and an
// empty surface.
int rqz_hint_oracle_graphics_surface_load(RqzHintOracleSurface *surface, const char *folder, int depth,
                                          const char *md5) {
    if (!surface) return -1;
    rqz_hint_oracle_graphics_surface_free(surface);
    const int rc = rqz_hint_oracle_dat_real_scan_and_load(folder, depth, md5, "", &surface->dat);
    if (rc != 0) return rc;
    auto fail = [&] {
        rqz_hint_oracle_graphics_surface_free(surface);
        return -4;
    };
    const RqzHintDatFile &f = surface->dat.file;
    // Segment 0 holds the words, 1 the background picture, 2 the font and 3 the palette. Segment
    // 4, the string table, is not required here and is read on demand later.
    const uint8_t *seg[4] = {};
    size_t len[4] = {};
    for (int i = 0; i < 4; ++i)
        if (rqz_hint_oracle_dat_get_segment(&f, i, &seg[i], &len[i]) != 0) return fail();
    // Fifty two-byte words take exactly 100 bytes, so this check also bounds the reads in the loop
    // below.
    if (len[0] != 100) return fail();
    for (int i = 0; i < 50; ++i) surface->words[i] = gk_be16(seg[0] + 2 * i);
    // Both words are used with the 16-entry colour map, one as an index into it and one as the
    // value stored, so anything above 15 is rejected before the map is written.
    if (surface->words[4] > 15 || surface->words[5] > 15) return fail();
    // The map starts as the identity and then gets one replacement. If words[5] is 7 and words[4]
    // is 3, font pixels of value 7 are drawn as 3 and the other values stay as they are.
    for (int i = 0; i < 16; ++i) surface->colour_map[i] = (uint8_t)i;
    surface->colour_map[surface->words[5]] = (uint8_t)surface->words[4];
    surface->colour_map_on = 1;
    // The surface owns both buffers from this point, so each later failure can go through the same
    // cleanup, including the case where just one allocation succeeded.
    surface->background = static_cast<uint8_t *>(std::calloc(RQZ_HINT_ORACLE_FRAME, 1));
    surface->font = static_cast<uint8_t *>(std::calloc(RQZ_HINT_ORACLE_FONT_BYTES, 1));
    if (!surface->background || !surface->font) return fail();
    int w = 0, h = 0;
    // The decoder is given the buffer's capacity, and the reported dimensions are checked
    // afterwards, because the drawing code assumes rows of exactly 320 bytes.
    if (!rqz_hint_oracle_dat_img2_decode(seg[1], len[1], &w, &h, surface->background, RQZ_HINT_ORACLE_FRAME,
                                         nullptr) ||
        w != 320 || h != 200)
        return fail();
    surface->background_width = 320;
    surface->background_height = 200;
    // The picture is decoded where it can only fit when it is 256 wide and
    // of one of the two font heights.
    int fw = 0, fh = 0;
    if (!rqz_hint_oracle_dat_img2_decode(seg[2], len[2], &fw, &fh, surface->font, RQZ_HINT_ORACLE_FONT_BYTES,
                                         nullptr) ||
        fw != 256 || (fh != 72 && fh != 27))
        return fail();
    // A sheet has 32 glyphs of 8 pixels per row and 9 lines per glyph. A height of 72 thus gives 8
    // rows, or 256 glyphs; a height of 27 gives 3 rows, the 96 codes from 32 to 127.
    surface->font_width = 256;
    surface->font_height = (uint16_t)fh;
    if (!rqz_hint_oracle_dat_palette_decode(seg[3], len[3], surface->palette)) return fail();
    return 0;
}

// Draws one line with its top left corner at x, y. Skipped characters and clipped pixels still
// count as success; 0 means that the surface, frame or text was unusable.
int rqz_hint_oracle_graphics_surface_blit_st_text(const RqzHintOracleSurface *surface, uint8_t *frame, size_t size,
                                                  int x, int y, const char *text) {
    if (!surface || !surface->font || surface->font_width != 256 ||
        (surface->font_height != 72 && surface->font_height != 27) || !frame_ok(frame, size) || !text)
        return 0;
    // The horizontal position comes from the index i, so a character that is skipped still leaves
    // its 9-pixel cell empty and the rest of the line keeps its place.
    for (int i = 0; text[i]; ++i) {
        const int code = (unsigned char)text[i];
        if (code < 32 || code >= 128) continue;
        // The tall sheet is indexed by the character code itself, while the short one begins at
        // code 32.
        const int glyph = surface->font_height == 72 ? code : code - 32;
        // Glyph 0 can only be the space of the short sheet, which needs no drawing.
        if (glyph == 0) continue;
        // The column can use the plain code for both sheets, since subtracting 32 does not change
        // the remainder. For 'A', code 65, the column is 8; the row is 18 in the tall sheet and 9
        // in the short one.
        const int col = (code % 32) * 8, row = ((glyph / 32) % 8) * 9;
        if (row + 9 > surface->font_height) continue;
        for (int gy = 0; gy < 9; ++gy) {
            for (int gx = 0; gx < 8; ++gx) {
                const int px = x + 9 * i + gx, py = y + gy;
                // Clipping is done per pixel, so text that runs past an edge is cut there instead
                // of wrapping into the next frame row.
                if (px < 0 || py < 0 || px >= 320 || py >= 200) continue;
                const uint8_t p = surface->font[(size_t)(row + gy) * 256 + (size_t)(col + gx)];
                // Font pixels of value 12 are not written, so the picture already in the frame
                // shows through around the letters.
                if (p == 12) continue;
                // The mask keeps the index within the 16 entries of the colour map whatever value
                // the font holds.
                frame[(size_t)py * 320 + (size_t)px] = surface->colour_map_on ? surface->colour_map[p & 15] : p;
            }
        }
    }
    return 1;
}

int rqz_hint_oracle_graphics_surface_blit_st_centered_box(const RqzHintOracleSurface *surface, uint8_t *frame,
                                                          size_t size, int left, int right, int top, int bottom,
                                                          const char *text) {
    if (!surface || !frame || !text || top > bottom || left > right) return 0;
    const int width = right - left;
    size_t at = 0;
    // The value is the top of a line, and only that top has to lie within the box. For a button
    // from 179 to 192 the first line starts at 190 and the next would start at 201, so a button
    // shows a single line.
    for (int line_y = top + 11; line_y <= bottom && text[at]; line_y += 11) {
        int count = 0;
        // Each character takes 9 pixels and lines are cut by character, not by word: a box from 10
        // to 309 is 299 wide and holds 33. The limit of 79 leaves room for the terminator in the
        // line buffer.
        while (count < 79 && text[at + (size_t)count] && text[at + (size_t)count] != '/' && (count + 1) * 9 <= width)
            ++count;
        // In a box narrower than one character the count would stay 0 and the text position would
        // never advance, so one character is taken anyway.
        if (count == 0 && text[at] != '/') count = 1;
        // Trailing spaces are left out of the centring but still consumed through count. "DONE"
        // between 221 and 289 has 68 - 36 = 32 pixels to spare and therefore starts at x 237.
        int length = count;
        while (length > 0 && text[at + (size_t)length - 1] == ' ') --length;
        char line[80];
        std::memcpy(line, text + at, (size_t)length);
        line[length] = 0;
        if (!rqz_hint_oracle_graphics_surface_blit_st_text(surface, frame, size, left + (width - 9 * length) / 2,
                                                           line_y, line))
            return 0;
        at += (size_t)count;
        while (text[at] == ' ') ++at;
        // One slash is consumed per line, so a double slash gives an empty line: the first ends
        // the current line and the second makes a line of length 0.
        if (text[at] == '/') ++at;
    }
    return 1;
}

// Finds a string by walking segment 4, a run of NUL-terminated strings numbered from 0. The result
// points into the loaded data and is valid until the surface is freed or reloaded.
int rqz_hint_oracle_graphics_surface_get_au2_text(const RqzHintOracleSurface *surface, int number,
                                                  const char **out) {
    if (!surface || !out || !surface->dat.loaded || number < 0) return 0;
    const uint8_t *seg = nullptr;
    size_t n = 0;
    if (rqz_hint_oracle_dat_get_segment(&surface->dat.file, 4, &seg, &n) != 0) return 0;
    size_t at = 0;
    for (int k = 0;; ++k) {
        // The search stops at the segment's end, so a last string without a terminator is reported
        // as missing rather than read past the end. With the bytes "AB", NUL, "C", NUL, string 1
        // starts at offset 3.
        const void *nul = at < n ? std::memchr(seg + at, 0, n - at) : nullptr;
        if (!nul) return 0;
        if (k == number) {
            *out = reinterpret_cast<const char *>(seg + at);
            return 1;
        }
        at = (size_t)(static_cast<const uint8_t *>(nul) - seg) + 1;
    }
}

// Draws a hint's name at the top and one decoded page below it. The record and page are read
// before the frame is touched, so unreadable data leaves the frame unchanged.
int rqz_hint_oracle_graphics_surface_render_st_hint_page(const RqzHintOracleSurface *surface,
                                                         const RqzHintHtcFile *file, uint64_t hint, uint64_t page,
                                                         uint8_t *frame, size_t size) {
    if (!surface || !surface->background || surface->background_width != 320 || surface->background_height != 200 ||
        !frame_ok(frame, size) || !file)
        return 0;
    RqzHintRecord h;
    if (rqz_hint_oracle_htc_get_hint(file, hint, &h) != 0) return 0;
    char text[RQZ_HINT_PAGE_BLOCK];
    size_t n = 0;
    if (rqz_hint_oracle_htc_decode_hint_page(file, hint, page, text, sizeof text, &n) != 0) return 0;
    std::memcpy(frame, surface->background, RQZ_HINT_ORACLE_FRAME);
    // The name box has room for 2 lines of 33 characters. The page box is 251 wide and gives 12
    // lines of 27, with tops from 42 to 163; anything longer is cut without an error.
    return rqz_hint_oracle_graphics_surface_blit_st_centered_box(surface, frame, size, 10, 309, 5, 30, h.name) &&
                   rqz_hint_oracle_graphics_surface_blit_st_centered_box(surface, frame, size, 34, 285, 31, 164, text)
               ? 1
               : 0;
}

// ---- panel

void rqz_hint_oracle_ui_panel_init(RqzHintOraclePanel *panel) {
    if (panel) *panel = RqzHintOraclePanel{};
}

// Releases the hint text but keeps the load counter, the last result and the searched folder,
// which the diagnostic can still report afterwards.
void rqz_hint_oracle_ui_panel_free(RqzHintOraclePanel *panel) {
    if (!panel) return;
    rqz_hint_oracle_htc_real_cache_free(&panel->htc);
    panel->status = 0;
}

// Replaces the panel's hint text. The old text goes first, so a failed load leaves the panel empty
// rather than holding earlier contents. A null or empty folder falls back to the resolved data
// directory.
int rqz_hint_oracle_ui_panel_load_internal(RqzHintOraclePanel *panel, const char *folder, const void *unused,
                                           int depth, const char *md5) {
    if (!panel) return -1;
    rqz_hint_oracle_htc_real_cache_free(&panel->htc);
    panel->status = 0;
    char where[RQZ_HINT_PATH];
    if (folder && *folder) {
        std::snprintf(where, sizeof where, "%s", folder);
    } else if (FSP_ResolveDataDir(where, sizeof where, "") != 1 || !*where) {
        panel->status = 3;
        panel->last_result = -2;
        return -2;
    }
    std::snprintf(panel->searched, sizeof panel->searched, "%s", where);
    if (depth <= 0) depth = 6;
    // A null md5 selects the scan that takes no digest; any non-null pointer selects the one that
    // does.
    const int rc = md5 ? rqz_hint_oracle_htc_real_scan_and_load_md5(where, unused, depth, md5, &panel->htc)
                       : rqz_hint_oracle_htc_real_scan_and_load(where, unused, depth, &panel->htc);
    panel->last_result = rc;
    if (rc == 0) {
        panel->status = 1;
        ++panel->loads;
        return 0;
    }
    // Translates scan errors into the panel's status numbers, so -3 becomes 2, "not-found", and -5
    // becomes 5, "parse-error". The caller gets -2 in all these cases and has to look at status or
    // last_result for the cause.
    panel->status = rc == -5 ? 5 : rc == -4 ? 4 : rc == -3 ? 2 : rc == -2 ? 3 : 6;
    rqz_hint_oracle_htc_real_cache_free(&panel->htc);
    return -2;
}

int rqz_hint_oracle_ui_panel_load(RqzHintOraclePanel *panel, const char *folder, const void *unused, int depth) {
    return rqz_hint_oracle_ui_panel_load_internal(panel, folder, unused, depth, nullptr);
}

int rqz_hint_oracle_ui_panel_load_md5(RqzHintOraclePanel *panel, const char *folder, const void *unused, int depth,
                                      const char *md5) {
    // A null digest is swapped for a non-null pointer, so this entry point cannot slip into the
    // scan that runs without a digest.
    return rqz_hint_oracle_ui_panel_load_internal(panel, folder, unused, depth, md5 ? md5 : "");
}

// These numbers belong to the panel calls and differ from the session's: -4 is a location out of
// range here but a page boundary there.
const char *rqz_hint_oracle_ui_panel_result_name(int code) {
    static const char *const names[] = {"OK",       "argument",         "not-loaded", "hint-out-of-range",
                                        "location-out-of-range", "no-hint-at-location", "output-too-small",
                                        "decode"};
    return code <= 0 && code >= -7 ? names[-code] : "unknown";
}

const char *rqz_hint_oracle_ui_panel_status_label(int status) {
    static const char *const names[] = {"empty",       "loaded",     "not-found",     "no-data-dir",
                                        "read-error",  "parse-error", "argument-error"};
    return status >= 0 && status <= 6 ? names[status] : "unknown";
}

// A null panel reports 6, the same value as an argument error.
int rqz_hint_oracle_ui_panel_status(const RqzHintOraclePanel *panel) { return panel ? panel->status : 6; }

namespace {

bool panel_loaded(const RqzHintOraclePanel *panel) { return panel && panel->htc.loaded; }

}  // namespace

// The buffer is emptied before the load check, so a caller that ignores -2 still has a valid
// string. A label that is too long gives -6 and leaves the part that fitted.
int rqz_hint_oracle_ui_panel_source_label(const RqzHintOraclePanel *panel, char *buffer, size_t size) {
    if (!buffer || !size) return -1;
    buffer[0] = 0;
    if (!panel_loaded(panel)) return -2;
    const int n = std::snprintf(buffer, size, "%s md5=%s %zuB", *panel->htc.label ? panel->htc.label : "(unknown)",
                                *panel->htc.md5 ? panel->htc.md5 : "(unknown)", panel->htc.size);
    return n < 0 || (size_t)n >= size ? -6 : 0;
}

// This and the three getters after it return 0 for an unloaded panel, so a 0 alone does not tell
// an empty file from a missing one.
size_t rqz_hint_oracle_ui_panel_hint_count(const RqzHintOraclePanel *panel) {
    return panel_loaded(panel) ? (size_t)panel->htc.file.hint_count : 0;
}
size_t rqz_hint_oracle_ui_panel_location_count(const RqzHintOraclePanel *panel) {
    return panel_loaded(panel) ? (size_t)panel->htc.file.location_count : 0;
}
size_t rqz_hint_oracle_ui_panel_page_count(const RqzHintOraclePanel *panel) {
    return panel_loaded(panel) ? (size_t)panel->htc.file.page_count : 0;
}
size_t rqz_hint_oracle_ui_panel_content_size(const RqzHintOraclePanel *panel) {
    return panel_loaded(panel) ? (size_t)panel->htc.file.page_data_size : 0;
}

// The index is checked here to give -3 its own meaning. Of the lower layer's codes, -7 becomes the
// panel's -6, "output-too-small", and other failures become -2.
int rqz_hint_oracle_ui_panel_hint_name(const RqzHintOraclePanel *panel, uint64_t hint, char *buffer, size_t size) {
    if (!buffer || !size) return -1;
    buffer[0] = 0;
    if (!panel_loaded(panel)) return -2;
    if (hint >= panel->htc.file.hint_count) return -3;
    const int rc = rqz_hint_oracle_htc_real_get_hint_name(&panel->htc, hint, buffer, size);
    return rc == 0 ? 0 : rc == -7 ? -6 : -2;
}

// Works like the name getter, except that a failure other than a short buffer is reported as -7,
// "decode".
int rqz_hint_oracle_ui_panel_hint_first_page(const RqzHintOraclePanel *panel, uint64_t hint, char *buffer,
                                             size_t size, size_t *length) {
    if (!buffer || !size) return -1;
    buffer[0] = 0;
    if (!panel_loaded(panel)) return -2;
    if (hint >= panel->htc.file.hint_count) return -3;
    const int rc = rqz_hint_oracle_htc_real_decompress_first_page(&panel->htc, hint, buffer, size, length);
    return rc == 0 ? 0 : rc == -7 ? -6 : -7;
}

int rqz_hint_oracle_ui_panel_location(const RqzHintOraclePanel *panel, uint64_t number, RqzHintLocation *out) {
    if (!out) return -1;
    if (!panel_loaded(panel)) return -2;
    return rqz_hint_oracle_htc_get_location(&panel->htc.file, number, out) == 0 ? 0 : -4;
}

// Gives just the first hint for a position, even when several match.
int rqz_hint_oracle_ui_panel_resolve_location(const RqzHintOraclePanel *panel, int map, int x, int y,
                                              uint16_t *hint) {
    if (!hint) return -1;
    if (!panel_loaded(panel)) return -2;
    uint16_t found[8];
    size_t n = 0;
    const int rc = rqz_hint_oracle_htc_real_find_hints_for_location(&panel->htc, map, x, y, found, 8, &n);
    // Code -7 from the lookup is let through because one entry is enough; more matches than the 8
    // slots hold do not matter. No match at all gives -5.
    if ((rc != 0 && rc != -7) || n == 0) return -5;
    *hint = found[0];
    return 0;
}

namespace {

// Appends formatted text at *at; false (and the text cut, NUL-terminated)
// when it did not fit.
bool append_format(char *buffer, size_t size, size_t *at, const char *format, ...) {
    if (*at >= size) return false;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer + *at, size - *at, format, args);
    va_end(args);
    if (n < 0) return false;
    // Equality is already a failure because the terminator needs a byte too. With a size of 10 and
    // 4 bytes used, six more characters would need 7 bytes of the 6 left; the cursor then moves to
    // 9, on the terminator.
    if ((size_t)n >= size - *at) {
        *at = size - 1;
        return false;
    }
    *at += (size_t)n;
    return true;
}

// Returns false only when the output buffer is full. An unreadable name or page is written out as
// a note and the report goes on.
bool append_hint_first_page(const RqzHintOraclePanel *panel, uint64_t hint, char *buffer, size_t size, size_t *at) {
    char name[64];
    if (rqz_hint_oracle_ui_panel_hint_name(panel, hint, name, sizeof name) != 0)
        return append_format(buffer, size, at, "(unreadable hint name)\n");
    if (!append_format(buffer, size, at, "--- hint[%zu] %s ---\n", (size_t)hint, name)) return false;
    char page[2048];
    size_t n = 0;
    if (rqz_hint_oracle_ui_panel_hint_first_page(panel, hint, page, sizeof page, &n) != 0)
        return append_format(buffer, size, at, "(hint %zu \"%s\" decode failed)\n", (size_t)hint, name);
    char clean[2048];
    size_t k = 0;
    // Makes the page printable: carriage returns vanish, tabs become spaces, line feeds stay, and
    // other bytes outside 32 to 126 become dots. Each input byte yields at most one output byte,
    // so the result cannot outgrow an equally large buffer.
    for (size_t i = 0; i < n && page[i]; ++i) {
        const unsigned char c = (unsigned char)page[i];
        if (c == '\r') continue;
        clean[k++] = c == '\t' ? ' ' : c == '\n' ? '\n' : (c >= 32 && c <= 126) ? (char)c : '.';
    }
    clean[k] = 0;
    return append_format(buffer, size, at, "%s\n", clean);
}

}  // namespace

// Builds a text report for either a loaded or an empty panel. It returns the length written, or
// the full buffer size when the text was cut, in which case truncated is set to 1.
size_t rqz_hint_oracle_ui_panel_format_diagnostic(const RqzHintOraclePanel *panel, char *buffer, size_t size,
                                                  int *truncated) {
    if (truncated) *truncated = 0;
    if (!buffer || !size) {
        if (truncated) *truncated = 1;
        return 0;
    }
    buffer[0] = 0;
    size_t at = 0;
    bool ok = true;
    if (panel_loaded(panel)) {
        char source[1200];
        rqz_hint_oracle_ui_panel_source_label(panel, source, sizeof source);
        const RqzHintHtcFile &f = panel->htc.file;
        // The chain stops at the first append that does not fit, and ok then blocks the later
        // sections.
        ok = append_format(buffer, size, &at, "=== RQZ Hint Oracle \xE2\x80\x94 panel diagnostic ===\n") &&
             append_format(buffer, size, &at, "source=%s\n", source) &&
             append_format(buffer, size, &at, "format_word=%u dungeon_id=%u\n", (unsigned)f.format_word,
                           (unsigned)f.dungeon_id) &&
             append_format(buffer, size, &at, "location_count=%zu hint_count=%zu page_count=%zu content_size=%zu\n",
                           (size_t)f.location_count, (size_t)f.hint_count, (size_t)f.page_count,
                           (size_t)f.page_data_size);
        if (ok && f.hint_count > 0) ok = append_hint_first_page(panel, 0, buffer, size, &at);
        if (ok) ok = append_format(buffer, size, &at, "--- level=0 (255,255) wildcard (binding smoke) ---\n");
        if (ok) {
            uint16_t hint = 0;
            const int rc = rqz_hint_oracle_ui_panel_resolve_location(panel, 0, 255, 255, &hint);
            // The resolved number comes from the location data, so it is compared with the hint
            // count before it is used to fetch a hint.
            if (rc == 0 && hint < f.hint_count)
                ok = append_hint_first_page(panel, hint, buffer, size, &at);
            else if (rc == 0)
                ok = append_format(buffer, size, &at, "(wildcard resolved hint %zu, but hint_count=%zu)\n",
                                   (size_t)hint, (size_t)f.hint_count);
            else
                ok = append_format(buffer, size, &at, "(level 0 wildcard resolve rc=%d %s)\n", rc,
                                   rqz_hint_oracle_ui_panel_result_name(rc));
        }
    } else {
        const int status = panel ? panel->status : 6;
        ok = append_format(buffer, size, &at, "(RQZ Hint Oracle panel: %s)\n",
                           rqz_hint_oracle_ui_panel_status_label(status));
        // The folder is known once a load got as far as scanning. Without it, the result code is
        // explained by name instead.
        if (ok && panel && *panel->searched)
            ok = append_format(buffer, size, &at, "scanned=%s rc=%d\n", panel->searched, panel->last_result);
        else if (ok)
            ok = append_format(buffer, size, &at, "rc=%d (%s)\n", panel ? panel->last_result : -1,
                               rqz_hint_oracle_htc_real_result_name(panel ? panel->last_result : -1));
    }
    if (!ok) {
        if (truncated) *truncated = 1;
        return size;
    }
    return at;
}

// ---- runtime

void rqz_hint_oracle_atari_runtime_init(RqzHintOracleRuntime *runtime) {
    if (!runtime) return;
    *runtime = RqzHintOracleRuntime{};
    rqz_hint_oracle_ui_panel_init(&runtime->panel);
    rqz_hint_oracle_graphics_surface_init(&runtime->surface);
    rqz_hint_oracle_session_init(&runtime->session);
}

// The session is reset along with the assets because its file pointer leads into the panel just
// emptied. Clearing ready makes later calls stop early.
void rqz_hint_oracle_atari_runtime_free(RqzHintOracleRuntime *runtime) {
    if (!runtime) return;
    rqz_hint_oracle_ui_panel_free(&runtime->panel);
    rqz_hint_oracle_graphics_surface_free(&runtime->surface);
    rqz_hint_oracle_session_init(&runtime->session);
    runtime->ready = 0;
}

// Loads hint text and graphics as a pair for one profile. Unlike the panel's own load, it demands
// a folder and a positive depth, and a rejected argument leaves the current assets in place.
int rqz_hint_oracle_atari_runtime_load_assets_for_profile(RqzHintOracleRuntime *runtime, const char *folder,
                                                          const void *unused, int depth, int profile) {
    if (!runtime || !folder || !*folder || depth <= 0 || profile < 0 || profile >= 2) return -1;
    const uint64_t loads = runtime->panel.loads;
    rqz_hint_oracle_atari_runtime_free(runtime);
    runtime->panel.loads = loads;
    // Both parts must load, with the text tried first. When either fails both are released, so a
    // second attempt never combines its text with graphics from the first.
    auto attempt = [&](int htc_row, int dat_row) {
        if (rqz_hint_oracle_ui_panel_load_md5(&runtime->panel, folder, unused, depth, htc_md5(htc_row)) == 0 &&
            rqz_hint_oracle_graphics_surface_load(&runtime->surface, folder, depth, dat_md5(dat_row)) == 0)
            return true;
        rqz_hint_oracle_ui_panel_free(&runtime->panel);
        rqz_hint_oracle_graphics_surface_free(&runtime->surface);
        return false;
    };
    // Profile 1: the R3 hint text first, then the R2 one, with the same graphics.
    const bool ok = profile == 0 ? attempt(0, 0) : (attempt(2, 1) || attempt(1, 1));
    if (!ok) return -2;
    runtime->profile = profile;
    // Set last, so a runtime counts as ready only with both assets and the matching profile in
    // place.
    runtime->ready = 1;
    return 0;
}

int rqz_hint_oracle_atari_runtime_load_assets(RqzHintOracleRuntime *runtime, const char *folder, const void *unused,
                                              int depth) {
    const int rc = rqz_hint_oracle_atari_runtime_load_assets_for_profile(runtime, folder, unused, depth, 0);
    // Argument errors are not retried, since profile 1 would reject the same arguments. Other
    // failures lead to a second try with profile 1.
    if (rc == 0 || rc == -1) return rc;
    return rqz_hint_oracle_atari_runtime_load_assets_for_profile(runtime, folder, unused, depth, 1);
}

const char *rqz_hint_oracle_atari_runtime_result_name(int code) {
    static const char *const names[] = {"OK", "argument", "htc", "graphics", "not-ready", "save", "session", "render"};
    return code <= 0 && code >= -7 ? names[-code] : "unknown";
}

// Hands the saved position to the session lookup. Each value must be below 256: 255 passes, while
// 256 gives -2 and leaves the session untouched.
int rqz_hint_oracle_atari_save_session_select(RqzHintSessionState *session, const RqzHintHtcFile *file,
                                              const RqzV1AtariSaveLayout *save) {
    if (!session || !file || !save) return -1;
    if (save->map_x >= 256 || save->map_y >= 256 || save->map_index >= 256) return -2;
    return rqz_hint_oracle_session_select_location(session, file, save->map_index, save->map_x, save->map_y) == 0
               ? 0
               : -3;
}

const char *rqz_hint_oracle_atari_save_session_result_name(int code) {
    static const char *const names[] = {"OK", "argument", "pose", "oracle"};
    return code <= 0 && code >= -3 ? names[-code] : "unknown";
}

// Needs both assets, not just the text, because the screens that follow draw on the graphics. Any
// failure below this level is reduced to -5.
int rqz_hint_oracle_atari_runtime_select_save(RqzHintOracleRuntime *runtime, const RqzV1AtariSaveLayout *save) {
    if (!runtime || !save) return -1;
    if (!runtime->ready || !runtime->panel.htc.loaded || !runtime->surface.dat.loaded) return -4;
    return rqz_hint_oracle_atari_save_session_select(&runtime->session, loaded_file(runtime), save) == 0 ? 0 : -5;
}

namespace {

// Shared wrapper for session moves without further arguments. Every session error becomes -6, so
// callers cannot tell the last page from a wrong state.
int step(RqzHintOracleRuntime *runtime, int (*fn)(RqzHintSessionState *)) {
    if (!runtime) return -1;
    if (!runtime->ready) return -4;
    return fn(&runtime->session) == 0 ? 0 : -6;
}

}  // namespace

int rqz_hint_oracle_atari_runtime_open_hint_row(RqzHintOracleRuntime *runtime, uint64_t row) {
    if (!runtime) return -1;
    if (!runtime->ready) return -4;
    return rqz_hint_oracle_session_open_hint_row(&runtime->session, row) == 0 ? 0 : -6;
}
int rqz_hint_oracle_atari_runtime_previous_page(RqzHintOracleRuntime *runtime) {
    return step(runtime, rqz_hint_oracle_session_previous_page);
}
int rqz_hint_oracle_atari_runtime_next_page(RqzHintOracleRuntime *runtime) {
    return step(runtime, rqz_hint_oracle_session_next_page);
}
int rqz_hint_oracle_atari_runtime_done(RqzHintOracleRuntime *runtime) {
    return step(runtime, rqz_hint_oracle_session_done);
}

// Interprets a click according to the screen being shown. A click that hits nothing returns 0,
// just like a handled one; the saved game is needed only when LOAD is pressed in state 0.
int rqz_hint_oracle_atari_runtime_handle_click(RqzHintOracleRuntime *runtime, int x, int y,
                                               const RqzV1AtariSaveLayout *save) {
    if (!runtime) return -1;
    if (!runtime->ready) return -4;
    const int p = runtime->profile;
    const Box load = button_box(p, kLoadLeft, kLoadRight), last = button_box(p, kLastLeft, kLastRight),
              done = button_box(p, kDoneLeft, kDoneRight);
    switch (runtime->session.state) {
    case 0:
        if (inside(load, x, y)) {
            if (!save) return -1;
            return rqz_hint_oracle_atari_runtime_select_save(runtime, save);
        }
        if (inside(done, x, y)) rqz_hint_oracle_session_close(&runtime->session);
        return 0;
    case 1:
        // Row i covers y from 30 + 16i to 42 + 16i, so row 1 is 46 to 58 and the gap from 43 to 45
        // hits no row. A band below the last listed hint is refused by the session and gives -6.
        if (x >= 40 && x <= 280)
            for (int i = 0; i < RQZ_HINT_ORACLE_ROWS; ++i)
                if (y >= 30 + 16 * i && y <= 42 + 16 * i) return rqz_hint_oracle_atari_runtime_open_hint_row(runtime, (uint64_t)i);
        if (inside(done, x, y)) return rqz_hint_oracle_atari_runtime_done(runtime);
        return 0;
    case 2:
        // LAST is tested before NEXT, which matters in profile 1, where both boxes include x 110
        // and 111. The boxes stay active when the button is not drawn; on page 1 LAST gives -6 and
        // the page stays.
        if (inside(last, x, y)) return rqz_hint_oracle_atari_runtime_previous_page(runtime);
        if (inside(load, x, y)) return rqz_hint_oracle_atari_runtime_next_page(runtime);
        if (inside(done, x, y)) return rqz_hint_oracle_atari_runtime_done(runtime);
        return 0;
    case 3:
        if (inside(load, x, y)) return rqz_hint_oracle_atari_runtime_done(runtime);
        return 0;
    default: return 0;
    }
}

// Profile 0 prints the given label, while profile 1 takes the numbered string from the graphics
// file and fails if it is absent. The frame must be full size, as no size is passed in.
int render_button(RqzHintOracleRuntime *runtime, uint8_t *frame, int left, int right, int text_number,
                  const char *label) {
    if (!runtime || !frame) return 0;
    const Box b = button_box(runtime->profile, left, right);
    const char *text = label;
    if (runtime->profile == 1 &&
        !rqz_hint_oracle_graphics_surface_get_au2_text(&runtime->surface, text_number, &text))
        return 0;
    return rqz_hint_oracle_graphics_surface_blit_st_centered_box(&runtime->surface, frame, RQZ_HINT_ORACLE_FRAME,
                                                                 b.left, b.right, b.top, b.bottom, text);
}

// Draws the complete screen for the current state without changing the session. A return of -4
// means nothing was drawn; after -7 the frame may hold a partly drawn screen.
int rqz_hint_oracle_atari_runtime_render_frame(RqzHintOracleRuntime *runtime, uint8_t *frame, size_t size) {
    if (!runtime || !frame) return -1;
    RqzHintSessionState &s = runtime->session;
    if (!runtime->ready || size < (size_t)RQZ_HINT_ORACLE_FRAME || !runtime->surface.background || s.state == 4 ||
        (s.state == 1 && (s.row_count < 1 || s.row_count > 7)))
        return -4;
    std::memcpy(frame, runtime->surface.background, RQZ_HINT_ORACLE_FRAME);
    const RqzHintOracleSurface *sf = &runtime->surface;
    // Chooses between built-in English and the file's string in the same way as the buttons do, so
    // a profile 1 screen does not fall back to English.
    auto box_text = [&](int number, const char *english, int left, int right, int top, int bottom) {
        const char *text = english;
        if (runtime->profile == 1 && !rqz_hint_oracle_graphics_surface_get_au2_text(sf, number, &text)) return false;
        return rqz_hint_oracle_graphics_surface_blit_st_centered_box(sf, frame, size, left, right, top, bottom,
                                                                     text) == 1;
    };
    bool ok = true;
    switch (s.state) {
    case 0:
        // The double slashes leave blank lines: "Rekzaal" is drawn at y 61, "Hint Oracle" at 72,
        // and the next text starts at 94.
        ok = box_text(0,
                      "Rekzaal/Hint Oracle//Please insert a Rekzaal saved game disk in drive A://Then press LOAD",
                      31, 290, 50, 150) &&
             render_button(runtime, frame, kLoadLeft, kLoadRight, 9, "LOAD") &&
             render_button(runtime, frame, kDoneLeft, kDoneRight, 14, "EXIT");
        break;
    case 1:
        // Uses the same row bands as click handling, so the two must change together. Each band
        // has room for one line, at 41 + 16i, and its width of 240 shows 26 characters of the
        // name.
        for (uint64_t i = 0; ok && i < s.row_count; ++i) {
            RqzHintRecord h;
            ok = s.file && rqz_hint_oracle_htc_get_hint(s.file, s.rows[i], &h) == 0 &&
                 rqz_hint_oracle_graphics_surface_blit_st_centered_box(sf, frame, size, 40, 280, 30 + 16 * (int)i,
                                                                       42 + 16 * (int)i, h.name);
        }
        ok = ok && render_button(runtime, frame, kDoneLeft, kDoneRight, 12, "DONE");
        break;
    case 2: {
        RqzHintRecord h;
        // Fills h as well as checking the row; its page_count decides below whether NEXT is shown.
        ok = current(&s, &h) &&
             rqz_hint_oracle_graphics_surface_render_st_hint_page(sf, s.file, s.rows[s.current_row], s.current_page,
                                                                  frame, size) &&
             render_button(runtime, frame, kDoneLeft, kDoneRight, 12, "DONE");
        // LAST appears from page 2 on and NEXT up to the page before the last, so a hint of one
        // page shows DONE alone.
        if (ok && s.current_page > 1) ok = render_button(runtime, frame, kLastLeft, kLastRight, 10, "LAST");
        if (ok && s.current_page < h.page_count) ok = render_button(runtime, frame, kLoadLeft, kLoadRight, 11, "NEXT");
        break;
    }
    case 3:
        ok = box_text(4, "There are no clues for this location.", 31, 290, 70, 150) &&
             render_button(runtime, frame, kLoadLeft, kLoadRight, 13, "OK");
        break;
    default: return -4;
    }
    return ok ? 0 : -7;
}

// Adds just the requirement that a page is open; readiness and frame size are checked by the
// general renderer.
int rqz_hint_oracle_atari_runtime_render_page(RqzHintOracleRuntime *runtime, uint8_t *frame, size_t size) {
    if (!runtime || !frame) return -1;
    if (runtime->session.state != 2) return -4;
    return rqz_hint_oracle_atari_runtime_render_frame(runtime, frame, size);
}
