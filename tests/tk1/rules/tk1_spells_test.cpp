/*
 * Follows spells from rune entry to their effect: mana costs, table lookup, the practice test,
 * potion flasks, and the numbers of each cast. Runes collect in one line per champion inside
 * Tk1SpellState; a lookup turns a line into a table entry, and casting yields a
 * Tk1SpellCastReceipt, which can be converted into a Tk1SpellEffect. Many tests skip the runes and
 * build the receipt straight from a table index. Random words, rolls and probes are passed in by
 * the caller, so results are repeatable. The return value of a receipt function tells whether a
 * receipt was built, and its status field whether the spell worked.
 */
#include "tk1/rules/tk1_spells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rune bytes by row and column.
constexpr uint8_t kLo = 96, kMon = 101, kYa = 102, kVi = 103, kFul = 105, kZo = 107;
constexpr uint8_t kVen = 108, kIr = 111, kBro = 112, kRos = 115, kRa = 118;

// Positions in tk1_spells, not rune values. They have to stay in step with the order of that
// table.
constexpr int kFireball = 8, kLight = 6, kShield = 0, kHealthPotion = 19, kFireShield = 10;
constexpr int kDarkness = 13, kTorch = 7, kLightning = 5, kOpenDoor = 14;

// Writes the runes straight into the line, so no mana is involved. At most four runes may be
// given. The count wraps with & 3 just as real entry does, so a full line has count 0.
Tk1SpellState entered(int champion, std::initializer_list<uint8_t> runes) {
    Tk1SpellState s;
    tk1_spell_init(&s);
    int n = 0;
    for (uint8_t r : runes) s.lines[champion].runes[n++] = r;
    s.lines[champion].count = static_cast<uint8_t>(n & 3);
    return s;
}

// A living caster with plenty of mana and level 0 in every skill. Tests that are not about the
// practice test have to raise the levels they need.
Tk1SpellCasterStats caster(int wisdom = 50) {
    Tk1SpellCasterStats c{};
    c.mana = 100;
    c.max_mana = 100;
    c.health = 50;
    c.wisdom = static_cast<uint8_t>(wisdom);
    return c;
}

// Puts a message together as before, skill name and after, leaving out the name when print_skill
// is not set.
std::string feedback_text(int kind, const char *skill) {
    const Tk1SpellFailureFeedback *f = tk1_spell_failureFeedback(kind);
    if (!f) return "(none)";
    return std::string(f->before) + (f->print_skill ? skill : "") + f->after;
}

// The count alone would not do: a line with four runes has wrapped to count 0 as well, so the
// runes themselves have to be checked.
bool runes_cleared(const Tk1SpellState &s, int champion) {
    const Tk1SpellLine &l = s.lines[champion];
    return l.count == 0 && !l.runes[0] && !l.runes[1] && !l.runes[2] && !l.runes[3];
}

}  // namespace

