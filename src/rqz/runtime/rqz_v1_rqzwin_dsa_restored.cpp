/*
 * Carries script programs and timers from a restored save into the live game, and ties each run to
 * that save through chained hashes. A save's bytes are admitted first; a handoff is then stamped
 * with the file hash, the game tick and the event and action counts. Timer runs and filter binds
 * both begin by checking that handoff against the live runtime. A run is made with the runtime and
 * dungeon bytes copied aside, so one that fails its checks is undone and one that passes yields a
 * receipt. Receipts hash their own fields, the handoff's hash among them, and can be checked
 * against the runtime later.
 */
#include "rqz/runtime/rqz_v1_rqzwin_dsa_restored.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

#include "shared/core/gk_fnv.h"
#include "rqz/runtime/rqz_v1_dsa_accessors.h"
#include "rqz/dsa/rqz_v1_dsa_program.h"
#include "rqz/saves/rqz_v1_rqzwin_save.h"
#include "rqz/runtime/rqz_v1_rqzwin_timers.h"
#include "tk1/world/tk1_v1_event_queue.h"

namespace {

constexpr uint32_t kBasis = 0x811C9DC5u;

// A real hash of 0 is turned into 1, which leaves 0 free to mean "nothing there". The helpers
// below rely on this: a missing program, dungeon or section gives 0, and no bytes that do exist
// can give the same answer.
uint32_t byte_hash(const uint8_t *b, size_t n) {
    const uint32_t h = rqz_v1_rqzwin_fnv1a32(b, n);
    return h ? h : 1;
}

// Chains one word onto a running hash, so the order of the words counts: mixing 3 then 5 is a
// different chain from 5 then 3. A field added to or moved within the lists below changes the
// hashes of receipts already handed out.
uint32_t mix(uint32_t value, uint32_t word) {
    const uint32_t h = gk_fnv1a32_word(value, word);
    return h ? h : 1;
}

uint32_t text_hash(const char *s) { return byte_hash(reinterpret_cast<const uint8_t *>(s), std::strlen(s)); }

// Hashes the program words as they lie in memory, two bytes each, so the result follows the
// machine's byte order and is meant for comparison within one build. A null action or one without
// words gives 0.
uint32_t program_hash(const RqzV1DsaImportedAction *a) {
    return a && a->words ? byte_hash(reinterpret_cast<const uint8_t *>(a->words), 2 * (size_t)a->word_count) : 0;
}

uint32_t dungeon_hash(const RqzV1Runtime *rt) {
    const RqzV1Dungeon *d = rt->own_dungeon;
    return d && d->data ? byte_hash(d->data, (size_t)d->data_size) : 0;
}

// Worked out afresh from the copied bytes, not taken from the block's stored hash field. A change
// to the bytes shows here even when that field was left alone.
uint32_t section_hash(const RqzV1Runtime *rt) {
    const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    return e.present ? byte_hash(e.bytes, (size_t)e.copied) : 0;
}

// Tests the length alone; the characters needn't be hex digits. The string must be terminated, and
// 32 characters is what the fixed copy in the admission below depends on.
bool md5_text(const char *s) { return std::strlen(s) == 32; }

// Leaves the handoff's own hash field out, so the same function serves to stamp a new handoff and
// to check an old one. The dungeon's MD5 text goes in last, as a hash of its own.
uint32_t handoff_hash(const RqzV1DsaHandoff &h) {
    uint32_t v = kBasis;
    for (uint32_t w :
         {h.made, h.file_hash, h.section_hash, h.admission_hash, h.tick, (uint32_t)h.live_events, h.action_count})
        v = mix(v, w);
    return mix(v, text_hash(h.dungeon_md5));
}

// Covers the receipt without its hash field, so it must be called after the other fields are
// filled in. Changing one of the listed fields afterwards makes the receipt fail its currency
// check.
uint32_t final_hash(const RqzV1DsaRestoredTimerReceipt &r) {
    uint32_t v = kBasis;
    for (uint32_t w : {r.valid, (uint32_t)r.type, (uint32_t)r.byte9, (uint32_t)r.byte8, (uint32_t)r.actuator,
                       r.handoff_hash, r.tick, (uint32_t)r.queue_index, (uint32_t)r.pool_index,
                       (uint32_t)r.action_index, r.program_hash, r.section_before, r.section_after, r.dungeon_before,
                       r.dungeon_after, (uint32_t)r.parameter_count, r.parameter_hash, r.owner_hash})
        v = mix(v, w);
    return v;
}

}  // namespace

