/*
 * Turns start-up state into lists of drawing commands and runs such lists through a table of
 * handlers. For the two list screens, state becomes render rows with fixed pixel geometry, and
 * rows become commands in paint order; the title needs a single command. The builders clear the
 * caller's array first and stop when it is full, so the returned count covers a valid leading part
 * of the list. The rest names the current phase and route as text, and two gates decide from such
 * facts whether an animation or a menu handoff may replace the static fallback.
 */
#include "zorva/startup/zorva_startup_presentation.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "zorva/rules/zorva_champions.h"
#include "zorva/startup/zorva_startup_screens.h"
#include "zorva/startup/zorva_title.h"
#include "zorva/formats/zorva_ui.h"

namespace {

// Cuts the text to fit and terminates it: "save" into 4 bytes becomes "sav". A null source gives
// an empty string, but the target must be valid whenever size is not 0.
void copy_text(char *to, size_t size, const char *from) {
    if (!size) return;
    size_t n = from ? std::strlen(from) : 0;
    if (n >= size) n = size - 1;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
}

// Clamps the stored count to the pool's slots, so row loops stay inside the champions array even
// if the count is too large. Null and negative counts give 0.
int32_t roster_count(const ZorvaChampionPool *roster) {
    if (!roster || roster->roster_count <= 0) return 0;
    return roster->roster_count < ZORVA_POOL_SLOTS ? roster->roster_count : ZORVA_POOL_SLOTS;
}

bool in_party(const ZorvaChampionPool &p, int32_t row) {
    // The same kind of clamp for the party array; a negative count means the loop does not run.
    const int32_t n = p.party_count < ZORVA_PARTY_MAX ? p.party_count : ZORVA_PARTY_MAX;
    for (int32_t i = 0; i < n; ++i)
        if (p.party[i] == row) return true;
    return false;
}

// The roster's label flag is the pool's spare word. Nothing in the program
// sets it (the roster load and the saved-pool reader both clear it), so
// labels, the cursor highlight and the footer text are never produced.
bool roster_labels(const ZorvaChampionPool *roster) { return roster && roster->spare != 0; }

// Doubles as the argument check of the builders: false means that there is no usable array and
// nothing was written.
bool clear_commands(ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    if (!commands || capacity < 1) return false;
    for (int32_t i = 0; i < capacity; ++i) zorva_v1_startup_presentation_command_clear(&commands[i]);
    return true;
}

// Background and two placeholders, shared by both list screens; the
// number of commands written, which is the capacity when it runs out.
int32_t list_head(ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    commands[0].kind = ZORVA_DRAW_TITLE_BACKGROUND;
    // Commands 1 and 2 stay as the clear left them, with kind 0, which execute skips. The array
    // must therefore be cleared before this call. A result below 3 tells the builder that there is
    // no room for rows.
    if (capacity == 1) return 1;
    if (capacity == 2) return 2;
    return 3;
}

}  // namespace

void zorva_v1_startup_presentation_command_clear(ZorvaV1StartupPresentationCommand *c) {
    if (!c) return;
    std::memset(c, 0, sizeof *c);
    // Zero is a valid index for these three, so -1 marks them as not set.
    c->image = -1;
    c->row = -1;
    c->slot = -1;
}

