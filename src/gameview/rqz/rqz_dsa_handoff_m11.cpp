/*
 * Keeps a hand-off and the outcome of a restored script timer in the game view, and runs the
 * script timers that are due when a game is resumed from a save. A hand-off must be bound first;
 * the view check, single execution and outcome commit then all test against the view's own copy.
 * The restore entry point does the whole sequence: it reads the save, binds a hand-off, picks a
 * due timer, executes it, commits the receipt and retires the timer, binding a fresh hand-off
 * before the next timer once one has run.
 */
#include "gameview/rqz/rqz_dsa_handoff_m11.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shared/media/asset_md5.h"
#include "gameview/game_view_m11.h"
#include "rqz/saves/rqz_v1_atari_save_file.h"
#include "rqz/runtime/rqz_v1_dungeon.h"
#include "rqz/runtime/rqz_v1_rqzwin_dsa_restored.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_rqzwin_timers.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

// Null covers a missing view, another game kind, no boot profile and a profile not yet in game, so
// callers need test only the result. A const view still yields a mutable runtime, because the
// profile is held by pointer.
RqzV1Runtime *running(const M11GameView *view) {
    if (!view || view->kind != M11_GAME_KIND_RQZ) return nullptr;
    RqzV1BootProfile *profile = view->rqz.boot_profile;
    return profile && profile->state == RQZ_BOOT_STATE_IN_GAME ? &profile->runtime : nullptr;
}

void clear_outcome(M11GameView *view) {
    view->rqz.dsa_outcome_valid = 0;
    view->rqz.dsa_outcome = RqzV1DsaRestoredTimerReceipt{};
}

// The one script actuator (sensor kind 47) on a square, 0xFFFF when it
// holds none or several: a restored run answers for one actuator.
uint16_t single_actuator(const RqzV1Runtime *rt, int map, int x, int y) {
    const RqzV1Dungeon *d = rt->own_dungeon;
    const int head = rqz_v1_dungeon_get_first_thing(d, map, x, y);
    uint16_t found = RQZ_THING_NONE;
    int count = 0;
    // A negative head becomes the end marker, so the loop is skipped and the result is
    // RQZ_THING_NONE.
    uint16_t t = head < 0 ? (uint16_t)RQZ_THING_END : (uint16_t)head;
    // The step limit ends the walk even if the links form a cycle; 0xFFFE and 0xFFFF both stop it.
    for (int step = 0; step < 1024 && t <= 0xFFFD; ++step) {
        int size = 0;
        // Bits 10 to 13 hold the thing type: 0x4C05 >> 10 is 19, and 19 & 15 is 3, so that record
        // is fetched.
        const uint8_t *s = ((t >> 10) & 15) == 3 ? rqz_v1_dungeon_get_thing_record(d, t, nullptr, nullptr, &size)
                                                  : nullptr;
        // Only the low seven bits are the kind, so 0xAF counts as 47. The count rises for matching
        // sensors alone, and the first match is the one remembered.
        if (s && size >= 4 && (s[2] & 0x7F) == 47 && count++ == 0) found = t;
        t = rqz_v1_dungeon_f0159_get_next_thing_pc34(d, t);
    }
    return count == 1 ? found : (uint16_t)RQZ_THING_NONE;
}

// The queue position of the first script timer due now that has not been
// tried, with its actuator's location; -1 when none is left.
int next_due_script_timer(const RqzV1Runtime *rt, const bool *tried, RqzV1DsaLocation *loc) {
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    const Tk1V1EventQueue &q = rt->timeline;
    // Entries are taken in the order of the heap array, which need not be sorted by time.
    for (uint32_t i = 0; i < q.count; ++i) {
        const int slot = q.heap[i];
        if (slot >= RQZ_RQZWIN_TIMER_CAPACITY) continue;
        // Two lookups are needed: the slot gives a position in the timer heap, and that position
        // gives the record index. Both are range-checked before the record is read.
        const uint16_t at = p.slot_map[slot];
        if (at >= p.heap_count || p.heap[at] >= p.capacity) continue;
        const RqzV1RqzwinTimer &t = p.records[p.heap[at]];
        // Tried flags go by record index, since heap positions can shift between runs. Times are
        // compared in 24 bits: tick 0x01000005 matches a timer whose low bits are 0x000005.
        if (tried[p.heap[at]] || !t.live || t.deleted || (t.type != 101 && t.type != 102) ||
            (t.time & 0xFFFFFF) != (rt->game_tick & 0xFFFFFF))
            continue;
        const uint16_t actuator = single_actuator(rt, t.map, t.x, t.y);
        if (actuator == RQZ_THING_NONE) continue;
        *loc = RqzV1DsaLocation{t.map, t.x, t.y, actuator >> 14, 0, 0, actuator};
        return at;
    }
    return -1;
}

}  // namespace