// Checks that scripts, level slots, timeline and timer pool agree with one another, without
// changing the runtime. It goes from programs to level slots to queued events and last to the most
// recent run, and stops at the first mismatch. The receipt is filled in only at the end, so a
// refusal leaves the defaults in place.
int rqz_v1_runtime_rqzwin_dsa_runtime_chain_receipt(const RqzV1Runtime *rt, RqzV1DsaChainReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    // Defaults for "no last run". They stay after a success too when nothing has run yet, and 255
    // is also an index a program may have, so read last_present before trusting the indexes.
    out->dsa_index = 255;
    out->action_index = -1;
    out->queue_index = out->pool_index = 0xFFFF;
    if (!rt || !rt->rqzwin_timers.live || !rt->rqzwin.metadata.present || !rt->dsa_levels.entries ||
        !rqz_v1_runtime_rqzwin_timer_pool_counts_valid(rt))
        return 0;
    // A last run whose execution receipt has gone stale refuses the whole chain, even if the
    // timers and programs still agree.
    if (rt->dsa_last.valid && !rqz_v1_runtime_dsa_execution_receipt_current(rt)) return 0;
    const RqzV1DsaState &s = rt->dsa;
    // Each program must belong to a present entry and have words if it claims any. The bound of
    // 255 is tested before the index is used, and the later lookups by dsa_index lean on this
    // pass.
    for (int i = 0; i < s.program_count; ++i) {
        const RqzV1DsaImportedAction &a = s.programs[i];
        if (a.dsa_index > 255 || !s.dsas[a.dsa_index].present || (a.word_count > 0 && !a.words)) return 0;
    }
    int used = 0, named = 0;
    for (int level = 0; level < RQZ_DSA_LEVELS; ++level)
        for (int local = 0; local < RQZ_DSA_LEVEL_SLOTS; ++local) {
            const uint16_t e = rt->dsa_levels.index[level][local];
            if (e == RQZ_DSA_LEVEL_NONE) continue;
            ++used;
            // A slot counts as named when its entry is present and at least one program belongs to
            // it. One such slot is enough: with three slots filled and one named, used is 3, named
            // is 1 and the chain goes on. An empty level map, or one where no slot leads to a
            // program, is refused below.
            if (e <= 255 && s.dsas[e].present) {
                bool has = false;
                for (int i = 0; i < s.program_count && !has; ++i) has = (int)s.programs[i].dsa_index == e;
                named += has;
            }
        }
    if (!used || !named) return 0;
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    const Tk1V1EventQueue &q = rt->timeline;
    if (q.count > kTk1V1EventQueueCapacity) return 0;
    bool seen[RQZ_RQZWIN_TIMER_CAPACITY] = {};
    // Walks the heap array in storage order, which is fine because each queued event is checked on
    // its own. The path is event slot, queue position, pool record: slot 5 with slot_map[5] = 2
    // and heap[2] = 9 leads to records[9], whose own_index must be 9.
    for (uint32_t i = 0; i < q.count; ++i) {
        const int slot = q.heap[i];
        if (slot >= RQZ_RQZWIN_TIMER_CAPACITY) return 0;
        const uint16_t at = p.slot_map[slot];
        // An event with no position in the pool's queue is not backed by a pool timer, so there is
        // nothing to compare it with and it is passed over.
        if (at == RQZ_RQZWIN_NO_POSITION) continue;
        if (at >= p.heap_count || seen[at]) return 0;  // one queue position reached twice
        seen[at] = true;
        const int n = p.heap[at];
        if (n >= (int)p.capacity) return 0;
        const RqzV1RqzwinTimer &t = p.records[n];
        const Tk1V1Event &e = q.events[slot];
        // The event repeats fields of the timer record. Both copies must match exactly, including
        // the full time word, or the event that fires would not be the timer the pool describes.
        if (!t.live || t.deleted || t.own_index != n || e.map_time != t.time || e.type != t.type ||
            e.priority != t.byte5 || e.x != t.x || e.y != t.y || e.cell != t.byte8 || e.effect != t.byte9)
            return 0;
    }
    if (rt->dsa_last.valid) {
        const RqzV1DsaLastExecution &l = rt->dsa_last;
        // The last run must still be found at its old queue position, pointing at the same pool
        // record. Once that timer is taken out of the queue, this test fails unless an equal pair
        // of indexes stands there again or dsa_last is replaced.
        if (l.queue_index >= p.heap_count || l.pool_index >= p.capacity || p.heap[l.queue_index] != l.pool_index ||
            l.action_index < 0 || l.action_index >= s.program_count)
            return 0;
        const RqzV1DsaImportedAction &a = s.programs[l.action_index];
        if (!s.dsas[a.dsa_index & 255].present || a.dsa_index != l.dsa_index || a.state != l.state ||
            a.column != l.column)
            return 0;
        out->last_present = 1;
        out->dsa_index = l.dsa_index;
        out->state = l.state;
        out->column = l.column;
        out->action_index = l.action_index;
        out->queue_index = l.queue_index;
        out->pool_index = l.pool_index;
    }
    for (uint32_t &w : out->ok) w = 1;
    out->live_events = (uint16_t)q.count;
    out->action_count = (uint32_t)s.program_count;
    return 1;
}

