// The layered forms of the save-select and champion-select screens: each
// rebuilds the full record from the compact one, runs the plain operation
// and hands the compact state back.
#include <cstring>
#include <memory>
#include <new>

#include "zorva/rules/zorva_champions.h"
#include "zorva/startup/zorva_startup_screens.h"

namespace {

// -1 marks "no row" and "no slot", as 0 could be a real index. A null record is let through.
void clear_execute(ZorvaV1StartupExecute *e) {
    if (!e) return;
    std::memset(e, 0, sizeof *e);
    e->row = -1;
    e->slot = -1;
}

// Runs op on the full menu rebuilt from the snapshot, then writes the
// menu's state back.
template <class Op>
int on_menu(ZorvaV1StartupMenuStateReceipt *snapshot, Op op) {
    if (!snapshot) return 0;
    // A failed allocation returns 0 before the snapshot is touched.
    std::unique_ptr<ZorvaV1StartupMenu> menu(new (std::nothrow) ZorvaV1StartupMenu);
    if (!menu || !zorva_v1_startup_menu_from_snapshot(snapshot, menu.get())) return 0;
    const int result = op(menu.get());
    // The write-back happens whatever op returned, so a result of 0 doesn't undo a change op made
    // to the menu. The length comes from the snapshot's field, so the menu's folder field must be
    // at least as large.
    std::memcpy(snapshot->save_folder, menu->save_folder, sizeof snapshot->save_folder);
    // Only the low eight slot bits are kept: 0x1FF becomes 0xFF.
    snapshot->slot_mask = menu->slot_mask & 0xFFu;
    snapshot->row_count = menu->row_count;
    snapshot->selected_row = menu->selected_row;
    return result;
}

// A state receipt is the snapshot normalised, or all zero after a failure.
int as_receipt(int result, const ZorvaV1StartupMenuStateReceipt &snapshot,
               ZorvaV1StartupMenuStateReceipt *receipt) {
    // Without a receipt the result passes through unchanged, so callers may leave it out when they
    // need only the return value.
    if (!receipt) return result;
    zorva_v1_startup_menu_state_receipt_init(receipt);
    if (!result) return 0;
    *receipt = snapshot;
    // The count is fixed first, because the upper limit of the row depends on it. A count of 0
    // with row 3 becomes count 1 and row 0; in the other order the limit would be -1.
    if (receipt->row_count < 1) receipt->row_count = 1;
    if (receipt->selected_row < 0) receipt->selected_row = 0;
    if (receipt->selected_row > receipt->row_count - 1) receipt->selected_row = receipt->row_count - 1;
    return result;
}

// Chosen over the menu form by the snapshot's type. Only a negative frame is corrected here; the
// cursor is taken as it comes.
int as_receipt(int result, const ZorvaV1StartupChampionStateReceipt &snapshot,
               ZorvaV1StartupChampionStateReceipt *receipt) {
    if (!receipt) return result;
    zorva_v1_startup_champion_state_receipt_init(receipt);
    if (!result) return 0;
    *receipt = snapshot;
    if (receipt->frame < 0) receipt->frame = 0;
    return result;
}

}  // namespace

int zorva_v1_startup_menu_state_receipt_from_snapshot(const ZorvaV1StartupMenuStateReceipt *snapshot,
                                                      ZorvaV1StartupMenuStateReceipt *receipt) {
    if (!receipt) return 0;
    if (!snapshot) {
        zorva_v1_startup_menu_state_receipt_init(receipt);
        return 0;
    }
    // The refresh writes to its argument, so it works on a copy and leaves the caller's snapshot
    // alone. The copy also lets both parameters name the same record, as the receipt is reset
    // before it is filled.
    ZorvaV1StartupMenuStateReceipt copy = *snapshot;
    return as_receipt(zorva_v1_startup_menu_snapshot_refresh(&copy), copy, receipt);
}

int zorva_v1_startup_menu_snapshot_scan_or_new_game_from_facts(
    const char *folder, int32_t row, ZorvaV1StartupMenuStateReceipt *snapshot) {
    return zorva_v1_startup_menu_state_receipt_scan_or_new_game_from_facts(folder, row, snapshot);
}