TEST(Tk1Spells, RuneEntryChargesEachRuneAfterThePowerRune) {
    Tk1SpellState s;
    tk1_spell_init(&s);
    EXPECT_EQ(s.caster, -1);

    // "Mon" costs 6; "Ful" after "Mon" costs 5 x 28 / 8 = 17; "Ir" 7 x 28 / 8 = 24.
    uint16_t mana = 47;
    EXPECT_EQ(tk1_spell_symbolManaCost(&s, 1, 5), 6);
    ASSERT_EQ(tk1_spell_addSymbol(&s, 1, &mana, 5), 1);
    EXPECT_EQ(mana, 41);
    EXPECT_EQ(tk1_spell_symbolManaCost(&s, 1, 3), 17);
    ASSERT_EQ(tk1_spell_addSymbol(&s, 1, &mana, 3), 1);
    EXPECT_EQ(mana, 24);
    ASSERT_EQ(tk1_spell_addSymbol(&s, 1, &mana, 3), 1);
    EXPECT_EQ(mana, 0);
    EXPECT_EQ(s.lines[1].count, 3);
    EXPECT_EQ(s.lines[1].runes[0], kMon);
    EXPECT_EQ(s.lines[1].runes[1], kFul);
    EXPECT_EQ(s.lines[1].runes[2], kIr);
    EXPECT_EQ(tk1_spell_lookup(&s, 1), &tk1_spells[kFireball]);

    // Too little mana leaves both the mana and the line alone.
    EXPECT_EQ(tk1_spell_addSymbol(&s, 1, &mana, 0), 0);
    EXPECT_EQ(mana, 0);
    EXPECT_EQ(s.lines[1].runes[3], 0);

    // The fourth rune wraps the row to 0; deleting goes back to row 3.
    mana = 100;
    ASSERT_EQ(tk1_spell_addSymbol(&s, 1, &mana, 1), 1);
    EXPECT_EQ(s.lines[1].count, 0);
    EXPECT_EQ(s.lines[1].runes[3], kRos);
    ASSERT_EQ(tk1_spell_deleteSymbol(&s, 1), 1);
    EXPECT_EQ(s.lines[1].count, 3);
    EXPECT_EQ(s.lines[1].runes[3], 0);
    EXPECT_EQ(s.lines[1].runes[2], kIr);

    // Other champions' lines are untouched and bad arguments refused.
    EXPECT_TRUE(runes_cleared(s, 0));
    // This line has count 0 because it is empty, while the full line above also had count 0 and
    // could be deleted from. Deleting therefore has to look at the runes to tell the two apart.
    EXPECT_EQ(tk1_spell_deleteSymbol(&s, 0), 0);
    // Champions run from 0 to 3 and columns from 0 to 5. A bad argument gives 0, the same answer
    // as too little mana.
    EXPECT_EQ(tk1_spell_addSymbol(&s, 4, &mana, 0), 0);
    EXPECT_EQ(tk1_spell_addSymbol(&s, 0, &mana, 6), 0);
    EXPECT_EQ(tk1_spell_addSymbol(&s, 0, nullptr, 0), 0);
    EXPECT_EQ(tk1_spell_symbolManaCost(&s, 0, -1), 0);
}

TEST(Tk1Spells, LookupNeedsAPowerRuneAndASecondRune) {
    const Tk1SpellState fireball = entered(0, {kLo, kFul, kIr});
    const Tk1SpellEntry *e = tk1_spell_lookup(&fireball, 0);
    ASSERT_EQ(e, &tk1_spells[kFireball]);
    EXPECT_STREQ(tk1_spell_name(kFireball), "FIREBALL");

    Tk1SpellCastReceipt r;
    const Tk1SpellCasterStats c = caster();
    ASSERT_EQ(tk1_spell_f0412RuntimeReceipt(&fireball, 0, &c, 0, 0, 0, 0, &r), 1);
    EXPECT_EQ(r.table_index, kFireball);
    EXPECT_EQ(r.power, 1);
    // The required level is the spell's base level plus the power: 3 + 1 here, and 3 + 3 = 6 for
    // the power-3 cast in the next test.
    EXPECT_EQ(r.required_level, 4);

    struct Case {
        const char *what;
        std::initializer_list<uint8_t> runes;
    };
    const Case none[] = {
        {"power rune alone", {kLo}},
        {"no power rune first", {kYa, kIr}},
        {"meaningless four runes", {kLo, kYa, kIr, kRos}},
        {"a fourth rune a two-rune spell lacks", {kLo, kFul, kIr, kRos}},
    };
    for (const Case &c : none) {
        const Tk1SpellState s = entered(2, c.runes);
        EXPECT_EQ(tk1_spell_lookup(&s, 2), nullptr) << c.what;
    }
}

