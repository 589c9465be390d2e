/*
 * Turns sound requests made at map squares into ordered calls to a player. An entry must be added
 * or bound and given a sample slot before a request can name it. noise_gen1 works out the offset
 * from the party and files the request in the immediate, second or deferred list according to its
 * mode; noise_gen2 unpacks volume and mode and hands over to it. A flush passes the immediate or
 * second list to play_sound, which rates, sorts and plays it, then empties that list. Lists, entry
 * table and voice records all live in the queue struct.
 */
#include "tk2/sound/tk2_v1_sound_queue.h"

#include <cstdlib>
#include <cstring>

// The first eight values are falling thresholds for |dx| * 2048 / |dy|. The other sixteen are pan
// positions rising from left to right, mirrored about 0x8000, so slots 8 + h and 23 - h add up to
// 0x10000.
const uint16_t tk2_v1_sound_bearing_table[24] = {
    9632,   4592,   2816,   1840,   1168,   656,    208,    0,      0x0800, 0x1700, 0x2600, 0x3500,
    0x4400, 0x5300, 0x6200, 0x7100, 0x8F00, 0x9E00, 0xAD00, 0xBC00, 0xCB00, 0xDA00, 0xE900, 0xF800};

namespace {

// A bound external table replaces the built-in one completely; the two are not searched together.
Tk2SoundQueueEntry *table_of(Tk2SoundQueue *q) { return q->external ? q->external : q->entries; }
const Tk2SoundQueueEntry *table_of(const Tk2SoundQueue *q) {
    return q->external ? q->external : q->entries;
}

int default_player(void *, int sample, int volume, int dx, int dy) {
    return tk2_v1_sound_play_raw_positional(sample, volume, dx, dy, nullptr);
}

// Multiplies v by k/d in 1/1024 steps, rounding to nearest and restoring the sign last so both
// directions round alike. With k = 7 and d = 5 the factor is 1433, so 3 becomes (4299 + 512) /
// 1024 = 4 and -3 becomes -4. d must not be zero; the caller passes 2 or more.
int scale(int v, int k, int d) {
    const int64_t m = (int64_t)std::abs(v) * ((int64_t)k * 1024 / d);
    const int s = (int)((m + 512) / 1024);
    return v < 0 ? -s : s;
}

}  // namespace

// Clears the whole struct, including a bound table and the player, so binding and player setup
// must come after this call.
void tk2_v1_sound_queue_state_init(Tk2SoundQueue *q, int capacity) {
    if (!q) return;
    std::memset(q, 0, sizeof *q);
    q->entry_limit = (uint16_t)(capacity < 0 ? 0 : capacity > 64 ? 64 : capacity);
    for (auto &e : q->entries) {
        // 0xFFFF reads as -1 once cast to int16_t, which is how later code recognises an unset
        // slot.
        e.sample_slot = 0xFFFF;
        e.sample_item = 0xFFFF;
    }
    for (auto &v : q->voices) v = -1;
    // play_sound refuses to run while either of these two is zero.
    q->enable[0] = 1;
    q->enable[1] = 7;
}

// Keeps the caller's pointer without copying, so the table must outlive its use here. A null table
// with zero count and capacity returns to the built-in entries, empty and at full limit. Refused
// arguments leave the queue unchanged.
int tk2_v1_sound_queue_bind_entries(Tk2SoundQueue *q, Tk2SoundQueueEntry *table, int count,
                                    int capacity) {
    if (!q) return 0;
    if (table) {
        if (capacity <= 0 || capacity > 0xFFFF || count < 0 || count > capacity) return 0;
        q->external = table;
        q->external_capacity = (uint16_t)capacity;
        q->entry_count = (uint16_t)count;
        q->entry_limit = (uint16_t)capacity;
        return 1;
    }
    if (count != 0 || capacity != 0) return 0;
    q->external = nullptr;
    q->external_capacity = 0;
    q->entry_count = 0;
    q->entry_limit = TK2_SOUND_ENTRIES;
    return 1;
}