// Returns the number of rows written. The output is zeroed first, so labels stay empty and unused
// entries are blank, also when the menu is null.
int zorva_v1_startup_menu_build_save_render_rows(const ZorvaV1StartupMenu *menu,
                                                 ZorvaV1StartupSaveRenderRow *rows,
                                                 int32_t capacity) {
    if (!rows || capacity < 1) return 0;
    std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    if (!menu) return 0;
    int32_t written = 0;
    for (int32_t r = 0; r < menu->row_count && written < capacity; ++r) {
        int32_t kind = 0, slot = -1;
        // A row that cannot be read is skipped without a gap in the output, while position and row
        // number still follow the menu. If row 1 of 0 to 2 fails, output entry 1 describes row 2
        // at row 2's place.
        if (!zorva_v1_startup_menu_row_at(menu, r, &kind, &slot)) continue;
        ZorvaV1StartupSaveRenderRow &o = rows[written++];
        ZorvaV1StartupRect rect{};
        zorva_v1_startup_save_row_rect(r, &rect);
        o.kind = kind;
        o.row = r;
        // The slot is passed on for kind 1 rows and replaced by -1 for the others.
        o.slot = kind == 1 ? slot : -1;
        o.selected = r == menu->selected_row ? 1 : 0;
        o.row_x = rect.x;
        o.row_y = rect.y;
        o.row_width = rect.width;
        o.row_height = rect.height;
        // The highlight starts two pixels left of the row, and its size is fixed and independent
        // of the rectangle. The text sits one pixel below the row's top: a row at y 40 has its
        // text at 41.
        o.highlight_x = rect.x - 2;
        o.highlight_y = rect.y;
        o.highlight_width = 160;
        o.highlight_height = 11;
        o.text_x = 22;
        o.text_y = rect.y + 1;
    }
    return written;
}

int zorva_v1_startup_menu_snapshot_build_save_render_rows(
    const ZorvaV1StartupMenuStateReceipt *snapshot, ZorvaV1StartupSaveRenderRow *rows,
    int32_t capacity) {
    if (!rows || capacity < 1) return 0;
    // Zeroed here as well, because a failed allocation or snapshot returns before the inner
    // builder gets to do it.
    std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    // The menu is held on the heap for the length of the call; a failed allocation gives 0 rows
    // instead of an exception.
    std::unique_ptr<ZorvaV1StartupMenu> menu(new (std::nothrow) ZorvaV1StartupMenu);
    if (!menu || !zorva_v1_startup_menu_from_snapshot(snapshot, menu.get())) return 0;
    return zorva_v1_startup_menu_build_save_render_rows(menu.get(), rows, capacity);
}

// Sets three text positions and leaves the texts themselves empty. Both list screens share this
// layout, so a change here moves both.
static int build_chrome(ZorvaV1StartupChrome *c) {
    if (!c) return 0;
    std::memset(c, 0, sizeof *c);
    const int32_t ys[3] = {14, 28, 184};
    for (int i = 0; i < 3; ++i) {
        c->text_x[i] = 18;
        c->text_y[i] = ys[i];
    }
    return 1;
}

int zorva_v1_startup_menu_build_save_chrome_render(ZorvaV1StartupChrome *c) {
    return build_chrome(c);
}
int zorva_v1_startup_menu_build_champion_chrome_render(ZorvaV1StartupChrome *c) {
    return build_chrome(c);
}