// Admits a save's bytes for the dungeon the runtime has loaded. The caller's hash must match one
// worked out here from the bytes. The result is cleared first and filled only after the last test,
// so a refusal leaves it all zero; out may be null when only the yes or no is wanted.
int rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(const RqzV1Runtime *rt, const uint8_t *bytes, size_t length,
                                                         uint32_t file_hash, RqzV1DsaRuntimeAdmission *out) {
    RqzV1DsaRuntimeAdmission local;
    RqzV1DsaRuntimeAdmission &a = out ? *out : local;
    std::memset(&a, 0, sizeof a);
    // The length has to fit 32 bits because the admission stores it, and the offsets, in 32-bit
    // words. A file hash of 0 means none was given, as byte_hash can't return it.
    if (!rt || !bytes || !length || length > 0xFFFFFFFFu || !md5_text(rt->dungeon_md5) || !file_hash ||
        file_hash != byte_hash(bytes, length))
        return 0;
    // The save must carry the extended section its scripts come from.
    static RqzV1RqzwinExtendedTail tail;
    // The static tail is overwritten by each call, so two admissions must not run at the same
    // time. What is needed from it is read before the function returns.
    RqzV1RqzwinDsaSection section;
    if (rqz_v1_rqzwin_512_inspect_extended_tail(bytes, length, &tail, &section, nullptr) != 0) return 0;
    // The span may be longer than the section but not shorter. With start 100, end 180 and length
    // 64 the span is 80 and passes; with end 150 it is 50 and is refused. Testing start against
    // end first keeps the subtraction from going below zero.
    if (section.present && (section.start > section.end || section.end > length || !section.length ||
                            section.end - section.start < section.length))
        return 0;
    // At least one byte must follow the text offset. A file of 1000 bytes with offset 960 gives an
    // extended length of 40; without this test an offset past the end would make that subtraction
    // wrap and the hash read beyond the buffer.
    if (tail.text_offset >= length) return 0;
    a.ok = 1;
    a.length = (uint32_t)length;
    a.section_offset = section.present ? section.start : 0;
    a.section_length = section.present ? section.length : 0;
    a.section_count = section.present ? section.program_count : 0;
    a.extended_offset = tail.text_offset;
    a.extended_length = (uint32_t)length - tail.text_offset;
    a.extended_hash = byte_hash(bytes + tail.text_offset, a.extended_length);
    std::memcpy(a.dungeon_md5, rt->dungeon_md5, 32);
    a.dungeon_md5[32] = 0;
    // The words are chained into v, and v is then folded once more from the basis. The handoff
    // stores this hash, which ties it to the section's place in the file as well as to the file
    // itself.
    uint32_t v = kBasis;
    for (uint32_t w : {file_hash, a.section_offset, a.section_length, a.section_count, a.extended_offset,
                       a.extended_hash, text_hash(a.dungeon_md5)})
        v = mix(v, w);
    a.hash = mix(kBasis, v);
    return 1;
}

// Tests the candidate's description before its bytes are hashed, so a save for another dungeon is
// turned away cheaply. The null output means no admission is kept; a caller that wants one has to
// run the admission again.
int rqz_v1_rqzwin_save_corpus_candidate_admission_pc34(const RqzV1Runtime *rt, const RqzV1SaveCorpusCandidate *c) {
    if (!rt || !c || (c->kind != 1 && c->kind != 2) || !c->path || !c->path[0] || !c->bytes || !c->length ||
        !c->hash || !md5_text(c->save_md5) || !md5_text(c->dungeon_md5) ||
        std::strcmp(c->dungeon_md5, rt->dungeon_md5) != 0)
        return 0;
    return rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(rt, c->bytes, c->length, c->hash, nullptr);
}

// Succeeds only when exactly one candidate is admitted. If candidates 0 and 2 of three pass,
// admitted is 2, ambiguous is set, and the index and hash kept from candidate 0 are withdrawn. The
// same save listed twice counts twice and is ambiguous as well. If none pass, ok stays 0 without
// ambiguous being set.
int rqz_v1_rqzwin_save_corpus_discover_local_pc34(const RqzV1Runtime *rt, const RqzV1SaveCorpusCandidate *candidates,
                                             int count, RqzV1SaveCorpusDiscovery *out) {
    if (!out) return 0;
    *out = {0, 0, 0, 0, 0, -1};
    if (count <= 0 || !candidates) {
        out->ambiguous = 1;  // kept from the original: an empty corpus sets the second word
        return 0;
    }
    out->candidates = (uint32_t)count;
    for (int i = 0; i < count; ++i) {
        if (!rqz_v1_rqzwin_save_corpus_candidate_admission_pc34(rt, &candidates[i])) continue;
        if (out->admitted++ == 0) {
            out->admitted_index = i;
            out->file_hash = candidates[i].hash;
        }
    }
    if (out->admitted > 1) {
        out->ambiguous = 1;
        out->admitted_index = -1;
        out->file_hash = 0;
        return 0;
    }
    out->ok = out->admitted == 1;
    return (int)out->ok;
}

// Stamps the point at which the save and the live game meet. Since game_tick is part of it, a
// handoff holds only while the game stays on that tick.
int rqz_v1_rqzwin_dsa_save_runtime_handoff_pc34(const RqzV1Runtime *rt, const RqzV1SaveCorpusCandidate *admitted,
                                           RqzV1DsaHandoff *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    RqzV1DsaRuntimeAdmission admission;
    // The candidate's admission comes first because it also rejects a null candidate, which the
    // later admission call would dereference. The second admission is there to obtain the
    // admission's hash.
    if (!rt || !rqz_v1_rqzwin_save_corpus_candidate_admission_pc34(rt, admitted) || !rt->rqzwin.metadata.present ||
        !rt->dsa_levels.entries || rt->dsa.program_count <= 0 ||
        !rqz_v1_rqzwin_dsa_runtime_admission_from_corpus_pc34(rt, admitted->bytes, admitted->length, admitted->hash,
                                                              &admission))
        return 0;
    out->made = 1;
    out->file_hash = admitted->hash;
    out->section_hash = section_hash(rt);
    out->admission_hash = admission.hash;
    out->tick = rt->game_tick;
    out->live_events = (uint16_t)rt->timeline.count;
    out->action_count = (uint32_t)rt->dsa.program_count;
    std::memcpy(out->dungeon_md5, rt->dungeon_md5, sizeof out->dungeon_md5);
    out->hash = handoff_hash(*out);
    return 1;
}