// Answers a one-based position so that 0 can mean not found; callers subtract one before indexing.
// The first match wins.
int tk2_v1_sound_queue_query_entry_index(const Tk2SoundQueue *q, int c, int id, int kind) {
    if (!q) return 0;
    const Tk2SoundQueueEntry *t = table_of(q);
    for (int i = 0; i < q->entry_count; ++i)
        if (t[i].category == c && t[i].index == id && t[i].sub == kind) return i + 1;
    return 0;
}

// Appends an entry with no sample attached. Until its sample_slot is filled in, noise_gen1 reports
// it as unknown. An existing class, id and kind is refused, and out_index is one-based like the
// query's answer.
int tk2_v1_sound_queue_sound9(Tk2SoundQueue *q, int c, int id, int kind, int, int *out_index) {
    if (!q || tk2_v1_sound_queue_query_entry_index(q, c, id, kind)) return 0;
    const int room = q->external ? q->external_capacity : TK2_SOUND_ENTRIES;
    if (q->entry_count >= q->entry_limit || q->entry_count >= room) return 0;
    Tk2SoundQueueEntry &e = table_of(q)[q->entry_count];
    e = {};
    e.sample_slot = 0xFFFF;
    e.category = (uint8_t)c;
    e.index = (uint8_t)id;
    e.sub = (uint8_t)kind;
    e.sample_item = 0xFFFF;
    ++q->entry_count;
    if (out_index) *out_index = q->entry_count;
    return 1;
}

void tk2_v1_sound_queue_r928_metric(Tk2SoundPending *s) {
    if (!s) return;
    const int dx = s->dx, dy = s->dy;
    // The 8 avoids a division by zero at the party's own square and keeps the result within a
    // byte: volume 255 at distance zero gives 65280 / 8 = 8160, then 8160 >> 5 = 255. At offset 3,
    // 4 it gives 65280 / 33 = 1978, then 61.
    s->loudness = (uint8_t)(((int)s->volume * 256 / (dx * dx + dy * dy + 8)) >> 5);
    if (dx == 0) {
        s->pan = 0x8000;
    } else if (dy == 0) {
        s->pan = dx < 0 ? 0x0800 : 0xF800;
    } else {
        // A wide ratio means the sound lies well to the side and picks an outer pan. Offset 1, 1
        // gives 2048, which first reaches 1840 at h = 3: pan 0xCB00, or 0x3500 when dx is -1.
        // Ratios below 208 keep h = 7, next to the centre.
        const uint16_t g = (uint16_t)(std::abs(dx) * 2048 / std::abs(dy));
        int h = 7;
        for (int i = 0; i < 7; ++i)
            if (g >= tk2_v1_sound_bearing_table[i]) {
                h = i;
                break;
            }
        s->pan = dx < 0 ? tk2_v1_sound_bearing_table[h | 8] : tk2_v1_sound_bearing_table[23 - h];
    }
}

// Equal priority and loudness also answers 1, so the sort in play_sound never swaps equal
// requests; a strict comparison would keep it swapping them forever.
int tk2_v1_sound_queue_r8fe_precedes(const Tk2SoundPending *a, const Tk2SoundPending *b) {
    if (!a || !b) return 0;
    return a->priority > b->priority || (a->priority == b->priority && a->loudness >= b->loudness);
}

int tk2_v1_sound_queue_sample_state(int value) { return value < 32 ? 1 : 10; }

