/*
 * Turns key tokens and pointer positions on the title, save and champion screens into receipts
 * that tell the host which of its fields to change. An event passes through fixed stages: an input
 * or hit handler fills a ZorvaV1StartupExecute, an execute call maps its kind to a mode and status
 * text, and a mode update marks host fields in paired set and value arrays that are copied into
 * the host receipt. Host facts are read and not written, but the champion roster they point to is
 * changed in place by recruiting and dismissing. The execution and route functions clear their
 * receipts first, so a return of 0 leaves no older answer behind.
 */
#include "zorva/startup/zorva_startup_screens.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "zorva/rules/zorva_champions.h"
#include "zorva/saves/zorva_save.h"
#include "zorva/startup/zorva_startup_presentation.h"
#include "zorva/startup/zorva_title.h"

namespace {

// Keeps at most size - 1 bytes and then terminates: with size 8 and a ten-character source, seven
// bytes are copied and to[7] is the terminator. A null source gives an empty string, and size 0
// writes nothing at all. The buffers must not overlap, because memcpy is used.
void copy_text(char *to, size_t size, const char *from) {
    if (!size) return;
    size_t n = from ? std::strlen(from) : 0;
    if (n >= size) n = size - 1;
    if (n) std::memcpy(to, from, n);
    to[n] = '\0';
}

// Kind numbers are shared by the three screens: 0 is nothing to run or a plain row move, 1 loads a
// slot, 2 is a new game, 3 returns to the launcher, 4 stays on the title, 5 opens the save menu, 6
// opens champion select, 7 goes back to the title, and 8 to 13 are champion select results. Row
// and slot become -1 because 0 is a real row and a real slot.
void clear_execute(ZorvaV1StartupExecute *e) {
    std::memset(e, 0, sizeof *e);
    e->row = -1;
    e->slot = -1;
}

// The set array says which host fields change and value holds their new contents, so a cleared
// mode changes nothing. The -1 keeps an unset row or cursor from reading as row 0.
void clear_mode(ZorvaV1StartupExecutionMode *m) {
    std::memset(m, 0, sizeof *m);
    m->value[ZORVA_HOST_SAVE_ROW] = -1;
    m->value[ZORVA_HOST_CHAMPION_CURSOR] = -1;
}

// The index is not checked, so it has to lie inside both arrays. Assigning 0 is different from not
// assigning: the first turns a host flag off, the second leaves it as it was.
void assign(ZorvaV1StartupExecutionMode *m, int32_t which, int32_t value) {
    m->set[which] = 1;
    m->value[which] = value;
}

// Uses the same -1 defaults as clear_mode, so a receipt abandoned before apply_from_mode looks
// like one that changes no field.
void clear_apply(ZorvaV1StartupApplyReceipt *a) {
    std::memset(a, 0, sizeof *a);
    a->value[ZORVA_HOST_SAVE_ROW] = -1;
    a->value[ZORVA_HOST_CHAMPION_CURSOR] = -1;
}

// The sizes come from the receipt, so the arrays in the mode must be at least as long and use the
// same index order.
void apply_from_mode(ZorvaV1StartupApplyReceipt *a, const ZorvaV1StartupExecutionMode &m) {
    std::memcpy(a->set, m.set, sizeof a->set);
    std::memcpy(a->value, m.value, sizeof a->value);
}

// Bits above 7 are ignored. For example, 0x25 has bits 0, 2 and 5 set and gives 3.
int popcount8(uint32_t mask) {
    int n = 0;
    for (int i = 0; i < 8; ++i) n += (mask >> i) & 1u;
    return n;
}

// Limits the stored count to ZORVA_POOL_SLOTS, so cursor and row checks built on it never accept
// an index past the pool. A null roster or a negative count gives 0.
int32_t roster_count(const ZorvaChampionPool *roster) {
    if (!roster || roster->roster_count <= 0) return 0;
    return roster->roster_count < ZORVA_POOL_SLOTS ? roster->roster_count : ZORVA_POOL_SLOTS;
}

// Both ends are inclusive: 18 to 301 is 284 pixels, the left edge and width that the rectangle
// functions below use. These numbers have to change together.
bool hit_x(int32_t x) { return x >= 18 && x <= 301; }

// A selection that is out of range on either side goes to the last row, the new game row, and not
// to the nearest one. With three rows, both -1 and 7 become 2. row_count must be up to date before
// this runs.
void clamp_selection(ZorvaV1StartupMenu *m) {
    if (m->selected_row < 0 || m->selected_row >= m->row_count) m->selected_row = m->row_count - 1;
}

// Carries over the folder, mask and rows, but not the slot summaries. A negative row becomes 0
// here, unlike in clamp_selection, and a row that is too large becomes the last one.
void state_from_menu(const ZorvaV1StartupMenu &m, ZorvaV1StartupMenuStateReceipt *r) {
    copy_text(r->save_folder, sizeof r->save_folder, m.save_folder);
    r->slot_mask = m.slot_mask & 0xFFu;
    r->row_count = m.row_count < 1 ? 1 : m.row_count;
    r->selected_row = m.selected_row < 0 ? 0 : m.selected_row;
    if (r->selected_row > r->row_count - 1) r->selected_row = r->row_count - 1;
}

// The summaries make the menu about 2 KB: kept off small stacks.
std::unique_ptr<ZorvaV1StartupMenu> new_menu() {
    // Gives null when memory runs out instead of throwing, so callers test the pointer. Nothing is
    // zeroed here; the menu has to pass through zorva_v1_startup_menu_init before it is read.
    return std::unique_ptr<ZorvaV1StartupMenu>(new (std::nothrow) ZorvaV1StartupMenu);
}

// The order matters: init wipes the menu and sets the row to -1, the wanted row is stored next,
// and refresh then derives row_count from the mask and clamps the row. Mask 0x05 with row 9 gives
// three rows and row 2. No scan is made, so the summaries stay zero. The menu must not be null.
bool menu_from_facts(const char *folder, uint32_t mask, int32_t row, ZorvaV1StartupMenu *m) {
    zorva_v1_startup_menu_init(m, folder);
    m->selected_row = row;
    return zorva_v1_startup_menu_refresh(m, mask) == 1;
}

// Brings raw host facts into range: a cursor outside the roster becomes 0, as does any cursor when
// the roster is empty, and a negative frame becomes 0. Later steps can then page and hit-test with
// the stored cursor.
void champion_state(const ZorvaChampionPool *roster, uint32_t mask, int32_t cursor, int32_t frame,
                    ZorvaV1StartupChampionStateReceipt *s) {
    const int32_t n = roster_count(roster);
    s->slot_mask = mask & 0xFFu;
    s->cursor = n <= 0 || cursor < 0 || cursor >= n ? 0 : cursor;
    s->frame = frame < 0 ? 0 : frame;
}

}  // namespace

// Tokens other than these five become NONE, which the input handlers answer with 0, so the host
// can tell that the key was not handled.
int zorva_v1_startup_input_from_glimmerak_menu_code(int32_t token) {
    switch (token) {
    case 1: return ZORVA_STARTUP_INPUT_UP;
    case 2: return ZORVA_STARTUP_INPUT_DOWN;
    case 9: return ZORVA_STARTUP_INPUT_CONFIRM;
    case 11: return ZORVA_STARTUP_INPUT_ACTION;
    case 10: return ZORVA_STARTUP_INPUT_BACK;
    default: return ZORVA_STARTUP_INPUT_NONE;
    }
}

static int put_rect(ZorvaV1StartupRect *out, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!out) return 0;
    *out = ZorvaV1StartupRect{x, y, w, h};
    return 1;
}

