#include "tk1/world/tk1_v1_event_queue.h"

#include <cstring>

#include "shared/core/gk_bytes.h"

namespace {

constexpr uint32_t kNoFreeSlot = kTk1V1EventQueueCapacity;
constexpr size_t kSaveSlotSize = 16;
constexpr size_t kSaveSlotsOffset = 12;
constexpr size_t kSaveHeapOffset = kSaveSlotsOffset + kSaveSlotSize * kTk1V1EventQueueCapacity;

uint32_t event_time(const Tk1V1Event &e) { return e.map_time & 0x00FFFFFFu; }
uint32_t event_map(const Tk1V1Event &e) { return e.map_time >> 24; }
uint32_t event_key(const Tk1V1Event &e) { return e.type * 256u + e.priority; }

// The queue is also filled by other code (saved-game loaders), so every entry
// point checks that the count and the heap's slot numbers stay in range
// before it indexes with them.
// The check runs on every call, so it is one pass without branches: with
// a capacity that is a power of two, a slot number out of range is one
// with a bit at or above the capacity's.
static_assert((kTk1V1EventQueueCapacity & (kTk1V1EventQueueCapacity - 1)) == 0,
              "the heap check relies on a power-of-two capacity");
bool queue_sane(const Tk1V1EventQueue *q) {
    if (!q || q->count > kTk1V1EventQueueCapacity) return false;
    uint32_t bits = 0;
    for (uint32_t p = 0; p < q->count; ++p) bits |= q->heap[p];
    return bits < kTk1V1EventQueueCapacity;
}

// Earlier time first; at equal time the higher type-and-priority key; then
// the lower slot. All three in one word (24 bits of time, the key turned
// round so that lower goes first, 9 bits of slot), so that the heap compares
// with one test and reads the moving entry's event once.
static_assert(kTk1V1EventQueueCapacity <= 512, "the order word keeps 9 bits of slot");
uint64_t order_of(const Tk1V1EventQueue *q, uint16_t slot) {
    const Tk1V1Event &e = q->events[slot];
    return (uint64_t)event_time(e) << 25 | (uint64_t)(0xFFFFu - event_key(e)) << 9 | slot;
}

void fix_placement(Tk1V1EventQueue *q, uint32_t p) {
    if (q->count < 2 || p >= q->count) return;
    uint16_t *h = q->heap;
    const uint16_t moving = h[p];
    const uint64_t order = order_of(q, moving);
    if (p > 0 && order < order_of(q, h[(p - 1) / 2])) {
        while (p > 0) {
            const uint32_t parent = (p - 1) / 2;
            if (!(order < order_of(q, h[parent]))) break;
            h[p] = h[parent];
            p = parent;
        }
        h[p] = moving;
        return;
    }
    for (;;) {
        uint32_t c = 2 * p + 1;
        if (c >= q->count) break;
        uint64_t child = order_of(q, h[c]);
        if (c + 1 < q->count) {
            const uint64_t right = order_of(q, h[c + 1]);
            if (right < child) {
                ++c;
                child = right;
            }
        }
        if (!(child < order)) break;
        h[p] = h[c];
        p = c;
    }
    h[p] = moving;
}

void remove_at(Tk1V1EventQueue *q, uint32_t p) {
    const uint16_t slot = q->heap[p];
    q->events[slot].type = 0;
    if (slot < q->first_free) q->first_free = slot;
    const uint32_t last = q->count - 1;
    q->count = last;
    if (last == 0 || p == last) return;
    q->heap[p] = q->heap[last];
    fix_placement(q, p);
}

int position_of(const Tk1V1EventQueue *q, uint32_t slot) {
    for (uint32_t p = 0; p < q->count; ++p)
        if (q->heap[p] == slot) return static_cast<int>(p);
    return -1;
}

bool same_square_and_time(const Tk1V1Event &a, const Tk1V1Event &b) {
    return a.map_time == b.map_time && a.x == b.x && a.y == b.y;
}

uint32_t dispatch_class(uint32_t type) {
    if (type == 1) return 1;
    if (type == 2) return 2;
    if (type >= 5 && type <= 10) return 3;
    if (type == 60 || type == 61) return 4;
    if (type == 48 || type == 49) return 5;
    if (type == 25) return 6;
    if (type == 11 || type == 12) return 7;
    if (type >= 70 && type <= 79 && type != 76) return 8;
    if (type == 20) return 9;
    if (type >= 29 && type <= 41) return 10;
    if (type == 65) return 11;
    if (type == 24) return 12;
    if (type == 53) return 13;
    if (type == 13) return 14;
    return 15;
}

void clear_queue(Tk1V1EventQueue *q) {
    std::memset(q, 0, sizeof *q);
    q->capacity = kTk1V1EventQueueCapacity;
}

}  // namespace