TEST(Tk1Spells, PracticeTestProbesEachMissingLevelAgainstWisdom) {
    // FIRE level 2 casting a power-3 fireball: required 6, four probes.
    const Tk1SpellState s = entered(0, {static_cast<uint8_t>(kLo + 2), kFul, kIr});
    struct Case {
        // A probe passes when it is not above the limit, and one probe is read for each missing
        // level. Wisdom 200 is capped, so 115 passes and 116 fails; wisdom 30 gives a limit of 45.
        int wisdom;
        uint8_t probes[8];
        int32_t failure;
    };
    const Case cases[] = {
        // The limit is min(wisdom, 100) + 15; a fifth probe is never read.
        {200, {115, 115, 115, 115, 127, 127, 127, 127}, TK1_SPELL_FAILURE_NONE},
        {200, {115, 115, 115, 116, 0, 0, 0, 0}, TK1_SPELL_FAILURE_PRACTICE},
        {30, {45, 45, 45, 45, 127, 0, 0, 0}, TK1_SPELL_FAILURE_NONE},
        {30, {46, 0, 0, 0, 0, 0, 0, 0}, TK1_SPELL_FAILURE_PRACTICE},
        // Only the low seven bits count.
        {30, {128 + 45, 45, 45, 45, 0, 0, 0, 0}, TK1_SPELL_FAILURE_NONE},
    };
    for (const Case &c : cases) {
        Tk1SpellCasterStats stats = caster(c.wisdom);
        stats.skill_levels[TK1_SKILL_FIRE] = 2;
        Tk1SpellCastReceipt r;
        ASSERT_EQ(tk1_spell_f0412RuntimeReceiptWithProbes(&s, 0, &stats, 0, c.probes, 0, 0, 0, &r),
                  1);
        EXPECT_EQ(r.required_level, 6);
        EXPECT_EQ(r.caster_level, 2);
        EXPECT_EQ(r.failure, c.failure) << "wisdom " << c.wisdom;
        EXPECT_EQ(r.status, c.failure == TK1_SPELL_FAILURE_NONE ? 1 : 0);
        if (c.failure == TK1_SPELL_FAILURE_PRACTICE) {
            // Experience 8 x 6 + 6 x 22 with a roll of 0, shifted by the four missing levels.
            EXPECT_EQ(r.experience, 180);
            // Each missing level halves the experience of a failed attempt once more: 180 >> 4 =
            // 11.
            EXPECT_EQ(r.reduced_experience, 180 >> 4);
            EXPECT_EQ(r.clear_runes, 1);
        }
    }

    // Past the given probes the random word supplies them, four bits apart:
    // 0x0F00 puts 15 in probe 2, 0xF000 puts 112 there.
    Tk1SpellCasterStats stats = caster(90);
    stats.skill_levels[TK1_SKILL_FIRE] = 2;
    Tk1SpellCastReceipt r;
    const uint8_t two[2] = {0, 0};
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptWithProbeCount(&s, 0, &stats, 0x0F00, two, 2, 0, 0, 0,
                                                          &r),
              1);
    EXPECT_EQ(r.failure, TK1_SPELL_FAILURE_NONE);
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptWithProbeCount(&s, 0, &stats, 0xF000, two, 2, 0, 0, 0,
                                                          &r),
              1);
    EXPECT_EQ(r.failure, TK1_SPELL_FAILURE_PRACTICE);

    // The override stands for the caster's level in its own skill only.
    stats = caster(0);
    stats.override_flag = 1;
    stats.override_skill = TK1_SKILL_FIRE;
    stats.override_level = 6;
    // With wisdom 0 the limit is 15, and any of these probes would fail. The cast succeeds because
    // override level 6 meets the required level, so no probe is read.
    const uint8_t high[8] = {127, 127, 127, 127, 127, 127, 127, 127};
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptWithProbes(&s, 0, &stats, 0, high, 0, 0, 0, &r), 1);
    EXPECT_EQ(r.caster_level, 6);
    EXPECT_EQ(r.status, 1);
}