// Tests the handoff's own hash and the dungeon, tick and counts, with the full chain check in
// between. This is the gate before a run or a bind. The chain argument may be null; if given, it
// is cleared first and holds the chain receipt when the call succeeds.
int rqz_v1_rqzwin_dsa_handoff_current(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h, RqzV1DsaChainReceipt *chain) {
    RqzV1DsaChainReceipt local;
    RqzV1DsaChainReceipt &c = chain ? *chain : local;
    std::memset(&c, 0, sizeof c);
    if (!rt || !h || !h->made || h->hash != handoff_hash(*h) || !rt->own_dungeon ||
        std::strncmp(rt->dungeon_md5, h->dungeon_md5, sizeof h->dungeon_md5) != 0 || rt->game_tick != h->tick)
        return 0;
    if (!rqz_v1_runtime_rqzwin_dsa_runtime_chain_receipt(rt, &c)) return 0;
    return c.action_count == h->action_count && c.live_events == h->live_events ? 1 : 0;
}

// Ties a timer, its place, its action and its parameters to one handoff in a single word. Zero
// means an input was missing or the queue position was negative, since mix never returns 0.
uint32_t rqz_v1_rqzwin_dsa_timer_owner_hash(const RqzV1DsaHandoff *h, const RqzV1RqzwinTimer *t,
                                           const RqzV1DsaLocation *loc, int queue_index,
                                           const RqzV1DsaImportedAction *action, int action_index,
                                           int parameter_count, uint32_t parameter_hash) {
    if (!h || !t || !loc || !action || queue_index < 0) return 0;
    uint32_t v = kBasis;
    for (uint32_t w : {h->hash, (uint32_t)t->own_index, (uint32_t)t->type, (uint32_t)t->byte8, (uint32_t)t->byte9,
                       (uint32_t)t->map, (uint32_t)t->x, (uint32_t)t->y, (uint32_t)loc->map, (uint32_t)loc->x,
                       (uint32_t)loc->y, (uint32_t)loc->actuator, action->dsa_index, (uint32_t)action->state,
                       (uint32_t)action->column, (uint32_t)action_index, program_hash(action),
                       (uint32_t)parameter_count, parameter_hash})
        v = mix(v, w);
    return v;
}

// Finds the timer at a queue position, confirms that it is due now and at the given place, and
// resolves the action it would run. The runner built here is local and dropped: preparing it is
// the test, and the execute call does the real work later.
int rqz_v1_rqzwin_dsa_prepare_saved_timer(RqzV1Runtime *rt, const RqzV1DsaLocation *loc, int queue_index,
                                          RqzV1RqzwinTimer *timer, const RqzV1DsaImportedAction **action,
                                          int *action_index, int *parameter_count, uint32_t *parameter_hash) {
    if (!rt || !loc || !timer || !action || !action_index) return 0;
    int count = 0;
    uint32_t hash = 0;
    const RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    if (queue_index < 0 || queue_index >= (int)p.heap_count || p.heap[queue_index] >= p.capacity) return 0;
    const int n = p.heap[queue_index];
    const RqzV1RqzwinTimer &t = p.records[n];
    // Only the low 24 bits of the time are compared with the tick. A time of 0x05000123 is
    // therefore due at tick 0x123, whatever its top byte holds.
    if (!t.live || t.deleted || t.own_index != n || (t.time & 0xFFFFFF) != (rt->game_tick & 0xFFFFFF) ||
        t.map != loc->map || t.x != loc->x || t.y != loc->y)
        return 0;
    RqzV1DsaStackRunner runner;
    // Type 101 carries parameters and takes its own path, which also reports the queue position it
    // found. That must be the position asked for, or a like timer elsewhere in the queue could be
    // run in its place.
    if (t.type == 101) {
        int32_t params[RQZ_DSA_RUN_PARAMETERS];
        int q = -1;
        if (!rqz_v1_runtime_prepare_rqzwin_parameter_message_dsa_timer_stack_runner(rt, rt->own_dungeon, loc, &t,
                                                                                    &runner, action, params, &count,
                                                                                    &q, &hash) ||
            q != queue_index)
            return 0;
    } else if (!rqz_v1_runtime_prepare_rqzwin_activate_dsa_timer_stack_runner(rt, rt->own_dungeon, loc, &t, t.type,
                                                                              &runner, action)) {
        return 0;
    }
    *action_index = (int)(*action - rt->dsa.programs);
    *timer = t;
    // The count and hash are optional outputs. They are 0 for timers other than type 101, since
    // only that path sets them.
    if (parameter_count) *parameter_count = count;
    if (parameter_hash) *parameter_hash = hash;
    return 1;
}