// Builds the visible window of the roster, scrolled so that it depends on cursor and capacity. The
// footer is filled before the row arguments are checked, so a caller may ask for the footer alone
// by passing no rows.
int zorva_v1_startup_menu_build_champion_render_rows_for_frame(
    const ZorvaChampionPool *roster, int32_t cursor, int32_t frame,
    ZorvaV1StartupChampionRenderRow *rows, int32_t capacity, ZorvaV1StartupChampionFooter *footer) {
    if (footer) {
        std::memset(footer, 0, sizeof *footer);
        ZorvaV1StartupRect r{};
        zorva_v1_startup_champion_footer_rect(&r);
        footer->x = r.x;
        footer->y = r.y;
        footer->width = r.width;
        footer->height = r.height;
        footer->text_x = 18;
        footer->text_y = 184;
        if (roster_labels(roster))
            std::snprintf(footer->text, sizeof footer->text,
                          "PARTY %d/%d  ACCEPT ADD  ACTION START", (int)roster->party_count, 4);
    }
    if (!rows || capacity < 1) return 0;
    std::memset(rows, 0, sizeof *rows * (size_t)capacity);
    const int32_t n = roster_count(roster);
    if (n <= 0) return 0;
    // The capacity acts as the window height here: a larger array does not just hold more rows, it
    // can also change which row comes first.
    const int32_t first = zorva_v1_startup_champion_visible_first_row(n, cursor, capacity);
    if (first >= n) return 0;
    // The blink state changes every 12 frames: frames 0 to 11 give 0 (lit), 12 to 23 give 1
    // (dark), and 24 starts lit again. Negative frames count as 0.
    const int32_t blink = (frame < 0 ? 0 : frame) / 12;
    const bool labels = roster_labels(roster);
    int32_t written = 0;
    for (int32_t row = first; row < n && written < capacity; ++row, ++written) {
        ZorvaV1StartupChampionRenderRow &o = rows[written];
        const ZorvaChampion &c = roster->champions[row];
        ZorvaV1StartupRect rect{};
        // Position on screen follows the output index, not the roster row. With first at 4, roster
        // row 4 is drawn in the top place.
        zorva_v1_startup_champion_row_rect(written, &rect);
        const bool recruited = in_party(*roster, row);
        o.roster_row = row;
        o.cursor = row == cursor ? 1 : 0;
        o.recruited = recruited ? 1 : 0;
        // The roster holds no face number of its own: champion i wears face i.
        o.face_slot = row < (int32_t)ZORVA_UI_FACES ? row : -1;
        o.row_x = rect.x;
        o.row_y = rect.y;
        o.row_width = rect.width;
        o.row_height = rect.height;
        o.highlight_x = rect.x - 2;
        o.highlight_y = rect.y - 1;
        o.highlight_width = 266;
        o.highlight_height = 13;
        o.text_x = 22;
        o.text_y = rect.y + 1;
        // Without labels these fields stay 0 from the memset, so no highlight is drawn and no box
        // colour is set.
        if (labels) {
            o.highlight = o.cursor && blink % 2 == 0 ? 1 : 0;
            o.highlight_colour = o.highlight ? 11 : 15;
            // The highlight wins over the recruited state: a lit cursor row gets 11, otherwise a
            // recruited champion 7 and the others 12.
            o.box_colour = o.highlight ? 11 : recruited ? 7 : 12;
            o.recruited_colour = recruited ? 7 : 0;
        }
        o.marker_x = 36;
        o.marker_y = rect.y + 1;
        o.text_valid = 1;
        // Copies up to six references. The value 5 ends the text and is not copied, so 0, 12, 5
        // gives a count of 2. A value of 256 or more marks the text invalid, but the indices
        // before it and their count remain.
        for (int i = 0; i < 6; ++i) {
            const uint16_t index = c.text_references[i];
            if (index == 5) break;
            if (index >= 256) {
                o.text_valid = 0;
                break;
            }
            o.text_indices[o.text_count++] = index;
        }
        // The cursor shows as '>' and a party member as '*', each replaced by a space when it does
        // not apply. Text that is too long is cut by snprintf.
        if (labels && c.name[0] && o.text_count > 0 && o.text_indices[0] == 0)
            std::snprintf(o.label, sizeof o.label, "%c %s %s HP %d MP %d", o.cursor ? '>' : ' ',
                          recruited ? "*" : " ", c.name, (int)c.max_hit_points, (int)c.max_mana);
    }
    return written;
}

int zorva_v1_startup_menu_build_champion_render_rows(const ZorvaChampionPool *roster,
                                                     int32_t cursor,
                                                     ZorvaV1StartupChampionRenderRow *rows,
                                                     int32_t capacity,
                                                     ZorvaV1StartupChampionFooter *footer) {
    // Frame 0 falls in the lit half of the blink, so a caller without a clock gets a steady
    // highlight when labels are on.
    return zorva_v1_startup_menu_build_champion_render_rows_for_frame(roster, cursor, 0, rows,
                                                                      capacity, footer);
}

