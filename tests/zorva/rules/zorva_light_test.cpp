// Title E's light: the rules tables, the timeline's casts and decay steps,
// the overflow classes and guard, the runtime's "ZVLT" blob and the cast
// path's "GZVL" blob.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/byte_builders.h"
#include "zorva/rules/zorva_light.h"

namespace {

// Checks the light rules from the bottom up: the power and ordinal tables first, then a bare
// timeline, then the runtime that wraps a timeline with a guard mode and totals, and last the cast
// path with its own save format. A cast turns an ordinal into a power, moves the shared light
// amount at once and books an event that later takes the change back in steps. The expected
// numbers in the later tests therefore follow from the tables in the first one. The two blob tests
// save a state, load it into a second object, then damage single header fields to reach each
// refusal.
struct Runtime {
    std::unique_ptr<ZorvaLightRuntime> r = std::make_unique<ZorvaLightRuntime>();
    explicit Runtime(int guard) { zorva_v1_light_runtime_init(r.get(), guard); }
    ZorvaLightRuntime *get() { return r.get(); }
    ZorvaLightRuntime *operator->() { return r.get(); }
};

// Fills a timeline with 100 pending events far in the future.
void fill(ZorvaLightTimeline *t, int32_t *amount) {
    // Time stands still while the casts are made, so no event fires and every slot stays taken.
    // ASSERT_EQ needs a void function and leaves only this helper on failure, so the calling test
    // would carry on.
    for (int i = 0; i < ZORVA_LIGHT_SLOTS; ++i) ASSERT_EQ(zorva_v1_light_timeline_cast(t, amount, 0, 4), 9);
}

TEST(ZorvaLightRules, PowerTablesAndOrdinals) {
    const int amounts[] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100};
    // The lookup goes by magnitude, because events store signed powers: 9 and -9 both give 68.
    // Beyond the last entry it stays at 100 for either sign.
    for (int p = 0; p < 16; ++p) {
        EXPECT_EQ(zorva_v1_light_amount_for_power(p), amounts[p]);
        EXPECT_EQ(zorva_v1_light_amount_for_power(-p), amounts[p]);
    }
    EXPECT_EQ(zorva_v1_light_amount_for_power(16), 100);
    EXPECT_EQ(zorva_v1_light_amount_for_power(-400), 100);
    // Ordinals 0 to 4 give spell powers 4 to 20 in steps of 4. For ordinal 2 that is 12, which
    // gives light 12/2-1=5, torch 12/4+1=4 and darkness 12/4=3. An ordinal outside the range gives
    // -1, and -1 gives power 0 in all three tables.
    const struct {
        int ordinal, spell, light, torch, darkness;
    } rows[] = {{0, 4, 1, 2, 1}, {2, 12, 5, 4, 3}, {4, 20, 9, 6, 5}, {5, -1, 0, 0, 0}, {-1, -1, 0, 0, 0}};
    for (const auto &r : rows) {
        EXPECT_EQ(zorva_v1_light_spellpower_for_ordinal(r.ordinal), r.spell) << r.ordinal;
        EXPECT_EQ(zorva_v1_light_initial_power_for_light(r.spell), r.light) << r.ordinal;
        EXPECT_EQ(zorva_v1_light_initial_power_for_torch(r.spell), r.torch) << r.ordinal;
        EXPECT_EQ(zorva_v1_light_initial_power_for_darkness(r.spell), r.darkness) << r.ordinal;
    }
    EXPECT_EQ(zorva_v1_action_semantics_proven(), 0);
    EXPECT_STREQ(zorva_v1_light_runtime_kind_name(2), "DARKNESS");
    // An unknown kind, above or below the range, is named "?" and not null, so the result can be
    // printed without a check.
    EXPECT_STREQ(zorva_v1_light_runtime_kind_name(3), "?");
    EXPECT_STREQ(zorva_v1_light_runtime_overflow_kind_name(1), "TIMELINE_FULL_PERMANENT_LIGHT");
    EXPECT_STREQ(zorva_v1_light_runtime_overflow_kind_name(-1), "?");
}

TEST(ZorvaLightTimeline, LightOfOrdinalZeroComesAndGoes) {
    ZorvaLightTimeline t;
    zorva_v1_light_timeline_init(&t, 0);
    int32_t amount = 0;
    // Ordinal 0 has spell power 4 and so light power 1, worth 5. The event holds the power
    // negated, -1, which marks light that has to be taken away again.
    ASSERT_EQ(zorva_v1_light_timeline_cast(&t, &amount, ZORVA_LIGHT_KIND_LIGHT, 0), 1);
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(t.slots[0].power, -1);
    EXPECT_EQ(t.slots[0].fire_time, 7952u);
    // Advancing by exactly the fire time fires nothing; the event goes off on the tick after it.
    // Tests that want a decay must go one tick further.
    EXPECT_EQ(zorva_v1_light_timeline_advance(&t, &amount, 7952), 0);
    EXPECT_EQ(zorva_v1_light_timeline_tick(&t, &amount), 1);
    EXPECT_EQ(amount, 0);
    EXPECT_EQ(t.active, 0u);
    EXPECT_EQ(t.decays, 1u);
    EXPECT_EQ(t.slots[0].type, ZORVA_LIGHT_EVENT_TYPE);  // a freed slot keeps its type
    // Power 1 steps down to 0, so no follow-up event is booked and slot 1 stays free.
    EXPECT_EQ(t.slots[1].in_use, 0);
}