int zorva_v1_startup_save_row_rect(int32_t row, ZorvaV1StartupRect *out) {
    if (row < 0) return 0;
    return put_rect(out, 18, 42 + 13 * row, 284, 12);
}
// The row count includes the new game row. Four rows give a height of 94, so the panel covers y 14
// to 107, the same lower limit as 13 * n + 56 in the hit test.
int zorva_v1_startup_save_panel_rect(int32_t rows, ZorvaV1StartupRect *out) {
    if (rows < 0) return 0;
    return put_rect(out, 18, 14, 284, 13 * rows + 42);
}
// The row is a position on the visible page, not a roster index. Rows touch without a gap, and row
// 11, the last of a full page, covers y 158 to 168 and so stays above the footer at 180.
int zorva_v1_startup_champion_row_rect(int32_t row, ZorvaV1StartupRect *out) {
    if (row < 0) return 0;
    return put_rect(out, 18, 37 + 11 * row, 284, 11);
}
int zorva_v1_startup_champion_footer_rect(ZorvaV1StartupRect *out) {
    return put_rect(out, 18, 180, 284, 18);
}
int zorva_v1_startup_champion_panel_rect(ZorvaV1StartupRect *out) {
    return put_rect(out, 18, 20, 284, 178);
}

// Reports kind 2 with a row index, kind 1 for the rest of the panel, or kind 0 with a return of 0
// outside it. Rows are tested first because they lie inside the panel, which would otherwise claim
// them.
int zorva_v1_startup_save_hit(int32_t n, int32_t x, int32_t y, ZorvaV1StartupHit *hit) {
    if (!hit) return 0;
    *hit = ZorvaV1StartupHit{0, -1};
    if (n < 0 || !hit_x(x)) return 0;
    // Rows are 12 high on a 13-line pitch: the line between two rows
    // falls to the panel test below.
    for (int32_t i = 0; i < n && i < 64; ++i) {
        if (y >= 42 + 13 * i && y < 54 + 13 * i) {
            *hit = ZorvaV1StartupHit{2, i};
            return 1;
        }
    }
    // The product is widened to 64 bits so that a very large n cannot overflow it.
    if (y >= 14 && (int64_t)y < (int64_t)13 * n + 56) {
        *hit = ZorvaV1StartupHit{1, -1};
        return 1;
    }
    return 0;
}

// Finds the first row of the page that holds cursor c when a page has p rows. The integer division
// drops the remainder: with p 12, a cursor of 15 gives 15 / 12 * 12 = 12. The cursor is clamped
// into the roster first, so an out-of-range one selects the first or last page.
int32_t zorva_v1_startup_champion_visible_first_row(int32_t n, int32_t c, int32_t p) {
    if (n <= 0 || p <= 0) return 0;
    if (c < 0) c = 0;
    if (c >= n) c = n - 1;
    const int32_t first = c / p * p;
    return first < n ? first : 0;
}

// The cursor decides which page is on screen, so the caller has to pass the same cursor the page
// was drawn with; otherwise a click maps to a champion on another page. Kinds are 5 for the
// footer, 4 for a row and 3 for the rest of the panel.
int zorva_v1_startup_champion_hit_at_cursor(int32_t n, int32_t c, int32_t x, int32_t y,
                                            ZorvaV1StartupHit *hit) {
    if (!hit) return 0;
    *hit = ZorvaV1StartupHit{0, -1};
    if (n < 0 || !hit_x(x)) return 0;
    // A roster shorter than 12 makes the page just as short. An empty one gives p = 0, for which
    // the first row is 0 and the row loop does not run.
    const int32_t p = n < 12 ? n : 12;
    const int32_t first = zorva_v1_startup_champion_visible_first_row(n, c, p);
    // The last page can be partly filled: with n 20 and first 12, eight rows are visible, and a
    // click below them falls through to the panel test.
    const int32_t visible = n - first < p ? n - first : p;
    // The footer lies inside the panel's y range, so it must be tested before the panel.
    if (y >= 180 && y <= 197) {
        *hit = ZorvaV1StartupHit{5, -1};
        return 1;
    }
    for (int32_t i = 0; i < visible; ++i) {
        if (y >= 37 + 11 * i && y < 48 + 11 * i) {
            *hit = ZorvaV1StartupHit{4, first + i};
            return 1;
        }
    }
    if (y >= 20 && y <= 197) {
        *hit = ZorvaV1StartupHit{3, -1};
        return 1;
    }
    return 0;
}

// Passes cursor 0 and therefore tests against the first page, which is right only while that page
// is showing.
int zorva_v1_startup_champion_hit(int32_t n, int32_t x, int32_t y, ZorvaV1StartupHit *hit) {
    return zorva_v1_startup_champion_hit_at_cursor(n, 0, x, y, hit);
}

// The folder must not point into this menu: the memset would empty it before it is tested, and the
// default directory would be chosen. Null and empty folders also take the default. The row of -1
// makes the first refresh select the new game row. The result is the length of the stored folder,
// which may have been shortened to fit.
size_t zorva_v1_startup_menu_init(ZorvaV1StartupMenu *menu, const char *folder) {
    if (!menu) return 0;
    std::memset(menu, 0, sizeof *menu);
    if (folder && *folder)
        copy_text(menu->save_folder, sizeof menu->save_folder, folder);
    else
        zorva_v1_save_default_dir(menu->save_folder, sizeof menu->save_folder);
    menu->row_count = 1;
    menu->selected_row = -1;
    return std::strlen(menu->save_folder);
}

// Derives the rows from the mask alone and leaves the summaries as they are. There is one row for
// each used slot plus the new game row, so mask 0 gives 1 row and 0xFF gives 9.
int zorva_v1_startup_menu_refresh(ZorvaV1StartupMenu *menu, uint32_t mask) {
    if (!menu) return 0;
    menu->slot_mask = mask & 0xFFu;
    menu->row_count = popcount8(menu->slot_mask) + 1;
    clamp_selection(menu);
    return 1;
}

// Returns 0 for success and -1 for failure, the reverse of the 1 and 0 used by the functions
// around it. Each failure returns before the mask, summaries or rows are touched, so the menu
// keeps its earlier contents.
int zorva_v1_startup_menu_scan(ZorvaV1StartupMenu *menu) {
    if (!menu) return -1;
    std::unique_ptr<ZorvaSaveCatalogue> cat(new (std::nothrow) ZorvaSaveCatalogue);
    if (!cat) return -1;
    zorva_v1_save_init(cat.get(), menu->save_folder);
    if (zorva_v1_save_scan(cat.get()) != 0) return -1;
    menu->slot_mask = 0;
    std::memset(menu->summaries, 0, sizeof menu->summaries);
    for (uint32_t s = 0; s < ZORVA_SAVE_SLOTS; ++s) {
        const ZorvaSaveSlot *slot = zorva_v1_save_get_slot(cat.get(), s);
        if (!slot) continue;
        menu->slot_mask |= 1u << s;
        // Summaries are indexed by slot number, not by menu row: with slots 0 and 3 in use, row 1
        // belongs to summaries[3]. The entry is copied by value because the catalogue is destroyed
        // on return.
        menu->summaries[s] = *slot;
    }
    zorva_v1_startup_menu_refresh(menu, menu->slot_mask);
    return 0;
}

// A failed scan becomes a menu with new game as its single row, so the player can still start. The
// result is 1 either way and does not tell the two cases apart.
int zorva_v1_startup_menu_scan_or_new_game(ZorvaV1StartupMenu *menu) {
    if (!menu) return 0;
    if (zorva_v1_startup_menu_scan(menu) != 0) {
        std::memset(menu->summaries, 0, sizeof menu->summaries);
        menu->slot_mask = 0;
        menu->row_count = 1;
        menu->selected_row = 0;
    }
    return 1;
}