// The saved slot mask, cursor and frame go through the state receipt again together with the
// current roster, and the rows use the cursor and frame that come out of it. A null snapshot
// blanks the rows but leaves the footer as it was.
int zorva_v1_startup_champion_snapshot_build_render_rows(
    const ZorvaChampionPool *roster, const ZorvaV1StartupChampionStateReceipt *snapshot,
    ZorvaV1StartupChampionRenderRow *rows, int32_t capacity, ZorvaV1StartupChampionFooter *footer) {
    if (!snapshot) {
        if (rows && capacity > 0) std::memset(rows, 0, sizeof *rows * (size_t)capacity);
        return 0;
    }
    ZorvaV1StartupChampionStateReceipt s{};
    zorva_v1_startup_champion_state_receipt_from_facts(roster, snapshot->slot_mask, snapshot->cursor,
                                                       snapshot->frame, &s);
    return zorva_v1_startup_menu_build_champion_render_rows_for_frame(roster, s.cursor, s.frame,
                                                                      rows, capacity, footer);
}

// Writes the list head, then for each row an optional highlight followed by the row itself. With
// room to spare, three rows of which one is selected give 3 + 3 + 1 = 7 commands, plus one if
// there is a footer text.
int zorva_v1_startup_presentation_build_save(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                             ZorvaV1StartupPresentationCommand *commands,
                                             int32_t capacity) {
    if (!clear_commands(commands, capacity) || !snapshot) return 0;
    int32_t n = list_head(commands, capacity);
    if (n < 3) return n;
    // Bounds the screen to 16 rows; menu rows past that get no command.
    ZorvaV1StartupSaveRenderRow rows[16];
    const int32_t count = zorva_v1_startup_menu_snapshot_build_save_render_rows(snapshot, rows, 16);
    for (int32_t i = 0; i < count; ++i) {
        const ZorvaV1StartupSaveRenderRow &r = rows[i];
        // The fill must come before the row's own command, since commands run in array order and a
        // later fill would cover the text.
        if (r.selected) {
            if (n >= capacity) return n;
            ZorvaV1StartupPresentationCommand &c = commands[n++];
            c.kind = ZORVA_DRAW_FILL;
            c.x = r.highlight_x;
            c.y = r.highlight_y;
            c.width = r.highlight_width;
            c.height = r.highlight_height;
            c.colour = 8;
        }
        // A full array ends the list early with the count so far. It may end between a highlight
        // and its row, but each command counted has been written.
        if (n >= capacity) return n;
        ZorvaV1StartupPresentationCommand &c = commands[n++];
        if (r.label[0]) {
            c.kind = ZORVA_DRAW_TEXT;
            c.text_x = r.text_x;
            c.text_y = r.text_y;
            c.colour = 15;
            c.selected = r.selected;
            copy_text(c.text, sizeof c.text, r.label);
        } else {
            // A row without a label still gets a command, which carries its number, slot and
            // geometry as data.
            c.kind = ZORVA_DRAW_NONE;
            c.row = r.row;
            c.slot = r.slot;
            c.row_x = r.row_x;
            c.row_y = r.row_y;
            c.row_width = r.row_width;
            c.row_height = r.row_height;
            c.marker_x = r.text_x;
            c.marker_y = r.text_y;
        }
    }
    // Not initialised here because the chrome builder zeroes it before setting the positions.
    ZorvaV1StartupChrome chrome;
    zorva_v1_startup_menu_build_save_chrome_render(&chrome);
    if (chrome.text[2][0] && n < capacity) {
        ZorvaV1StartupPresentationCommand &c = commands[n++];
        c.kind = ZORVA_DRAW_TEXT;
        c.text_x = 18;
        c.text_y = 184;
        c.colour = 15;
        copy_text(c.text, sizeof c.text, chrome.text[2]);
    }
    return n;
}

int zorva_v1_startup_presentation_build_save_from_facts(const char *folder, uint32_t mask,
                                                        int32_t row,
                                                        ZorvaV1StartupPresentationCommand *commands,
                                                        int32_t capacity) {
    // Cleared before the snapshot is made, so a failure there still leaves the caller with cleared
    // commands.
    if (!clear_commands(commands, capacity)) return 0;
    ZorvaV1StartupMenuStateReceipt snapshot;
    if (!zorva_v1_startup_menu_snapshot_from_facts(folder, mask, row, &snapshot)) return 0;
    return zorva_v1_startup_presentation_build_save(&snapshot, commands, capacity);
}