int zorva_v1_startup_menu_state_receipt_scan_or_new_game_from_host_facts(
    const ZorvaV1StartupHostFacts *facts, ZorvaV1StartupMenuStateReceipt *receipt) {
    // Null facts still reset the receipt, so the caller doesn't read a state left from an earlier
    // call.
    if (!facts) {
        zorva_v1_startup_menu_state_receipt_init(receipt);
        return 0;
    }
    return zorva_v1_startup_menu_state_receipt_scan_or_new_game_from_facts(
        facts->save_folder, facts->save_row, receipt);
}

int zorva_v1_startup_menu_snapshot_handle_input(ZorvaV1StartupMenuStateReceipt *snapshot,
                                                int32_t input, ZorvaV1StartupExecute *execute) {
    // Cleared before the snapshot is checked, so a refused call leaves no earlier action for the
    // caller to carry out.
    clear_execute(execute);
    return on_menu(snapshot, [&](ZorvaV1StartupMenu *m) {
        return zorva_v1_startup_menu_handle_input(m, input, execute);
    });
}

// Builds the snapshot from loose facts, translates the token into a menu input and applies it. The
// snapshot ends up holding the state after the input, not the one the facts described.
int zorva_v1_startup_menu_handle_glimmerak_input_from_facts(const char *folder, uint32_t mask,
                                                            int32_t row, int32_t token,
                                                            ZorvaV1StartupMenuStateReceipt *snapshot,
                                                            ZorvaV1StartupExecute *execute) {
    // The input handler clears this as well, but a failed snapshot returns before reaching it.
    clear_execute(execute);
    if (!zorva_v1_startup_menu_snapshot_from_facts(folder, mask, row, snapshot)) return 0;
    return zorva_v1_startup_menu_snapshot_handle_input(
        snapshot, zorva_v1_startup_input_from_glimmerak_menu_code(token), execute);
}

int zorva_v1_startup_menu_handle_glimmerak_input_from_facts_with_receipt(
    const char *folder, uint32_t mask, int32_t row, int32_t token,
    ZorvaV1StartupMenuStateReceipt *receipt, ZorvaV1StartupExecute *execute) {
    // Starts uninitialised, which holds only because as_receipt copies it solely for a non-zero
    // result, and that requires the snapshot to have been built. A result of 0 therefore resets
    // the receipt even if the menu had been rebuilt.
    ZorvaV1StartupMenuStateReceipt local;
    const int r = zorva_v1_startup_menu_handle_glimmerak_input_from_facts(folder, mask, row, token,
                                                                          &local, execute);
    return as_receipt(r, local, receipt);
}

// Takes folder, mask and row from the host facts. With null facts both outputs are reset here,
// since the call that would otherwise do it is skipped.
int zorva_v1_startup_menu_handle_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token, ZorvaV1StartupMenuStateReceipt *receipt,
    ZorvaV1StartupExecute *execute) {
    if (!facts) {
        zorva_v1_startup_menu_state_receipt_init(receipt);
        clear_execute(execute);
        return 0;
    }
    return zorva_v1_startup_menu_handle_glimmerak_input_from_facts_with_receipt(
        facts->save_folder, facts->slot_mask, facts->save_row, token, receipt, execute);
}

// Follows the same rebuild and write-back as the input form, with a hit in place of an input code.
int zorva_v1_startup_menu_snapshot_handle_hit(ZorvaV1StartupMenuStateReceipt *snapshot,
                                              const ZorvaV1StartupHit *hit,
                                              ZorvaV1StartupExecute *execute) {
    clear_execute(execute);
    return on_menu(snapshot, [&](ZorvaV1StartupMenu *m) {
        return zorva_v1_startup_menu_handle_hit(m, hit, execute);
    });
}