// Rows list the used slots in ascending order, followed by new game. With mask 0x25, rows 0, 1 and
// 2 are slots 0, 2 and 5 with kind 1, and row 3 is new game with kind 2 and slot -1. Both outputs
// are optional and get their failure values first.
int zorva_v1_startup_menu_row_at(const ZorvaV1StartupMenu *menu, int32_t row, int32_t *kind,
                                 int32_t *slot) {
    if (kind) *kind = 0;
    if (slot) *slot = -1;
    if (!menu || row < 0 || row >= menu->row_count) return 0;
    const uint32_t mask = menu->slot_mask & 0xFFu;
    const int present = popcount8(mask);
    if (row == present) {
        if (kind) *kind = 2;
        return 1;
    }
    int seen = 0;
    for (int32_t s = 0; s < 8; ++s) {
        if (!(mask & (1u << s))) continue;
        // seen counts the used slots passed so far, so the match comes at the slot that has
        // exactly row used slots below it.
        if (seen++ == row) {
            if (kind) *kind = 1;
            if (slot) *slot = s;
            return 1;
        }
    }
    // Reached only when row_count is larger than the mask accounts for, for example when a caller
    // changed one of them without a refresh.
    return 0;
}

// Gives a path only when a used slot is selected; the new game row returns 0. The text is emptied
// before that check, so a failed call leaves no earlier path in the buffer. Slot 3 in folder saves
// becomes saves/zorva_save_03.dat.
int zorva_v1_startup_menu_selected_path(const ZorvaV1StartupMenu *menu, char *text, size_t size) {
    if (!text || !size) return 0;
    text[0] = '\0';
    int32_t kind = 0, slot = -1;
    if (!menu || !zorva_v1_startup_menu_row_at(menu, menu->selected_row, &kind, &slot) || kind != 1)
        return 0;
    const int n = std::snprintf(text, size, "%s/zorva_save_%02d.dat",
                                menu->save_folder[0] ? menu->save_folder : ".", (int)slot);
    // A path that does not fit would name another file: none at all.
    if (n < 0 || (size_t)n >= size) {
        text[0] = '\0';
        return 0;
    }
    return 1;
}

// The sum is formed in 64 bits, so a huge delta is clamped and does not overflow. The selection
// stops at the first and last rows and does not wrap round.
int zorva_v1_startup_menu_move_selected(ZorvaV1StartupMenu *menu, int32_t delta) {
    if (!menu || menu->row_count <= 0) return 0;
    int64_t row = (int64_t)menu->selected_row + delta;
    if (row < 0) row = 0;
    if (row > menu->row_count - 1) row = menu->row_count - 1;
    menu->selected_row = (int32_t)row;
    return 1;
}

// Describes what the selected row would do but loads nothing itself. On success the kind is 1 with
// slot and path, or 2 for a new game with slot left at -1.
int zorva_v1_startup_menu_activate_selected(const ZorvaV1StartupMenu *menu,
                                            ZorvaV1StartupExecute *execute) {
    if (!execute) return 0;
    clear_execute(execute);
    int32_t kind = 0, slot = -1;
    if (!menu || !zorva_v1_startup_menu_row_at(menu, menu->selected_row, &kind, &slot)) return 0;
    execute->row = menu->selected_row;
    if (kind == 2) {
        execute->kind = 2;
        return 1;
    }
    if (!zorva_v1_startup_menu_selected_path(menu, execute->save_path, sizeof execute->save_path)) {
        // The row was already stored, so a second clear is needed to keep a failed call from
        // returning a half-filled execute.
        clear_execute(execute);
        return 0;
    }
    execute->kind = 1;
    execute->slot = slot;
    return 1;
}

// A move returns 1 and leaves the kind at 0, which zorva_v1_startup_execute_save_action turns into
// mode 1. Input that is not known returns 0.
int zorva_v1_startup_menu_handle_input(ZorvaV1StartupMenu *menu, int32_t input,
                                       ZorvaV1StartupExecute *execute) {
    if (!execute) return 0;
    clear_execute(execute);
    if (!menu) return 0;
    switch (input) {
    case ZORVA_STARTUP_INPUT_DOWN:
        if (menu->row_count > 0) zorva_v1_startup_menu_move_selected(menu, 1);
        return 1;
    case ZORVA_STARTUP_INPUT_UP:
        if (menu->row_count > 0) {
            // A row past the end is brought to the last row and not moved further: with four rows,
            // 9 becomes 3. Anything below 2, negative rows included, becomes 0.
            if (menu->selected_row > menu->row_count - 1)
                menu->selected_row = menu->row_count - 1;
            else if (menu->selected_row < 2)
                menu->selected_row = 0;
            else
                menu->selected_row -= 1;
        }
        return 1;
    case ZORVA_STARTUP_INPUT_CONFIRM:
    case ZORVA_STARTUP_INPUT_ACTION:
        return zorva_v1_startup_menu_activate_selected(menu, execute);
    case ZORVA_STARTUP_INPUT_BACK:
        execute->kind = 7;
        return 1;
    default: return 0;
    }
}

// A click on a row selects and activates it in one step. The row is checked against the menu's own
// row_count because the hit may have been computed from a different count.
int zorva_v1_startup_menu_handle_hit(ZorvaV1StartupMenu *menu, const ZorvaV1StartupHit *hit,
                                     ZorvaV1StartupExecute *execute) {
    if (!execute) return 0;
    clear_execute(execute);
    if (!menu || !hit) return 0;
    if (hit->kind == 2 && hit->row >= 0 && hit->row < menu->row_count) {
        menu->selected_row = hit->row;
        return zorva_v1_startup_menu_activate_selected(menu, execute);
    }
    // A click on the panel outside the rows counts as handled with kind 0, so it runs as a move
    // that changes nothing.
    return hit->kind == 1 ? 1 : 0;
}

// Rebuilds a working menu through menu_from_facts, so a stale row in the snapshot is clamped on
// the way. The summaries are not part of a snapshot and come back zeroed.
int zorva_v1_startup_menu_from_snapshot(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                        ZorvaV1StartupMenu *menu) {
    if (!snapshot || !menu) return 0;
    return menu_from_facts(snapshot->save_folder, snapshot->slot_mask, snapshot->selected_row, menu);
}

// Goes through a separate menu because building one wipes its target before it copies the folder.
// When memory runs out the snapshot is left unchanged.
int zorva_v1_startup_menu_snapshot_refresh(ZorvaV1StartupMenuStateReceipt *snapshot) {
    if (!snapshot) return 0;
    auto menu = new_menu();
    if (!menu || !zorva_v1_startup_menu_from_snapshot(snapshot, menu.get())) return 0;
    state_from_menu(*menu, snapshot);
    return 1;
}

// The snapshot is cleared before the folder is read, so the folder must not point into the same
// snapshot. A failure leaves it zeroed.
int zorva_v1_startup_menu_snapshot_from_facts(const char *folder, uint32_t mask, int32_t row,
                                              ZorvaV1StartupMenuStateReceipt *snapshot) {
    if (!snapshot) return 0;
    zorva_v1_startup_menu_state_receipt_init(snapshot);
    auto menu = new_menu();
    if (!menu || !menu_from_facts(folder, mask, row, menu.get())) return 0;
    state_from_menu(*menu, snapshot);
    return 1;
}

int zorva_v1_startup_menu_state_receipt_from_facts(const char *folder, uint32_t mask, int32_t row,
                                                   ZorvaV1StartupMenuStateReceipt *receipt) {
    return zorva_v1_startup_menu_snapshot_from_facts(folder, mask, row, receipt);
}

// Differs from the plain facts version in that the slots come from the disk and not from a mask.
// The row is stored before the scan so that the refresh inside it can clamp it; if the scan fails,
// row 0 is used instead.
int zorva_v1_startup_menu_state_receipt_scan_or_new_game_from_facts(
    const char *folder, int32_t row, ZorvaV1StartupMenuStateReceipt *receipt) {
    if (!receipt) return 0;
    zorva_v1_startup_menu_state_receipt_init(receipt);
    auto menu = new_menu();
    if (!menu) return 0;
    zorva_v1_startup_menu_init(menu.get(), folder);
    menu->selected_row = row;
    zorva_v1_startup_menu_scan_or_new_game(menu.get());
    state_from_menu(*menu, receipt);
    return 1;
}