int zorva_v1_startup_presentation_build_save_from_host_facts(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity) {
    if (!clear_commands(commands, capacity) || !facts) return 0;
    return zorva_v1_startup_presentation_build_save_from_facts(facts->save_folder, facts->slot_mask,
                                                               facts->save_row, commands, capacity);
}

// Produces one command, so a capacity of 1 is enough. A frame that the boot timing rejects gives 0
// and a cleared array.
int zorva_v1_startup_presentation_build_title(int32_t boot_frame,
                                              ZorvaV1StartupPresentationCommand *commands,
                                              int32_t capacity) {
    if (!clear_commands(commands, capacity)) return 0;
    ZorvaBootTiming t;
    if (!zorva_v1_boot_frame(boot_frame, ZORVA_TITLE_PLANE_HEIGHT, &t)) return 0;
    if (t.warning) {
        commands[0].kind = ZORVA_DRAW_WARNING;
    } else {
        commands[0].kind = ZORVA_DRAW_BOOT_TITLE;
        // A negative title frame is raised to 0, so the handler does not receive one.
        commands[0].frame = t.title_frame < 0 ? 0 : t.title_frame;
    }
    return 1;
}

// Writes the head, then for each visible champion up to four commands in paint order: highlight,
// portrait, box, row data. Two champions with faces and no highlight or box give 3 + 2 * 2 + 1 = 8
// commands, counting the closing one.
int zorva_v1_startup_presentation_build_champion(const ZorvaChampionPool *roster,
                                                 const ZorvaV1StartupChampionStateReceipt *snapshot,
                                                 ZorvaV1StartupPresentationCommand *commands,
                                                 int32_t capacity) {
    if (!clear_commands(commands, capacity) || !snapshot) return 0;
    int32_t n = list_head(commands, capacity);
    if (n < 3) return n;
    // Twelve is also the window height handed to the scrolling, so changing this size changes
    // which champions are visible.
    ZorvaV1StartupChampionRenderRow rows[12];
    const int32_t count =
        zorva_v1_startup_champion_snapshot_build_render_rows(roster, snapshot, rows, 12, nullptr);
    for (int32_t i = 0; i < count; ++i) {
        const ZorvaV1StartupChampionRenderRow &r = rows[i];
        if (r.highlight) {
            if (n >= capacity) return n;
            ZorvaV1StartupPresentationCommand &c = commands[n++];
            c.kind = ZORVA_DRAW_OUTLINE;
            c.x = r.highlight_x;
            c.y = r.highlight_y;
            c.width = r.highlight_width;
            c.height = r.highlight_height;
            c.colour = r.highlight_colour;
        }
        // A champion beyond the available faces has face_slot -1 and gets no portrait, but still
        // gets its row command.
        if (r.face_slot >= 0) {
            if (n >= capacity) return n;
            ZorvaV1StartupPresentationCommand &c = commands[n++];
            c.kind = ZORVA_DRAW_PORTRAIT;
            c.x = r.text_x;
            c.y = r.text_y;
            c.image = r.face_slot;
        }
        // The outline is drawn one pixel outside the box on each side, so a box 10 wide at x 36
        // becomes 12 wide at 35.
        if (r.box_colour > 0 && r.box_width > 0 && r.box_height > 0) {
            if (n >= capacity) return n;
            ZorvaV1StartupPresentationCommand &c = commands[n++];
            c.kind = ZORVA_DRAW_OUTLINE;
            c.x = r.marker_x - 1;
            c.y = r.marker_y - 1;
            c.width = r.box_width + 2;
            c.height = r.box_height + 2;
            c.colour = r.box_colour;
        }
        if (n >= capacity) return n;
        // The kind stays 0 from the clear, so execute passes over this command. It hands the row's
        // text indices and geometry to whoever reads the list.
        ZorvaV1StartupPresentationCommand &c = commands[n++];
        // Copies as many bytes as the command's array holds, so both arrays need the same element
        // type and the row's must not be shorter.
        std::memcpy(c.text_indices, r.text_indices, sizeof c.text_indices);
        c.text_count = r.text_count;
        c.text_valid = r.text_valid;
        c.row = r.roster_row;
        c.row_x = r.row_x;
        c.row_y = r.row_y;
        c.row_width = r.row_width;
        c.row_height = r.row_height;
        c.marker_x = r.marker_x;
        c.marker_y = r.marker_y;
    }
    if (n < capacity) ++n;  // the closing cleared command
    return n;
}