int tk1v1_event_queue_init(Tk1V1EventQueue *queue, uint32_t tick) {
    if (!queue) return 0;
    clear_queue(queue);
    queue->tick = tick;
    return 1;
}

int tk1v1_event_add(Tk1V1EventQueue *queue, const Tk1V1Event *event) {
    if (!queue_sane(queue) || !event) return -1;
    // The original refuses a full queue before looking for a merge, so even an
    // event that would only update a queued one is refused then; kept.
    if (event->type == 0 || queue->count >= kTk1V1EventQueueCapacity) return -1;
    Tk1V1Event e = *event;

    if (e.type >= 5 && e.type <= 10) {
        // A square event replaces a door animation due on the same square at
        // the same time, or merges into a square event already there.
        for (uint32_t p = 0; p < queue->count; ++p) {
            Tk1V1Event &q = queue->events[queue->heap[p]];
            if (!same_square_and_time(q, e)) continue;
            if (q.type == 1) {
                // Byte arithmetic as in the original: effect 2 on the door
                // becomes 255 here.
                if (e.effect == 2) e.effect = static_cast<uint8_t>(1 - q.effect);
                remove_at(queue, p);
                break;
            }
            if (q.type >= 5 && q.type <= 10 && (q.type != 6 || q.cell == e.cell)) {
                q.effect = e.effect;
                return queue->heap[p];
            }
        }
    } else if (e.type == 1) {
        for (uint32_t p = 0; p < queue->count; ++p) {
            Tk1V1Event &q = queue->events[queue->heap[p]];
            if ((q.type != 1 && q.type != 10) || !same_square_and_time(q, e)) continue;
            if (q.type == 1)
                q.effect = e.effect;
            else if (q.effect == 2)
                q.effect = static_cast<uint8_t>(1 - e.effect);
            return queue->heap[p];
        }
    } else if (e.type == 2) {
        // A destroyed door drops its pending animations at any time.
        for (uint32_t s = 0; s < kTk1V1EventQueueCapacity; ++s) {
            const Tk1V1Event &q = queue->events[s];
            if ((q.type != 1 && q.type != 10) || event_map(q) != event_map(e) || q.x != e.x ||
                q.y != e.y)
                continue;
            const int p = position_of(queue, s);
            if (p >= 0) remove_at(queue, static_cast<uint32_t>(p));
        }
    }

    // The hint should name a free slot; should it not (a damaged record), the
    // search goes on upward instead of overwriting a queued event.
    uint32_t slot = queue->first_free;
    while (slot < kTk1V1EventQueueCapacity && queue->events[slot].type != 0) ++slot;
    if (slot >= kTk1V1EventQueueCapacity) return -1;
    queue->events[slot] = e;
    uint32_t next = slot + 1;
    while (next < kTk1V1EventQueueCapacity && queue->events[next].type != 0) ++next;
    queue->first_free = next < kTk1V1EventQueueCapacity ? next : kNoFreeSlot;
    queue->heap[queue->count] = static_cast<uint16_t>(slot);
    queue->count += 1;
    fix_placement(queue, queue->count - 1);
    return static_cast<int>(slot);
}