// Builds a temporary menu so that a snapshot follows the same row rules as a live one, at the cost
// of an allocation on each call. A null snapshot or lack of memory reports kind 0 and slot -1.
int zorva_v1_startup_menu_snapshot_row_at(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                          int32_t row, int32_t *kind, int32_t *slot) {
    if (kind) *kind = 0;
    if (slot) *slot = -1;
    auto menu = new_menu();
    if (!menu || !zorva_v1_startup_menu_from_snapshot(snapshot, menu.get())) return 0;
    return zorva_v1_startup_menu_row_at(menu.get(), row, kind, slot);
}

int zorva_v1_startup_champion_state_receipt_from_facts(const ZorvaChampionPool *roster,
                                                       uint32_t mask, int32_t cursor,
                                                       int32_t frame,
                                                       ZorvaV1StartupChampionStateReceipt *receipt) {
    if (!receipt) return 0;
    champion_state(roster, mask, cursor, frame, receipt);
    return 1;
}

// Going back works at any frame, while confirm and action depend on accepts. Before the title is
// ready they give kind 4, which is handled but changes nothing; afterwards they give 5 when there
// are saves and 6 when there are none.
static int title_input(int accepts, int saves, int32_t input, ZorvaV1StartupExecute *execute) {
    if (!execute) return 0;
    clear_execute(execute);
    switch (input) {
    case ZORVA_STARTUP_INPUT_BACK: execute->kind = 3; return 1;
    case ZORVA_STARTUP_INPUT_CONFIRM:
    case ZORVA_STARTUP_INPUT_ACTION:
        execute->kind = accepts ? (saves ? 5 : 6) : 4;
        return 1;
    default: return 0;
    }
}

int zorva_v1_startup_title_handle_input(int32_t frame, int saves, int32_t input,
                                        ZorvaV1StartupExecute *execute) {
    return title_input(zorva_title_start_ready(frame), saves, input, execute);
}

// Differs from the title version only in the readiness test applied to the frame. The host-facts
// path uses this one, so its frame has to count from the start of the full boot sequence.
int zorva_v1_startup_boot_handle_input(int32_t frame, int saves, int32_t input,
                                       ZorvaV1StartupExecute *execute) {
    return title_input(zorva_title_full_boot_start_ready(frame), saves, input, execute);
}

// Takes no position: a click anywhere on the title acts as confirm.
int zorva_v1_startup_title_handle_hit(int32_t frame, int saves, ZorvaV1StartupExecute *execute) {
    return zorva_v1_startup_title_handle_input(frame, saves, ZORVA_STARTUP_INPUT_CONFIRM, execute);
}

// Changes the roster and the caller's cursor directly and reports the result in execute. The
// cursor may arrive out of range; it is then treated as 0.
int zorva_v1_startup_champion_handle_input(ZorvaChampionPool *roster, int32_t *cursor, int saves,
                                           int32_t input, ZorvaV1StartupExecute *execute) {
    if (!execute) return 0;
    clear_execute(execute);
    if (!roster || !cursor) return 0;
    // Handled before the roster count is checked, so a player can leave this screen even when the
    // roster is empty.
    if (input == ZORVA_STARTUP_INPUT_BACK) {
        const int dismissed = zorva_v1_champion_unrecruit_last(roster);
        // Each back press dismisses one recruited champion and moves the cursor to it. A negative
        // result means there was nobody left to dismiss, and only then does the screen close, to
        // the save menu when saves exist and otherwise to the title.
        if (dismissed < 0) {
            execute->kind = saves ? 5 : 7;
            return 1;
        }
        *cursor = dismissed;
        execute->kind = 11;
        execute->row = dismissed;
        return 1;
    }
    const int32_t n = roster_count(roster);
    if (n <= 0) return 0;
    const bool in_range = *cursor >= 0 && *cursor < n;
    const int32_t c = in_range ? *cursor : 0;
    switch (input) {
    case ZORVA_STARTUP_INPUT_UP:
        *cursor = zorva_v1_champion_next_selectable(roster, n + c - 1, -1);
        execute->kind = 8;
        break;
    case ZORVA_STARTUP_INPUT_DOWN:
        *cursor = zorva_v1_champion_next_selectable(roster, in_range ? c + 1 : 1, 1);
        execute->kind = 8;
        break;
    case ZORVA_STARTUP_INPUT_CONFIRM: {
        int next = c;
        // A negative result means the champion was not recruited: the cursor stays on it and the
        // kind is 10. Otherwise the cursor takes the row that the call stored in next.
        if (zorva_v1_champion_recruit_and_advance(roster, c, &next) < 0) {
            *cursor = c;
            execute->kind = 10;
        } else {
            *cursor = next;
            execute->kind = 9;
        }
        break;
    }
    case ZORVA_STARTUP_INPUT_ACTION:
        // Starting needs at least one party member. Without one the kind is 13, which shows a
        // message and stays on this screen.
        if (roster->party_count <= 0) {
            execute->kind = 13;
            break;
        }
        execute->kind = 12;
        // Returns before the shared tail, so a start request keeps row -1.
        return 1;
    default: return 0;
    }
    execute->row = *cursor;
    return 1;
}

// The unnamed argument would tell whether saves exist. Only going back needs that, and no hit kind
// goes back.
int zorva_v1_startup_champion_handle_hit(ZorvaChampionPool *roster, int32_t *cursor, int,
                                         const ZorvaV1StartupHit *hit,
                                         ZorvaV1StartupExecute *execute) {
    if (!execute) return 0;
    clear_execute(execute);
    if (!roster || !cursor || !hit) return 0;
    const int32_t n = roster_count(roster);
    switch (hit->kind) {
    case 5:
        if (n <= 0) return 0;
        if (roster->party_count <= 0) {
            execute->kind = 13;
            execute->row = *cursor >= 0 && *cursor < n ? *cursor : 0;
        } else {
            execute->kind = 12;
        }
        return 1;
    // A click selects and recruits in one step. The cursor ends on the following row after a
    // success and on the clicked row after a failure, while execute reports the clicked row in
    // both cases.
    case 4: {
        if (hit->row < 0 || hit->row >= n) return 0;
        *cursor = hit->row;
        int next = hit->row;
        if (zorva_v1_champion_recruit_and_advance(roster, hit->row, &next) < 0) {
            execute->kind = 10;
        } else {
            execute->kind = 9;
            *cursor = next;
        }
        execute->row = hit->row;
        return 1;
    }
    // A click on an empty part of the panel is handled with kind 0 and leaves the roster and
    // cursor unchanged.
    case 3: return 1;
    default: return 0;
    }
}

// The state output is optional, and a local one stands in when it is null. It is filled before the
// other checks, so the caller gets a clamped cursor and frame even when the call returns 0.
int zorva_v1_startup_champion_handle_pointer_from_facts(ZorvaChampionPool *roster, uint32_t mask,
                                                        int32_t cursor, int32_t frame, int32_t x,
                                                        int32_t y,
                                                        ZorvaV1StartupChampionStateReceipt *state,
                                                        ZorvaV1StartupExecute *execute) {
    ZorvaV1StartupChampionStateReceipt local{};
    if (!state) state = &local;
    champion_state(roster, mask, cursor, frame, state);
    if (!execute) return 0;
    clear_execute(execute);
    if (!roster) return 0;
    ZorvaV1StartupHit hit{};
    // Uses the clamped cursor, so a stale value cannot select a page outside the roster. A miss
    // leaves the hit at kind 0, which the hit handler answers with 0.
    zorva_v1_startup_champion_hit_at_cursor(roster_count(roster), state->cursor, x, y, &hit);
    return zorva_v1_startup_champion_handle_hit(roster, &state->cursor, 0, &hit, execute);
}

