#include "rqz/runtime/rqz_v1_rqzwin_dsa_local_state.h"

#include <cstring>

#include "shared/core/gk_bytes.h"
#include "rqz/runtime/rqz_v1_rqzwin_expool_records.h"
#include "rqz/runtime/rqz_v1_squares.h"

namespace {

constexpr int kSensorType = 3;
constexpr int kDsaSensorKind = 47;

bool tail_usable(const RqzV1RqzwinExpoolBlock &e) {
    return e.present && !e.too_long && e.copied > 0 && e.length == e.copied && e.copied <= RQZWIN_REMAINDER_MAX;
}

bool tail_verified(const RqzV1RqzwinExpoolBlock &e) {
    return tail_usable(e) && rqz_v1_rqzwin_fnv1a32(e.bytes, (size_t)e.copied) == e.hash;
}

RqzV1Dungeon *dungeon_of(RqzV1Runtime *rt) {
    return rt->own_dungeon ? rt->own_dungeon : rqz_v1_dungeon_get_current_mutable();
}

// The actuator's record when it is a DSA sensor of at least `bytes` bytes.
uint8_t *dsa_sensor(RqzV1Runtime *rt, uint16_t actuator, int bytes) {
    RqzV1Dungeon *d = dungeon_of(rt);
    if (!d) return nullptr;
    int type = -1, size = 0;
    uint8_t *r = rqz_v1_dungeon_get_thing_record(d, actuator, &type, nullptr, &size);
    if (!r || type != kSensorType || size < bytes || (r[2] & 0x7F) != kDsaSensorKind) return nullptr;
    return r;
}

// The common gate of the three modes; the new state or -1.
int64_t gate(const RqzV1Runtime *rt, const RqzV1DsaRunnerOutcome *before, const RqzV1DsaRunnerOutcome *after,
             uint32_t mode) {
    if (!rt || !before || !after || before->dsa_index < 0 || before->dsa_index > 255 ||
        before->dsa_index != after->dsa_index)
        return -1;
    const RqzV1DsaHeader &h = rt->dsa.dsas[before->dsa_index];
    if (!h.present || h.state_mode != mode || h.declared_states == 0) return -1;
    const int64_t next = rqz_v1_dsa_new_state(before, after);
    if (next < 0 || next >= (int64_t)h.declared_states) return -1;
    return next;
}

}  // namespace

int64_t rqz_v1_dsa_new_state(const RqzV1DsaRunnerOutcome *before, const RqzV1DsaRunnerOutcome *after) {
    if (!before || !after || before->ordinal != after->ordinal) return -1;
    if (after->transfer_count == before->transfer_count) {
        if ((int64_t)after->run_count != (int64_t)before->run_count + 1) return -1;
        if (after->result >= 0) return after->result;
        const int64_t sum = (int64_t)(uint32_t)before->state + after->relative_change;
        return sum < 0 || sum > 0xFFFFFFFFll ? -1 : sum;
    }
    if ((int64_t)after->transfer_count == (int64_t)before->transfer_count + 1)
        return after->resolved_state >= 0 ? after->resolved_state : -1;
    return -1;
}

int rqz_v1_runtime_write_rqzwin_global_variables(RqzV1Runtime *rt) {
    if (!rt || !rt->rqzwin.globals.present) return -1;
    const uint32_t count = rt->rqzwin.globals.count;
    if (count == 0) return 0;
    RqzV1RqzwinExpoolBlock &e = rt->rqzwin.expool;
    if (count > 100 || count % 16 || !tail_usable(e)) return -1;
    for (uint32_t i = 0; i < count / 16; ++i) {
        const uint8_t *data = nullptr;
        size_t size = 0;
        if (!rqz_v1_runtime_locate_appended_expool_record_internal(rt, 0x05040000u + i, &data, &size) || size < 64 ||
            data < e.bytes || data + 64 > e.bytes + e.copied)
            return -1;
        uint8_t *out = e.bytes + (data - e.bytes);
        for (int w = 0; w < 16; ++w) gk_put_le32(out + 4 * w, rt->rqzwin.globals.words[16 * i + (uint32_t)w]);
        // The pool's lookups check the hash: keep it current for the next block.
        e.hash = rqz_v1_rqzwin_fnv1a32(e.bytes, (size_t)e.copied);
    }
    return 0;
}

int rqz_v1_runtime_persist_rqzwin_localstate0_dsa(RqzV1Runtime *rt, const RqzV1DsaRunnerOutcome *before,
                                                  const RqzV1DsaRunnerOutcome *after) {
    if (!rt || !before || !after || !dungeon_of(rt) || !before->bound || !rt->rqzwin.metadata.present ||
        !tail_verified(rt->rqzwin.expool))
        return 0;
    const int64_t next = gate(rt, before, after, 0);
    if (next < 0 || next >= 16) return 0;
    uint8_t *r = dsa_sensor(rt, before->actuator, 4);
    if (!r || (r[3] >> 4) != (before->state & 0xFFFF)) return 0;
    r[3] = (uint8_t)((r[3] & 0x0F) | next << 4);
    return 1;
}