// Runs one due timer from the restored save and fills a receipt if the outcome holds up. Order
// matters: handoff, timer, program check, copies, run, outcome checks. Up to the run a failure
// needs no undoing; after it, a failure restores both copies. A return of 0 leaves the receipt all
// zero.
int rqz_v1_rqzwin_dsa_execute_restored_timer_pc34(RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                             const RqzV1DsaLocation *loc, int queue_index,
                                             RqzV1DsaRestoredTimerReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!rqz_v1_rqzwin_dsa_handoff_current(rt, h, nullptr)) return 0;
    // Held by value, so the receipt and the checks after the run still describe the timer as it
    // was, whatever the run did to the pool record.
    RqzV1RqzwinTimer timer;
    const RqzV1DsaImportedAction *action = nullptr;
    int action_index = -1, parameter_count = 0;
    uint32_t parameter_hash = 0;
    if (!rqz_v1_rqzwin_dsa_prepare_saved_timer(rt, loc, queue_index, &timer, &action, &action_index, &parameter_count,
                                               &parameter_hash))
        return 0;
    RqzV1DsaProgramSummary summary;
    // The program check looks a program up by index, state and ordinal, not by pointer, so the
    // ordinal of the resolved action has to be found first.
    const int ordinal = rqz_v1_vorrag_imported_action_ordinal(&rt->dsa, action);
    if (rqz_v1_rqzwin_dsa_verify_authenticated_core_program(&rt->dsa, (int)action->dsa_index, action->state, ordinal,
                                                            &summary) != 0 ||
        action->word_count < 1 || action->word_count > 65535)
        return 0;

    // Snapshots of the whole runtime and the dungeon bytes.
    RqzV1Runtime *snapshot = static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime)));
    RqzV1Dungeon *d = rt->own_dungeon;
    uint8_t *bytes = d && d->data ? static_cast<uint8_t *>(std::malloc((size_t)d->data_size)) : nullptr;
    // A null bytes pointer is a failure only when the dungeon has data to save. Either pointer may
    // be null here, and free accepts that.
    if (!snapshot || (d && d->data && !bytes)) {
        std::free(snapshot);
        std::free(bytes);
        return 0;
    }
    // This copies the runtime's pointers, not what they point at. The dungeon bytes lie behind
    // such a pointer, so they need the separate copy that follows.
    std::memcpy(static_cast<void *>(snapshot), rt, sizeof *rt);
    if (bytes) std::memcpy(bytes, d->data, (size_t)d->data_size);
    const uint32_t section_before = section_hash(rt), dungeon_before = dungeon_hash(rt);

    const int ran =
        timer.type == 101
            ? rqz_v1_runtime_execute_rqzwin_saved_parameter_message_dsa_stack_action(rt, d, loc, &timer)
            : rqz_v1_runtime_execute_rqzwin_saved_queued_timer_dsa_stack_action(rt, d, loc, queue_index);
    // Every check runs while the snapshots are still held, so that any
    // failure rolls the game back rather than leaving a half-checked run.
    bool ok = ran == 1;
    RqzV1DsaChainReceipt chain;
    // The run must have recorded exactly the timer, pool record and action resolved beforehand.
    // Since the chain check looks for the timer at its old queue position, a run that already
    // removed it is rolled back; taking it out is a step of its own.
    if (ok)
        ok = rqz_v1_runtime_rqzwin_dsa_runtime_chain_receipt(rt, &chain) && chain.last_present &&
             chain.queue_index == queue_index && chain.pool_index == timer.own_index &&
             chain.dsa_index == (uint8_t)action->dsa_index && chain.state == action->state &&
             chain.column == action->column && chain.action_index == action_index &&
             rqz_v1_runtime_dsa_execution_receipt_current(rt);
    // Each part of the execution receipt is compared with the live runtime only if the run says it
    // touched that part. A run that made no sound, for example, isn't held to the state of
    // dsa_sound.
    const RqzV1DsaExecutionReceipt &r = rt->dsa_receipt;
    if (ok && r.globals.present) ok = r.globals.tail_hash != 0 && r.globals.tail_hash == rt->rqzwin.expool.hash;
    if (ok && r.timer.present) ok = r.timer.recorded == 1 && r.timer.queue_index == queue_index;
    if (ok && r.text.present) ok = std::strncmp(r.text.after, rt->text_message, sizeof r.text.after) == 0;
    if (ok && r.made_sound) ok = rt->dsa_sound.active && rt->dsa_sound.sound == r.last_sound[0];
    if (ok && r.transfer.present) ok = r.transfer.state >= 0;
    if (!ok) {
        if (bytes) std::memcpy(d->data, bytes, (size_t)d->data_size);
        std::memcpy(static_cast<void *>(rt), snapshot, sizeof *rt);
        std::free(snapshot);
        std::free(bytes);
        return 0;
    }
    std::free(snapshot);
    std::free(bytes);

    // The section and dungeon hashes are kept from before and after the run, so equal pairs show
    // that the run left those bytes unchanged. The hash is set last because it covers all the
    // fields above it.
    out->valid = 1;
    out->type = timer.type;
    out->byte9 = timer.byte9;
    out->byte8 = timer.byte8;
    out->actuator = loc->actuator;
    out->handoff_hash = h->hash;
    out->tick = rt->game_tick;
    out->queue_index = queue_index;
    out->pool_index = timer.own_index;
    out->action_index = action_index;
    out->program_hash = program_hash(action);
    out->section_before = section_before;
    out->section_after = section_hash(rt);
    out->dungeon_before = dungeon_before;
    out->dungeon_after = dungeon_hash(rt);
    out->parameter_count = parameter_count;
    out->parameter_hash = parameter_hash;
    out->owner_hash = rqz_v1_rqzwin_dsa_timer_owner_hash(h, &timer, loc, queue_index, action, action_index,
                                                         parameter_count, parameter_hash);
    out->hash = final_hash(*out);
    return 1;
}

// Tells whether the runtime still stands where the run left it. A further run that replaces
// dsa_last, a new tick or a changed dungeon byte each make the receipt out of date.
int rqz_v1_rqzwin_dsa_restored_timer_receipt_current_pc34(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                     const RqzV1DsaRestoredTimerReceipt *r) {
    if (!rt || !h || !r || !r->valid || r->hash != final_hash(*r) || r->handoff_hash != h->hash) return 0;
    // The run moved the game on from the handoff: the game's tick, the
    // section and the dungeon must still be as the run left them.
    if (rt->game_tick != r->tick || section_hash(rt) != r->section_after || dungeon_hash(rt) != r->dungeon_after)
        return 0;
    if (!rqz_v1_runtime_dsa_execution_receipt_current(rt)) return 0;
    const RqzV1DsaLastExecution &l = rt->dsa_last;
    return l.valid && l.queue_index == r->queue_index && l.pool_index == r->pool_index &&
                   l.action_index == r->action_index
               ? 1
               : 0;
}