int M11_GameView_BindRQZDSASaveRuntimeHandoff(M11GameView *view, const RqzV1DsaHandoff *handoff) {
    if (!view) return 0;
    M11GameViewRqzStartup &rqz = view->rqz;
    // Set before the check below, which passes at once when nothing is pending. A refused or null
    // hand-off therefore leaves the view pending with an empty hand-off, and the check keeps
    // failing until a good one is bound.
    rqz.dsa_handoff_pending = 1;
    rqz.dsa_handoff = RqzV1DsaHandoff{};
    clear_outcome(view);
    if (handoff) rqz.dsa_handoff = *handoff;
    if (handoff && m11_rqz_dsa_save_runtime_viewport_current(view)) return 1;
    rqz.dsa_handoff = RqzV1DsaHandoff{};
    return 0;
}

// A view with no hand-off pending counts as current; once one is pending, it needs a running game,
// a nonzero package identity and a hand-off that still matches the runtime.
int m11_rqz_dsa_save_runtime_viewport_current(const M11GameView *view) {
    if (!view) return 0;
    const M11GameViewRqzStartup &rqz = view->rqz;
    if (!rqz.dsa_handoff_pending) return 1;
    const RqzV1Runtime *rt = running(view);
    if (!rt || rqz.package_identity == 0 || !rqz.dsa_handoff.made) return 0;
    RqzV1DsaChainReceipt chain{};
    return rqz_v1_rqzwin_dsa_handoff_current(rt, &rqz.dsa_handoff, &chain) == 1 ? 1 : 0;
}

int M11_GameView_CommitRQZDSARestoredTimerOutcome(M11GameView *view, const RqzV1DsaRestoredTimerReceipt *receipt) {
    if (!view) return 0;
    clear_outcome(view);
    if (!receipt) return 0;
    // Stored first and withdrawn if any test fails, so after return a valid outcome is one that
    // passed.
    view->rqz.dsa_outcome = *receipt;
    view->rqz.dsa_outcome_valid = 1;
    const RqzV1Runtime *rt = running(view);
    // The pending flag is tested separately because the view check also returns 1 when no hand-off
    // was ever bound.
    if (rt && view->rqz.dsa_handoff_pending && m11_rqz_dsa_save_runtime_viewport_current(view) &&
        rqz_v1_rqzwin_dsa_restored_timer_receipt_current_pc34(rt, &view->rqz.dsa_handoff, receipt) == 1)
        return 1;
    clear_outcome(view);
    return 0;
}

int M11_GameView_ExecuteRQZDSARestoredTimer(M11GameView *view, const RqzV1DsaLocation *location, int32_t queue_index) {
    RqzV1Runtime *rt = running(view);
    if (!rt || !location || !view->rqz.dsa_handoff_pending || !m11_rqz_dsa_save_runtime_viewport_current(view)) {
        if (view) clear_outcome(view);
        return 0;
    }
    RqzV1DsaRestoredTimerReceipt receipt{};
    if (rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(rt, &view->rqz.dsa_handoff, location, queue_index, &receipt) != 1) {
        clear_outcome(view);
        return 0;
    }
    // A zero from here means the timer ran but its outcome was not kept. Retiring the timer is
    // left to the caller.
    return M11_GameView_CommitRQZDSARestoredTimerOutcome(view, &receipt);
}