// A negative mode goes to the second list, 0 and 1 use the immediate list, and larger modes wait
// in a deferred slot. The result is filled on each exit, with a flag giving the reason for a
// refusal.
int tk2_v1_sound_queue_noise_gen1(Tk2SoundQueue *q, int c, int id, int kind, int priority,
                                  int volume, int x, int y, int mode, const Tk2SoundListener *l,
                                  Tk2SoundRequestResult *result) {
    Tk2SoundRequestResult r{};
    auto finish = [&](int answer) {
        r.valid = answer;
        if (result) *result = r;
        return answer;
    };
    if (!q || !l) {
        r.refused = 1;
        return finish(0);
    }
    if (mode >= 1 && l->sound_map != l->party_map && l->sound_map != l->second_map) {
        r.wrong_map = 1;
        return finish(0);
    }
    // Tested before the modes part, so a full immediate list also turns away second-list and
    // deferred requests.
    if (q->immediate_count >= TK2_SOUND_IMMEDIATE) {
        r.queue_full = 1;
        return finish(0);
    }
    const int index = tk2_v1_sound_queue_query_entry_index(q, c, id, kind);
    const int16_t reference = index ? (int16_t)table_of(q)[index - 1].sample_slot : -1;
    if (!index || reference < 0) {
        r.unknown = 1;
        return finish(0);
    }
    // Halved before the deferred branch, so a stored request already carries the reduced volume.
    if (l->halve) volume /= 2;
    r.reference = reference;
    r.priority = priority;
    r.volume = volume;
    if (mode > 1) {
        for (int i = 0; i < TK2_SOUND_DEFERRED; ++i) {
            Tk2SoundDeferred &s = q->deferred[i];
            if (s.used) continue;
            s = {};
            s.used = 1;
            s.category = (uint8_t)c;
            s.id = (uint8_t)id;
            s.kind = (uint8_t)kind;
            s.map = (uint8_t)l->sound_map;
            s.x = (uint8_t)x;
            s.y = (uint8_t)y;
            s.priority = (int16_t)priority;
            s.volume = (int16_t)volume;
            r.list = 2;
            r.index = i;
            r.timer_type = 21;
            // Mode doubles as the delay: mode 2 falls due one tick after the listener's tick, mode
            // 5 four ticks after.
            r.due_tick = (uint32_t)(l->tick + mode - 1);
            return finish(1);
        }
        r.deferred_full = 1;
        return finish(0);
    }
    if (mode == 1) {
        x += l->offset_x;
        y += l->offset_y;
    }
    const int px = l->party_x, py = l->party_y;
    int dx = 0, dy = 0;
    // Rotates the map offset into the party's frame. A source three squares up in x and level in y
    // gives (3, 0) for facing 0, (0, 3) for 1, (-3, 0) for 2 and (0, -3) for 3.
    switch (l->facing) {
    case 0: dx = x - px, dy = py - y; break;
    case 1: dx = y - py, dy = x - px; break;
    case 2: dx = px - x, dy = y - py; break;
    case 3: dx = py - y, dy = px - x; break;
    default: r.bad_facing = 1; return finish(0);
    }
    Tk2SoundPending *list = q->immediate;
    uint16_t *count = &q->immediate_count;
    if (mode < 0) {
        list = q->second;
        count = &q->second_count;
        r.list = 1;
        if (q->second_count >= TK2_SOUND_SECOND) {
            r.queue_full = 1;
            return finish(0);
        }
    }
    for (int i = 0; i < *count; ++i)
        if (list[i].reference == reference && list[i].dx == (int8_t)dx &&
            list[i].dy == (int8_t)dy) {
            r.duplicate = 1;
            return finish(0);
        }
    const int d = std::abs(dx) + std::abs(dy);
    // On the party's square or one step away the offset stands as it is, and no distance callback
    // is needed.
    if (d >= 2) {
        if (!l->distance) {
            r.refused = 1;
            return finish(0);
        }
        const int k = l->distance(l->user, x, y);
        r.distance = k;
        if (k < 0) {
            r.refused = 1;
            return finish(0);
        }
        // A route longer than the straight offset pushes the sound outwards along the same
        // bearing. Offset (3, 2) with a route of 7 becomes (4, 3), which lowers its loudness.
        if (k > d) {
            dx = scale(dx, k, d);
            dy = scale(dy, k, d);
            r.scaled = 1;
        }
    }
    Tk2SoundPending &s = list[*count];
    s = {};
    s.reference = reference;
    s.priority = (uint8_t)priority;
    s.volume = (uint8_t)volume;
    s.dx = (int8_t)dx;
    s.dy = (int8_t)dy;
    s.link = (uint8_t)*count;
    r.index = *count;
    r.dx = dx;
    r.dy = dy;
    // Mode 0 fills the slot without counting it, so a flush does not see it and the next request
    // for this list reuses the slot.
    if (mode != 0) ++*count;
    return finish(1);
}

