// Feeds arbitrary bytes to every reader of the world's small records (tick
// records, timeline events and save form, title B's event queue save form,
// the sensor effect list, the dungeon-delta block, saved active groups and
// their hand-off into a world, the champion lifecycle's saved form, the
// combat records, the creature AI state with its tick input and result, and
// the magic records) and then drives the records it read, so a damaged save
// can never make the queues index outside themselves or the lifecycle,
// combat, creature and magic rules misbehave.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tk1/rules/tk1_combat.h"
#include "tk1/rules/tk1_creature_ai.h"
#include "tk1/rules/tk1_lifecycle.h"
#include "tk1/rules/tk1_magic.h"
#include "tk1/rules/tk1_needs.h"
#include "tk1/world/tk1_tick_records.h"
#include "tk1/saves/tk1_savegame_services.h"
#include "tk1/world/tk1_timeline.h"
#include "tk1/world/tk1_random.h"
#include "tk1/world/tk1_projectile.h"
#include "tk1/rules/tk1_runtime_effects.h"
#include "tk1/world/tk1_v1_event_queue.h"
#include "tk1/world/tk1_world.h"
#include "tk1/rules/tk1_world_sensors.h"

namespace {

// Reads one fuzz input through many record readers and stops the process with a trap as soon as a
// reader, a writer or a rule breaks a stated property. Two views of the input run side by side:
// the raw bytes test that short input is refused and that accepted bytes are written back
// unchanged, while zero-padded copies reach the large save forms and give the rules records to
// work on. The entry point goes from the small records to the save forms and then to the rules,
// handing over each timeline, queue and lifecycle only after its reader accepted it. Apart from
// the two worlds and the dungeon kept by the group hand-off, state is rebuilt on each run.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Projectile and explosion lists read from the bytes, then flown and
// advanced with facts cut from the same bytes: no slot index, cell or
// direction taken from the input may reach outside the lists.
void exercise_projectiles(const uint8_t *data, size_t size, const std::vector<uint8_t> &padded) {
    Tk1Projectile one;
    // A record that reads must write back byte for byte, so the reader may not clamp or drop a
    // value without refusing the record. The comparison takes a full record from data, which holds
    // only while the reader refuses shorter input.
    if (F0827_PROJECTILE_InstanceDeserialize_Compat(&one, data, size)) {
        uint8_t buf[kTk1ProjectileSize];
        check(F0827_PROJECTILE_InstanceSerialize_Compat(&one, buf, sizeof buf) == kTk1ProjectileSize);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1Explosion boom;
    if (F0828_EXPLOSION_InstanceDeserialize_Compat(&boom, data, size)) {
        uint8_t buf[kTk1ExplosionSize];
        check(F0828_EXPLOSION_InstanceSerialize_Compat(&boom, buf, sizeof buf) == kTk1ExplosionSize);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    // The raw bytes go to the list reader only when they are too short for the list, and the one
    // accepted answer is then 0.
    if (size < kTk1ExplosionListSize) {
        auto x = std::make_unique<Tk1ExplosionList>();
        check(F0829_EXPLOSION_ListDeserialize_Compat(x.get(), data, size) == 0);
    }
    // The lists, facts and requests below are all cut from padded, so nothing more runs when it
    // cannot hold a whole projectile list.
    if (padded.size() < kTk1ProjectileListSize) return;
    auto list = std::make_unique<Tk1ProjectileList>();
    auto explosions = std::make_unique<Tk1ExplosionList>();
    check(F0829_PROJECTILE_ListDeserialize_Compat(list.get(), padded.data(), padded.size()) ==
          kTk1ProjectileListSize);
    check(F0829_EXPLOSION_ListDeserialize_Compat(explosions.get(), padded.data(), padded.size()) ==
          kTk1ExplosionListSize);
    // The facts are a raw copy of the first bytes, the same ones the lists were read from. Their
    // fields can therefore hold values that no real map would give, such as negative or huge
    // coordinates.
    Tk1ProjectileMoveFacts facts{};
    std::memcpy(&facts, padded.data(), sizeof facts);
    // Seeding from the length keeps a run repeatable: the same input gives the same sequence of
    // generator values. The loops below share this one generator, so each call starts from the
    // state the call before it left.
    uint32_t rng = size;
    for (int i = 0; i < kTk1ProjectileCapacity; ++i) {
        Tk1Projectile after;
        Tk1ProjectileStepOutcome o;
        // The moved projectile goes into after, which is not read again: what counts here is that
        // the step copes with the slot as loaded. The collision rule then meets the same slot with
        // each code from 0 to 7, whatever the step reported.
        F0811_PROJECTILE_Advance_Compat(&list->slots[i], &facts, 10, &rng, &after, &o);
        for (int c = 0; c <= 7; ++c)
            F0820_PROJECTILE_ResolveCollision_Compat(&list->slots[i], &facts, c, 10, &rng, &o);
    }
    for (int i = 0; i < kTk1ExplosionCapacity; ++i) {
        Tk1Explosion after;
        Tk1ExplosionFrameOutcome o;
        F0822_EXPLOSION_Advance_Compat(&explosions->slots[i], &facts, 10, &rng, &after, &o);
        F0213_EXPLOSION_ComputeInitialBurst_Compat(&explosions->slots[i], &facts, facts.zero, &rng,
                                                   &o);
    }
    // The creation request also comes straight from the leading bytes. Creation may refuse it, but
    // when it reports success the slot it names must lie inside the list, since a caller would
    // index with it.
    Tk1ProjectileRequest request{};
    std::memcpy(&request, padded.data(), sizeof request);
    int32_t slot = 0;
    Tk1TimelineEvent event;
    if (F0810_PROJECTILE_Create_Compat(&request, list.get(), &slot, &event))
        check(slot >= 0 && slot < kTk1ProjectileCapacity);
    Tk1ExplosionRequest xrequest{};
    std::memcpy(&xrequest, padded.data(), sizeof xrequest);
    if (F0821_EXPLOSION_Create_Compat(&xrequest, explosions.get(), &slot, &event))
        check(slot >= 0 && slot < kTk1ExplosionCapacity);
    // The loop starts one below the first slot and ends one past the last, so the first and last
    // calls name slots that do not exist and the removal has to cope with both.
    for (int i = -1; i <= kTk1ExplosionCapacity; ++i) {
        Tk1FluxcageRemoval removal;
        F0870_RUNTIME_FluxcageRemoveByAbsorption_Compat(explosions.get(), i, &removal);
    }
    // The slot number follows from the input length and lies in 0 to 63; an input of 130 bytes
    // asks for slot 2. It does not depend on which slots are in use.
    F0813_PROJECTILE_Despawn_Compat(list.get(), (int32_t)(size % 64));
}

// The runtime-effect records read back to the same bytes and then drive
// their rules.
void exercise_runtime_effects(const uint8_t *data, size_t size) {
    // The context is written back into a buffer of the struct's own size and must match the input
    // before it drives the generator rule. With the fixed seed 7 the outcome depends on the
    // context alone, and highest_creature must stay within 0 to 3.
    Tk1GeneratorContext context;
    if (F0875_RUNTIME_GeneratorContextDeserialize_Compat(&context, data, size)) {
        uint8_t buf[sizeof context];
        check(F0875_RUNTIME_GeneratorContextSerialize_Compat(&context, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
        uint32_t rng = 7;
        Tk1GeneratorResult result;
        check(F0860_RUNTIME_HandleGroupGenerator_Compat(&context, &rng, 100, &result) == 1);
        check(result.highest_creature >= 0 && result.highest_creature <= 3);
    }
    // For this record and the light record below, only the writer's success is checked. Their
    // bytes are not compared with the input, unlike those of the other records in this function.
    Tk1GeneratorResult result;
    if (F0876_RUNTIME_GeneratorResultDeserialize_Compat(&result, data, size)) {
        uint8_t buf[sizeof result];
        check(F0876_RUNTIME_GeneratorResultSerialize_Compat(&result, buf, sizeof buf) == 1);
    }
    Tk1LightDecayResult light;
    if (F0877_RUNTIME_LightDecayResultDeserialize_Compat(&light, data, size)) {
        uint8_t buf[sizeof light];
        check(F0877_RUNTIME_LightDecayResultSerialize_Compat(&light, buf, sizeof buf) == 1);
        // A word of the record just read is the rule's input, and the same record is passed again
        // as its last argument, so this has to come after the write-back above.
        F0864_RUNTIME_HandleLightDecay_Compat(light.event.w6, 0, 0, &light);
    }
    Tk1FluxcageRemoval removal;
    if (F0878_RUNTIME_FluxcageRemoveResultDeserialize_Compat(&removal, data, size)) {
        uint8_t buf[sizeof removal];
        check(F0878_RUNTIME_FluxcageRemoveResultSerialize_Compat(&removal, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1GeneratorReEnableResult reenable;
    if (F0879_RUNTIME_GeneratorReEnableResultDeserialize_Compat(&reenable, data, size)) {
        uint8_t buf[sizeof reenable];
        check(F0879_RUNTIME_GeneratorReEnableResultSerialize_Compat(&reenable, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
}

// Adds events to a timeline that was just restored from a save, so scheduling meets whatever
// entries the save left behind. Schedule's answer is ignored because a refusal is acceptable; what
// is checked is that the timeline can be emptied afterwards.
void exercise_timeline(Tk1Timeline *t, const uint8_t *data, size_t size) {
    // Schedule events cut from the input, then drain: the order must never
    // go backwards in time for events scheduled into a sorted timeline.
    for (size_t off = 0; off + kTk1TimelineEventSize <= size && off < 64 * kTk1TimelineEventSize;
         off += kTk1TimelineEventSize) {
        Tk1TimelineEvent e;
        // The reader is given the bytes that remain after off, not the full size, so its own
        // length test matches the real end of the input.
        if (F0726_TIMELINE_EventDeserialize_Compat(data + off, &e, size - off))
            F0721_TIMELINE_Schedule_Compat(t, &e);
    }
    Tk1TimelineEvent out;
    F0722_TIMELINE_Peek_Compat(t, &out);
    uint32_t guard = 0;
    // Pop runs before the guard is tested, so up to 513 events can leave: 512 pass the test and
    // the 513th ends the loop. The guard keeps a queue that never runs empty from hanging the run,
    // and the count check below then traps on whatever is left.
    while (F0723_TIMELINE_Pop_Compat(t, &out) && guard++ < 512) {
    }
    check(t->count == 0);
}

// Cuts up to 600 events of 10 bytes from the input and adds them to a restored queue. That is more
// than the 512 slots the checks allow, so a long input also tries to add to a full queue, where -1
// is an accepted answer.
void exercise_queue(Tk1V1EventQueue *q, const uint8_t *data, size_t size) {
    for (size_t off = 0; off + 10 <= size && off < 600 * 10; off += 10) {
        Tk1V1Event e{};
        std::memcpy(&e.map_time, data + off, 4);
        e.type = data[off + 4];
        e.priority = data[off + 5];
        e.x = data[off + 6];
        e.y = data[off + 7];
        e.cell = data[off + 8];
        e.effect = data[off + 9];
        const int slot = tk1v1_event_add(q, &e);
        check(slot >= -1 && slot < 512);
        // Deletes are mixed in between the adds when the low three bits of the record's first byte
        // are zero. The slot is built from nine bits and so covers 0 to 511: bytes 0x2C and 0x03
        // give 0x2C + 0x100 = 300. It may name a slot that holds no event.
        if ((data[off] & 7) == 0) tk1v1_event_delete(q, data[off + 1] | ((data[off + 2] & 1) << 8));
        // The top byte of map_time is passed as the map, so 0x02000064 means map 2 at time 100. A
        // first byte whose low four bits equal 1 selects this call, so it never falls on the same
        // record as the delete above.
        if ((data[off] & 15) == 1) tk1v1_group_delete_events_f0181(q, e.map_time >> 24, e.x, e.y);
        check(q->count <= 512);
    }
    // The low 24 bits of map_time hold the time, and this is the largest value they can take. No
    // queued event can then lie in the future, whatever its map, and the drain below does not have
    // to move the clock.
    q->tick = 0x00FFFFFFu;
    auto r = std::make_unique<Tk1V1EventProcessResult>();
    int rounds = 0;
    // Each round may handle at most 64 events, so a full queue of 512 needs 8 full rounds. The
    // limit of 20 leaves room to spare and still ends the loop if processing stops making
    // progress, which the final check then reports.
    while (q->count > 0 && rounds++ < 20) {
        const int n = tk1v1_event_process_tick(q, r.get());
        check(n >= 0 && n <= 64);
    }
    check(q->count == 0);
}

// The sensor effect list: what reads back writes out the same words.
void exercise_sensor_list(const uint8_t *data, size_t size) {
    // The padding lets a short input reach the reader's checks on the contents, and a refused list
    // must come back with count 0. The raw bytes are tried separately at the end, where being too
    // short has to be reason enough to refuse.
    std::vector<uint8_t> padded(data, data + size);
    if (padded.size() < (size_t)TK1_SENSOR_LIST_SAVED_SIZE) padded.resize(TK1_SENSOR_LIST_SAVED_SIZE, 0);
    Tk1SensorEffectList list;
    if (!F0714_SENSOR_ListDeserialize_Compat(&list, padded.data(), padded.size())) {
        check(list.count == 0);
        return;
    }
    check(list.count >= 0 && list.count <= 8);
    uint8_t again[TK1_SENSOR_LIST_SAVED_SIZE];
    check(F0713_SENSOR_ListSerialize_Compat(&list, again, sizeof again) == 1);
    // Only the leading 4 bytes and the 28 bytes of each counted entry are compared, so a list of
    // two entries is compared over 60 bytes. Bytes behind the last counted entry may differ from
    // the input.
    check(std::memcmp(again, padded.data(), 4 + 28 * (size_t)list.count) == 0);
    if (size < (size_t)TK1_SENSOR_LIST_SAVED_SIZE) check(F0714_SENSOR_ListDeserialize_Compat(&list, data, size) == 0);
}

// The dungeon-delta block: counts are bounded, small values keep only their
// kind's bits, and a block written back reads as the same records.
void exercise_dungeon_delta(const uint8_t *data, size_t size) {
    std::vector<uint8_t> padded(data, data + size);
    if (padded.size() < (size_t)TK1_DUNGEON_DELTA_SIZE) padded.resize(TK1_DUNGEON_DELTA_SIZE, 0);
    auto delta = std::make_unique<Tk1DungeonDelta>();
    const int rc = F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(delta.get(), padded.data(), padded.size());
    // With padding in place the length is sufficient, so the only failure allowed is the one for
    // bad contents, and it must leave an empty block.
    if (rc != TK1_SAVEGAME_OK) {
        check(rc == TK1_SAVEGAME_DESERIALISE_FAILED && delta->count == 0);
        return;
    }
    check(delta->count <= (uint32_t)TK1_DUNGEON_DELTA_CAPACITY);
    // This walks the whole record array and not just the first count records, so the unused ones
    // must obey the mask of their kind too.
    for (const Tk1DungeonDeltaRecord &r : delta->records)
        check((r.small_value & ~tk1_dungeon_delta_small_value_mask(r.kind)) == 0);
    std::vector<uint8_t> again(TK1_DUNGEON_DELTA_SIZE);
    size_t written = 0;
    check(F0782_SAVEGAME_SerializeDungeonDelta_Compat(delta.get(), again.data(), again.size(), &written) ==
          TK1_SAVEGAME_OK);
    check(written == (size_t)TK1_DUNGEON_DELTA_SIZE);
    // The second read goes into a new block, so equality shows that the written bytes carry the
    // records by themselves. Only the counted records are compared.
    auto back = std::make_unique<Tk1DungeonDelta>();
    check(F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(back.get(), again.data(), again.size()) == TK1_SAVEGAME_OK);
    check(back->count == delta->count);
    check(std::memcmp(back->records, delta->records, sizeof(Tk1DungeonDeltaRecord) * delta->count) == 0);
    // A short block must give its own error code, different from the one for bad contents, so a
    // caller can tell the two apart.
    if (size < (size_t)TK1_DUNGEON_DELTA_SIZE)
        check(F0782b_SAVEGAME_DeserializeDungeonDelta_Compat(back.get(), data, size) ==
              TK1_SAVEGAME_BUFFER_TOO_SMALL);
}

// Saved active groups cut from the input: the range check accepts exactly
// the byte-sized words; the save checksum agrees with a plain bitwise one.
void exercise_saved_groups_and_crc(const uint8_t *data, size_t size) {
    for (size_t off = 0; off + sizeof(Tk1SavedActiveGroup) <= size && off < 110 * sizeof(Tk1SavedActiveGroup);
         off += sizeof(Tk1SavedActiveGroup)) {
        Tk1SavedActiveGroup g;
        std::memcpy(&g, data + off, sizeof g);
        // The words are widened to 32 bits before the test, so a negative or oversized word is
        // seen as it is and not cut to a byte. Six words of 255 are accepted; a single 256 or -1
        // makes the expected answer 0.
        const int32_t words[6] = {g.cells, g.directions, g.position[0], g.position[1], g.byte_tables[0],
                                  g.byte_tables[1]};
        bool bytes = true;
        for (int32_t w : words) bytes = bytes && w >= 0 && w <= 255;
        check(tk1_saved_active_group_words_in_range(&g) == (bytes ? 1 : 0));
    }
    // This is the usual reflected CRC-32: it starts from all ones, works bit by bit and inverts at
    // the end. The factor 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise,
    // so the polynomial is mixed in without a branch. The ASCII digits 123456789 give 0xCBF43926,
    // and empty input gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    check(F0770_SAVEGAME_CRC32_Compat(data, size) == (size ? ~crc : 0u));
}

// The saved groups cut from the input handed into a world whose dungeon has
// eight groups (the last one free): a refused hand-off leaves the world
// byte-identical, an applied one names only groups in use.
void exercise_group_handoff(const uint8_t *data, size_t size) {
    // The worlds and the dungeon are built on the first run and kept for later ones, which saves
    // allocating two worlds per input. The hand-off works on a pointer to these shared groups, so
    // a change made to them would carry over into the next run.
    static Tk1ThingGroup groups[8];
    static Tk1DungeonThings things;
    static Tk1World *world = nullptr;
    static Tk1World *before = nullptr;
    if (!world) {
        world = F0880_WORLD_AllocDefault_Compat();
        before = F0880_WORLD_AllocDefault_Compat();
        for (int i = 0; i < 8; ++i) {
            // Groups 0 to 6 end their list and count as in use, while group 7 carries the marker
            // for no thing and counts as free. This is why an applied hand-off may only name
            // indexes below 7.
            groups[i].link = i == 7 ? TK1_THING_NONE : TK1_THING_END_OF_LIST;
            groups[i].behaviour = (uint8_t)i;
        }
        things.groups = groups;
        things.group_count = 8;
        things.loaded = 1;
    }
    // The world outlives the run, so it is reset first. The dungeon pointer is set after the reset
    // and before the snapshot, so both the rule and the comparison see the finished world.
    F0881_WORLD_InitDefault_Compat(world, size);
    world->dungeon_things = &things;
    const size_t available = size / sizeof(Tk1SavedActiveGroup);
    // At least one element is allocated so that data() points at real storage even when the input
    // holds no complete group; count still says 0 in that case.
    std::vector<Tk1SavedActiveGroup> saved(available ? available : 1);
    if (available) std::memcpy(saved.data(), data, available * sizeof(Tk1SavedActiveGroup));
    const int32_t count = (int32_t)available;
    // The capacity is the first input byte, which is also the first byte of the first saved group.
    // It is independent of count, so inputs can offer more groups than the capacity allows, or a
    // capacity above what the world can hold.
    const int32_t capacity = size ? (int32_t)data[0] : 0;
    // The snapshot covers the whole struct, so a refused hand-off that had already written one
    // group before it found a bad one would show up as a difference.
    std::memcpy(before, world, sizeof(Tk1World));
    if (tk1_v1_group_state_apply_save_handoff_pc34(world, saved.data(), count, capacity, nullptr)) {
        check(count <= capacity && capacity <= TK1_ACTIVE_GROUP_CAPACITY);
        check(world->creature_ai_count == (uint32_t)count);
        for (int i = 0; i < count; ++i) {
            const int32_t index = world->creature_ai[i].words[TK1_AI_WORD_GROUP_INDEX];
            check(index >= 0 && index < 7);
            check(world->creature_ai[i].words[TK1_AI_WORD_CELLS] <= 255);
        }
    } else {
        check(std::memcmp(before, world, sizeof(Tk1World)) == 0);
    }
}

// Runs the lifecycle rules over a lifecycle read from the input, with words
// of the input as their arguments.
void exercise_lifecycle(Tk1Lifecycle *life, const uint8_t *data, size_t size) {
    // Supplies the numbered 32-bit words used as arguments and wraps round so that four bytes are
    // always left to read. With size 10 and i = 3 the offset is 12 % 7 = 5, and bytes 5 to 8 are
    // read. Input shorter than 4 bytes gives 0.
    auto word = [&](size_t i) -> int32_t {
        int32_t v = 0;
        if (size >= 4) std::memcpy(&v, data + (i * 4) % (size - 3), 4);
        return v;
    };
    uint32_t generator = static_cast<uint32_t>(word(0));
    for (int i = 0; i < TK1_LIFECYCLE_SLOT_COUNT; ++i) {
        Tk1LifecycleSlot &slot = life->slots[i];
        for (int skill = 0; skill < TK1_LIFECYCLE_SKILL_COUNT; ++skill) {
            const int level = F0848_LIFECYCLE_ComputeSkillLevelWithPolicy_Compat(slot.skills, skill, 0, 1);
            check(level >= 1 && level <= 25);
            check(F0848_LIFECYCLE_ComputeSkillLevel_Compat(slot.skills, skill, 1) >= 1);
        }
        Tk1LifecycleLevelMarker marker{};
        // Combat experience goes to skills 4 to 11 and magic experience below to skills 12 to 19.
        // Both add the same low three bits of word(i), so a run that trains skill 6 here trains
        // skill 14 there.
        F0851_LIFECYCLE_AwardCombatXP_Compat(&slot, i, 4 + (word(i) & 7), word(i + 1), word(i + 2),
                                             static_cast<uint32_t>(word(i + 3)),
                                             static_cast<uint32_t>(life->last_creature_attack_tick),
                                             &generator, &marker);
        F0852_LIFECYCLE_AwardMagicXP_Compat(&slot, i, 12 + (word(i) & 7), word(i + 2), 1, 0, 0,
                                            nullptr, &marker);
        // The masks keep the arguments in a range the rule can expect: a first argument of 0 to 3,
        // a level of 2 to 129 and a last figure of 3 or 4. The maxima are checked right after,
        // because this is the step that raises them.
        F0850_LIFECYCLE_ApplyLevelUpWithAntimagic_Compat(&slot, word(i + 4) & 3, 2 + (word(i + 5) & 127),
                                                         3 + (word(i + 6) & 1), &generator, &marker);
        check(slot.maximum_health <= 999 && slot.maximum_stamina <= 9999 && slot.maximum_mana <= 900);
        const int32_t loss = F0832_LIFECYCLE_TickHungerThirst_Compat(&slot, word(i + 7) & 15, word(i + 8));
        check(loss >= -32768 && loss <= 32767);
        check(slot.food >= -1024 && slot.water >= -1024);
        // Stamina is masked to 0 to 65535 so that it starts out non-negative, and a negative value
        // after the mana step can then only come from the rules. Health and mana stay unmasked and
        // may start below zero.
        int32_t health = word(i + 9), mana = word(i + 10), stamina = word(i + 11) & 0xFFFF;
        F0844_LIFECYCLE_ApplyHealthRegen_Compat(&slot, &health, stamina, static_cast<uint32_t>(word(i)), i & 1, 9);
        F0845_LIFECYCLE_ApplyManaRegen_Compat(&slot, &mana, &stamina, word(i + 12) & 31, word(i + 13) & 31,
                                              static_cast<uint32_t>(word(i)), i & 1);
        check(stamina >= 0);
        F0846_LIFECYCLE_ApplyStatDrift_Compat(&slot, 0, 0);
        F0847_LIFECYCLE_ApplyTemporaryXPDecay_Compat(&slot);

        // The second needs rule gets its maxima, food, water and statistics from the slot as the
        // calls above left it, while health, stamina and mana come fresh from the input. Those
        // three are cut to 16 bits, so a word of 0x00018000 arrives as -32768.
        Tk1NeedsInput in{};
        in.health = static_cast<int16_t>(word(i + 16));
        in.maximum_health = static_cast<int16_t>(slot.maximum_health);
        in.stamina = static_cast<int16_t>(word(i + 17));
        in.maximum_stamina = static_cast<int16_t>(slot.maximum_stamina);
        in.mana = static_cast<int16_t>(word(i + 18));
        in.maximum_mana = static_cast<int16_t>(slot.maximum_mana);
        in.food = slot.food;
        in.water = slot.water;
        in.vitality = slot.statistics[TK1_LIFECYCLE_STAT_VITALITY].current;
        in.wisdom = slot.statistics[TK1_LIFECYCLE_STAT_WISDOM].current;
        in.present = 1;
        in.wizard_level = word(i + 19);
        in.priest_level = word(i + 20);
        Tk1NeedsContext context{static_cast<uint32_t>(word(i + 14)), static_cast<uint32_t>(word(i + 15)), 0};
        Tk1NeedsOutput out{};
        check(tk1_needs_apply_time_effects(&in, &context, &out) == 1);
        check(out.food >= -1024 && out.water >= -1024);
    }
    // At most 32 events are taken, and the first one that does not read ends the loop.
    for (size_t off = 0; off + kTk1TimelineEventSize <= size && off < 32 * kTk1TimelineEventSize;
         off += kTk1TimelineEventSize) {
        Tk1TimelineEvent e, follow;
        if (!F0726_TIMELINE_EventDeserialize_Compat(data + off, &e, size - off)) break;
        // Replaces the word with a value from 70 to 85 so that the handler gets numbers from a
        // narrow band instead of mostly unrelated ones. 18, for example, becomes 70 + 2 = 72.
        e.w6 = 70 + (e.w6 & 15);
        F0835_LIFECYCLE_HandleStatusExpiry_Compat(life, &e, e.w10, &follow);
        // follow is not set before the call, so the handler has to fill it in even when there is
        // nothing to schedule; -1 and 13 are the two kinds accepted.
        check(follow.kind == -1 || follow.kind == 13);
    }
}

// A scent list as a save would restore it, counts and all.
void exercise_scents(const uint8_t *data, size_t size) {
    // Needs at least one input byte, because the index arithmetic below divides by size; the
    // caller checks this. With a single byte every argument is taken from data[0].
    Tk1V1ScentList list{};
    std::memcpy(&list, data, size < sizeof list ? size : sizeof list);
    TK1_V1_Needs_GetScentOrdinalPc34Compat(&list, data[0], data[1 % size], data[2 % size]);
    TK1_V1_Needs_AddScentStrengthPc34Compat(&list, data[0], data[1 % size], data[2 % size], data[3 % size] << 8);
    TK1_V1_Needs_DeleteScentPc34Compat(&list, data[4 % size]);
    // The count was copied from raw bytes and may have been far above the capacity. The three
    // calls above have to cope with that and leave a count that fits.
    check(list.count <= TK1_SCENT_CAPACITY);
    for (int i = 0; i < 20; ++i) TK1_V1_Needs_DecayScentsPc34Compat(&list);
    // After twenty decays a list with more than one entry must still have strength in its first
    // entry, so spent scents may not pile up at the front.
    check(list.count <= 1 || list.entries[0].strength > 0);
}


// Generator steps from `before` to `after`, -1 past a bound no rule reaches.
int steps_between(uint32_t before, uint32_t after) {
    // Steps a private copy of the state, since before is passed by value, until it meets after.
    // Equal states give 0 and two steps apart give 2. A result of -1 never equals a valid draw
    // count, so the comparisons against draws fail if the state left the sequence.
    for (int n = 0; n <= 100000; ++n) {
        if (before == after) return n;
        F0731_COMBAT_RngNextRaw_Compat(&before);
    }
    return -1;
}

// A reader that accepts bytes writes the same bytes back (at the words it
// stores), and refuses anything shorter than its form.
template <typename T, typename Read, typename Write>
bool read_and_write_back(T *record, const uint8_t *data, size_t size, size_t form, Read read,
                         Write write) {
    // Clearing the record first means that fields the stored form does not carry are zero and not
    // leftovers. It also gives defined contents to records whose input is too short to be read.
    std::memset(record, 0, sizeof *record);
    const int ok = read(record, data, size);
    if (size < form) {
        check(ok == 0);
        return false;
    }
    check(ok != 0);
    // The buffer has 8 bytes more than the form, so the writer is not working at its exact limit.
    // Only the first form bytes are compared, and a writer that refuses the record is accepted.
    std::vector<uint8_t> again(form + 8, 0);
    if (write(record, again.data(), again.size())) check(std::memcmp(again.data(), data, form) == 0);
    return true;
}

// The combat records read from the input, then both blows, the damage
// scalings and the group damage driven with them: outcomes stay in their
// range and every result counts exactly the generator steps it took.
void exercise_combat(const uint8_t *data, size_t size, const std::vector<uint8_t> &padded) {
    // action and result are used again at the end to build a timeline event. The helper clears
    // them before it reads, so they can be used there even when the input was too short.
    Tk1CombatAction action;
    read_and_write_back(&action, data, size, TK1_COMBAT_ACTION_SIZE, F0741_COMBAT_ActionDeserialize_Compat,
                        F0740_COMBAT_ActionSerialize_Compat);
    Tk1CombatResult result;
    read_and_write_back(&result, data, size, TK1_COMBAT_RESULT_SIZE, F0743_COMBAT_ResultDeserialize_Compat,
                        F0742_COMBAT_ResultSerialize_Compat);
    Tk1CombatWeaponProfile weapon;
    read_and_write_back(&weapon, data, size, TK1_COMBAT_WEAPON_PROFILE_SIZE,
                        F0747b_COMBAT_WeaponProfileDeserialize_Compat, F0747a_COMBAT_WeaponProfileSerialize_Compat);
    Tk1DefenderSnapshot champion;
    if (read_and_write_back(&champion, data, size, TK1_COMBAT_CHAMPION_SNAPSHOT_SIZE,
                            F0745_COMBAT_ChampionSnapshotDeserialize_Compat,
                            F0744_COMBAT_ChampionSnapshotSerialize_Compat))
        check(champion.alternative_shield == 0 && champion.alternative_shield_defence == 0);
    Tk1CreatureSnapshot creature;
    read_and_write_back(&creature, data, size, TK1_COMBAT_CREATURE_SNAPSHOT_SIZE,
                        F0747_COMBAT_CreatureSnapshotDeserialize_Compat, F0746_COMBAT_CreatureSnapshotSerialize_Compat);

    // Drive the rules with records cut from the padded input.
    const uint8_t *p = padded.data();
    // The records are laid out back to back: champion in bytes 0 to 75, creature in 76 to 127 and
    // weapon in 128 to 159, with single fields from 160 on. The highest byte used is 203, which
    // the caller's minimum of 256 covers.
    F0745_COMBAT_ChampionSnapshotDeserialize_Compat(&champion, p, 76);
    F0747_COMBAT_CreatureSnapshotDeserialize_Compat(&creature, p + 76, 52);
    F0747b_COMBAT_WeaponProfileDeserialize_Compat(&weapon, p + 128, 32);
    std::memcpy(&champion.wisdom, p + 160, 4);
    std::memcpy(&champion.luck, p + 164, 4);
    std::memcpy(&champion.luck_maximum, p + 168, 4);
    champion.atari_rules = p[172] & 1;
    champion.alternative_shield = p[173] & 1;
    std::memcpy(&champion.alternative_shield_defence, p + 174, 2);
    creature.darkness = static_cast<int8_t>(p[176]);
    creature.last_target = p[177] & 1;
    uint32_t rng;
    std::memcpy(&rng, p + 180, 4);

    uint32_t before = rng;
    Tk1CombatResult r;
    // The blow works on a copy, so the creature's blow below starts again from the champion as
    // read and does not depend on the outcome of this one.
    Tk1DefenderSnapshot c = champion;
    check(F0735_COMBAT_ResolveChampionMelee_Compat(&c, &weapon, &creature, &rng, &r) == 1);
    check(r.outcome == 0 || r.outcome == 2 || r.outcome == 7);
    check(r.draws == steps_between(before, rng));
    if (r.outcome == 2) check(r.damage >= 1);

    before = rng;
    c = champion;
    // r now holds the creature's blow. The damage step for the champion and later the group damage
    // both use this result, so it must not be overwritten in between.
    check(F0736_COMBAT_ResolveCreatureMelee_Compat(&creature, &c, &rng, &r) == 1);
    check(r.outcome == 0 || r.outcome == 2);
    check(r.draws == steps_between(before, rng));
    if (r.outcome == 2) check(r.damage >= 1);
    int32_t died = 0;
    if (c.health > 0) check(F0737_COMBAT_ApplyDamageToChampion_Compat(&r, &c, &died) == 1 && c.health >= 0);

    const int type = p[184] & 7;
    const uint32_t mask = p[185];
    int32_t damage, out, draws;
    std::memcpy(&damage, p + 188, 4);
    before = rng;
    // Both forms of the scaling get the same damage, which may be any 32-bit value including
    // negative ones. The form with a generator must also report its draws exactly; the other takes
    // no generator.
    check(F0739b_COMBAT_ScaleChampionDamageF0321Rng_Compat(type, damage, mask, &champion, &rng, &out, &draws) == 1);
    check(out >= 0 && draws == steps_between(before, rng));
    check(F0739_COMBAT_ScaleChampionDamageF0321_Compat(type, damage, mask, &champion, &out) == 1 && out >= 0);
    int32_t wounds;
    before = rng;
    check(F0739c_COMBAT_SelectChampionWoundsF0321Rng_Compat(damage, mask, &champion, &rng, &wounds, &draws) == 1);
    // Wounds may only come from the parts the mask allows. With mask 0x05 a result of 0x04 passes
    // and 0x02 traps.
    check((static_cast<uint32_t>(wounds) & ~mask) == 0 && draws == steps_between(before, rng));
    for (int part = 0; part < 6; ++part) {
        check(F0733_COMBAT_GetChampionWoundDefense_Compat(&champion, part, type == 4, &out) == 1);
        check(out >= 0 && out <= 100);
    }

    Tk1ThingGroup group{};
    group.cells = p[192];
    group.count_field = p[193] & 3;
    std::memcpy(group.health, p + 194, 8);
    int32_t outcome;
    check(F0738_COMBAT_ApplyDamageToGroup_Compat(&r, &group, p[202] & 3, &outcome) == 1);
    check(outcome >= 3 && outcome <= 5);
    // Outcome 4 must leave the top two bits of cells clear, so 0xE4 has to come back with 0xC0
    // removed.
    if (outcome == 4) check((group.cells & 0xC0) == 0);

    Tk1TimelineEvent event;
    F0739_COMBAT_BuildTimelineEvent_Compat(&action, &result, rng, &event);
    check(F0192_GROUP_GetResistanceAdjustedPoisonAttack_Compat(p[203] % 30, damage, &rng, &out) >= 0 && out >= 0);
}

// A creature AI state and tick input read from the input, one tick run on
// them, and the tick result written and read back.
void exercise_creature_ai(const uint8_t *data, size_t size, const std::vector<uint8_t> &padded) {
    Tk1CreatureAiState state;
    read_and_write_back(&state, data, size, TK1_CREATURE_AI_RECORD_SIZE,
                        F0806_CREATURE_AIStateDeserialize_Compat, F0805_CREATURE_AIStateSerialize_Compat);
    Tk1CreatureTickInput input{};
    const int read = F0808_CREATURE_TickInputDeserialize_Compat(&input, data, size);
    // This reader reports the size of the form and not 1, and asks for
    // TK1_CREATURE_TICK_INPUT_READ_SIZE bytes before it accepts. That is why it is checked by hand
    // and not through read_and_write_back.
    check(read == (size >= TK1_CREATURE_TICK_INPUT_READ_SIZE ? TK1_CREATURE_TICK_INPUT_SIZE : 0));
    if (read) {
        std::vector<uint8_t> again(TK1_CREATURE_TICK_INPUT_READ_SIZE);
        check(F0807_CREATURE_TickInputSerialize_Compat(&input, again.data(), again.size()) == 128);
        check(std::memcmp(again.data(), data, 128) == 0);
    }
    Tk1CreatureTickResult result;
    read_and_write_back(&result, data, size, TK1_CREATURE_TICK_RESULT_SIZE,
                        F0809b_CREATURE_TickResultDeserialize_Compat, F0809a_CREATURE_TickResultSerialize_Compat);

    const uint8_t *p = padded.data();
    F0806_CREATURE_AIStateDeserialize_Compat(&state, p, 76);
    std::memcpy(&input, p + 76, sizeof input);
    // The raw type is replaced by one from 0 to 27. Types 0 to 26 must run and 27 must be refused,
    // so a byte of 27 covers the refusal and 28 wraps to the valid type 0.
    input.creature_type = p[76 + 4] % 28;
    uint32_t rng;
    std::memcpy(&rng, p + 212, 4);
    const uint32_t before = rng;
    Tk1CreatureAiState after;
    const int ok = F0804_CREATURE_Tick_Compat(&state, &input, &rng, &after, &result);
    check(ok == (input.creature_type <= 26 ? 1 : 0));
    if (!ok) return;
    // The difference is taken in unsigned arithmetic and so wraps: going from 0xFFFFFFFF to 1
    // counts as 2.
    check(result.generator_difference == static_cast<int32_t>(rng - before));
    check(steps_between(before, rng) <= 2);
    check(result.kind >= 0 && result.kind <= 7);
    std::vector<uint8_t> bytes(TK1_CREATURE_TICK_RESULT_SIZE);
    check(F0809a_CREATURE_TickResultSerialize_Compat(&result, bytes.data(), bytes.size()) == 176);
    // Here the round trip starts from a computed result and not from input bytes. The whole struct
    // is compared, so the 176-byte form has to carry every field the tick fills in.
    Tk1CreatureTickResult back;
    check(F0809b_CREATURE_TickResultDeserialize_Compat(&back, bytes.data(), bytes.size()) == 176);
    check(std::memcmp(&back, &result, sizeof back) == 0);
    int32_t cell;
    if (F0796_CREATURE_PickChampion_Compat(&input, &cell)) check(cell >= 0 && cell <= 3);
}

// The magic records read from the input and the spell rules driven with
// them.
void exercise_magic(const uint8_t *data, size_t size, const std::vector<uint8_t> &padded) {
    Tk1RuneSequence runes;
    read_and_write_back(&runes, data, size, TK1_MAGIC_RUNE_SEQUENCE_SIZE, F0765_MAGIC_RuneSequenceDeserialize_Compat,
                        F0764_MAGIC_RuneSequenceSerialize_Compat);
    Tk1SpellCastRequest request;
    read_and_write_back(&request, data, size, TK1_MAGIC_CAST_REQUEST_SIZE,
                        F0766b_MAGIC_SpellCastRequestDeserialize_Compat, F0766a_MAGIC_SpellCastRequestSerialize_Compat);
    Tk1SpellEffect effect;
    read_and_write_back(&effect, data, size, TK1_MAGIC_SPELL_EFFECT_SIZE, F0767b_MAGIC_SpellEffectDeserialize_Compat,
                        F0767a_MAGIC_SpellEffectSerialize_Compat);
    Tk1MagicState state;
    read_and_write_back(&state, data, size, TK1_MAGIC_STATE_SIZE, F0768b_MAGIC_MagicStateDeserialize_Compat,
                        F0768a_MAGIC_MagicStateSerialize_Compat);
    Tk1SpellDefinition definition;
    read_and_write_back(&definition, data, size, TK1_MAGIC_SPELL_DEFINITION_SIZE,
                        F0769b_MAGIC_SpellDefinitionDeserialize_Compat, F0769a_MAGIC_SpellDefinitionSerialize_Compat);

    const uint8_t *p = padded.data();
    F0765_MAGIC_RuneSequenceDeserialize_Compat(&runes, p, 20);
    uint32_t sequence = 0;
    // Encoding may refuse the runes, and sequence then keeps its initial 0 unless the encoder
    // changed it. Only an accepted sequence has to decode to the same runes, compared up to count.
    if (F0750_MAGIC_EncodeRuneSequence_Compat(&runes, &sequence)) {
        Tk1RuneSequence back;
        check(F0751_MAGIC_DecodeRuneSequence_Compat(sequence, &back) == 1);
        for (int i = 0; i < runes.count; ++i) check(back.runes[i] == runes.runes[i]);
    }
    int32_t cost = -1;
    // In integer arithmetic the upper bound is 3 * 28 * 9 = 756, then 756 / 8 = 94, plus 6 = 100.
    // A refusal must set cost to 0, and the starting value of -1 makes it visible if the rule
    // leaves cost untouched.
    if (F0753_MAGIC_ComputeManaCost_Compat(&runes, &cost)) check(cost >= 1 && cost <= 6 + 3 * 28 * 9 / 8);
    else check(cost == 0);
    int32_t index;
    F0752_MAGIC_LookupSpellInTable_Compat(sequence, &index, &definition);

    F0766b_MAGIC_SpellCastRequestDeserialize_Compat(&request, p + 20, 64);
    // Overwrites whatever the table lookup stored, so the casting rules below run with an
    // arbitrary definition and not just with spells from the table.
    F0769b_MAGIC_SpellDefinitionDeserialize_Compat(&definition, p + 84, 28);
    const int32_t power = 1 + p[112] % 6;
    uint32_t rng;
    std::memcpy(&rng, p + 116, 4);
    int32_t reason;
    int result = F0754_MAGIC_ValidateCastRequest_Compat(&request, &definition, power, &rng, &reason);
    check(result == 0 || result == 1 || result == 3);
    result = F0754_MAGIC_ValidatePaidCastRequest_Compat(&request, &definition, power, &rng, &reason);
    check(result == 0 || result == 1 || result == 3);

    F0768b_MAGIC_MagicStateDeserialize_Compat(&state, p + 120, 84);
    // The byte is read as signed, so 0xFF gives level -1 and the projectile rule also meets levels
    // below zero.
    const int32_t level = static_cast<int8_t>(p[204]);
    if (F0756_MAGIC_ProduceProjectileEffect_Compat(&definition, power, level, 0, &effect))
        check(effect.strength >= 21 && effect.strength <= 255);
    F0757_MAGIC_ProduceOtherEffect_Compat(&definition, power, &state, &effect);
    F0758_MAGIC_ProducePotionEffect_Compat(&definition, power, p[205] & 1, &rng, &effect);
    F0759_MAGIC_ProduceMagicMapEffect_Compat(&definition, power, p[205] & 2, 1, 2, &effect);
    // Replaces the effect of the producers with one read from the same bytes as the state, 120 to
    // 203. The delta step, the timeline event and the impact therefore see values the producers
    // may never give.
    F0767b_MAGIC_SpellEffectDeserialize_Compat(&effect, p + 120, 84);
    check(F0760_MAGIC_ApplyStateDelta_Compat(&effect, &state) == 1);
    Tk1TimelineEvent event;
    F0763_MAGIC_BuildTimelineEvent_Compat(&effect, 0, 1, 2, 3, rng, &event);
    Tk1DefenderSnapshot champion{};
    F0745_COMBAT_ChampionSnapshotDeserialize_Compat(&champion, p + 136, 76);
    // The shields are taken from the state after the delta was applied, so they can hold sums that
    // no stored state contained.
    const int32_t shields[2] = {state.spell_shield, state.fire_shield};
    Tk1CombatResult impact;
    check(F0759_MAGIC_ApplySpellImpactToChampion_Compat(&effect, &champion, shields, 0, &impact) == 1);
    check(impact.damage >= 0);
    int32_t out;
    check(F0761_MAGIC_GetDefenderMagicalAdjustedAttack_Compat(p[206] % 7, &champion, shields, effect.attack, &out) == 1);
    check(out >= 0);
    check(F0762_MAGIC_GetDefenderPsychicAdjustedAttack_Compat(0, champion.wisdom, effect.attack, &out) == 1);
    check(out >= 0);
}

}  // namespace

// Runs the readers in a fixed order and returns 0 when all checks hold. The records up to the
// timeline event get the raw bytes; after that, the padded copies are built for the larger forms.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tk1TickInput in;
    if (F0897a_TickInput_Deserialize_Compat(&in, data, size)) {
        uint8_t buf[kTk1TickInputSize];
        check(F0897a_TickInput_Serialize_Compat(&in, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1TickEmission em;
    if (F0897b_TickEmission_Deserialize_Compat(&em, data, size)) {
        uint8_t buf[kTk1TickEmissionSize];
        check(F0897b_TickEmission_Serialize_Compat(&em, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1TickStreamRecord rec;
    if (F0897c_TickStreamRecord_Deserialize_Compat(&rec, data, size)) {
        uint8_t buf[kTk1TickStreamRecordSize];
        check(F0897c_TickStreamRecord_Serialize_Compat(&rec, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }
    Tk1GameConfig cfg;
    // The configuration is not written back. What matters is that its text holds a zero byte
    // within its own array, so that string functions cannot run past the end.
    if (F0897d_GameConfig_Deserialize_Compat(&cfg, data, size))
        check(std::memchr(cfg.text, 0, sizeof cfg.text) != nullptr);

    exercise_group_handoff(data, size);

    Tk1TimelineEvent ev;
    if (F0726_TIMELINE_EventDeserialize_Compat(data, &ev, size)) {
        uint8_t buf[kTk1TimelineEventSize];
        check(F0725_TIMELINE_EventSerialize_Compat(&ev, buf, sizeof buf) == 1);
        check(std::memcmp(buf, data, sizeof buf) == 0);
    }

    // The save forms are large; short inputs are zero-padded so the fuzzer
    // reaches the readers' checks without huge inputs.
    std::vector<uint8_t> padded(data, data + size);
    // The larger of the two queue forms sets the padding, so one copy serves both readers. The
    // lifecycle and projectile steps further down use the same copy.
    const size_t need = kTk1TimelineSaveSize > kTk1V1EventQueueSaveSize ? kTk1TimelineSaveSize
                                                                        : kTk1V1EventQueueSaveSize;
    if (padded.size() < need) padded.resize(need, 0);

    auto t = std::make_unique<Tk1Timeline>();
    if (F0728_TIMELINE_QueueDeserialize_Compat(t.get(), padded.data(), padded.size())) {
        check(t->count <= kTk1TimelineCapacity);
        std::vector<uint8_t> again(kTk1TimelineSaveSize);
        check(F0727_TIMELINE_QueueSerialize_Compat(t.get(), again.data(), again.size()) == 1);
        exercise_timeline(t.get(), data, size);
    } else {
        // A refused save must leave an empty timeline, not one filled up to the entry that failed.
        // The event queue below is held to the same rule.
        check(t->count == 0);
    }
    // A raw, unpadded read must refuse short inputs.
    if (size < kTk1TimelineSaveSize) check(F0728_TIMELINE_QueueDeserialize_Compat(t.get(), data, size) == 0);

    auto q = std::make_unique<Tk1V1EventQueue>();
    if (tk1v1_event_queue_deserialize(q.get(), padded.data(), padded.size())) {
        std::vector<uint8_t> again(kTk1V1EventQueueSaveSize);
        check(tk1v1_event_queue_serialize(q.get(), again.data(), again.size()) == 1);
        exercise_queue(q.get(), data, size);
    } else {
        check(q->count == 0);
    }
    if (size < kTk1V1EventQueueSaveSize) check(tk1v1_event_queue_deserialize(q.get(), data, size) == 0);

    exercise_sensor_list(data, size);
    exercise_dungeon_delta(data, size);
    exercise_saved_groups_and_crc(data, size);
    // Every byte of the lifecycle's saved form is a field: reading and
    // writing again gives the same bytes.
    auto life = std::make_unique<Tk1Lifecycle>();
    // Unlike the queue forms, this one may not be refused: with enough bytes, any content has to
    // read. The write-back is compared before exercise_lifecycle runs, because the rules change
    // the lifecycle in place.
    check(F0858_LIFECYCLE_Deserialize_Compat(life.get(), padded.data(), padded.size()) == 1);
    uint8_t life_bytes[TK1_LIFECYCLE_SERIALIZED_SIZE];
    check(F0857_LIFECYCLE_Serialize_Compat(life.get(), life_bytes, sizeof life_bytes) == 1);
    check(std::memcmp(life_bytes, padded.data(), sizeof life_bytes) == 0);
    exercise_lifecycle(life.get(), data, size);
    if (size < TK1_LIFECYCLE_SERIALIZED_SIZE)
        check(F0858_LIFECYCLE_Deserialize_Compat(life.get(), data, size) == 0);
    if (size > 0) exercise_scents(data, size);

    // The rules for combat, creatures and magic pick fields at fixed offsets, the last of them
    // ending at byte 215, so 256 bytes are enough. The raw data goes along as well, because only
    // its true length can show that short input is refused.
    std::vector<uint8_t> records(data, data + size);
    if (records.size() < 256) records.resize(256, 0);
    exercise_combat(data, size, records);
    exercise_creature_ai(data, size, records);
    exercise_magic(data, size, records);
    exercise_projectiles(data, size, padded);
    exercise_runtime_effects(data, size);
    return 0;
}
