// Drives title E's start-up screens with random menu tokens, pointer
// presses and idle frames through the host-facts forms, from the launch
// on, applying every receipt as the game view does: the screen flags stay
// 0 or 1 with at most one screen up, rows, cursors and frames stay within
// their ranges, and the drawing commands fit their arrays.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "zorva/rules/zorva_champions.h"
#include "zorva/startup/zorva_startup_presentation.h"
#include "zorva/startup/zorva_startup_screens.h"

namespace {

// Stands in for the game's own state between two events. In v, entries 0, 2 and 4 are the title,
// save and champion screen flags; 1 and 6 are the title and champion frames, 3 is the save row and
// 5 the champion cursor.
struct Host {
    int32_t v[7];  // the seven start-up values, in the host receipt's order
    uint32_t mask;
    int32_t rows;
};

void check(bool ok) {
    if (!ok) std::abort();
}

// Only values whose set flag is raised are copied; the others keep what earlier receipts left
// there.
void apply(Host &h, const ZorvaV1StartupHostReceipt &r) {
    check(r.apply_kind >= 0 && r.apply_kind <= 2);
    for (int i = 0; i < 7; ++i)
        if (r.set[i]) h.v[i] = r.value[i];
}

// Answers for the save loader without opening a file. The user pointer is the step's op byte, so
// its low bit decides the outcome: op 1 or 3 gives 1, op 2 gives 0.
int loader(void *user, const char *path) {
    check(path && std::strstr(path, "zorva_save_") != nullptr);
    return *static_cast<uint8_t *>(user) & 1;
}

// Clears the host and launches with facts that hold nothing but the roster; the title must then be
// up at frame 48. It also overwrites mask and rows, so each caller sets them again from data[1]
// afterwards.
void launch(Host &h, ZorvaChampionPool *pool) {
    std::memset(&h, 0, sizeof h);
    ZorvaV1StartupHostFacts f{};
    f.roster = pool;
    ZorvaV1StartupLaunchReceipt l;
    check(zorva_v1_startup_launch_from_host_facts_with_receipt(&f, &l) == 1);
    check(l.menu_state_valid == 1);
    h.mask = l.menu_state.slot_mask;
    h.rows = l.menu_state.row_count;
    apply(h, l.host);
    check(h.v[ZORVA_HOST_TITLE] == 1 && h.v[ZORVA_HOST_TITLE_FRAME] == 48);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    auto pool = std::make_unique<ZorvaChampionPool>();
    std::memset(pool.get(), 0, sizeof *pool);
    // The count runs from 0 to ZORVA_POOL_SLOTS inclusive, so both an empty and a full roster
    // occur.
    const int n = data[0] % (ZORVA_POOL_SLOTS + 1);
    pool->roster_count = n;
    for (int i = 0; i < ZORVA_POOL_SLOTS; ++i) {
        // A slot is present when it lies inside the roster and its bit in data[1] is clear: 0x05
        // leaves slots 0, 2, 8 and 10 absent. The same byte later serves as the save mask.
        pool->champions[i].present = i < n && (data[1] >> (i % 8) & 1) == 0;
        for (int k = 0; k < 6; ++k) pool->champions[i].text_references[k] = (uint16_t)(i * 37 + k);
    }
    // The memset left zeros, which would name slot 0, so the party places and the leader are set
    // to -1.
    for (int &p : pool->party) p = -1;
    pool->leader_slot = -1;
    Host h;
    launch(h, pool.get());
    // Saves stand in the host's facts as its mask says, whatever the folder holds.
    h.mask = data[1];
    // One row for each save bit and one more: a mask of 0x05 gives 3 rows. The count is therefore
    // never 0, and row 0 is always within range.
    h.rows = __builtin_popcount(h.mask & 0xFFu) + 1;
    // Each step takes three bytes, for at most 400 steps, and a shorter tail is ignored: with size
    // 7 only bytes 2 to 4 are used.
    for (size_t i = 2; i + 2 < size && i < 2 + 3 * 400; i += 3) {
        uint8_t op = data[i];
        const uint8_t a = data[i + 1], b = data[i + 2];
        ZorvaV1StartupHostFacts f{};
        f.title = h.v[0];
        f.title_frame = h.v[1];
        f.save_select = h.v[2];
        f.save_row = h.v[3];
        f.champion_select = h.v[4];
        f.champion_cursor = h.v[5];
        f.champion_frame = h.v[6];
        f.slot_mask = h.mask;
        f.save_row_count = h.rows;
        f.roster = pool.get();
        // Tokens run from -1 (a = 0) to 12 (a = 13), then repeat.
        const int32_t token = a % 14 - 1;
        // A byte alone stops at 255; bit 0x40 of op shifts x by 64, so it reaches 319.
        const int32_t x = a + (op & 0x40 ? 64 : 0), y = b;
        ZorvaV1StartupHostActionReceipt action;
        const bool pointer = (op & 0x80) != 0;
        // When the low two bits of op are clear, the step is an idle frame on whatever screen is
        // up, and the pointer bit has no effect.
        if ((op & 3) == 0) {
            ZorvaV1StartupIdleReceipt idle;
            check(zorva_v1_startup_advance_idle_from_host_facts_with_receipt(&f, &idle) == 1);
            apply(h, idle);
        } else if (h.v[0]) {
            ZorvaV1StartupTitleActionResult r;
            const int ok =
                pointer
                    ? zorva_v1_startup_execute_title_pointer_from_host_facts_with_receipt(&f, &r,
                                                                                         &action)
                    : zorva_v1_startup_execute_title_glimmerak_input_from_host_facts_with_receipt(
                          &f, token, &r, &action);
            // Input that is not accepted leaves the host as it was, and the range checks below
            // still run.
            if (ok) {
                check(r.mode >= 1 && r.mode <= 4);
                // Here kind 2 starts over from the launch instead of being applied. The continue
                // skips the checks below for this step.
                if (action.host.apply_kind == 2) {
                    launch(h, pool.get());
                    h.mask = data[1];
                    h.rows = __builtin_popcount(h.mask & 0xFFu) + 1;
                    continue;
                }
                apply(h, action.host);
            }
        } else if (h.v[2]) {
            ZorvaV1StartupSaveActionResult r;
            const int ok =
                pointer
                    ? zorva_v1_startup_execute_save_pointer_from_host_facts_with_receipt(
                          &f, x, y, loader, &op, &r, &action)
                    : zorva_v1_startup_execute_save_glimmerak_input_from_host_facts_with_receipt(
                          &f, token, loader, &op, &r, &action);
            if (ok) {
                check(action.menu_state_valid == 1);
                const ZorvaV1StartupMenuStateReceipt &m = action.menu_state;
                check(m.row_count == h.rows);
                check(m.selected_row >= 0 && m.selected_row < m.row_count);
                // The row comes from the menu state first, so a row set in the host receipt
                // applied next takes precedence.
                h.v[3] = m.selected_row;
                apply(h, action.host);
            }
        } else if (h.v[4]) {
            ZorvaV1StartupChampionActionResult r;
            const int ok =
                pointer
                    ? zorva_v1_startup_execute_champion_pointer_from_host_facts_with_receipt(
                          &f, x, y, &r, &action)
                    : zorva_v1_startup_execute_champion_glimmerak_input_from_host_facts_with_receipt(
                          &f, token, &r, &action);
            if (ok) {
                check(action.champion_state_valid == 1);
                const int32_t c = action.champion_state.cursor;
                // With an empty roster the cursor must rest at 0; with n = 3 it may be 0, 1 or 2.
                check(n == 0 ? c == 0 : c >= 0 && c < n);
                check(action.champion_state.frame >= 0);
                apply(h, action.host);
            }
        } else {
            // No screen is up any more, so the start-up has been left. This step is spent on a new
            // launch, which lets the remaining bytes go on driving the screens.
            launch(h, pool.get());
            h.mask = data[1];
            h.rows = __builtin_popcount(h.mask & 0xFFu) + 1;
            continue;
        }
        // Each flag is checked alone before the sum, because values such as 2 and -1 would also
        // add up to 1.
        for (int k : {0, 2, 4}) check(h.v[k] == 0 || h.v[k] == 1);
        check(h.v[0] + h.v[2] + h.v[4] <= 1);
        check(h.v[1] >= 0 && h.v[6] >= 0);
        check(pool->party_count >= 0 && pool->party_count <= ZORVA_PARTY_MAX);
        if (h.v[2]) check(h.v[3] >= 0 && h.v[3] < h.rows);
        if (h.v[4]) check(h.v[5] >= 0 && (n == 0 || h.v[5] < n));

        ZorvaV1StartupPresentationCommand commands[24];
        // The capacity runs from 1 to 24, often below the real array size, so a builder that
        // ignores it is caught by the check on built.
        const int32_t capacity = 1 + b % 24;
        int built = 0;
        if (h.v[0]) {
            built = zorva_v1_startup_presentation_build_title(h.v[1], commands, capacity);
            // The title takes exactly one command, which fits even a capacity of 1.
            check(built == 1 && (commands[0].kind == 6 || commands[0].kind == 7));
        } else if (h.v[2]) {
            built = zorva_v1_startup_presentation_build_save_from_host_facts(&f, commands, capacity);
        } else if (h.v[4]) {
            built = zorva_v1_startup_presentation_build_champion_from_host_facts(&f, commands,
                                                                                 capacity);
        }
        // This bound comes before the loop, which reads as many commands as built says.
        check(built >= 0 && built <= capacity);
        for (int k = 0; k < built; ++k) check(commands[k].kind >= 0 && commands[k].kind <= 7);
    }
    return 0;
}