int tk1v1_event_delete(Tk1V1EventQueue *queue, int slot) {
    if (!queue_sane(queue) || slot < 0 || slot >= static_cast<int>(kTk1V1EventQueueCapacity))
        return 0;
    if (queue->events[slot].type == 0) return 0;
    const int p = position_of(queue, static_cast<uint32_t>(slot));
    if (p < 0) return 0;
    remove_at(queue, static_cast<uint32_t>(p));
    return 1;
}

int tk1v1_event_extract_first(Tk1V1EventQueue *queue, Tk1V1Event *out) {
    if (!queue_sane(queue) || !out || queue->count == 0) return 0;
    *out = queue->events[queue->heap[0]];
    remove_at(queue, 0);
    return 1;
}

bool tk1v1_event_is_first_expired(const Tk1V1EventQueue *queue) {
    if (!queue_sane(queue) || queue->count == 0) return false;
    return queue->tick >= event_time(queue->events[queue->heap[0]]);
}

int tk1v1_event_fix_existing_placement(Tk1V1EventQueue *queue, int slot) {
    if (!queue_sane(queue) || slot < 0) return 0;
    const int p = position_of(queue, static_cast<uint32_t>(slot));
    if (p < 0) return 0;
    fix_placement(queue, static_cast<uint32_t>(p));
    return 1;
}

void tk1v1_event_fix_placement(Tk1V1EventQueue *queue, int heap_position) {
    if (!queue_sane(queue) || heap_position < 0) return;
    fix_placement(queue, static_cast<uint32_t>(heap_position));
}

int tk1v1_event_get_timeline_index(const Tk1V1EventQueue *queue, int slot) {
    if (!queue_sane(queue) || slot < 0) return -1;
    return position_of(queue, static_cast<uint32_t>(slot));
}

int tk1v1_group_delete_events_f0181(Tk1V1EventQueue *queue, uint32_t map, uint32_t x,
                                    uint32_t y) {
    if (!queue_sane(queue) || map >= 256 || x >= 256 || y >= 256) return 0;
    int removed = 0;
    for (uint32_t s = 0; s < kTk1V1EventQueueCapacity; ++s) {
        const Tk1V1Event &e = queue->events[s];
        if (e.type < 29 || e.type > 41 || event_map(e) != map || e.x != x || e.y != y) continue;
        const int p = position_of(queue, s);
        if (p < 0) continue;
        remove_at(queue, static_cast<uint32_t>(p));
        ++removed;
    }
    return removed;
}

int tk1v1_f0265_build_move_group_event(uint32_t tick, uint32_t map, uint32_t x, uint32_t y,
                                       uint16_t group_word, int seen, Tk1V1Event *out) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    out->map_time = ((tick + 5u) & 0x00FFFFFFu) | ((map & 0xFFu) << 24);
    out->type = seen ? 61 : 60;
    out->priority = 0;
    out->x = static_cast<uint8_t>(x);
    out->y = static_cast<uint8_t>(y);
    out->cell = static_cast<uint8_t>(group_word & 0xFFu);
    out->effect = static_cast<uint8_t>(group_word >> 8);
    return 1;
}

int tk1v1_event_process_tick(Tk1V1EventQueue *queue, Tk1V1EventProcessResult *result) {
    return tk1v1_event_process_tick_noting_slots(queue, result, nullptr, 0, nullptr);
}

int tk1v1_event_process_tick_noting_slots(Tk1V1EventQueue *queue, Tk1V1EventProcessResult *result,
                                          int16_t *slots, int max_slots, int *slot_count) {
    if (slot_count) *slot_count = 0;
    if (!result) return 0;
    std::memset(result, 0, sizeof *result);
    if (!queue_sane(queue)) return 0;
    int noted = 0;
    for (int step = 0; step < kTk1V1EventProcessMaxSteps && queue->count > 0; ++step) {
        const uint16_t slot = queue->heap[0];
        const Tk1V1Event ev = queue->events[slot];
        if (event_time(ev) > queue->tick) break;
        if (result->count >= kTk1V1EventProcessMaxEntries) break;
        if (slots && noted < max_slots) slots[noted++] = static_cast<int16_t>(slot);
        remove_at(queue, 0);
        // A heap entry naming a free slot carries no event; dropping it keeps
        // the queue moving.
        if (ev.type == 0) continue;
        Tk1V1EventProcessEntry &en = result->entries[result->count++];
        en.dispatch_class = dispatch_class(ev.type);
        en.type = ev.type;
        en.map = event_map(ev);
        en.x = ev.x;
        en.y = ev.y;
        en.cell = ev.cell;
        en.effect = ev.effect;
        en.priority = ev.priority;
        en.reserved = 0;
    }
    if (slot_count) *slot_count = noted;
    return static_cast<int>(result->count);
}

