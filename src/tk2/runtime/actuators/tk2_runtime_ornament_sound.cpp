/*
 * Finds the graphics id of an actuator's ornament, the length of its animation and the moment its
 * noise is due. An activation either sounds at once (type 50) or, for type 44, queues a timer for
 * the next start of the animation cycle and marks the actuator as started. The timer's handler
 * queues the noise and then itself again, one animation length later, until flag bit 0 is found
 * cleared. The started bit is written to both the image's and the pool's copy of the record and
 * keeps a second activation from starting a second timer.
 */
#include "tk2/runtime/actuators/tk2_runtime_ornament_sound.h"

#include <initializer_list>

#include "tk2/rules/tk2_v1_actuators.h"
#include "tk2/startup/tk2_v1_boot_profile.h"
#include "tk2/data/tk2_v1_dungeon_ornaments.h"
#include "tk2/data/tk2_v1_gdat_query.h"
#include "tk2/data/tk2_v1_record_pool.h"

namespace {

constexpr int kSoundNow = 50, kAnimatedNoise = 44;
constexpr uint8_t kNoiseTimer = 90;
constexpr uint16_t kAudible = 0x40;     // flags word bit 6
constexpr uint16_t kStarted = 0x8000;   // type word bit 15
// The sound key the game asks ornaments for: the byte -120 as a kind, and
// the id 254 when the ornament has no sound of its own.
constexpr int kOrnamentSoundKind = 0x88, kFallbackSound = 254;
// Read together by direction: 0 is y - 1, 1 is x + 1, 2 is y + 1 and 3 is x - 1.
constexpr int kDx[4] = {0, 1, 0, -1};
constexpr int kDy[4] = {-1, 0, 1, 0};

const Tk2Dungeon *dungeon_of(const Tk2Runtime *rt) { return rt && rt->profile ? rt->profile->dungeon : nullptr; }

int ornament_category(int wall) { return wall ? 9 : 10; }

// The graphics id of the actuator's ornament in `list`, -1 when it names
// none or the list has no ornament there.
int ornament_in(const Tk2Dungeon *d, const uint8_t *record, const uint8_t *list, int count) {
    // The top four bits count ornaments from 1, and 0 means none: flags 0x3041 give ordinal 3,
    // which reads list[2].
    const int ordinal = tk2_v1_actuator_words(d, record).flags >> 12;
    if (ordinal < 1 || ordinal > count || ordinal > TK2_RUNTIME_ORNAMENTS) return -1;
    const int id = list[ordinal - 1];
    return id == 255 ? -1 : id;
}

// A missing or zero length comes back as 1, since the activation code divides by the result.
int animation_length(const Tk2GdatLoader *loader, int wall, int id) {
    Tk2AnimLengthReceipt r{};
    if (tk2_v1_get_ornate_anim_len_receipt(loader, ornament_category(wall), id, 0, &r) && r.length) return r.length;
    return 1;
}

// The value has two uses: it shifts the noise within the animation cycle, and it sets the priority
// in sound_now. A missing entry counts as 0.
int sound_phase(const Tk2GdatLoader *loader, int wall, int id) {
    int16_t v = 0;
    return tk2_v1_asset_load_word_value(loader, ornament_category(wall), id, 136, &v) ? v : 0;
}

void sound_now(const Tk2OrnamentSoundOutput *sound, int wall, int id, int x, int y, int phase) {
    // Without an output the noise is dropped silently, but the activation still queues its timer
    // and marks the actuator.
    if (!sound || !sound->queue || !sound->listener) return;
    // The volume and the mode (this tick) of the game's other ornament
    // noises; the graphics data's entry 136 plus 1 is the priority.
    Tk2SoundRequestResult result{};
    tk2_v1_sound_queue_noise_gen2(sound->queue, ornament_category(wall), id, kOrnamentSoundKind, kFallbackSound, x,
                                  y, phase + 1, (int32_t)(1u << 16 | 128u), sound->listener, &result);
}

}  // namespace

int tk2_runtime_get_ornate_anim_len(const Tk2Runtime *rt, const uint8_t *record, int wall) {
    const Tk2Dungeon *d = dungeon_of(rt);
    const Tk2GdatLoader *loader = rt ? tk2_v1_boot_asset_loader(rt->profile) : nullptr;
    if (!d || !loader) return 0;
    // 0 is kept for missing game data; a missing record or an actuator without an ornament counts
    // as a single frame.
    if (!record) return 1;
    // These are the lists held by the runtime. The activation code below asks the dungeon for the
    // lists of the map it is given instead.
    const Tk2RuntimeOrnaments &o = rt->ornaments;
    const int id = wall ? ornament_in(d, record, o.wall, o.wall_count) : ornament_in(d, record, o.floor, o.floor_count);
    return id < 0 ? 1 : animation_length(loader, wall, id);
}