TEST(Tk1Spells, CastClearsRunesExceptWhileWaitingForAFlask) {
    Tk1SpellCasterStats stats = caster();
    stats.skill_levels[TK1_SKILL_HEAL] = 10;
    stats.skill_levels[TK1_SKILL_FIRE] = 10;
    struct Case {
        const char *what;
        std::initializer_list<uint8_t> runes;
        int16_t health;
        uint32_t bits;
        // Result 1 is a cast, 0 a failure and 3 a potion still lacking its flask. The last row
        // shows that result 0 can come without a failure kind: a dead caster gets no message, yet
        // the runes go.
        int result;
        int32_t failure;
        bool cleared;
    };
    const Case cases[] = {
        {"fireball", {kLo, kFul, kIr}, 50, 0, 1, TK1_SPELL_FAILURE_NONE, true},
        {"meaningless", {kLo, kYa, kIr, kRos}, 50, 0, 0, TK1_SPELL_FAILURE_MEANINGLESS, true},
        {"health potion, no flask", {kLo, kVi}, 50, 0, 3, TK1_SPELL_FAILURE_FLASK, false},
        {"dead caster", {kLo, kFul, kIr}, 0, 0, 0, TK1_SPELL_FAILURE_NONE, true},
    };
    for (const Case &c : cases) {
        Tk1SpellState s = entered(3, c.runes);
        stats.health = c.health;
        // Starts with a value that is no failure kind, so a cast that left it unwritten would be
        // noticed.
        int32_t failure = 99;
        const int result = tk1_spell_cast(&s, 3, &stats, c.bits, nullptr, nullptr, &failure);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(failure, c.failure) << c.what;
        EXPECT_EQ(runes_cleared(s, 3), c.cleared) << c.what;
        EXPECT_EQ(tk1_spell_castClearsSymbolsForResult(result), c.result == 3 ? 0 : 1);
    }

    // A failed practice test: probe 0 is the low seven bits of the value.
    Tk1SpellState s = entered(3, {kMon, kFul, kIr});
    stats = caster(0);
    int32_t failure = -1;
    EXPECT_EQ(tk1_spell_cast(&s, 3, &stats, 16, nullptr, nullptr, &failure), 0);
    EXPECT_EQ(failure, TK1_SPELL_FAILURE_PRACTICE);
    EXPECT_TRUE(runes_cleared(s, 3));

    s = entered(1, {kLo, kVi});
    // Applies the same rule to a result obtained elsewhere: 3 keeps the line, 0 clears it, and the
    // return value tells whether it was cleared.
    EXPECT_EQ(tk1_spell_applyCastClickSymbolFeedback(&s, 1, 3), 0);
    EXPECT_FALSE(runes_cleared(s, 1));
    EXPECT_EQ(tk1_spell_applyCastClickSymbolFeedback(&s, 1, 0), 1);
    EXPECT_TRUE(runes_cleared(s, 1));
}

TEST(Tk1Spells, PotionFillsAnEmptyFlaskInTheActionHandFirst) {
    Tk1SpellCasterStats stats = caster();
    stats.skill_levels[TK1_SKILL_HEAL] = 10;
    Tk1SpellPotion potions[3] = {
        {0x2001, 195, 20, 0},  // flask in the ready hand
        {0x2002, 150, 14, 90}, // a full potion in the action hand
        {0x2003, 195, 20, 0},
    };
    // Holds the action hand, the ready hand and a pointer to the caller's potions. The cast
    // changes the flask in that array directly, so the array has to outlive the call. The third
    // potion is an empty flask that neither hand holds.
    Tk1SpellHands hands{0x2002, 0x2001, potions, 3};
    Tk1SpellState s = entered(0, {static_cast<uint8_t>(kLo + 2), kVi});
    Tk1SpellPotionCastResult r;
    ASSERT_EQ(tk1_spell_castPotionWithInventory(&s, 0, &stats, 0x1237, &hands, &r), 1);
    // The potion in the action hand is not an empty flask, so the cast moves on to the ready hand
    // and leaves the full one's power at 90.
    EXPECT_EQ(r.flask_in_action_hand, 0);
    EXPECT_EQ(r.flask_thing, 0x2001);
    EXPECT_EQ(r.table_index, kHealthPotion);
    EXPECT_EQ(potions[0].subtype, 14);
    // A potion's power is a roll plus 40 for each power step. The roll is 7, the last hex digit of
    // 0x1237, and the kLo + 2 rune is power 3.
    EXPECT_EQ(potions[0].power, 7 + 120);
    EXPECT_EQ(potions[1].power, 90);
    EXPECT_TRUE(runes_cleared(s, 0));

    // No flask in either hand: the runes wait.
    hands = {0x2002, 0xFFFF, potions, 3};
    s = entered(0, {kLo, kVi});
    EXPECT_EQ(tk1_spell_castPotionWithInventory(&s, 0, &stats, 0, &hands, &r), 3);
    EXPECT_EQ(r.failure, TK1_SPELL_FAILURE_FLASK);
    EXPECT_EQ(r.flask_thing, -1);
    EXPECT_FALSE(runes_cleared(s, 0));
}