void tk1v1_event_advance_tick(Tk1V1EventQueue *queue) {
    if (queue) queue->tick += 1;
}

int tk1v1_event_queue_serialize(const Tk1V1EventQueue *queue, uint8_t *out, size_t size) {
    if (!queue || !out || size < kTk1V1EventQueueSaveSize ||
        queue->count > kTk1V1EventQueueCapacity)
        return 0;
    std::memset(out, 0, kTk1V1EventQueueSaveSize);
    gk_put_le32(out + 0, queue->tick);
    gk_put_le32(out + 4, queue->count);
    gk_put_le32(out + 8, queue->first_free);
    for (uint32_t s = 0; s < kTk1V1EventQueueCapacity; ++s) {
        const Tk1V1Event &e = queue->events[s];
        uint8_t *p = out + kSaveSlotsOffset + kSaveSlotSize * s;
        gk_put_le32(p, e.map_time);
        p[4] = e.type;
        p[5] = e.priority;
        p[6] = e.x;
        p[7] = e.y;
        p[8] = e.cell;
        p[9] = e.effect;
    }
    for (uint32_t i = 0; i < kTk1V1EventQueueCapacity; ++i) {
        uint8_t *p = out + kSaveHeapOffset + 2 * i;
        p[0] = static_cast<uint8_t>(queue->heap[i]);
        p[1] = static_cast<uint8_t>(queue->heap[i] >> 8);
    }
    return 1;
}

int tk1v1_event_queue_deserialize(Tk1V1EventQueue *queue, const uint8_t *bytes, size_t size) {
    if (!queue || !bytes || size < kTk1V1EventQueueSaveSize) return 0;
    clear_queue(queue);
    const uint32_t tick = gk_le32(bytes + 0);
    const uint32_t count = gk_le32(bytes + 4);
    const uint32_t hint = gk_le32(bytes + 8);
    if (count > kTk1V1EventQueueCapacity || hint > kTk1V1EventQueueCapacity) return 0;
    queue->tick = tick;
    queue->count = count;
    queue->first_free = hint;
    for (uint32_t s = 0; s < kTk1V1EventQueueCapacity; ++s) {
        const uint8_t *p = bytes + kSaveSlotsOffset + kSaveSlotSize * s;
        Tk1V1Event &e = queue->events[s];
        e.map_time = gk_le32(p);
        e.type = p[4];
        e.priority = p[5];
        e.x = p[6];
        e.y = p[7];
        e.cell = p[8];
        e.effect = p[9];
        e.data = 0;
    }
    for (uint32_t i = 0; i < kTk1V1EventQueueCapacity; ++i) {
        const uint8_t *p = bytes + kSaveHeapOffset + 2 * i;
        queue->heap[i] = gk_le16(p);
    }
    // A heap entry beyond the slots, naming a free slot, or naming a slot
    // twice would let later adds and removals write outside the queue or
    // lose events; such a record is refused rather than trusted.
    bool seen[kTk1V1EventQueueCapacity] = {};
    for (uint32_t p = 0; p < count; ++p) {
        const uint16_t slot = queue->heap[p];
        if (slot >= kTk1V1EventQueueCapacity || queue->events[slot].type == 0 || seen[slot]) {
            clear_queue(queue);
            return 0;
        }
        seen[slot] = true;
    }
    return 1;
}