// Gives -1 only when the timer cannot be queued. The other outcomes give 0, including an actuator
// that has no ornament or makes no noise, so 0 does not tell whether anything was heard.
int tk2_runtime_queue_ornate_activation_sound(Tk2Runtime *rt, uint16_t link, const uint8_t *record, int map, int x,
                                              int y, uint32_t tick, int wall, const Tk2OrnamentSoundOutput *sound) {
    Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    const Tk2GdatLoader *loader = rt ? tk2_v1_boot_asset_loader(rt->profile) : nullptr;
    if (!d || !loader || !record || map < 0 || map >= d->map_count || x < 0 || y < 0 || x >= d->width[map] ||
        y >= d->height[map])
        return 0;
    uint8_t list[TK2_ORNAMENT_LIST_CAPACITY] = {};
    const int count = wall ? tk2_v1_dungeon_get_map_wall_gfx_list(d, map, list, TK2_ORNAMENT_LIST_CAPACITY)
                           : tk2_v1_dungeon_get_map_floor_gfx_list(d, map, list, TK2_ORNAMENT_LIST_CAPACITY);
    if (count < 1) return 0;
    const int id = ornament_in(d, record, list, count);
    if (id < 0) return 0;
    const Tk2ActuatorWords a = tk2_v1_actuator_words(d, record);
    if (!(a.flags & kAudible)) return 0;
    const int type = tk2_actuator_type(a);
    if (type == kSoundNow) {
        sound_now(sound, wall, id, x, y, sound_phase(loader, wall, id));
        return 0;
    }
    // An actuator already started has its timer in the queue; another one would double the noise.
    if (type != kAnimatedNoise || (a.second & kStarted)) return 0;

    const int n = animation_length(loader, wall, id);
    const int phase = sound_phase(loader, wall, id);
    // The counter is bits 7-14 of the type word, the started bit left out.
    const int counter = (a.second >> 7) & 0xFF;
    // The place u in the animation cycle, from 0 to n - 1. With tick 103, phase 2, counter 0 and n
    // 10 it is 5, so the timer falls due at 108, where the cycle starts over. The 64-bit sum
    // cannot overflow, and adding n before the second remainder keeps a negative phase from giving
    // a negative place.
    const int u = (int)(((int64_t)tick + phase + counter) % n + n) % n;
    Tk2Timer t{};
    // The low 24 bits hold the tick and the top 8 the map. The mask keeps a wrapping tick out of
    // the map byte: 0xFFFFFE plus 5 becomes 3.
    t.due_map = ((tick + (uint32_t)(n - u)) & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
    t.type = kNoiseTimer;
    t.word_a = (uint16_t)((x & 0xFF) | (y & 0xFF) << 8);
    t.word_b = link;
    // Queued before the started bit is set: if the queue refuses, the record stays unmarked and a
    // later activation can try again.
    if (tk2_v1_source_timer_enqueue(&rt->timers, &t, 0) != 0) return -1;
    uint8_t *image = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
    uint8_t *pooled = rt->pools.valid ? tk2_v1_record_pool_address_mut(&rt->pools, link) : nullptr;
    // Each copy has its own words read and written back, so the started bit is the only thing
    // changed in it.
    for (uint8_t *copy : {image, pooled}) {
        if (!copy) continue;
        Tk2ActuatorWords w = tk2_v1_actuator_words(d, copy);
        w.second = (uint16_t)(w.second | kStarted);
        tk2_v1_actuator_store_words(d, copy, w);
    }
    // In the middle of a cycle the queued timer makes the first noise. At its start (u is 0) that
    // timer is due a whole cycle later, so the noise is also made now.
    if (u != 0) return 0;
    int sx = x, sy = y;
    if (wall) {
        // The top two bits of the link give the side of the wall: 0x4C05 >> 14 is 1, so the noise
        // comes from the square at x + 1.
        const int dir = link >> 14;
        const int fx = x + kDx[dir], fy = y + kDy[dir];
        const Tk2PartyPosition *p = rt->profile->position;
        // When the party stands on the faced square, the noise keeps the wall's own coordinates.
        // Without a party position, square 0, 0 takes that part.
        const bool party_there =
            p ? (map == rt->current_map && fx == p->x && fy == p->y) : (fx == 0 && fy == 0);
        if (!party_there) {
            sx = fx;
            sy = fy;
        }
    }
    sound_now(sound, wall, id, sx, sy, phase);
    return 0;
}

void tk2_runtime_bind_ornament_callbacks(Tk2ActuationContext *c, Tk2OrnamentCallbacks *binding) {
    if (!c || !binding) return;
    // This callback is not told whether the ornament is on a wall and takes that from the binding,
    // which must be set to match. The activation callback gets it as an argument.
    c->animation_length = [](void *context, uint16_t, const uint8_t *record) {
        const Tk2OrnamentCallbacks &b = *static_cast<const Tk2OrnamentCallbacks *>(context);
        return tk2_runtime_get_ornate_anim_len(b.rt, record, b.wall);
    };
    c->animation_context = binding;
    c->activation_sound = [](void *context, uint16_t link, const uint8_t *record, int map, int x, int y,
                             uint32_t tick, int wall) {
        Tk2OrnamentCallbacks &b = *static_cast<Tk2OrnamentCallbacks *>(context);
        if (tk2_runtime_queue_ornate_activation_sound(b.rt, link, record, map, x, y, tick, wall, &b.sound) != 0)
            b.failed = 1;
    };
    c->activation_context = binding;
}

// Gives 1 when the noise was repeated or properly ended, and 0 when the timer was not acted on or
// its changes were taken back.
int32_t tk2_runtime_ornate_noise_timer(void *context, const Tk2Timer *t, uint16_t index_word, Tk2TimerRunRecord *) {
    Tk2Runtime *rt = static_cast<Tk2Runtime *>(context);
    Tk2Dungeon *d = rt && rt->profile ? rt->profile->dungeon : nullptr;
    const Tk2GdatLoader *loader = rt ? tk2_v1_boot_asset_loader(rt->profile) : nullptr;
    // Only the party's own map animates, and only a bound queue hears it.
    if (!t || !d || !loader || !rt->control.party_ready || !rt->pools.valid || !rt->sound_bound ||
        tk2_timer_map(*t) != rt->current_map)
        return 0;
    const uint16_t link = t->word_b;
    const int size = tk2_v1_record_pool_record_size(3);
    const int map = tk2_timer_map(*t), x = t->word_a & 0xFF, y = t->word_a >> 8;
    if (((link >> 10) & 15) != 3 || size < 1 || size > 16 || map >= d->map_count || x >= d->width[map] ||
        y >= d->height[map])
        return 0;
    uint8_t *image = tk2_v1_dungeon_get_thing_record(d, link, nullptr, nullptr, nullptr);
    uint8_t *pooled = tk2_v1_record_pool_address_mut(&rt->pools, link);
    if (!image) return 0;
    const Tk2ActuatorWords a = tk2_v1_actuator_words(d, image);
    if (!(a.flags & 1)) {
        // The ornament was stopped: its noise ends with the high byte of the
        // type word (the started bit and the counter's top) cleared, and a
        // later activation may start it again.
        for (uint8_t *copy : {image, pooled}) {
            if (!copy) continue;
            Tk2ActuatorWords w = tk2_v1_actuator_words(d, copy);
            // The low byte keeps the type and the lowest bit of the counter: 0x84AC becomes
            // 0x00AC, still type 44 in its low seven bits.
            w.second = (uint16_t)(w.second & 0x00FF);
            tk2_v1_actuator_store_words(d, copy, w);
        }
        return 1;
    }
    // The timer does not say which kind of ornament it serves, so the square decides: type 0 is a
    // wall.
    const int wall = tk2_v1_dungeon_get_square_type(d, map, x, y) == 0 ? 1 : 0;
    const Tk2RuntimeOrnaments &o = rt->ornaments;
    const int id = wall ? ornament_in(d, image, o.wall, o.wall_count) : ornament_in(d, image, o.floor, o.floor_count);
    if (id < 0) return 0;
    // Unlike animation_length, a zero length is not replaced by 1 here, which would repeat the
    // noise on every tick; the repetition ends instead.
    Tk2AnimLengthReceipt length{};
    if (!tk2_v1_get_ornate_anim_len_receipt(loader, ornament_category(wall), id, 0, &length) || length.length == 0)
        return 0;
    // Copies of both queues let fail() take back the noise if the timer cannot be queued again, so
    // that the two happen together or not at all.
    const Tk2TimerQueue timers = rt->timers;
    const Tk2SoundQueue sound = rt->sound;
    auto fail = [&] {
        rt->timers = timers;
        rt->sound = sound;
        return 0;
    };
    // Heard a while later, through its own timer, as the game's other
    // repeated ornament noises are.
    if (!tk2_runtime_queue_door_collision_noise(rt, map, x, y, ornament_category(wall), id, kOrnamentSoundKind,
                                                kFallbackSound, 140, 128))
        return fail();
    Tk2Timer again = *t;
    // Counted from the current tick, with the map byte kept: at tick 500 a length of 12 gives 512.
    again.due_map = ((rt->tick_count + (uint32_t)length.length) & 0xFFFFFFu) | (t->due_map & 0xFF000000u);
    if (tk2_v1_source_timer_enqueue(&rt->timers, &again, index_word) != 0) return fail();
    return 1;
}
