#include "tk2_v1_caii_alloc.h"

#include <cstring>

namespace {

constexpr int kCreatureDb = 4;

struct FirstCreature {
    int link = -1;
};

int remember(void *user, uint16_t link, int database, int, uint8_t *, int, int, int, int) {
    auto *f = static_cast<FirstCreature *>(user);
    if (database == kCreatureDb && f->link < 0) f->link = link;
    return 0;
}

uint8_t *creature_record(const Tk2Dungeon *d, uint16_t link) {
    int db = -1, index = -1, size = 0;
    uint8_t *r = tk2_v1_dungeon_get_thing_record(d, link, &db, &index, &size);
    return r && db == kCreatureDb && size >= 16 ? r : nullptr;
}

bool real_ticket(uint16_t t) { return t != 0 && t != 0xFFFF; }

}  // namespace

int tk2_v1_get_creature_at(const Tk2Dungeon *d, int map, int x, int y) {
    if (!d || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map])
        return -1;
    FirstCreature f;
    // Bounded by every record once, so a circular chain ends.
    const int64_t bound = tk2_v1_dungeon_total_records(d) + 1;
    tk2_v1_dungeon_walk_square_things(d, map, x, y, bound > 0x7FFFFFFF ? 0x7FFFFFFF : (int)bound,
                                      remember, &f);
    return f.link;
}

int tk2_v1_creature_schedule_at(const Tk2Dungeon *d, Tk2TimerQueue *q, int map, uint32_t tick,
                                int x, int y, uint32_t *out_ticket) {
    if (out_ticket) *out_ticket = 0;
    if (!d || !q || map < 0 || map > 255 || x < 0 || x > 255 || y < 0 || y > 255) return 0;
    const int link = tk2_v1_get_creature_at(d, map, x, y);
    const uint8_t *r = link >= 0 ? creature_record(d, (uint16_t)link) : nullptr;
    if (!r) return 0;
    Tk2Timer t{};
    t.due_map = ((tick + 1) & 0xFFFFFFu) | (uint32_t)map << 24;
    t.type = r[8] == 0xFF && r[9] == 0xFF ? 33 : 34;
    t.actor = r[4];
    t.word_a = (uint16_t)(y << 8 | x);
    const uint32_t ticket = tk2_v1_source_timer_enqueue_ticketed(q, &t, 0, nullptr);
    if (out_ticket) *out_ticket = ticket;
    return ticket != 0 ? 1 : 0;
}

int tk2_v1_caii_alloc_to_creature(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int map,
                                  uint32_t tick, uint16_t link, int x, int y) {
    if (!d || !s || !s->valid || !s->slots || map < 0 || map >= 64 || x < 0 || x >= 32 || y < 0 ||
        y >= 32)
        return 0;
    uint8_t *r = creature_record(d, link);
    if (!r || r[5] != 255) return 0;
    int index = -1;
    for (int i = 0; i < s->capacity; ++i)
        if (s->slots[i].record & 0x8000) {
            index = i;
            break;
        }
    if (index < 0) return 0;
    Tk2CaiiSlot &slot = s->slots[index];
    std::memset(&slot, 0, sizeof slot);
    slot.record = link & 0x3FF;
    slot.ticket = 0xFFFF;
    slot.command = 255;
    slot.last_think = (uint8_t)(tick - 127);
    slot.quarter_tick = (uint8_t)((tick >> 2) - 1);
    slot.position = (uint16_t)(x | y << 5 | map << 10);
    slot.reserved22 = 255;
    slot.next_command = 255;
    r[5] = (uint8_t)index;
    s->in_use += 1;
    uint32_t ticket = 0;
    if (tk2_v1_creature_schedule_at(d, q, map, tick, x, y, &ticket)) slot.ticket = (uint16_t)ticket;
    slot.command = r[8] == 0xFF && r[9] == 0xFF ? 17 : 0;
    return 1;
}

int tk2_v1_caii_delete_timer(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, uint16_t link) {
    const uint8_t *r = d ? creature_record(d, link) : nullptr;
    Tk2CaiiSlot *slot = r && r[5] != 255 ? tk2_v1_caii_slot(s, r[5]) : nullptr;
    if (!slot) return 0;
    const int removed =
        real_ticket(slot->ticket) && q ? tk2_v1_source_timer_cancel(q, slot->ticket) : 0;
    slot->ticket = 0xFFFF;
    return removed;
}

int tk2_v1_caii_free_slot(Tk2Dungeon *d, Tk2CaiiSlots *s, Tk2TimerQueue *q, int index) {
    Tk2CaiiSlot *slot = tk2_v1_caii_slot(s, index);
    if (!slot || (slot->record & 0x8000)) return 0;
    slot->command = 0;
    if (q && real_ticket(slot->ticket)) tk2_v1_source_timer_cancel(q, slot->ticket);
    slot->ticket = 0xFFFF;
    s->in_use = s->in_use > 0 ? s->in_use - 1 : 0;
    // The slot names its record by index only; the creature database's
    // record of that index is the one whose slot byte points here.
    if (d) {
        const uint16_t link = (uint16_t)(kCreatureDb << 10 | (slot->record & 0x3FF));
        uint8_t *r = creature_record(d, link);
        if (r && r[5] == index) r[5] = 255;
    }
    slot->record = 0xFFFF;
    return 1;
}