// ---- actions ---------------------------------------------------------------

int zorva_v1_startup_execute_save_action(const ZorvaV1StartupExecute *e,
                                         ZorvaV1StartupSaveActionResult *r) {
    if (!r) return 0;
    std::memset(r, 0, sizeof *r);
    if (!e) return 0;
    r->status_name = "STARTUP";
    switch (e->kind) {
    case 0: r->mode = 1; r->status_message = "ZORVA SAVE SELECT"; return 1;
    case 1:
        // A load without a path is refused. Leaving the switch here reaches the second memset,
        // which also removes the status name set above.
        if (!e->save_path[0]) break;
        r->mode = 2;
        r->status_name = "BOOT";
        r->status_message = "ZORVA RESUMED";
        r->failure_message = "ZORVA LOAD FAILED";
        copy_text(r->save_path, sizeof r->save_path, e->save_path);
        return 1;
    case 2: r->mode = 3; r->status_message = "ZORVA CHAMPIONS"; return 1;
    case 7: r->mode = 4; r->status_message = "ZORVA TITLE"; return 1;
    default: break;
    }
    // Returns the result to all zeros, so a mode of 0 reliably means that there is no action.
    std::memset(r, 0, sizeof *r);
    return 0;
}

// Mode 1 marks no field, because a row move reaches the host through the menu state in the action
// receipt and not through ZORVA_HOST_SAVE_ROW.
int zorva_v1_startup_save_execution_mode_update(const ZorvaV1StartupSaveActionResult *r,
                                                ZorvaV1StartupExecutionMode *m) {
    if (!m) return 0;
    clear_mode(m);
    if (!r) return 0;
    switch (r->mode) {
    case 1: return 1;
    case 2: assign(m, ZORVA_HOST_SAVE_SELECT, 0); return 1;
    case 3:
        assign(m, ZORVA_HOST_SAVE_SELECT, 0);
        assign(m, ZORVA_HOST_CHAMPION_SELECT, 1);
        assign(m, ZORVA_HOST_CHAMPION_CURSOR, 0);
        assign(m, ZORVA_HOST_CHAMPION_FRAME, 0);
        return 1;
    case 4:
        assign(m, ZORVA_HOST_TITLE, 1);
        // Returning to the title restarts its frame count at 0, unlike the launch, which begins
        // further on.
        assign(m, ZORVA_HOST_TITLE_FRAME, 0);
        assign(m, ZORVA_HOST_SAVE_SELECT, 0);
        return 1;
    default: return 0;
    }
}

// Separated from the load itself, so the caller states whether it worked. loaded matters only for
// mode 2.
int zorva_v1_startup_apply_receipt_from_save_execution(const ZorvaV1StartupSaveActionResult *r,
                                                       int loaded, ZorvaV1StartupApplyReceipt *a) {
    if (!a) return 0;
    clear_apply(a);
    if (!r || r->mode < 1 || r->mode > 4) return 0;
    a->status = 1;
    // A failed load is still a valid receipt with status 1, but no field is marked. The save
    // screen therefore stays open and only the message changes.
    if (r->mode == 2 && !loaded) {
        a->status_name = "STARTUP";
        a->status_message = r->failure_message ? r->failure_message : "ZORVA LOAD FAILED";
        return 1;
    }
    ZorvaV1StartupExecutionMode m;
    // The result needs no check: the range test above admits just the modes that this call
    // accepts.
    zorva_v1_startup_save_execution_mode_update(r, &m);
    apply_from_mode(a, m);
    a->status_name = r->status_name;
    a->status_message = r->status_message;
    return 1;
}

// The load callback runs here, at most once, and only for mode 2. A non-zero return from it means
// success, and a null callback counts as a failed load. The receipt is cleared before the checks,
// so a refused call does not leave an old one in place.
int zorva_v1_startup_execute_save_action_with_receipt(const ZorvaV1StartupExecute *e,
                                                      ZorvaV1StartupLoadSave load, void *user,
                                                      ZorvaV1StartupSaveActionResult *r,
                                                      ZorvaV1StartupApplyReceipt *a) {
    if (a) clear_apply(a);
    if (!r || !a) return 0;
    if (!zorva_v1_startup_execute_save_action(e, r)) return 0;
    const int loaded = r->mode == 2 && load && load(user, r->save_path) != 0 ? 1 : 0;
    return zorva_v1_startup_apply_receipt_from_save_execution(r, loaded, a);
}

// Copies the marked fields and texts, and turns status into apply_kind: 1 asks for the fields to
// be applied, 2 comes from the return to the launcher, and any other status becomes 0.
int zorva_v1_startup_host_receipt_from_apply_receipt(const ZorvaV1StartupApplyReceipt *a,
                                                     ZorvaV1StartupHostReceipt *h) {
    if (!h) return 0;
    zorva_v1_startup_host_receipt_clear(h);
    if (!a) return 0;
    std::memcpy(h->set, a->set, sizeof h->set);
    std::memcpy(h->value, a->value, sizeof h->value);
    h->apply_kind = a->status == 1 ? 1 : a->status == 2 ? 2 : 0;
    h->status_name = a->status_name;
    h->status_message = a->status_message;
    return 1;
}

int zorva_v1_startup_execute_save_action_with_host_receipt(const ZorvaV1StartupExecute *e,
                                                           ZorvaV1StartupLoadSave load, void *user,
                                                           ZorvaV1StartupSaveActionResult *r,
                                                           ZorvaV1StartupHostReceipt *h) {
    if (h) zorva_v1_startup_host_receipt_clear(h);
    if (!h) return 0;
    ZorvaV1StartupApplyReceipt a;
    if (!zorva_v1_startup_execute_save_action_with_receipt(e, load, user, r, &a)) return 0;
    return zorva_v1_startup_host_receipt_from_apply_receipt(&a, h);
}

// Kinds 3 to 6 become modes 1 to 4, so a mode is the kind minus 2 here. The mode numbers differ
// from those of the save and champion results and must not be mixed with them.
int zorva_v1_startup_execute_title_action(const ZorvaV1StartupExecute *e,
                                          ZorvaV1StartupTitleActionResult *r) {
    if (!r) return 0;
    *r = ZorvaV1StartupTitleActionResult{};
    if (!e) return 0;
    switch (e->kind) {
    case 3: *r = {1, "RETURN", "BACK TO LAUNCHER"}; return 1;
    case 4: *r = {2, "STARTUP", "ZORVA TITLE"}; return 1;
    case 5: *r = {3, "STARTUP", "ZORVA LOAD GAME"}; return 1;
    case 6: *r = {4, "STARTUP", "ZORVA CHAMPIONS"}; return 1;
    default: return 0;
    }
}

int zorva_v1_startup_title_execution_mode_update(const ZorvaV1StartupTitleActionResult *r,
                                                 ZorvaV1StartupExecutionMode *m) {
    if (!m) return 0;
    clear_mode(m);
    if (!r) return 0;
    switch (r->mode) {
    case 1:
    // Neither leaving for the launcher nor staying on the title marks a field. The difference is
    // carried by the status that the apply receipt sets.
    case 2: return 1;
    case 3:
        assign(m, ZORVA_HOST_TITLE, 0);
        assign(m, ZORVA_HOST_TITLE_FRAME, 0);
        assign(m, ZORVA_HOST_SAVE_SELECT, 1);
        // Entering from the title selects the first row, whereas coming back from champion select
        // chooses the last one.
        assign(m, ZORVA_HOST_SAVE_ROW, 0);
        return 1;
    case 4:
        assign(m, ZORVA_HOST_TITLE, 0);
        assign(m, ZORVA_HOST_TITLE_FRAME, 0);
        assign(m, ZORVA_HOST_CHAMPION_SELECT, 1);
        assign(m, ZORVA_HOST_CHAMPION_CURSOR, 0);
        assign(m, ZORVA_HOST_CHAMPION_FRAME, 0);
        return 1;
    default: return 0;
    }
}