int rqz_v1_runtime_persist_rqzwin_localstate1_dsa(RqzV1Runtime *rt, const RqzV1DsaRunnerOutcome *before,
                                                  const RqzV1DsaRunnerOutcome *after) {
    if (!rt || !before || !tail_verified(rt->rqzwin.expool)) return 0;
    const int64_t next = gate(rt, before, after, 1);
    if (next < 0 || next > 0xFFFF) return 0;
    RqzV1DsaHeader &h = rt->dsa.dsas[before->dsa_index];
    if ((int64_t)h.fixed_state != before->state) return 0;
    // The resume fills the tail with the save's pool, never a DSA section,
    // so the state goes into the copy of the section the save's prefix
    // carried; a runtime without one keeps it in the header alone.
    RqzV1RqzwinExtendedMetadata &m = rt->rqzwin.metadata;
    if (m.dsa_section && m.dsa_section_length >= 4) {
        const size_t body = m.dsa_section_length - 4;
        GkByteCursor c = gk_cursor(m.dsa_section, body);
        uint8_t *record = nullptr;
        while (!record && c.pos < body) {
            const uint8_t *head = gk_cursor_take(&c, RQZ_DSA_RECORD_SIZE);
            if (!head) return 0;
            if (gk_le32(head) == (uint32_t)before->dsa_index) {
                record = m.dsa_section + (head - m.dsa_section);
                break;
            }
            const uint32_t groups = gk_le32(head + 104);
            for (uint32_t g = 0; g < groups; ++g) {
                if (!gk_cursor_has(&c, 8)) return 0;
                gk_read_le32(&c);
                const uint32_t actions = gk_read_le32(&c);
                for (uint32_t a = 0; a < actions; ++a) {
                    if (!gk_cursor_has(&c, 8)) return 0;
                    gk_read_le32(&c);
                    const uint32_t words = gk_read_le32(&c);
                    if (!gk_cursor_take(&c, 2 * (size_t)words)) return 0;
                }
            }
        }
        if (!record || gk_le32(record + 84) != h.fixed_state || gk_le32(record + 88) != 1 ||
            gk_le32(record + 92) != h.third_word || gk_le32(record + 96) != h.declared_states)
            return 0;
        gk_put_le16(record + 84, (uint16_t)next);
        gk_put_le16(record + 86, 0);
        gk_put_le32(m.dsa_section + body, rqz_v1_rqzwin_extended_hash(m.dsa_section, body, 0xFFFF));
    }
    h.fixed_state = (uint32_t)next;
    return 1;
}

int rqz_v1_runtime_persist_rqzwin_localstate2_dsa(RqzV1Runtime *rt, const RqzV1DsaRunnerOutcome *before,
                                                  const RqzV1DsaRunnerOutcome *after) {
    if (!rt || !before || !after || !dungeon_of(rt) || !before->bound) return 0;
    const int64_t next = gate(rt, before, after, 2);
    if (next < 0 || next >= 0x4000) return 0;
    uint8_t *r = dsa_sensor(rt, before->actuator, 8);
    if (!r || r[5] >= 64 || r[7] >= 64 || (int64_t)gk_le16(r + 6) != before->state) return 0;
    gk_put_le16(r + 6, (uint16_t)next);
    return 1;
}

int rqz_v1_rqzwin_timer_before(const RqzV1RqzwinTimerSummary *a, int ia, const RqzV1RqzwinTimerSummary *b, int ib) {
    if (a->time_word != b->time_word) return a->time_word < b->time_word;
    const bool ma = a->type == 101, mb = b->type == 101;
    if (ma != mb) return ma;
    if (ma) {
        if (a->byte5 != b->byte5) return a->byte5 < b->byte5;
    } else {
        if (a->type != b->type) return a->type > b->type;
        if (a->byte5 != b->byte5) return a->byte5 > b->byte5;
    }
    if (a->sequence != b->sequence) return a->sequence < b->sequence;
    return ia < ib;
}

int rqz_v1_runtime_validate_rqzwin_timer_heap(const RqzV1Runtime *rt) {
    if (!rt) return 0;
    const RqzV1RqzwinBodySummaries &s = rt->rqzwin.summaries;
    const int live = rt->rqzwin.facts.timers_in_use;
    if (live == 0) return 1;
    const int pool = s.timers_kept;
    if (live > RQZWIN_TIMERS_KEPT || live > s.queue_kept) return 0;
    auto usable = [&](int position) {
        const int index = s.queue[position];
        return index < pool && s.timers[index].present && s.timers[index].type != 0;
    };
    for (int p = 0; p < live; ++p) {
        if (!usable(p)) return 0;
        for (int child = 2 * p + 1; child <= 2 * p + 2 && child < live; ++child) {
            if (!usable(child)) return 0;
            const int ci = s.queue[child], pi = s.queue[p];
            if (rqz_v1_rqzwin_timer_before(&s.timers[ci], ci, &s.timers[pi], pi)) return 0;
        }
    }
    return 1;
}