// row_count serves only the hit test; the snapshot gets its own count from the facts. It should
// therefore be the number of rows on screen when the pointer was used, or the position maps to
// another row.
int zorva_v1_startup_menu_handle_pointer_from_facts(const char *folder, uint32_t mask, int32_t row,
                                                    int32_t row_count, int32_t x, int32_t y,
                                                    ZorvaV1StartupMenuStateReceipt *snapshot,
                                                    ZorvaV1StartupExecute *execute) {
    clear_execute(execute);
    if (!zorva_v1_startup_menu_snapshot_from_facts(folder, mask, row, snapshot)) return 0;
    ZorvaV1StartupHit hit;
    zorva_v1_startup_save_hit(row_count, x, y, &hit);
    // The hit goes on without a check, which leaves a pointer outside the rows to the hit handler.
    return zorva_v1_startup_menu_snapshot_handle_hit(snapshot, &hit, execute);
}

int zorva_v1_startup_menu_handle_pointer_from_facts_with_receipt(
    const char *folder, uint32_t mask, int32_t row, int32_t row_count, int32_t x, int32_t y,
    ZorvaV1StartupMenuStateReceipt *receipt, ZorvaV1StartupExecute *execute) {
    ZorvaV1StartupMenuStateReceipt local;
    // The state goes through a local so that the receipt gets either the normalised final state or
    // the reset one, not something in between.
    const int r = zorva_v1_startup_menu_handle_pointer_from_facts(folder, mask, row, row_count, x, y,
                                                                  &local, execute);
    return as_receipt(r, local, receipt);
}

int zorva_v1_startup_menu_handle_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y,
    ZorvaV1StartupMenuStateReceipt *receipt, ZorvaV1StartupExecute *execute) {
    if (!facts) {
        zorva_v1_startup_menu_state_receipt_init(receipt);
        clear_execute(execute);
        return 0;
    }
    // Here the on-screen row count comes from the facts too, so the host must keep it in step with
    // the list it draws.
    return zorva_v1_startup_menu_handle_pointer_from_facts_with_receipt(
        facts->save_folder, facts->slot_mask, facts->save_row, facts->save_row_count, x, y, receipt,
        execute);
}

// Rebuilds s in place: its own mask, cursor and frame are the input and s is also the output.
int zorva_v1_startup_champion_snapshot_refresh(const ZorvaChampionPool *roster,
                                               ZorvaV1StartupChampionStateReceipt *s) {
    if (!s) return 0;
    return zorva_v1_startup_champion_state_receipt_from_facts(roster, s->slot_mask, s->cursor,
                                                              s->frame, s);
}

int zorva_v1_startup_champion_snapshot_from_facts(const ZorvaChampionPool *roster, uint32_t mask,
                                                  int32_t cursor, int32_t frame,
                                                  ZorvaV1StartupChampionStateReceipt *s) {
    return zorva_v1_startup_champion_state_receipt_from_facts(roster, mask, cursor, frame, s);
}

int zorva_v1_startup_champion_state_receipt_from_snapshot(
    const ZorvaChampionPool *roster, const ZorvaV1StartupChampionStateReceipt *snapshot,
    ZorvaV1StartupChampionStateReceipt *receipt) {
    if (!receipt) return 0;
    if (!snapshot) {
        zorva_v1_startup_champion_state_receipt_init(receipt);
        return 0;
    }
    // As in the menu form, the refresh runs on a copy, so the const snapshot stays as it was.
    ZorvaV1StartupChampionStateReceipt copy = *snapshot;
    return as_receipt(zorva_v1_startup_champion_snapshot_refresh(roster, &copy), copy, receipt);
}

int zorva_v1_startup_champion_snapshot_handle_input(ZorvaChampionPool *roster,
                                                    ZorvaV1StartupChampionStateReceipt *s,
                                                    int32_t input, ZorvaV1StartupExecute *execute) {
    clear_execute(execute);
    // The refresh comes first so that the handler starts from a cursor checked against the current
    // roster facts. A failed refresh stops the input from being applied.
    if (!s || !zorva_v1_startup_champion_snapshot_refresh(roster, s)) return 0;
    // The handler moves the cursor directly in s, with no rebuild afterwards, so the other fields
    // still describe the state before the input. Only the low eight slot bits count: a mask of
    // 0x100 passes false, 0x101 passes true.
    return zorva_v1_startup_champion_handle_input(roster, &s->cursor, (s->slot_mask & 0xFFu) != 0,
                                                  input, execute);
}