// Status 2 is set only for mode 1. It is the single sign that the host should leave, because the
// set array is empty in that case.
int zorva_v1_startup_apply_receipt_from_title_execution(const ZorvaV1StartupTitleActionResult *r,
                                                        ZorvaV1StartupApplyReceipt *a) {
    if (!a) return 0;
    clear_apply(a);
    ZorvaV1StartupExecutionMode m;
    if (!zorva_v1_startup_title_execution_mode_update(r, &m)) return 0;
    apply_from_mode(a, m);
    a->status = r->mode == 1 ? 2 : 1;
    a->status_name = r->status_name;
    a->status_message = r->status_message;
    return 1;
}

int zorva_v1_startup_execute_title_action_with_receipt(const ZorvaV1StartupExecute *e,
                                                       ZorvaV1StartupTitleActionResult *r,
                                                       ZorvaV1StartupApplyReceipt *a) {
    if (a) clear_apply(a);
    if (!r || !a || !zorva_v1_startup_execute_title_action(e, r)) return 0;
    return zorva_v1_startup_apply_receipt_from_title_execution(r, a);
}

int zorva_v1_startup_execute_title_action_with_host_receipt(const ZorvaV1StartupExecute *e,
                                                            ZorvaV1StartupTitleActionResult *r,
                                                            ZorvaV1StartupHostReceipt *h) {
    if (h) zorva_v1_startup_host_receipt_clear(h);
    if (!h) return 0;
    ZorvaV1StartupApplyReceipt a;
    if (!zorva_v1_startup_execute_title_action_with_receipt(e, r, &a)) return 0;
    return zorva_v1_startup_host_receipt_from_apply_receipt(&a, h);
}

// Several kinds share a mode and differ only in their message. The row is passed on only in mode
// 2, for a cursor move or a dismissal; elsewhere it is -1.
int zorva_v1_startup_execute_champion_action(const ZorvaV1StartupExecute *e,
                                             ZorvaV1StartupChampionActionResult *r) {
    if (!r) return 0;
    *r = ZorvaV1StartupChampionActionResult{};
    r->row = -1;
    if (!e) return 0;
    switch (e->kind) {
    case 0: *r = {1, -1, 0, "STARTUP", "ZORVA CHAMPIONS"}; return 1;
    case 5: *r = {4, -1, 1, "STARTUP", "ZORVA LOAD GAME"}; return 1;
    case 7: *r = {5, -1, 0, "STARTUP", "ZORVA TITLE"}; return 1;
    case 8: *r = {2, e->row, 0, "STARTUP", "ZORVA CHAMPION CURSOR"}; return 1;
    case 9: *r = {1, -1, 0, "STARTUP", "ZORVA CHAMPION ADDED"}; return 1;
    case 10: *r = {1, -1, 0, "STARTUP", "ZORVA CHAMPION SKIPPED"}; return 1;
    case 11: *r = {2, e->row, 0, "STARTUP", "ZORVA CHAMPION REMOVED"}; return 1;
    case 12: *r = {3, -1, 0, "BOOT", "ZORVA START REQUESTED"}; return 1;
    case 13: *r = {1, -1, 0, "STARTUP", "ZORVA NEEDS CHAMPION"}; return 1;
    default: return 0;
    }
}

int zorva_v1_startup_champion_execution_mode_update(const ZorvaV1StartupChampionActionResult *r,
                                                    int32_t save_rows,
                                                    ZorvaV1StartupExecutionMode *m) {
    if (!m) return 0;
    clear_mode(m);
    if (!r) return 0;
    switch (r->mode) {
    // Adding, skipping or lacking a champion marks no host field. After a recruit the new cursor
    // is found in the champion state of the action receipt.
    case 1: return 1;
    case 2: assign(m, ZORVA_HOST_CHAMPION_CURSOR, r->row); return 1;
    case 3:
        assign(m, ZORVA_HOST_CHAMPION_SELECT, 0);
        // The animation frame is reset on each way out of the screen, so the next visit does not
        // continue from an old count.
        assign(m, ZORVA_HOST_CHAMPION_FRAME, 0);
        return 1;
    case 4:
        assign(m, ZORVA_HOST_CHAMPION_SELECT, 0);
        assign(m, ZORVA_HOST_CHAMPION_FRAME, 0);
        assign(m, ZORVA_HOST_SAVE_SELECT, 1);
        // Selects the last row, which is new game: four rows give row 3. Without a row count the
        // field is not marked and the host keeps its own row.
        if (save_rows > 0) assign(m, ZORVA_HOST_SAVE_ROW, save_rows - 1);
        return 1;
    case 5:
        assign(m, ZORVA_HOST_CHAMPION_SELECT, 0);
        assign(m, ZORVA_HOST_CHAMPION_FRAME, 0);
        assign(m, ZORVA_HOST_TITLE, 1);
        assign(m, ZORVA_HOST_TITLE_FRAME, 0);
        return 1;
    default: return 0;
    }
}

int zorva_v1_startup_apply_receipt_from_champion_execution(
    const ZorvaV1StartupChampionActionResult *r, int32_t save_rows, ZorvaV1StartupApplyReceipt *a) {
    if (!a) return 0;
    clear_apply(a);
    ZorvaV1StartupExecutionMode m;
    if (!zorva_v1_startup_champion_execution_mode_update(r, save_rows, &m)) return 0;
    apply_from_mode(a, m);
    a->status = 1;
    a->status_name = r->status_name;
    a->status_message = r->status_message;
    return 1;
}

int zorva_v1_startup_execute_champion_action_with_receipt(const ZorvaV1StartupExecute *e,
                                                          int32_t save_rows,
                                                          ZorvaV1StartupChampionActionResult *r,
                                                          ZorvaV1StartupApplyReceipt *a) {
    if (a) clear_apply(a);
    if (!r || !a || !zorva_v1_startup_execute_champion_action(e, r)) return 0;
    return zorva_v1_startup_apply_receipt_from_champion_execution(r, save_rows, a);
}

int zorva_v1_startup_execute_champion_action_with_host_receipt(
    const ZorvaV1StartupExecute *e, int32_t save_rows, ZorvaV1StartupChampionActionResult *r,
    ZorvaV1StartupHostReceipt *h) {
    if (h) zorva_v1_startup_host_receipt_clear(h);
    if (!h) return 0;
    ZorvaV1StartupApplyReceipt a;
    if (!zorva_v1_startup_execute_champion_action_with_receipt(e, save_rows, r, &a)) return 0;
    return zorva_v1_startup_host_receipt_from_apply_receipt(&a, h);
}

// ---- launch and idle -------------------------------------------------------

int zorva_v1_startup_launch_from_host_facts_with_receipt(const ZorvaV1StartupHostFacts *facts,
                                                         ZorvaV1StartupLaunchReceipt *receipt) {
    if (!receipt) return 0;
    zorva_v1_startup_launch_receipt_clear(receipt);
    ZorvaV1StartupHostReceipt &h = receipt->host;
    if (!facts) {
        h.status_name = "BOOT";
        h.status_message = "ZORVA STARTUP FAILED";
        return 0;
    }
    receipt->menu_state_valid = zorva_v1_startup_menu_state_receipt_scan_or_new_game_from_facts(
        facts->save_folder, facts->save_row, &receipt->menu_state);
    h.set[ZORVA_HOST_TITLE] = 1;
    h.value[ZORVA_HOST_TITLE] = 1;
    // The first launch starts past the warning picture; only a return to
    // the title from a later screen shows it again.
    h.set[ZORVA_HOST_TITLE_FRAME] = 1;
    h.value[ZORVA_HOST_TITLE_FRAME] = ZORVA_BOOT_WARNING_FRAMES;
    h.apply_kind = 1;
    h.status_name = "BOOT";
    h.status_message = "ZORVA TITLE";
    return 1;
}