// Takes a timer out of the timeline and the pool together. The timeline goes first: if its delete
// fails, the pool hasn't been touched and the two still agree.
int rqz_v1_rqzwin_dsa_retire_restored_timer(RqzV1Runtime *rt, int queue_index) {
    if (!rt || !rqz_v1_runtime_rqzwin_timer_pool_counts_valid(rt)) return 0;
    RqzV1RqzwinTimerPool &p = rt->rqzwin_timers;
    if (queue_index < 0 || queue_index >= (int)p.heap_count || p.heap[queue_index] >= p.capacity) return 0;
    const int n = p.heap[queue_index];
    const Tk1V1EventQueue &q = rt->timeline;
    int slot = -1;
    for (uint32_t i = 0; i < q.count && slot < 0; ++i)
        if (q.heap[i] < RQZ_RQZWIN_TIMER_CAPACITY && p.slot_map[q.heap[i]] == queue_index) slot = q.heap[i];
    if (slot < 0 || !tk1v1_event_delete(&rt->timeline, slot)) return 0;
    // The position leaves the pool's queue; the timers after it move up
    // one, in the same order, and their timeline slots follow them.
    p.slot_map[slot] = RQZ_RQZWIN_NO_POSITION;
    // Retiring position 1 of [4, 7, 2] gives [4, 2], and the slot that mapped to position 2 must
    // now map to 1. Slots without a position are skipped below, because counting the marker down
    // would make it look like a real position.
    for (uint32_t i = (uint32_t)queue_index + 1; i < p.heap_count; ++i) p.heap[i - 1] = p.heap[i];
    --p.heap_count;
    for (uint16_t &at : p.slot_map)
        if (at != RQZ_RQZWIN_NO_POSITION && at > queue_index) --at;
    p.records[n].live = 0;
    // The mark is only ever lowered here, to the freed record if that lies below it. With the mark
    // at 5, freeing record 3 moves it to 3, while freeing record 8 leaves it at 5.
    if ((uint32_t)n < p.free_mark) p.free_mark = (uint32_t)n;
    return 1;
}

// The shorter handoff check, used after a filter has run and when a filter receipt is checked. It
// skips the walk through programs and events, but the tick, dungeon, program count and number of
// queued events must be as they were at the handoff.
int rqz_v1_rqzwin_dsa_handoff_foundation_current(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h) {
    return rt && h && h->made && h->hash == handoff_hash(*h) && rt->own_dungeon && rt->game_tick == h->tick &&
                   std::strncmp(rt->dungeon_md5, h->dungeon_md5, sizeof h->dungeon_md5) == 0 &&
                   rt->rqzwin.metadata.present && rt->dsa_levels.entries &&
                   (uint32_t)rt->dsa.program_count == h->action_count && rt->timeline.count == h->live_events
               ? 1
               : 0;
}

// Puts back the runtime and, if bytes are given, the dungeon. The size is compared before anything
// is written, so a refusal changes nothing. The dungeon comes from the snapshot, not from rt,
// because a failed run may have left another pointer there.
int rqz_v1_rqzwin_dsa_restore_filter_transaction(RqzV1Runtime *rt, const RqzV1Runtime *snapshot,
                                                const uint8_t *dungeon_bytes, size_t length) {
    if (!rt || !snapshot) return 0;
    RqzV1Dungeon *d = snapshot->own_dungeon;
    if (dungeon_bytes && (!d || !d->data || (size_t)d->data_size != length)) return 0;
    std::memcpy(static_cast<void *>(rt), snapshot, sizeof *rt);
    if (dungeon_bytes) std::memcpy(d->data, dungeon_bytes, length);
    return 1;
}