int zorva_v1_startup_presentation_build_champion_from_facts(
    const ZorvaChampionPool *roster, uint32_t mask, int32_t cursor, int32_t frame,
    ZorvaV1StartupPresentationCommand *commands, int32_t capacity) {
    // Cleared here too, so the array is in a known state before the roster is looked at.
    if (!clear_commands(commands, capacity)) return 0;
    ZorvaV1StartupChampionStateReceipt s;
    zorva_v1_startup_champion_state_receipt_from_facts(roster, mask, cursor, frame, &s);
    return zorva_v1_startup_presentation_build_champion(roster, &s, commands, capacity);
}

int zorva_v1_startup_presentation_build_champion_from_host_facts(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupPresentationCommand *commands,
    int32_t capacity) {
    if (!clear_commands(commands, capacity) || !facts) return 0;
    return zorva_v1_startup_presentation_build_champion_from_facts(
        facts->roster, facts->slot_mask, facts->champion_cursor, facts->champion_frame, commands,
        capacity);
}

// Runs the commands in order. Kind k uses handler k - 1, so kinds 1 to 7 map to slots 0 to 6.
// Commands outside that range or without a handler are skipped, and the result is still 1 even if
// nothing was drawn; 0 means missing arguments or an empty list.
int zorva_v1_startup_presentation_execute(const ZorvaV1StartupPresentationCommand *commands,
                                          int32_t count, const ZorvaV1StartupPresentationOps *ops) {
    if (!commands || !ops || count < 1) return 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = commands[i].kind;
        if (kind < 1 || kind > 7 || !ops->ops[kind - 1]) continue;
        ops->ops[kind - 1](ops->context, &commands[i]);
    }
    return 1;
}

// The flags are ranked title, save, champion, so if several are set the first of these decides the
// name.
static const char *phase_text(int title, int save, int champion) {
    return title ? "zorva-title"
                 : save ? "zorva-save-select" : champion ? "zorva-champion-select" : "zorva-runtime";
}

int zorva_v1_startup_receipt_phase(int title, int save, int champion, int32_t frame, char *text,
                                   size_t size, int32_t *active, int32_t *out_frame) {
    if (!text || !size) return 0;
    copy_text(text, size, phase_text(title, save, champion));
    if (active) *active = title || save || champion ? 1 : 0;
    // The frame is passed through whatever the phase, unlike the route frame in the full receipt,
    // which is -1 outside the title.
    if (out_frame) *out_frame = frame;
    return 1;
}

// Reports phase and route side by side. Both text buffers are required and the number outputs are
// optional. If the route buffer is missing, the phase values have already been written when 0 is
// returned.
int zorva_v1_startup_presentation_receipt(int title, int save, int champion, int32_t title_frame,
                                          char *phase, size_t phase_size, int32_t *active,
                                          int32_t *frame, char *route, size_t route_size,
                                          int32_t *route_active, int32_t *route_frame,
                                          int32_t *ready_frames, int32_t *ready) {
    if (!zorva_v1_startup_receipt_phase(title, save, champion, title_frame, phase, phase_size, active,
                                        frame))
        return 0;
    if (!route || !route_size) return 0;
    // The save-select screen has no route of its own: it reports the runtime's.
    copy_text(route, route_size,
              title ? "zorva-title" : champion ? "zorva-champion-select" : "zorva-runtime");
    // With just save select up, the phase is active while the route is not; the animation gate
    // below then sees it as a runtime route.
    if (route_active) *route_active = title || champion ? 1 : 0;
    if (route_frame) *route_frame = title ? title_frame : -1;
    if (ready_frames) *ready_frames = ZORVA_BOOT_START_READY_FRAMES;
    // Screens other than the title are ready at once. The title becomes ready on the threshold
    // frame itself, not on the one after it.
    if (ready) *ready = !title || title_frame >= ZORVA_BOOT_START_READY_FRAMES ? 1 : 0;
    return 1;
}