// Advances one frame counter by 1 on each call, so the host's call rate sets the animation speed.
// The title takes precedence if several screen flags are set.
int zorva_v1_startup_advance_idle_from_host_facts_with_receipt(const ZorvaV1StartupHostFacts *facts,
                                                               ZorvaV1StartupIdleReceipt *r) {
    if (!r) return 0;
    zorva_v1_startup_host_receipt_clear(r);
    if (!facts) return 0;
    if (facts->title) {
        r->set[ZORVA_HOST_TITLE_FRAME] = 1;
        // Saturates rather than wrapping after years of idling.
        r->value[ZORVA_HOST_TITLE_FRAME] =
            facts->title_frame < INT32_MAX ? facts->title_frame + 1 : facts->title_frame;
        r->apply_kind = 1;
        r->status_name = "STARTUP";
        r->status_message = "ZORVA TITLE";
        return 1;
    }
    // The save screen has no frame counter. This returns 1 with no field marked and no new text,
    // which means that there is nothing to update.
    if (facts->save_select || !facts->champion_select) return 1;
    r->set[ZORVA_HOST_CHAMPION_FRAME] = 1;
    r->value[ZORVA_HOST_CHAMPION_FRAME] =
        facts->champion_frame < INT32_MAX ? facts->champion_frame + 1 : facts->champion_frame;
    r->apply_kind = 1;
    r->status_name = "STARTUP";
    r->status_message = "ZORVA CHAMPIONS";
    return 1;
}

// ---- host-facts execution --------------------------------------------------

static int save_execution(const ZorvaV1StartupHostFacts *facts, bool pointer, int32_t token,
                          int32_t x, int32_t y, ZorvaV1StartupLoadSave load, void *user,
                          ZorvaV1StartupSaveActionResult *result,
                          ZorvaV1StartupHostActionReceipt *receipt) {
    // Clearing comes before the null checks, so whichever outputs were given are blank after a
    // refused call.
    if (result) std::memset(result, 0, sizeof *result);
    zorva_v1_startup_host_action_receipt_clear(receipt);
    if (!facts || !result || !receipt) return 0;
    auto menu = new_menu();
    if (!menu || !menu_from_facts(facts->save_folder, facts->slot_mask, facts->save_row, menu.get()))
        return 0;
    // Left uninitialised because both handlers clear it as their first step.
    ZorvaV1StartupExecute e;
    int ok;
    if (pointer) {
        ZorvaV1StartupHit hit{};
        // The hit test uses the host's row count, while the menu counts rows from the mask. A row
        // that only the host knows is rejected by the hit handler.
        zorva_v1_startup_save_hit(facts->save_row_count, x, y, &hit);
        ok = zorva_v1_startup_menu_handle_hit(menu.get(), &hit, &e);
    } else {
        ok = zorva_v1_startup_menu_handle_input(
            menu.get(), zorva_v1_startup_input_from_glimmerak_menu_code(token), &e);
    }
    if (!ok) return 0;
    // Any load happens inside this call. A failed load still returns 1, so the menu state below is
    // filled in that case too.
    if (!zorva_v1_startup_execute_save_action_with_host_receipt(&e, load, user, result,
                                                                &receipt->host))
        return 0;
    state_from_menu(*menu, &receipt->menu_state);
    receipt->menu_state_valid = 1;
    return 1;
}

int zorva_v1_startup_execute_save_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    return save_execution(facts, false, token, 0, 0, load, user, result, receipt);
}

int zorva_v1_startup_execute_save_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    return save_execution(facts, true, 0, x, y, load, user, result, receipt);
}

// Refuses input when the title flag is off. Saves count as present when the mask is not zero; no
// scan is made at this point.
static int title_execution(const ZorvaV1StartupHostFacts *facts, bool pointer, int32_t token,
                           ZorvaV1StartupTitleActionResult *result,
                           ZorvaV1StartupHostActionReceipt *receipt) {
    if (result) *result = ZorvaV1StartupTitleActionResult{};
    zorva_v1_startup_host_action_receipt_clear(receipt);
    if (!facts || !result || !receipt || !facts->title) return 0;
    const int32_t input = pointer ? ZORVA_STARTUP_INPUT_CONFIRM
                                  : zorva_v1_startup_input_from_glimmerak_menu_code(token);
    ZorvaV1StartupExecute e;
    if (!zorva_v1_startup_boot_handle_input(facts->title_frame, facts->slot_mask != 0, input, &e))
        return 0;
    return zorva_v1_startup_execute_title_action_with_host_receipt(&e, result, &receipt->host);
}

int zorva_v1_startup_execute_title_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    return title_execution(facts, false, token, result, receipt);
}

int zorva_v1_startup_execute_title_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupTitleActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    return title_execution(facts, true, 0, result, receipt);
}

// Works on a copy of the cursor, so the facts stay as they were, but the roster they point to is
// changed directly. The host has to take the new cursor from the champion state in the receipt.
static int champion_execution(const ZorvaV1StartupHostFacts *facts, bool pointer, int32_t token,
                              int32_t x, int32_t y, ZorvaV1StartupChampionActionResult *result,
                              ZorvaV1StartupHostActionReceipt *receipt) {
    if (result) {
        *result = ZorvaV1StartupChampionActionResult{};
        result->row = -1;
    }
    zorva_v1_startup_host_action_receipt_clear(receipt);
    if (!facts || !result || !receipt) return 0;
    ZorvaV1StartupChampionStateReceipt state;
    champion_state(facts->roster, facts->slot_mask, facts->champion_cursor, facts->champion_frame,
                   &state);
    ZorvaV1StartupExecute e;
    int ok;
    if (pointer) {
        ok = zorva_v1_startup_champion_handle_pointer_from_facts(
            facts->roster, facts->slot_mask, facts->champion_cursor, facts->champion_frame, x, y,
            &state, &e);
    } else {
        // The handler writes the new cursor into state, which is copied to the receipt only after
        // the action has succeeded.
        ok = zorva_v1_startup_champion_handle_input(
            facts->roster, &state.cursor, facts->slot_mask != 0,
            zorva_v1_startup_input_from_glimmerak_menu_code(token), &e);
    }
    if (!ok) return 0;
    if (!zorva_v1_startup_execute_champion_action_with_host_receipt(&e, facts->save_row_count, result,
                                                                    &receipt->host))
        return 0;
    receipt->champion_state = state;
    receipt->champion_state_valid = 1;
    return 1;
}

int zorva_v1_startup_execute_champion_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupChampionActionResult *result,
    ZorvaV1StartupHostActionReceipt *receipt) {
    return champion_execution(facts, false, token, 0, 0, result, receipt);
}

int zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y,
    ZorvaV1StartupChampionActionResult *result, ZorvaV1StartupHostActionReceipt *receipt) {
    return champion_execution(facts, true, 0, x, y, result, receipt);
}

// ---- routes ----------------------------------------------------------------

static int32_t save_presentation_count(const ZorvaV1StartupMenuStateReceipt &state) {
    std::unique_ptr<ZorvaV1StartupPresentationCommand[]> commands(
        new (std::nothrow) ZorvaV1StartupPresentationCommand[80]);
    if (!commands) return 0;
    return zorva_v1_startup_presentation_build_save(&state, commands.get(), 80);
}

// Expects route->menu_state to be filled already and derives the other menu fields from it.
// selected_slot stays -1 on the new game row, which is not a save slot.
static void save_route_menu(ZorvaV1StartupSaveRouteReceipt *route) {
    route->menu_state_valid = 1;
    route->row_count = route->menu_state.row_count;
    route->selected_row = route->menu_state.selected_row;
    route->slot_mask = route->menu_state.slot_mask;
    int32_t kind = 0, slot = -1;
    zorva_v1_startup_menu_snapshot_row_at(&route->menu_state, route->selected_row, &kind, &slot);
    route->selected_slot = kind == 1 ? slot : -1;
    route->command_count = save_presentation_count(route->menu_state);
}