TEST(ZorvaLightTimeline, StrongLightStepsDownFourTicksApart) {
    ZorvaLightTimeline t;
    zorva_v1_light_timeline_init(&t, 0);
    int32_t amount = 0;
    ASSERT_EQ(zorva_v1_light_timeline_cast(&t, &amount, ZORVA_LIGHT_KIND_LIGHT, 4), 9);
    EXPECT_EQ(amount, 68);
    EXPECT_EQ(t.slots[0].fire_time, 16144u);
    // One tick past the fire time makes the first step, from power 9 to 8, which takes 68-59=9 off
    // the amount. The follow-up sits in slot 1 although slot 0 ends up free, so it was placed
    // while the fired slot was still held.
    zorva_v1_light_timeline_advance(&t, &amount, 16145);
    EXPECT_EQ(amount, 59);
    ASSERT_EQ(t.active, 1u);
    EXPECT_EQ(t.slots[1].power, -8);
    EXPECT_EQ(t.slots[1].fire_time, 16148u);
    EXPECT_EQ(t.slots[0].in_use, 0);
    // The whole light is taken back step by step.
    zorva_v1_light_timeline_advance(&t, &amount, 100);
    EXPECT_EQ(amount, 0);
    EXPECT_EQ(t.active, 0u);
    // Power 9 needs nine steps: 68, 59, 51, 46, 40, 33, 24, 12, 5, 0. After the first, eight
    // remain at four ticks each, well inside the 100 ticks given.
    EXPECT_EQ(t.decays, 9u);
}

TEST(ZorvaLightTimeline, DarknessAndRefusedCasts) {
    ZorvaLightTimeline t;
    zorva_v1_light_timeline_init(&t, 0);
    // Starting at 10 makes the darkness cross zero: ordinal 2 has power 3, worth 24, and
    // 10-24=-14. The amount is not held at 0; the classifier reports the negative value instead.
    // Darkness events keep a positive power.
    int32_t amount = 10;
    ASSERT_EQ(zorva_v1_light_timeline_cast(&t, &amount, ZORVA_LIGHT_KIND_DARKNESS, 2), 3);
    EXPECT_EQ(amount, -14);
    EXPECT_EQ(zorva_v1_light_overflow_classify(&t, &amount), ZORVA_LIGHT_OVERFLOW_BLEED_NEGATIVE);
    EXPECT_EQ(t.slots[0].power, 3);
    EXPECT_EQ(t.slots[0].fire_time, 98u);
    // Kinds run from 0 to 2 and ordinals from 0 to 4. A refused cast returns 0, leaves the amount
    // alone and is not counted in casts.
    const struct {
        int kind, ordinal;
    } refused[] = {{0, 5}, {0, -1}, {2, 9}, {3, 1}, {-1, 0}};
    for (const auto &r : refused) {
        const int32_t before = amount;
        EXPECT_EQ(zorva_v1_light_timeline_cast(&t, &amount, r.kind, r.ordinal), 0) << r.kind << " " << r.ordinal;
        EXPECT_EQ(amount, before);
    }
    EXPECT_EQ(t.casts, 1u);
    EXPECT_EQ(zorva_v1_light_timeline_cast(nullptr, &amount, 0, 0), 0);
}