namespace {

// Numbering starts at 1, so the kind in a cleared receipt matches neither filter.
enum : int32_t { kMovementFilter = 1, kAttackFilter = 2 };

uint32_t filter_hash(const RqzV1DsaRestoredFilterReceipt &r) {
    uint32_t v = kBasis;
    for (uint32_t w : {r.valid, (uint32_t)r.kind, (uint32_t)r.level, (uint32_t)r.local_index, (uint32_t)r.dsa_index,
                       (uint32_t)r.state, (uint32_t)r.ordinal, r.location_code, r.handoff_hash, r.program_hash,
                       r.input_hash, r.output_hash, (uint32_t)r.answer})
        v = mix(v, w);
    return v;
}

uint32_t words_hash(const int32_t *w, size_t n) { return byte_hash(reinterpret_cast<const uint8_t *>(w), 4 * n); }

// What binding a restored filter needs of the save and the live game: a
// current handoff, a bound binding on the level asked for whose level-map
// slot names it, and an action whose program verifies. The action, or null.
const RqzV1DsaImportedAction *restored_filter_action(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                     const RqzV1DsaFilterBinding *b, int state, int ordinal,
                                                     int level) {
    // Level and local index are bounded before they index the level map. The slot must name the
    // same entry as the binding, so a binding made for another level layout is refused.
    if (!b || !b->bound || !rqz_v1_rqzwin_dsa_handoff_current(rt, h, nullptr) || level < 0 || level > 63 ||
        b->location.map != level || b->local_index >= 32 ||
        rt->dsa_levels.index[level][b->local_index] != b->global_index)
        return nullptr;
    const RqzV1DsaImportedAction *a = rqz_v1_vorrag_find_imported_action(&rt->dsa, b->global_index, state, ordinal);
    RqzV1DsaProgramSummary summary;
    if (!a || a->word_count < 1 || a->word_count > 65535 ||
        rqz_v1_rqzwin_dsa_verify_authenticated_core_program(&rt->dsa, b->global_index, state, ordinal, &summary) != 0)
        return nullptr;
    return a;
}

// Sets the fields known at bind time and leaves the input hash, output hash and answer alone. The
// caller must have cleared the receipt, and must work out the hash again after a run fills those
// three.
void fill_filter_receipt(int32_t kind, const RqzV1DsaHandoff *h, const RqzV1DsaFilterBinding *b, int state,
                         int ordinal, uint32_t location_code, int level, const RqzV1DsaImportedAction *a,
                         RqzV1DsaRestoredFilterReceipt *out) {
    out->valid = 1;
    out->kind = kind;
    out->level = level;
    out->local_index = b->local_index;
    out->dsa_index = b->global_index;
    out->state = state;
    out->ordinal = ordinal;
    out->location_code = location_code;
    out->handoff_hash = h->hash;
    out->program_hash = program_hash(a);
    out->hash = filter_hash(*out);
}

// The whole runtime and the live dungeon bytes, taken before a filter runs
// so that a run the checks refuse leaves nothing behind.
struct FilterSnapshot {
    // Owns both buffers and frees them on every way out of the caller. It must not be copied,
    // since both copies would free the same memory, and take is meant to be called once.
    RqzV1Runtime *runtime = nullptr;
    uint8_t *bytes = nullptr;
    size_t length = 0;
    bool take(const RqzV1Runtime *rt) {
        runtime = static_cast<RqzV1Runtime *>(std::malloc(sizeof(RqzV1Runtime)));
        const RqzV1Dungeon *d = rt->own_dungeon;
        if (d && d->data) {
            length = (size_t)d->data_size;
            // malloc may return null for a size of 0, which would look like running out of memory.
            // Asking for one byte keeps an empty dungeon from failing the snapshot.
            bytes = static_cast<uint8_t *>(std::malloc(length ? length : 1));
            if (!bytes) return false;
            std::memcpy(bytes, d->data, length);
        }
        if (!runtime) return false;
        std::memcpy(static_cast<void *>(runtime), rt, sizeof *rt);
        return true;
    }
    ~FilterSnapshot() {
        std::free(runtime);
        std::free(bytes);
    }
};

// Decides whether a filter's effects stay. The answer must be exactly 1, and the stored section
// hash must be unchanged or belong to a present section and not be 0. A hash that falls from some
// value to 0 is refused; one that was 0 and stays 0 is accepted.
bool filter_run_kept(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h, int answer, uint32_t section_before) {
    const RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    return answer == 1 && rqz_v1_rqzwin_dsa_handoff_foundation_current(rt, h) &&
           (e.hash == section_before || (e.present && e.hash != 0));
}

// The movement filter's callback with the result pair written back: the
// program may rewrite the last two words of the block it is handed, and
// those are the pair the mover reads after the filter.
int movement_pair_callback(int action, int32_t *block, int count, void *pair, void *adapter) {
    const int answer = rqz_v1_runtime_rqzwin_dsa_filter_stack_runner_callback(action, block, count, pair, adapter);
    // Word 6 is read, so the block needs at least seven words. An answer of 0 or less leaves the
    // pair as the caller set it.
    if (answer > 0 && pair && block && count >= 7) {
        int32_t *out = static_cast<int32_t *>(pair);
        out[0] = block[5];
        out[1] = block[6];
    }
    return answer;
}

// The kind keeps a movement receipt from passing as an attack receipt. The action is looked up
// again and its program hashed again, so a program replaced under the same index, state and
// ordinal is noticed.
int receipt_current(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h, const RqzV1DsaRestoredFilterReceipt *r,
                    int32_t kind) {
    if (!r || !r->valid || r->kind != kind || r->hash != filter_hash(*r) ||
        !rqz_v1_rqzwin_dsa_handoff_foundation_current(rt, h) || r->handoff_hash != h->hash || r->level < 0 ||
        r->level > 63 || r->local_index < 0 || r->local_index > 31 ||
        rt->dsa_levels.index[r->level][r->local_index] != r->dsa_index)
        return 0;
    const RqzV1DsaImportedAction *a = rqz_v1_vorrag_find_imported_action(&rt->dsa, r->dsa_index, r->state, r->ordinal);
    return a && program_hash(a) == r->program_hash ? 1 : 0;
}

}  // namespace

// Binds a movement filter without running it. The receipt it returns has zero input and output
// hashes and answer 0, which the execute call below replaces. On refusal the receipt is all zero.
int rqz_v1_rqzwin_dsa_bind_restored_movement_filter_pc34(RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                         const RqzV1DsaFilterBinding *b, int state, int ordinal,
                                                         uint32_t location_code, int level,
                                                         RqzV1MovementFilterBinding *binding,
                                                         RqzV1DsaFilterAdapter *adapter,
                                                         RqzV1DsaRestoredFilterReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!binding || !adapter) return 0;
    const RqzV1DsaImportedAction *a = restored_filter_action(rt, h, b, state, ordinal, level);
    if (!a || !rqz_v1_runtime_bind_rqzwin_movement_filter_stack_runtime(rt, b, state, ordinal, location_code, 0,
                                                                        binding, adapter))
        return 0;
    fill_filter_receipt(kMovementFilter, h, b, state, ordinal, location_code, level, a, out);
    return 1;
}