// Wraps save_execution and flattens its result, so a caller can read the outcome without going
// through the nested receipts.
static int save_route(const ZorvaV1StartupHostFacts *facts, bool pointer, int32_t token, int32_t x,
                      int32_t y, ZorvaV1StartupLoadSave load, void *user,
                      ZorvaV1StartupSaveRouteReceipt *route) {
    if (!route) return 0;
    zorva_v1_startup_save_route_receipt_clear(route);
    if (!facts) return 0;
    ZorvaV1StartupSaveActionResult result;
    std::unique_ptr<ZorvaV1StartupHostActionReceipt> action(
        new (std::nothrow) ZorvaV1StartupHostActionReceipt);
    if (!action) return 0;
    const int ok = save_execution(facts, pointer, token, x, y, load, user, &result, action.get());
    if (!ok) {
        // A refused key gives no route. A refused click gives kind 5 only if it missed both the
        // rows and the panel; if it did hit something, the action itself failed and 0 is returned.
        if (!pointer) return 0;
        ZorvaV1StartupHit hit{};
        if (zorva_v1_startup_save_hit(facts->save_row_count, x, y, &hit)) return 0;
        if (!zorva_v1_startup_menu_state_receipt_from_facts(facts->save_folder, facts->slot_mask,
                                                            facts->save_row, &route->menu_state))
            return 0;
        save_route_menu(route);
        // A miss returns 1 while handled stays 0, so the caller must read handled or kind to know
        // whether anything ran. The menu fields are still filled for drawing.
        route->kind = 5;
        return 1;
    }
    route->handled = 1;
    route->host_action_present = 1;
    route->host_action = *action;
    route->action_mode = result.mode;
    const ZorvaV1StartupHostReceipt &h = action->host;
    route->apply_kind = h.apply_kind;
    route->save_select_set = h.set[ZORVA_HOST_SAVE_SELECT];
    route->save_select_value = h.value[ZORVA_HOST_SAVE_SELECT];
    route->title_set = h.set[ZORVA_HOST_TITLE];
    route->title_value = h.value[ZORVA_HOST_TITLE];
    route->champion_select_set = h.set[ZORVA_HOST_CHAMPION_SELECT];
    route->champion_select_value = h.value[ZORVA_HOST_CHAMPION_SELECT];
    route->status_name = h.status_name;
    route->status_message = h.status_message;
    if (action->menu_state_valid)
        route->menu_state = action->menu_state;
    else
        zorva_v1_startup_menu_state_receipt_from_facts(facts->save_folder, facts->slot_mask,
                                                       facts->save_row, &route->menu_state);
    save_route_menu(route);
    route->kind = result.mode >= 1 && result.mode <= 4 ? result.mode : pointer ? 5 : 1;
    return 1;
}

int zorva_v1_startup_save_route_receipt_from_host_facts_input(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupLoadSave load, void *user,
    ZorvaV1StartupSaveRouteReceipt *route) {
    return save_route(facts, false, token, 0, 0, load, user, route);
}

int zorva_v1_startup_save_route_receipt_from_host_facts_pointer(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y, ZorvaV1StartupLoadSave load,
    void *user, ZorvaV1StartupSaveRouteReceipt *route) {
    return save_route(facts, true, 0, x, y, load, user, route);
}

// Flattens the title result and records the frame and mask it was based on.
static int title_route(const ZorvaV1StartupHostFacts *facts, bool pointer, int32_t token,
                       ZorvaV1StartupTitleRouteReceipt *route) {
    if (!route) return 0;
    zorva_v1_startup_title_route_receipt_clear(route);
    if (!facts) return 0;
    ZorvaV1StartupTitleActionResult result;
    ZorvaV1StartupHostActionReceipt action;
    if (!title_execution(facts, pointer, token, &result, &action)) return 0;
    route->handled = 1;
    route->title_frame = facts->title_frame;
    route->slot_mask = facts->slot_mask;
    ZorvaBootTiming timing;
    // Only the success of the call is kept; the timing itself is dropped.
    route->boot_frame_valid =
        zorva_v1_boot_frame(facts->title_frame, ZORVA_TITLE_PLANE_HEIGHT, &timing) ? 1 : 0;
    route->action_mode = result.mode;
    route->apply_kind = action.host.apply_kind;
    std::memcpy(route->set, action.host.set, sizeof route->set);
    std::memcpy(route->value, action.host.value, sizeof route->value);
    route->status_name = action.host.status_name;
    route->status_message = action.host.status_message;
    // Converts a title mode to a route kind: 1, the return to the launcher, becomes 4, and modes
    // 2, 3 and 4 become 1, 2 and 3. The order must agree with the names in
    // zorva_v1_startup_title_route_name.
    static const int32_t k_kind[5] = {0, 4, 1, 2, 3};
    route->kind = result.mode >= 1 && result.mode <= 4 ? k_kind[result.mode] : 0;
    return 1;
}

int zorva_v1_startup_title_route_receipt_from_host_facts_input(const ZorvaV1StartupHostFacts *facts,
                                                               int32_t token,
                                                               ZorvaV1StartupTitleRouteReceipt *route) {
    return title_route(facts, false, token, route);
}

int zorva_v1_startup_title_route_receipt_from_host_facts_pointer(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupTitleRouteReceipt *route) {
    return title_route(facts, true, 0, route);
}

// The array is indexed by the route kind, so new kinds need an entry here and a wider range test.
// Codes outside it give a fixed text and not null.
const char *zorva_v1_startup_save_route_name(int32_t code) {
    static const char *const k[7] = {"invalid",       "navigate",     "load-slot",    "new-game",
                                     "back-to-title", "pointer-miss", "asset-blocked"};
    return code >= 0 && code <= 6 ? k[code] : "unknown";
}

const char *zorva_v1_startup_title_route_name(int32_t code) {
    static const char *const k[6] = {"invalid",         "hold",
                                     "save-select",     "champion-select",
                                     "return-to-launcher", "asset-blocked"};
    return code >= 0 && code <= 5 ? k[code] : "unknown";
}

// ---- clears ----------------------------------------------------------------

void zorva_v1_startup_idle_receipt_clear(ZorvaV1StartupIdleReceipt *r) {
    zorva_v1_startup_host_receipt_clear(r);
}

// Accepts null, which the execution functions rely on when they clear before checking their
// arguments. The host part is cleared last, so that whatever its own clear stores is not wiped by
// the memset.
void zorva_v1_startup_host_action_receipt_clear(ZorvaV1StartupHostActionReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    zorva_v1_startup_host_receipt_clear(&r->host);
}

void zorva_v1_startup_menu_state_receipt_init(ZorvaV1StartupMenuStateReceipt *r) {
    if (r) std::memset(r, 0, sizeof *r);
}

void zorva_v1_startup_champion_state_receipt_init(ZorvaV1StartupChampionStateReceipt *r) {
    if (r) std::memset(r, 0, sizeof *r);
}

// The -1 values separate no selection from row 0 and slot 0. They have to be set after the memset.
void zorva_v1_startup_save_route_receipt_clear(ZorvaV1StartupSaveRouteReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    zorva_v1_startup_host_action_receipt_clear(&r->host_action);
    r->selected_row = -1;
    r->selected_slot = -1;
}

// A frame of -1 shows that no title event was recorded, since 0 is a real frame. The row and
// cursor defaults match those of clear_apply.
void zorva_v1_startup_title_route_receipt_clear(ZorvaV1StartupTitleRouteReceipt *r) {
    if (!r) return;
    std::memset(r, 0, sizeof *r);
    r->title_frame = -1;
    r->value[ZORVA_HOST_SAVE_ROW] = -1;
    r->value[ZORVA_HOST_CHAMPION_CURSOR] = -1;
}