TEST(ZorvaLightRuntime, GuardRejectsAFullTimelineAndNoGuardDrops) {
    Runtime guarded(1);
    // The timeline inside the runtime is filled directly, past the runtime's own cast function, so
    // the totals checked below come from the single cast that follows.
    fill(&guarded->timeline, &guarded->amount);
    const int32_t amount = guarded->amount;
    EXPECT_EQ(zorva_v1_light_runtime_apply_cast(guarded.get(), 0, 0), 0);
    EXPECT_EQ(guarded->amount, amount);
    EXPECT_EQ(guarded->overflow_kind, ZORVA_LIGHT_OVERFLOW_CAST_REJECTED);
    EXPECT_EQ(zorva_v1_light_runtime_total_casts_rejected(guarded.get()), 1u);
    EXPECT_EQ(zorva_v1_light_runtime_should_guard(guarded.get()), 1);

    Runtime open(0);
    fill(&open->timeline, &open->amount);
    const int32_t before = open->amount;
    // Without the guard the cast goes through on a full timeline: torch ordinal 0 has power 2 and
    // adds 12. Its decay event finds no slot, which is counted as one drop.
    EXPECT_EQ(zorva_v1_light_runtime_apply_cast(open.get(), 1, 0), 2);
    EXPECT_EQ(open->amount, before + 12);
    EXPECT_EQ(zorva_v1_light_runtime_total_drops_observed(open.get()), 1u);
    EXPECT_EQ(zorva_v1_light_runtime_classify(open.get()), ZORVA_LIGHT_OVERFLOW_TIMELINE_FULL);

    // Zeroed but not initialised, a runtime takes no cast and fires nothing; both calls answer 0.
    ZorvaLightRuntime off{};
    EXPECT_EQ(zorva_v1_light_runtime_apply_cast(&off, 0, 0), 0);
    EXPECT_EQ(zorva_v1_light_runtime_tick(&off, 5), 0);
}

TEST(ZorvaLightRuntime, BlobRoundTripsAndRefusesTheOtherGuardMode) {
    Runtime r(1);
    // After 200 ticks the strong light is still waiting in slot 0, while the darkness cast into
    // slot 1 has already run out. The blob thus holds both a used slot and a freed one.
    zorva_v1_light_runtime_apply_cast(r.get(), 0, 4);
    zorva_v1_light_runtime_apply_cast(r.get(), 2, 1);
    zorva_v1_light_runtime_tick(r.get(), 200);
    // The size is fixed: a 40-byte header and 100 slots of 16 bytes make 1640, however many slots
    // are in use. Slot i starts at 40 + 16 * i.
    std::vector<uint8_t> blob(ZORVA_LIGHT_RUNTIME_BLOB_SIZE);
    ASSERT_EQ(zorva_v1_light_runtime_serialize(r.get(), blob.data(), blob.size()), 1640u);
    EXPECT_EQ(std::memcmp(blob.data(), "ZVLT", 4), 0);
    EXPECT_EQ(gktest::get_le32(blob, 8), 1u);
    EXPECT_EQ(gktest::get_le32(blob, 36), 100u);
    EXPECT_EQ(blob[40 + 16], ZORVA_LIGHT_EVENT_TYPE);  // the darkness slot, fired and freed, keeps its type
    EXPECT_EQ(gktest::get_le32(blob, 40 + 16 + 12), 0u);

    Runtime back(1);
    ASSERT_EQ(zorva_v1_light_runtime_deserialize(back.get(), blob.data(), blob.size()), 1);
    EXPECT_EQ(zorva_v1_light_runtime_magical_light_amount(back.get()), r->amount);
    EXPECT_EQ(back->timeline.active, r->timeline.active);
    EXPECT_EQ(zorva_v1_light_runtime_total_casts_applied(back.get()), 0u);  // a load leaves the totals
    for (int i = 0; i < ZORVA_LIGHT_SLOTS; ++i) {  // freed slots keep their held type only in memory
        if (!r->timeline.slots[i].in_use) back->timeline.slots[i] = r->timeline.slots[i];
    }
    // The load left this total at 0, so it is copied by hand to make the two runtimes agree before
    // their hashes are compared.
    back->casts_applied = r->casts_applied;
    EXPECT_EQ(zorva_v1_light_runtime_state_hash(back.get()), zorva_v1_light_runtime_state_hash(r.get()));

    Runtime other(0);
    // Light is cast first to show that a refused load is not a no-op: the runtime stays
    // initialised, but its events and amount are cleared.
    zorva_v1_light_runtime_apply_cast(other.get(), 0, 0);
    EXPECT_EQ(zorva_v1_light_runtime_deserialize(other.get(), blob.data(), blob.size()), 0);
    EXPECT_EQ(other->initialised, 1);
    EXPECT_EQ(other->timeline.active, 0u);
    EXPECT_EQ(other->amount, 0);

    // Each row spoils one thing. The magic word is "ZVLT" read as little-endian, plus one. The
    // short row passes a smaller size over unchanged bytes.
    struct Case {
        const char *what;
        size_t at;
        uint32_t word;
        size_t size;
    } cases[] = {{"short", 0, 0, 1639}, {"magic", 0, 0x544C565A + 1, 1640}, {"version", 4, 2, 1640},
                 {"slot count", 36, 99, 1640}, {"more in use than active", 32, 0, 1640}};
    for (const Case &c : cases) {
        std::vector<uint8_t> b = blob;
        // Only the short row has both fields at 0 and skips the edit. The row that writes 0 into
        // the active count still gets it, because its offset is 32.
        if (c.word || c.at) gktest::put_le32(b, c.at, c.word);
        Runtime t(1);
        EXPECT_EQ(zorva_v1_light_runtime_deserialize(t.get(), b.data(), c.size), 0) << c.what;
    }
    ZorvaLightRuntime uninit{};
    EXPECT_EQ(zorva_v1_light_runtime_deserialize(&uninit, blob.data(), blob.size()), 0);
    EXPECT_EQ(zorva_v1_light_runtime_serialize(&uninit, blob.data(), blob.size()), 0u);
}