TEST(Tk1Spells, FailureMessages) {
    struct Case {
        int kind;
        const char *skill;
        const char *text;
        // A missing flask or map keeps the runes, so the champion can fetch the object and cast
        // again without entering them anew.
        int clears;
    };
    const Case cases[] = {
        {0, "WIZARD", "NEEDS MORE PRACTICE WITH THIS WIZARD SPELL.", 1},
        {1, "WIZARD", "MUMBLES A MEANINGLESS SPELL.", 1},
        {10, "PRIEST", "NEEDS AN EMPTY FLASK IN HAND FOR POTION.", 0},
        {11, "WIZARD", "NEEDS A MAGIC MAP IN ACTION HAND FOR THIS SPELL.", 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(feedback_text(c.kind, c.skill), c.text);
        const Tk1SpellFailureFeedback *f = tk1_spell_failureFeedback(c.kind);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->colour, 4);
        EXPECT_EQ(f->print_name, 1);
        EXPECT_EQ(f->clear_runes, c.clears);
    }
    // Kinds without a message give a null pointer, which callers have to check before reading any
    // field.
    for (int kind : {-1, 2, 9, 12}) EXPECT_EQ(tk1_spell_failureFeedback(kind), nullptr) << kind;

    // The practice message names the spell's base skill: FIRE is a WIZARD skill.
    EXPECT_EQ(feedback_text(0, tk1_skill_base_name(tk1_skill_get_base_index(TK1_SKILL_FIRE))),
              "NEEDS MORE PRACTICE WITH THIS WIZARD SPELL.");
}

TEST(Tk1Spells, OtherSpellNumbers) {
    Tk1SpellCasterStats stats = caster();
    // High levels, together with the random word of 0 passed below, mean that no practice test can
    // fail and only the spell numbers are left to check.
    for (uint8_t &l : stats.skill_levels) l = 20;
    struct Case {
        int index;
        int power;
        int shield;
        int32_t event_type, duration, light_power, light_amount, increment, fire_amount;
    };
    const Case cases[] = {
        {kLight, 6, 0, 70, 20240, 13, 94, 0, 0},
        {kLight, 1, 0, 70, 10000, 3, 24, 0, 0},
        {kDarkness, 2, 0, 70, 98, 3, -24, 0, 0},
        {kTorch, 1, 0, 70, 2640, 3, 24, 0, 0},
        {kShield, 1, 60, 74, 64, 0, 0, 2, 0},
        {kShield, 1, 50, 74, 64, 0, 0, 8, 0},
        {kFireShield, 2, 0, -1, 0, 0, 0, 0, 244},
    };
    for (const Case &c : cases) {
        Tk1SpellCastReceipt r;
        ASSERT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(c.index, c.power, 0, &stats, 0, 0, 0,
                                                             c.shield, &r),
                  1);
        SCOPED_TRACE(tk1_spell_name(c.index));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.clear_runes, 1);
        EXPECT_EQ(r.event_type, c.event_type);
        EXPECT_EQ(r.event_flag, c.event_type >= 0 ? 1 : 0);
        EXPECT_EQ(r.duration, c.duration);
        EXPECT_EQ(r.light_power, c.light_power);
        EXPECT_EQ(r.light_amount, c.light_amount);
        EXPECT_EQ(r.shield_increment, c.increment);
        // An increment of 8 on a shield of 50 gives 58. At 60 the increment is only a quarter, 2,
        // and the result 62. Spells that do not raise the shield leave new_shield at 0 instead of
        // repeating the current value.
        EXPECT_EQ(r.new_shield, c.increment ? c.shield + c.increment : 0);
        EXPECT_EQ(r.fire_shield_amount, c.fire_amount);
    }
}