int rqz_v1_rqzwin_dsa_bind_restored_attack_filter_pc34(RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                       const RqzV1DsaFilterBinding *b, int state, int ordinal,
                                                       uint32_t location_code, int level,
                                                       RqzV1AttackFilterBinding *binding,
                                                       RqzV1DsaFilterAdapter *adapter,
                                                       RqzV1DsaRestoredFilterReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!binding || !adapter) return 0;
    const RqzV1DsaImportedAction *a = restored_filter_action(rt, h, b, state, ordinal, level);
    if (!a || !rqz_v1_runtime_bind_rqzwin_attack_filter_stack_runtime(rt, b, state, ordinal, location_code, 0,
                                                                      binding, adapter))
        return 0;
    fill_filter_receipt(kAttackFilter, h, b, state, ordinal, location_code, level, a, out);
    return 1;
}

// Binds and runs a movement filter in one call. The caller's result pair is written only after the
// run has been accepted, so a return of 0 leaves it as it was.
int rqz_v1_rqzwin_dsa_execute_restored_movement_filter_pc34(RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                            const RqzV1DsaFilterBinding *b, int state, int ordinal,
                                                            int level, const int32_t movement[4],
                                                            int32_t *result_pair, RqzV1DsaRestoredFilterReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!movement || !result_pair || !b) return 0;
    // The adapter is static and shared by all calls of this function, so a second call must not
    // start before the first has returned.
    static RqzV1DsaFilterAdapter adapter;
    RqzV1MovementFilterBinding binding;
    const uint32_t code = rqz_v1_dsa_encode_location(b->location.map, b->location.x, b->location.y, 0);
    RqzV1DsaRestoredFilterReceipt bound;
    if (!rqz_v1_rqzwin_dsa_bind_restored_movement_filter_pc34(rt, h, b, state, ordinal, code, level, &binding, &adapter,
                                                              &bound))
        return 0;
    // Replaces the callback set by the bind, so that the pair the program rewrites comes back.
    // This has to happen after the bind, which fills the binding.
    binding.callback = movement_pair_callback;
    FilterSnapshot snap;
    if (!snap.take(rt)) return 0;
    const uint32_t section_before = rt->rqzwin.expool.hash;
    // The input is set aside before the run because pair is both passed in and overwritten. The
    // two arrays give the receipt separate hashes of what went in and what came out.
    int32_t in[6] = {movement[0], movement[1], movement[2], movement[3], result_pair[0], result_pair[1]};
    int32_t pair[2] = {result_pair[0], result_pair[1]};
    const int answer = rqz_v1_dsa_filter_movement_preprocess_live(level, movement, pair[0], pair[1], pair, &binding);
    if (!filter_run_kept(rt, h, answer, section_before)) {
        rqz_v1_rqzwin_dsa_restore_filter_transaction(rt, snap.runtime, snap.bytes, snap.length);
        return 0;
    }
    result_pair[0] = pair[0];
    result_pair[1] = pair[1];
    *out = bound;
    out->input_hash = words_hash(in, 6);
    out->output_hash = words_hash(pair, 2);
    out->answer = answer;
    out->hash = filter_hash(*out);
    return 1;
}

int rqz_v1_rqzwin_dsa_execute_restored_attack_filter_pc34(RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                          const RqzV1DsaFilterBinding *b, int state, int ordinal,
                                                          int level, const RqzV1AttackParameters *attack,
                                                          RqzV1AttackParameters *filtered,
                                                          RqzV1DsaRestoredFilterReceipt *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!attack || !filtered || !b) return 0;
    static RqzV1DsaFilterAdapter adapter;
    RqzV1AttackFilterBinding binding;
    const uint32_t code = rqz_v1_dsa_encode_location(b->location.map, b->location.x, b->location.y, 0);
    RqzV1DsaRestoredFilterReceipt bound;
    if (!rqz_v1_rqzwin_dsa_bind_restored_attack_filter_pc34(rt, h, b, state, ordinal, code, level, &binding, &adapter,
                                                            &bound))
        return 0;
    FilterSnapshot snap;
    if (!snap.take(rt)) return 0;
    const uint32_t section_before = rt->rqzwin.expool.hash;
    // The filter works on a copy, so the caller's attack is unchanged if the run is refused.
    RqzV1AttackParameters copy = *attack;
    const int answer = rqz_v1_dsa_filter_attack_preprocess_live(&copy, &binding);
    if (!filter_run_kept(rt, h, answer, section_before)) {
        rqz_v1_rqzwin_dsa_restore_filter_transaction(rt, snap.runtime, snap.bytes, snap.length);
        return 0;
    }
    *out = bound;
    // The input is hashed before filtered is written at the end, so attack and filtered may be the
    // same object.
    out->input_hash = words_hash(attack->words, RQZ_ATTACK_PARAMETER_WORDS);
    out->output_hash = words_hash(copy.words, RQZ_ATTACK_PARAMETER_WORDS);
    out->answer = answer;
    out->hash = filter_hash(*out);
    *filtered = copy;
    return 1;
}

int rqz_v1_rqzwin_dsa_restored_movement_receipt_current_pc34(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                             const RqzV1DsaRestoredFilterReceipt *r) {
    return receipt_current(rt, h, r, kMovementFilter);
}

int rqz_v1_rqzwin_dsa_restored_attack_receipt_current_pc34(const RqzV1Runtime *rt, const RqzV1DsaHandoff *h,
                                                           const RqzV1DsaRestoredFilterReceipt *r) {
    return receipt_current(rt, h, r, kAttackFilter);
}