int tk2_v1_sound_queue_noise_gen2(Tk2SoundQueue *q, int c, int id, int kind, int fallback_id, int x,
                                  int y, int priority, int32_t packed, const Tk2SoundListener *l,
                                  Tk2SoundRequestResult *result) {
    // The fallback id is tried once; if that entry is absent too, noise_gen1 reports the request
    // as unknown.
    if (q && !tk2_v1_sound_queue_query_entry_index(q, c, id, kind)) id = fallback_id;
    const int volume = packed & 0xFFFF;
    // The cast through int16_t keeps the sign of the upper half: 0xFFFF0040 means mode -1 and
    // volume 64.
    const int mode = (int16_t)(uint16_t)((uint32_t)packed >> 16);
    return tk2_v1_sound_queue_noise_gen1(q, c, id, kind, priority, volume, x, y, mode, l, result);
}

int tk2_v1_sound_queue_play_sound(Tk2SoundQueue *q, Tk2SoundPending *list, int count,
                                  Tk2SoundPlayResult *result) {
    Tk2SoundPlayResult r{};
    auto finish = [&](int answer) {
        if (result) *result = r;
        return answer;
    };
    if (!q || !list || count <= 0 || !q->enable[0] || !q->enable[1]) return finish(0);
    if (count > TK2_SOUND_IMMEDIATE) count = TK2_SOUND_IMMEDIATE;
    r.total = count;
    int order[TK2_SOUND_IMMEDIATE];
    for (int i = 0; i < count; ++i) {
        // Loudness and pan are set here, so the sort must follow this loop.
        tk2_v1_sound_queue_r928_metric(&list[i]);
        order[i] = i;
    }
    // Sorts indices and leaves the list in place, so link can report where each request stood.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i)
            if (!tk2_v1_sound_queue_r8fe_precedes(&list[order[i]], &list[order[i + 1]])) {
                const int t = order[i];
                order[i] = order[i + 1];
                order[i + 1] = t;
                swapped = true;
            }
    }
    // The player owns the real voices and frees them as sounds end; these
    // records only order one flush, so each starts with every voice free.
    for (auto &v : q->voices) v = -1;
    const Tk2SoundPlayerFn play = q->player ? q->player : default_player;
    const Tk2SoundQueueEntry *table = table_of(q);
    for (int p = 0; p < count; ++p) {
        Tk2SoundPending &s = list[order[p]];
        s.link = (uint8_t)order[p];
        r.link[p] = order[p];
        r.loudness[p] = s.loudness;
        r.pan[p] = s.pan;
        int voice = -1;
        for (int v = 0; v < TK2_SOUND_QUEUE_VOICES && voice < 0; ++v)
            if (q->voices[v] < 32) voice = v;
        r.voice[p] = voice;
        // With no voice free the remaining requests are dropped, but the result keeps what was
        // counted so far.
        if (voice < 0) return finish(0);
        int sample = -1;
        if (s.reference >= 0)
            for (int i = 0; i < q->entry_count; ++i)
                if ((int16_t)table[i].sample_slot == s.reference) {
                    sample = (int16_t)table[i].sample_item;
                    break;
                }
        if (sample >= 0 && play(q->player_context, sample, s.volume, s.dx, s.dy)) {
            q->voices[voice] = s.reference;
            ++r.played;
        } else {
            ++r.skipped;
        }
    }
    return finish(1);
}

int tk2_v1_sound_queue_sound8_flush(Tk2SoundQueue *q, int second, Tk2SoundPlayResult *result) {
    if (result) std::memset(result, 0, sizeof *result);
    if (!q) return 0;
    Tk2SoundPending *list = second ? q->second : q->immediate;
    uint16_t &count = second ? q->second_count : q->immediate_count;
    if (count == 0) return 0;
    const int answer = tk2_v1_sound_queue_play_sound(q, list, count, result);
    // The list is emptied whatever play_sound answered, so refused or skipped sounds are not tried
    // again at the next flush.
    count = 0;
    return answer;
}

const char *tk2_v1_sound_queue_source_evidence(void) {
    return "Title C positional sound queue: 64 sound entries keyed by class, id and\n"
           "kind; 20 immediate, 6 second-list and 8 deferred requests; offsets in the\n"
           "party's frame stretched by the travel distance; loudness and pan from the\n"
           "bearing table; a stable order by priority, then loudness, at each flush.\n";
}