TEST(Tk1Spells, ProjectileAndTableIndexReceipts) {
    Tk1SpellCasterStats stats = caster();
    stats.max_mana = 40;
    stats.skill_levels[TK1_SKILL_FIRE] = 10;
    Tk1SpellCastReceipt r;
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(kFireball, 2, 0, &stats, 0, 1, 2, 0, &r),
              1);
    EXPECT_EQ(r.status, 1);
    // The champion is turned when the two directions passed in differ, here 1 and 2. The open door
    // cast below passes 2 twice and turns nobody.
    EXPECT_EQ(r.turn_champion, 1);
    EXPECT_EQ(r.projectile_subtype, 0xFF80);
    EXPECT_EQ(r.kinetic_energy, 96);  // (10 x 2 + 4) x 4
    // Step energy is 10 minus an eighth of the maximum mana, and that eighth counts for at most 8:
    // 40 mana gives 10 - 5, and anything from 64 up gives 2.
    EXPECT_EQ(r.step_energy, 5);
    EXPECT_EQ(r.event_type, -1);

    // Open door doubles the level (type 4); the lightning bolt is type 2.
    stats.skill_levels[TK1_SKILL_AIR] = 3;
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(kOpenDoor, 1, 0, &stats, 0, 2, 2, 0, &r),
              1);
    EXPECT_EQ(r.turn_champion, 0);
    EXPECT_EQ(r.kinetic_energy, 48);  // (6 x 2 + 4) x 3 with the level doubled
    EXPECT_EQ(r.projectile_subtype, 0xFF84);

    struct Energy {
        int power, level, type;
        int32_t kinetic;
    };
    // The energy is (level x 2 + 4) x (power + 2), held between 21 and 255. Type 4 doubles the
    // level first, so power 6 at level 20 would be 84 x 8 = 672 and is cut to 255, while the same
    // level 3 gives 48 for type 4 but 30 for type 2.
    const Energy energies[] = {
        {1, 0, 0, 21},  // 12 raised
        {3, 0, 0, 21},  // 20 raised
        {4, 0, 0, 24},
        {6, 20, 4, 255},
        {1, 3, 4, 48},
        {1, 3, 2, 30},
    };
    for (const Energy &e : energies)
        EXPECT_EQ(tk1_spell_projectileKineticEnergy(e.power, e.level, e.type), e.kinetic)
            << e.power << " " << e.level << " " << e.type;
    EXPECT_EQ(tk1_spell_projectileStepEnergy(0), 10);
    EXPECT_EQ(tk1_spell_projectileStepEnergy(64), 2);
    EXPECT_EQ(tk1_spell_projectileStepEnergy(999), 2);

    // Outside the table: a meaningless spell that still counts as built.
    EXPECT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(25, 1, 0, &stats, 0, 0, 0, 0, &r), 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.failure, 1);
    // A champion number of 4 or missing caster stats build no receipt at all, unlike the unknown
    // table index above.
    EXPECT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(0, 1, 4, &stats, 0, 0, 0, 0, &r), 0);
    EXPECT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(0, 1, 0, nullptr, 0, 0, 0, 0, &r), 0);

    // A power outside 1-6 casts with the weakest power rune.
    stats.skill_levels[TK1_SKILL_AIR] = 20;
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(kLightning, 9, 0, &stats, 0, 0, 0, 0, &r),
              1);
    EXPECT_EQ(r.power, 1);

    // A dead caster: nothing cast, the runes cleared.
    stats.health = 0;
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(kFireball, 1, 0, &stats, 0, 0, 0, 0, &r),
              1);
    EXPECT_EQ(r.status, 0);
    // A failure of -1 does not mean success by itself: status has to be read as well.
    EXPECT_EQ(r.failure, -1);
    EXPECT_EQ(r.clear_runes, 1);
}