TEST(ZorvaLightCastPath, BlobRoundTripAndRefusals) {
    ZorvaLightCastPath p;
    zorva_v1_light_cast_path_init(&p, 1);
    // Torch ordinal 3 has spell power 16 and so power 16/4+1=5, worth 40.
    const ZorvaLightCastResult r = zorva_v1_light_cast_path_cast(&p, 1, 3);
    EXPECT_EQ(r.power, 5);
    EXPECT_EQ(r.amount, 40);
    EXPECT_EQ(r.no_effect, 0);
    // Ordinal 7 lies outside 0 to 4. The result flags it as having no effect, and it adds neither
    // an event nor a cast to the counts of 2 checked after the load.
    const ZorvaLightCastResult none = zorva_v1_light_cast_path_cast(&p, 0, 7);
    EXPECT_EQ(none.no_effect, 1);
    zorva_v1_light_cast_path_cast(&p, 2, 0);
    std::vector<uint8_t> blob(zorva_v1_light_cast_path_save_size(&p));
    // Unlike the runtime's blob, this one grows with its events: 36 header bytes, then 7 for each
    // of the two.
    ASSERT_EQ(blob.size(), 36u + 14);
    ASSERT_EQ(zorva_v1_light_cast_path_save(&p, blob.data(), blob.size()), blob.size());
    // The checksum at offset 32 covers just the 32 header bytes in front of it.
    EXPECT_EQ(gktest::get_le32(blob, 32), gzvl_crc32(blob.data(), 32));
    EXPECT_EQ(zorva_v1_light_cast_path_probe(blob.data(), 4), 1);

    // The load target needs no init beforehand; the mode comes from the blob. Success is 0 here,
    // whereas the probe answers 1.
    ZorvaLightCastPath back;
    ASSERT_EQ(zorva_v1_light_cast_path_load(&back, blob.data(), blob.size()), 0);
    EXPECT_EQ(zorva_v1_light_cast_path_get_mode(&back), 1);
    EXPECT_EQ(zorva_v1_light_cast_path_light_amount(&back), p.amount);
    EXPECT_EQ(zorva_v1_light_cast_path_active_count(&back), 2u);
    EXPECT_EQ(zorva_v1_light_cast_path_cast_count(&back), 2u);

    // Recomputes the checksum after a header edit, so that the load gets past the CRC check and
    // reaches the one the row is about.
    auto with_crc = [](std::vector<uint8_t> b) {
        gktest::put_le32(b, 32, gzvl_crc32(b.data(), 32));
        return b;
    };
    std::vector<uint8_t> many = blob;
    gktest::put_le32(many, 28, 101);
    std::vector<uint8_t> past = blob;
    // Three events would need 36+21=57 bytes, but the blob has 50.
    gktest::put_le32(past, 28, 3);
    std::vector<uint8_t> version = blob;
    gktest::put_le16(version, 4, 2);
    std::vector<uint8_t> flipped = blob;
    // Left without a new checksum on purpose, so the CRC check itself refuses it.
    flipped[9] ^= 1;
    const struct {
        const char *what;
        std::vector<uint8_t> bytes;
        int code;
    } cases[] = {{"short", std::vector<uint8_t>(blob.begin(), blob.begin() + 35), -6},
                 {"magic", std::vector<uint8_t>(36, 0), -3},
                 {"version", with_crc(version), -4},
                 {"CRC", flipped, -5},
                 {"101 events", with_crc(many), -6},
                 {"an event past the end", with_crc(past), -6}};
    for (const auto &c : cases) {
        ZorvaLightCastPath t;
        // Mode 1 is set first, so that the 0 expected after the load proves a refusal resets the
        // path.
        zorva_v1_light_cast_path_init(&t, 1);
        EXPECT_EQ(zorva_v1_light_cast_path_load(&t, c.bytes.data(), c.bytes.size()), c.code) << c.what;
        EXPECT_EQ(zorva_v1_light_cast_path_get_mode(&t), 0) << c.what;
        EXPECT_EQ(zorva_v1_light_cast_path_active_count(&t), 0u) << c.what;
    }
    // These nine digits are the customary check input for CRC-32, and this is its published
    // result.
    EXPECT_EQ(gzvl_crc32(reinterpret_cast<const uint8_t *>("123456789"), 9), 0xCBF43926u);
    EXPECT_EQ(gzvl_crc32(nullptr, 0), 0u);
}

}  // namespace