int zorva_v1_startup_champion_handle_glimmerak_input_from_facts(
    ZorvaChampionPool *roster, uint32_t mask, int32_t cursor, int32_t frame, int32_t token,
    ZorvaV1StartupChampionStateReceipt *s, ZorvaV1StartupExecute *execute) {
    clear_execute(execute);
    // On failure the input is never applied, and execute keeps the reset values from the line
    // above.
    if (!zorva_v1_startup_champion_snapshot_from_facts(roster, mask, cursor, frame, s)) return 0;
    return zorva_v1_startup_champion_snapshot_handle_input(
        roster, s, zorva_v1_startup_input_from_glimmerak_menu_code(token), execute);
}

// The roster is the caller's own and not a copy. What the handler changes in it stays, even when a
// result of 0 resets the receipt.
int zorva_v1_startup_champion_handle_glimmerak_input_from_facts_with_receipt(
    ZorvaChampionPool *roster, uint32_t mask, int32_t cursor, int32_t frame, int32_t token,
    ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute) {
    ZorvaV1StartupChampionStateReceipt local{};
    const int r = zorva_v1_startup_champion_handle_glimmerak_input_from_facts(
        roster, mask, cursor, frame, token, &local, execute);
    return as_receipt(r, local, receipt);
}

// The facts are const, but the roster they point to is not, so this call can still alter it
// through the handler.
int zorva_v1_startup_champion_handle_glimmerak_input_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t token,
    ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute) {
    if (!facts) {
        zorva_v1_startup_champion_state_receipt_init(receipt);
        clear_execute(execute);
        return 0;
    }
    return zorva_v1_startup_champion_handle_glimmerak_input_from_facts_with_receipt(
        facts->roster, facts->slot_mask, facts->champion_cursor, facts->champion_frame, token,
        receipt, execute);
}

int zorva_v1_startup_champion_snapshot_handle_hit(ZorvaChampionPool *roster,
                                                  ZorvaV1StartupChampionStateReceipt *s,
                                                  const ZorvaV1StartupHit *hit,
                                                  ZorvaV1StartupExecute *execute) {
    clear_execute(execute);
    if (!s || !zorva_v1_startup_champion_snapshot_refresh(roster, s)) return 0;
    // The third argument is fixed at 0 here, where the input form passes whether any low slot bit
    // is set. The cursor is again updated in place.
    return zorva_v1_startup_champion_handle_hit(roster, &s->cursor, 0, hit, execute);
}

int zorva_v1_startup_champion_handle_pointer_from_facts_with_receipt(
    ZorvaChampionPool *roster, uint32_t mask, int32_t cursor, int32_t frame, int32_t x, int32_t y,
    ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute) {
    // Zeroed at the start, so its contents are defined on every path; a result of 0 still gives
    // the caller the reset receipt.
    ZorvaV1StartupChampionStateReceipt local{};
    const int r = zorva_v1_startup_champion_handle_pointer_from_facts(roster, mask, cursor, frame, x,
                                                                      y, &local, execute);
    return as_receipt(r, local, receipt);
}

// Null facts are handled before anything is read through them, with both outputs reset. Otherwise
// the roster, mask, cursor and frame all come from the one record, so they must describe the same
// moment.
int zorva_v1_startup_champion_handle_pointer_from_host_facts_with_receipt(
    const ZorvaV1StartupHostFacts *facts, int32_t x, int32_t y,
    ZorvaV1StartupChampionStateReceipt *receipt, ZorvaV1StartupExecute *execute) {
    if (!facts) {
        zorva_v1_startup_champion_state_receipt_init(receipt);
        clear_execute(execute);
        return 0;
    }
    return zorva_v1_startup_champion_handle_pointer_from_facts_with_receipt(
        facts->roster, facts->slot_mask, facts->champion_cursor, facts->champion_frame, x, y,
        receipt, execute);
}