TEST(Tk1Spells, PotionReceiptNeedsTheFlaskFlag) {
    Tk1SpellCasterStats stats = caster();
    stats.skill_levels[TK1_SKILL_HEAL] = 20;
    Tk1SpellCastReceipt r;
    ASSERT_EQ(tk1_spell_f0412PotionReceiptForTableIndex(kHealthPotion, 3, 0, &stats, 0, 9, 0, &r),
              1);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.failure, 10);
    EXPECT_EQ(r.clear_runes, 0);
    EXPECT_EQ(r.potion_power, 0);
    ASSERT_EQ(tk1_spell_f0412PotionReceiptForTableIndex(kHealthPotion, 3, 0, &stats, 0, 9, 1, &r),
              1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.failure, -1);
    EXPECT_EQ(r.clear_runes, 1);
    // The roll of 9 passed in plus 3 x 40 for power 3.
    EXPECT_EQ(r.potion_power, 129);

    Tk1SpellEffect e;
    ASSERT_EQ(tk1_spell_f0412ReceiptToSpellEffectPc34(&r, 0, &e), 1);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.effect, 14);
    // For a potion the effect carries the potion's power in attack, and no event goes with it.
    EXPECT_EQ(e.attack, 129);
    EXPECT_EQ(e.event_kind, -1);

    // The flag does not turn a failed practice test into a potion.
    stats = caster(0);
    const uint8_t probes[8] = {127, 127, 127, 127, 127, 127, 127, 127};
    ASSERT_EQ(tk1_spell_f0412PotionReceiptForTableIndexWithProbeCount(kHealthPotion, 3, 0, &stats,
                                                                      0, 9, 1, probes, 8, &r),
              1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.failure, 0);
}