// Returns -1 when no hand-off could be bound, otherwise the number of timers run, which may be 0.
int M11_GameView_RestoreRQZDSASaveScripts(M11GameView *view, const char *path) {
    RqzV1Runtime *rt = running(view);
    if (!rt || !path || !path[0] || !rt->rqzwin_mode) return -1;
    uint8_t *bytes = nullptr;
    size_t size = 0;
    if (rqz_v1_runtime_read_original_atari_save_file(path, &bytes, &size) != 1) return -1;
    RqzV1SaveCorpusCandidate save{};
    save.kind = 1;
    save.path = path;
    // The candidate borrows the buffer, and later hand-offs are built from it, so the buffer is
    // freed only after the loop.
    save.bytes = bytes;
    save.length = size;
    const uint32_t hash = rqz_v1_rqzwin_fnv1a32(bytes, size);
    // A computed hash of 0 is recorded as 1.
    save.hash = hash ? hash : 1;
    asset_memory_md5_hex(bytes, size, save.save_md5);
    std::snprintf(save.dungeon_md5, sizeof save.dungeon_md5, "%s", rt->dungeon_md5);
    RqzV1SaveCorpusDiscovery found;
    // The corpus is the save the game was resumed from: a file of the same
    // dungeon beside it that the game was not resumed from has no say.
    const RqzV1RqzwinProvenance &from = rt->rqzwin.provenance;
    int ran = -1;
    if (from.present && from.file_hash == hash &&
        rqz_v1_rqzwin_save_corpus_discover_local_pc34(rt, &save, 1, &found) == 1) {
        static bool tried[RQZ_RQZWIN_TIMER_CAPACITY];
        // The array is static and keeps its flags between calls, so it is cleared for each
        // restore.
        std::fill(tried, tried + RQZ_RQZWIN_TIMER_CAPACITY, false);
        RqzV1DsaHandoff handoff;
        // Each run changes the queue the hand-off recorded: the next one
        // runs under a hand-off of its own, made only when a timer is left
        // (a new binding drops the outcome kept under the last one).
        // A hand-off that would not hold is never bound: a refused binding
        // stays pending and would fail the view's check for good.
        bool bound = rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(rt, &save, &handoff) == 1 &&
                     rqz_v1_rqzwin_dsa_handoff_current(rt, &handoff, nullptr) == 1 &&
                     M11_GameView_BindRQZDSASaveRuntimeHandoff(view, &handoff) == 1;
        // From here 0 means bound with nothing run yet, as distinct from -1.
        if (bound) ran = 0;
        bool rebind = false;
        while (bound) {
            RqzV1DsaLocation loc;
            const int at = next_due_script_timer(rt, tried, &loc);
            if (at < 0) break;
            if (rebind && (rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(rt, &save, &handoff) != 1 ||
                           rqz_v1_rqzwin_dsa_handoff_current(rt, &handoff, nullptr) != 1 ||
                           M11_GameView_BindRQZDSASaveRuntimeHandoff(view, &handoff) != 1))
                break;
            rebind = false;
            // Copied, because the type is still logged after execution and retirement have altered
            // the pool.
            const RqzV1RqzwinTimer timer = rt->rqzwin_timers.records[rt->rqzwin_timers.heap[at]];
            // Marked before the run so that a refused timer is not picked again. The loop's end
            // depends on own_index being the record's index in the pool, which is what the search
            // tests.
            tried[timer.own_index] = true;
            RqzV1DsaRestoredTimerReceipt receipt{};
            if (rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(rt, &view->rqz.dsa_handoff, &loc, at, &receipt) != 1) {
                std::fprintf(stderr, "glimmerak: rqz-dsa restored timer refused type=%u at=%d:%d,%d queue=%d\n",
                             timer.type, loc.map, loc.x, loc.y, at);
                continue;  // rolled back: the hand-off still holds
            }
            // The receipt is checked before the timer is retired. Neither result stops the loop:
            // the run is counted even when kept or retired is 0.
            const int kept = M11_GameView_CommitRQZDSARestoredTimerOutcome(view, &receipt);
            const int retired = rqz_v1_rqzwin_dsa_retire_restored_timer(rt, at);
            rebind = true;
            ++ran;
            std::fprintf(stderr,
                         "glimmerak: rqz-dsa restored timer ran type=%u at=%d:%d,%d queue=%d tick=%u kept=%d "
                         "retired=%d owner=%08x\n",
                         timer.type, loc.map, loc.x, loc.y, at, receipt.tick, kept, retired, receipt.owner_hash);
        }
    }
    if (ran < 0) std::fprintf(stderr, "glimmerak: rqz-dsa save scripts not bound: %s\n", path);
    std::free(bytes);
    return ran;
}