// Decides between the packaged animation and the static fallback. The return value alone does not
// say which was chosen: a runtime route returns 1 and keeps the fallback, so callers must read the
// animation and static_fallback flags.
int zorva_v1_startup_presentation_animation_package_gate(
    const ZorvaV1StartupAnimationPackageFacts *f, ZorvaV1StartupAnimationPackageGate *g) {
    if (!g) return 0;
    std::memset(g, 0, sizeof *g);
    // The fallback is set before any check, so each refusal leaves a gate that still offers it.
    g->static_fallback = g->static_fallback_ready = 1;
    if (!f || !f->route) return 0;
    g->title_match = f->route_active && f->title && !std::strcmp(f->route, "zorva-title");
    g->champion_match =
        f->route_active && f->champion && !std::strcmp(f->route, "zorva-champion-select");
    // Needs an inactive route with the runtime name and no title, which is what the presentation
    // receipt reports for save select too.
    g->runtime_match = !f->route_active && !std::strcmp(f->route, "zorva-runtime") && !f->title;
    g->any_match = g->title_match || g->champion_match || g->runtime_match;
    g->screen_match = g->title_match || g->champion_match;
    bool parts = true;
    // The loop runs to the end even after a missing part, so the gate shows for each part whether
    // it was present.
    for (int i = 0; i < 4; ++i) {
        g->parts_present[i] = f->parts[i] ? 1 : 0;
        parts = parts && f->parts[i];
    }
    for (int i = 0; i < 2; ++i) g->handles_present[i] = f->handles[i] ? 1 : 0;
    g->blocked = f->blocked ? 1 : 0;
    // The two handles are tested in opposite ways: the first must be set and the second must be
    // clear.
    g->package_ready =
        f->readiness && parts && f->handles[0] && !f->handles[1] && !f->blocked ? 1 : 0;
    if (g->runtime_match) return 1;
    // The active route must match its screen and the package must be complete; then the fallback
    // flag is withdrawn. static_fallback_ready stays set.
    if (g->screen_match && g->package_ready) {
        g->animation = g->animation_ready = 1;
        g->static_fallback = 0;
        return 1;
    }
    return 0;
}

// Allows the menu handoff if the presentation is ready, the host token is complete and nothing
// blocks or is busy. Results are recorded as the checks go along, so after a refusal the gate
// shows how far they came.
int zorva_v1_startup_menu_animation_handoff_gate(const ZorvaV1StartupMenuHandoffFacts *f,
                                                 ZorvaV1StartupMenuHandoffGate *g) {
    if (!g) return 0;
    std::memset(g, 0, sizeof *g);
    g->fallback = g->fallback_ready = 1;
    if (!f || !f->presentation) return 0;
    const int32_t *w = f->presentation->words;
    g->presentation_ready = w[0] && w[1] && !w[2] ? 1 : 0;
    // Token and blocking value are judged in 32-bit halves. Both token halves must be nonzero, so
    // 0x100000000 is refused for its empty low half, while one nonzero half of the blocking value
    // is enough to refuse.
    g->token_low = (uint32_t)f->host_token ? 1 : 0;
    g->token_high = (uint32_t)(f->host_token >> 32) ? 1 : 0;
    g->blocking_low = (uint32_t)f->blocking_value ? 1 : 0;
    g->blocking_high = (uint32_t)(f->blocking_value >> 32) ? 1 : 0;
    if (!(f->enabled && g->token_low && g->token_high && !f->blocking && !g->blocking_low &&
          !g->blocking_high))
        return 0;
    // Recorded only once the token and blocking checks have passed, so a 0 here can also mean that
    // the busy state was not reached.
    g->not_busy = f->busy == 0 ? 1 : 0;
    if (!g->presentation_ready || f->busy) return 0;
    g->handoff = g->handoff_ready = 1;
    g->fallback = 0;
    return 1;
}