TEST(Tk1Spells, ReceiptToSpellEffect) {
    Tk1SpellCasterStats stats = caster();
    for (uint8_t &l : stats.skill_levels) l = 20;
    struct Case {
        int index, power, shield, fire_shield;
        int32_t strength, attack, duration, ninth, tenth, light, event_flag, event_kind, value;
    };
    // For a projectile, attack is its kinetic energy: (20 x 2 + 4) x 3 = 132 for the power-1
    // fireball. The value of the light rows has the opposite sign of light: +94 goes with -13, and
    // the -12 of darkness with 2.
    const Case cases[] = {
        {kFireball, 1, 0, 0, 90, 132, 0, 0, 0, 0, 0, -1, 0},
        {kLight, 6, 0, 0, 0, 0, 20240, 0, 0, 94, 0, 7, -13},
        {kDarkness, 1, 0, 0, 0, 0, 98, 0, 0, -12, 0, 7, 2},
        {4 /* thieves' eye */, 1, 0, 0, 0, 0, 16, 0, 0, 0, 1, 13, 0x740100},
        {2 /* invisibility */, 1, 0, 0, 0, 0, 64, 0, 0, 0, 1, 13, 0x740200},
        {1 /* footprints */, 1, 0, 0, 0, 0, 64, 0, 0, 0, 1, 13, 0x741000},
        {kShield, 1, 60, 0, 0, 0, 64, 0, 2, 0, 0, 13, 0x740400},
        {kFireShield, 1, 0, 0, 0, 0, 164, 5, 0, 0, 0, 13, 0x740800},
        {kFireShield, 1, 0, 51, 0, 0, 164, 1, 0, 0, 0, 13, 0x740800},
        {24 /* Vevuvova */, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(tk1_spell_name(c.index));
        Tk1SpellCastReceipt r;
        ASSERT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(c.index, c.power, 0, &stats, 0, 0, 0,
                                                             c.shield, &r),
                  1);
        Tk1SpellEffect e;
        // The current shield went into the receipt, but the current fire shield only enters here.
        // With 51 already present the fire shield gain drops from 5 to a quarter, rounded down to
        // 1.
        ASSERT_EQ(tk1_spell_f0412ReceiptToSpellEffectPc34(&r, c.fire_shield, &e), 1);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.reason, -1);
        EXPECT_EQ(e.effect, tk1_spell_entry_type(&tk1_spells[c.index]));
        EXPECT_EQ(e.power, c.power);
        EXPECT_EQ(e.strength, c.strength);
        EXPECT_EQ(e.attack, c.attack);
        EXPECT_EQ(e.duration, c.duration);
        EXPECT_EQ(e.eighth, 0);
        EXPECT_EQ(e.ninth, c.ninth);
        EXPECT_EQ(e.tenth, c.tenth);
        EXPECT_EQ(e.light, c.light);
        // This is not the receipt's event_flag: a light spell has 1 in its receipt and 0 here.
        EXPECT_EQ(e.event_flag, c.event_flag);
        EXPECT_EQ(e.event_kind, c.event_kind);
        EXPECT_EQ(e.event_w6, c.value);
    }

    // A failed cast converts to a failed effect carrying its reason.
    Tk1SpellCastReceipt r;
    // Index 30 lies outside the table. Both the receipt and the conversion still return 1; the
    // failure travels in status and reason.
    ASSERT_EQ(tk1_spell_f0412RuntimeReceiptForTableIndex(30, 1, 0, &stats, 0, 0, 0, 0, &r), 1);
    Tk1SpellEffect e;
    ASSERT_EQ(tk1_spell_f0412ReceiptToSpellEffectPc34(&r, 0, &e), 1);
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.reason, 1);
    EXPECT_EQ(tk1_spell_f0412ReceiptToSpellEffectPc34(&r, 0, nullptr), 0);
    EXPECT_EQ(tk1_spell_f0412ReceiptToSpellEffectPc34(nullptr, 0, &e), 0);
}

TEST(Tk1Spells, ExperienceAndNames) {
    struct Case {
        int power, base, roll;
        int32_t xp;
    };
    // With sum = base + power, the rows fit roll + 8 x base x (power - 1) + sum x (sum + 16), kept
    // to 16 bits. The last row comes to 10200 + 72297 = 82497 and wraps to 16961.
    const Case cases[] = {
        {1, 3, 0, 80},          // 4 x 20
        {3, 3, 5, 5 + 48 + 132},
        {6, 0, 7, 7 + 6 * 22},
        {6, 255, 0, (8 * ((255 * 5) & 8191) + 261 * 277) & 0xFFFF},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tk1_spell_experience(c.power, c.base, c.roll), c.xp) << c.power << " " << c.base;

    EXPECT_STREQ(tk1_spell_symbolName(kLo), "Lo");
    EXPECT_STREQ(tk1_spell_symbolName(kZo), "Zo");
    EXPECT_STREQ(tk1_spell_symbolName(kVen), "Ven");
    EXPECT_STREQ(tk1_spell_symbolName(kBro), "Bro");
    EXPECT_STREQ(tk1_spell_symbolName(kRa), "Ra");
    EXPECT_STREQ(tk1_spell_symbolName(119), "Sar");
    // Rune bytes run from 96 to 119, four rows of six; the bytes just outside on either side have
    // no name.
    EXPECT_STREQ(tk1_spell_symbolName(95), "?");
    EXPECT_STREQ(tk1_spell_symbolName(120), "?");
    EXPECT_STREQ(tk1_spell_symbolName(128), "?");
    EXPECT_STREQ(tk1_spell_name(0), "SHIELD");
    EXPECT_STREQ(tk1_spell_name(24), "VEVUVOVA");
    EXPECT_STREQ(tk1_spell_name(25), "UNKNOWN");
    EXPECT_STREQ(tk1_spell_name(-1), "UNKNOWN");
}
