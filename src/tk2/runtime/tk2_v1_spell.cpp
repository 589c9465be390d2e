/*
 * Holds the fixed spell table and works out what a cast does, in separate steps. Fixed and custom
 * spells are first copied into a cast table; the planning step looks up the runes there, checks
 * skill, mana, margin and flask, and writes its findings to a plan without touching the caster.
 * The apply step then spends the mana, sets the recovery, clears the runes and queues summons on
 * the timer queue, or hands back effects it does not handle. Apply relies on the plan and does not
 * check skill or runes again.
 */
#include "tk2/runtime/tk2_v1_spell.h"

#include <cstring>
#include <memory>

#include "shared/core/gk_bytes.h"

namespace {

// Packs the runes as three bytes below an empty top byte, and the attribute word as type in bits
// 0-3, object effect in bits 4-9 and base mana in bits 10-15. Type 3, effect 2 and mana 14 give
// 0x3823, which the three helpers below take apart again.
constexpr Tk2SpellEntry spell(int first, int second, int third, int difficulty, int skill, int type,
                              int effect, int mana) {
    return Tk2SpellEntry{(uint32_t)(first << 16 | second << 8 | third), (uint8_t)difficulty,
                         (uint8_t)skill, (uint16_t)(type | effect << 4 | mana << 10)};
}

int base_mana(uint16_t attributes) { return attributes >> 10; }
int type_of(uint16_t attributes) { return attributes & 15; }
int effect_of(uint16_t attributes) { return (attributes >> 4) & 63; }

// A rune word with an empty top byte leaves the power rune out of the comparison: runes 100, 102,
// 111 pack to 0x64666F00 and match the entry 0x666F00 at any power. With the top byte set, the
// power rune must agree too.
bool matches(uint32_t rune_word, uint32_t key) {
    if ((rune_word >> 24) == 0) return (key & 0xFFFFFFu) == rune_word;
    return key == rune_word;
}

void fail(Tk2SpellCastPlan *plan, int code) {
    plan->failure_code = code;
    tk2_v1_spell_proceed_failure(code, &plan->failure);
}

}  // namespace

// A row's position is its spell number, and the cast and apply steps test those numbers directly,
// so rows must keep their places. A rune of 0 means the spell has none there.
const Tk2SpellEntry g_spell_table[TK2_SPELL_COUNT] = {
    spell(104, 111, 118, 4, 17, 3, 0, 11),  spell(106, 111, 119, 1, 15, 3, 1, 6),
    spell(102, 111, 116, 4, 15, 3, 2, 14),  spell(104, 109, 119, 3, 17, 3, 3, 22),
    spell(102, 111, 0, 2, 15, 3, 4, 15),    spell(105, 0, 0, 1, 16, 3, 5, 7),
    spell(104, 109, 116, 2, 2, 3, 6, 14),   spell(104, 109, 115, 2, 2, 3, 7, 14),
    spell(105, 112, 117, 4, 15, 3, 8, 14),  spell(104, 109, 117, 2, 2, 3, 9, 14),
    spell(104, 109, 114, 2, 2, 3, 10, 14),  spell(104, 111, 115, 4, 3, 3, 11, 30),
    spell(107, 112, 115, 3, 2, 3, 14, 30),  spell(102, 109, 0, 0, 3, 3, 15, 1),
    spell(104, 108, 0, 3, 19, 2, 7, 16),    spell(104, 110, 118, 4, 17, 2, 2, 15),
    spell(105, 111, 0, 3, 16, 2, 0, 21),    spell(105, 112, 114, 4, 13, 1, 7, 7),
    spell(106, 109, 0, 1, 18, 2, 3, 10),    spell(106, 108, 0, 1, 19, 2, 6, 8),
    spell(107, 0, 0, 1, 17, 2, 4, 7),       spell(102, 112, 0, 2, 15, 1, 12, 12),
    spell(102, 0, 0, 2, 13, 1, 11, 7),      spell(102, 112, 116, 4, 13, 1, 8, 7),
    spell(102, 112, 117, 4, 13, 1, 9, 7),   spell(103, 0, 0, 1, 13, 1, 14, 16),
    spell(103, 112, 0, 1, 13, 1, 10, 13),   spell(104, 112, 115, 4, 13, 1, 6, 7),
    spell(107, 112, 118, 3, 2, 1, 13, 32),  spell(107, 109, 114, 6, 3, 4, 49, 30),
    spell(107, 109, 117, 4, 15, 4, 52, 15), spell(107, 109, 115, 5, 2, 4, 53, 12),
    spell(104, 110, 114, 2, 3, 2, 9, 22),   spell(104, 110, 115, 2, 3, 2, 10, 22),
};

int tk2_v1_spell_count(void) { return TK2_SPELL_COUNT; }

const Tk2SpellEntry *tk2_v1_spell_source_record(int index) {
    return index >= 0 && index < TK2_SPELL_COUNT ? &g_spell_table[index] : nullptr;
}

int tk2_v1_spell_type(int index) {
    const Tk2SpellEntry *e = tk2_v1_spell_source_record(index);
    return e ? type_of(e->attributes) : -1;
}

int tk2_v1_spell_resolves_object_effect(int index) {
    const Tk2SpellEntry *e = tk2_v1_spell_source_record(index);
    return e ? effect_of(e->attributes) : -1;
}

int tk2_v1_spell_record_mana_cost(const Tk2SpellEntry *record, int power) {
    if (!record) return -1;
    // Whole-number division rounds down: base 11 at power 1 costs 11 * 19 / 24 = 8. At power 6 the
    // cost equals the base.
    return base_mana(record->attributes) * (power + 18) / 24;
}

uint32_t tk2_v1_spell_pack_query_key(const uint8_t runes[4]) {
    // The key 0 stands for nothing to look up, so the first rune after the power rune must be set.
    // A gap ends the spell: if runes[2] is 0, runes[3] is ignored.
    if (!runes || runes[1] == 0) return 0;
    uint32_t key = (uint32_t)runes[0] << 24 | (uint32_t)runes[1] << 16;
    if (runes[2] != 0) {
        key |= (uint32_t)runes[2] << 8;
        if (runes[3] != 0) key |= runes[3];
    }
    return key;
}

int tk2_v1_spell_cast_player_build_table(const Tk2SpellCustomList *custom,
                                         Tk2SpellCastTable *table) {
    if (!table) return 0;
    std::memset(table, 0, sizeof *table);
    for (int i = 0; i < tk2_v1_spell_count(); ++i) {
        const Tk2SpellEntry *e = tk2_v1_spell_source_record(i);
        Tk2SpellCastRow &row = table->rows[table->count++];
        row.index = i;
        row.rune_word = e->rune_word;
        // runes[0] stays 0 from the memset, as the power rune belongs to the cast and not to the
        // spell.
        row.runes[1] = (uint8_t)(e->rune_word >> 16);
        row.runes[2] = (uint8_t)(e->rune_word >> 8);
        row.runes[3] = (uint8_t)e->rune_word;
        row.rune_slots = 4;
        row.difficulty = e->difficulty;
        row.skill = e->skill;
        row.attributes = e->attributes;
        row.effect = (uint8_t)effect_of(e->attributes);
        row.type = (uint8_t)type_of(e->attributes);
    }
    if (!custom || !custom->present) return 1;
    table->custom = 1;
    for (int i = 0; i < TK2_SPELL_CUSTOM_MAX; ++i) {
        const uint8_t *c = custom->entries[i];
        // Byte 10 marks a custom entry as in use. Unused ones leave no gap: if only entries 0 and
        // 2 are in use, they become rows 34 and 35.
        if (c[10] == 0) continue;
        Tk2SpellCastRow &row = table->rows[table->count];
        row.index = table->count++;
        row.custom = 1;
        row.runes[1] = c[5];
        row.runes[2] = c[6];
        row.runes[3] = c[7];
        row.rune_word = (uint32_t)c[5] << 16 | (uint32_t)c[6] << 8 | c[7];
        row.rune_slots = 4;
        row.difficulty = c[0];
        row.skill = c[1];
        row.attributes = gk_le16(c + 2);
        // A custom entry carries this effect in a byte of its own, apart from the effect bits in
        // its attribute word.
        row.effect = c[4];
        row.type = (uint8_t)type_of(row.attributes);
    }
    return 1;
}

int tk2_v1_spell_cast_player_find_by_runes(const Tk2SpellCastTable *table, const uint8_t runes[4]) {
    // Null or incomplete runes give key 0 and end the search before the table is read. The result
    // is a row position in this table, or -1.
    const uint32_t key = tk2_v1_spell_pack_query_key(runes);
    if (!table || key == 0) return -1;
    const int count = table->count < 0                     ? 0
                      : table->count > TK2_SPELL_CAST_ROWS ? TK2_SPELL_CAST_ROWS
                                                           : table->count;
    // From the last row down: a custom spell shadows a fixed one.
    for (int i = count - 1; i >= 0; --i)
        if (matches(table->rows[i].rune_word, key)) return i;
    return -1;
}

int tk2_v1_spell_find_by_runes(const uint32_t *rune_words, int count, const uint8_t runes[4]) {
    const uint32_t key = tk2_v1_spell_pack_query_key(runes);
    if (!rune_words || key == 0) return -1;
    for (int i = count - 1; i >= 0; --i)
        if (matches(rune_words[i], key)) return i;
    return -1;
}

void tk2_v1_spell_proceed_failure(int code, Tk2SpellFailure *record) {
    Tk2SpellFailure local;
    // Without a record the words go to a local scratch copy, so the code below needs no null
    // checks.
    Tk2SpellFailure &r = record ? *record : local;
    std::memset(&r, 0, sizeof r);
    int32_t *w = r.words;
    // Bits 4-7 of the code give the class: 16 is class 1, 32 class 2 and 48 class 3. Codes outside
    // these three get a record of mostly -1 that still clears the runes through word 14.
    const int klass = (code >> 4) & 15;
    w[0] = 1;
    w[1] = code;
    w[2] = klass;
    if (klass < 1 || klass > 3) {
        w[7] = w[9] = w[10] = -1;
        w[11] = 0;
        w[12] = w[13] = -1;
        w[14] = 1;
        return;
    }
    static const int32_t message[4] = {0, 69, 70, 68};
    w[2] = klass << 4;
    w[3] = 1;
    // For the codes the planner uses, 16 gives -5 with message 69, 32 gives -3 with message 70,
    // and 48 gives 0 with message 68.
    w[4] = klass == 1 ? ((code & 15) == 3 ? -4 : -5) : klass == 2 ? -3 : 0;
    w[5] = klass == 3 ? 0 : 1;
    w[6] = klass == 3 ? 1 : 0;
    w[7] = w[9] = message[klass];
    w[10] = 3;
    w[11] = 1;
    w[12] = 8;
    w[13] = 3;
    // A missing flask keeps the runes so the cast can be tried again.
    w[14] = klass == 3 ? 0 : 1;
}

// Returns 1 whenever there is a plan to fill, also for a cast that fails, so callers must read
// success and failure_code.
int tk2_v1_spell_cast_player(const Tk2SpellCastTable *table, const uint8_t runes[4],
                             int caster_value, int mana, int has_empty_flask,
                             Tk2SpellCastPlan *plan) {
    if (!plan) return 0;
    std::memset(plan, 0, sizeof *plan);
    plan->valid = 1;
    plan->caster_value = caster_value;
    plan->mana = mana;
    // No effect is -1 and not 0, because 0 is a valid effect number.
    plan->object_effect = -1;
    const int row_at = tk2_v1_spell_cast_player_find_by_runes(table, runes);
    if (row_at < 0) {
        fail(plan, 32);
        return 1;
    }
    const Tk2SpellCastRow &row = table->rows[row_at];
    plan->found = 1;
    plan->spell = row.index;
    // The lookup ignores the power rune for the fixed spells, so it is checked here, and a plan
    // can have found set and still fail. Rune 96 is power 1. Null runes cannot get this far, as
    // the lookup finds no row for them.
    if (runes[0] <= 95) {
        fail(plan, 32);
        return 1;
    }
    const int power = runes[0] - 95;
    const int base = base_mana(row.attributes);
    plan->power = power;
    plan->type = type_of(row.attributes);
    plan->mana_cost = base * (power + 18) / 24;
    plan->enough_mana = plan->mana_cost <= mana ? 1 : 0;
    plan->level = power + row.difficulty;
    // Spell 0 at power 3 has level 3 + 4 = 7. A caster value of 17 then leaves a margin of 25, and
    // the cost is 11 * 21 / 24 = 9.
    plan->margin = caster_value - plan->level + 15;
    if (row.skill > caster_value || plan->mana_cost > mana || plan->margin < 1) {
        // Set for this failure alone: unknown runes and a missing flask leave failed at 0.
        plan->failed = 1;
        fail(plan, 16);
        return 1;
    }
    plan->success = 1;
    // The recovery equals the mana cost, except that a spell without base mana gets 8.
    plan->recovery = base >= 1 ? (power + 18) * base / 24 : 8;

    // Custom spells get -1, so the branches on a spell number below pass them by: they keep an
    // object effect of -1, and one of type 3 ends with effect class 0.
    const int w = row.custom ? -1 : row.index;
    const int effect = effect_of(row.attributes);
    switch (plan->type) {
    case 4:
        plan->effect_class = 5;
        // Power 2 and caster value 9 give 3 * 300 / 6 = 150. For a summon, the apply step uses
        // this as the delay in ticks.
        plan->amount = (power + 1) * (30 * caster_value + 30) / 6;
        if (w >= 0) plan->object_effect = effect;
        break;
    case 2:
        plan->effect_class = 6;
        if (w >= 0) plan->object_effect = effect;
        break;
    case 1: plan->potion = 1; break;
    default:
        if (w == 0 || w == 1 || w == 5) {
            // Kept as the original computes it: the larger of power and 31
            // is always 31, so every power gives the same light.
            const int a = ((power > 31 ? power : 31) + 1) >> 3;
            // b stays at 8 for any power below 71. Spell 0 then gets amount 10000 and step -3,
            // spell 1 gets 16 and 8, and spell 5 gets 2640 and 0.
            const int b = a > 8 ? a : 8;
            plan->effect_class = 1;
            if (w == 0) {
                plan->amount = 10000 + 512 * (b - 8);
                plan->step = 1 - b / 2;
            } else if (w == 1) {
                plan->amount = 16 * (b - 8) + 16;
                plan->step = b;
            } else {
                plan->amount = 128 * b + 1616;
                plan->step = 1 - (b / 4 + 1) / 2;
            }
        } else if (w == 2 || w == 4) {
            plan->effect_class = 3;
            plan->amount = 200 * power + 200;
            plan->step = power;
            plan->object_effect = effect;
        } else if (w == 3) {
            // Same effect class as spells 2 and 4, but step stays 0 and the object effect -1.
            plan->effect_class = 3;
            plan->amount = 32 * power + 32;
        } else if (w >= 6 && w <= 11) {
            plan->effect_class = 2;
            plan->amount = 180 * power + 180;
            plan->step = power;
        } else if (w == 12 || w == 14) {
            plan->effect_class = 4;
            // At power 1 and caster value 10 this is 3 * 24 + 21 = 93.
            plan->amount = (power + 2) * (2 * caster_value + 4) + 21;
            plan->object_effect = effect;
        }
        break;
    }
    if (plan->type == 1) {
        // The flask is looked at last, so a potion that also lacks mana fails with code 16
        // instead. Success and recovery were already set above and must be taken back here.
        if (!has_empty_flask) {
            plan->success = 0;
            plan->recovery = 0;
            plan->failed = 0;
            fail(plan, 48);
        } else {
            plan->flask_used = 1;
        }
    }
    return 1;
}

int tk2_v1_spell_validate_runes(int index, const uint8_t *runes, int count) {
    const Tk2SpellEntry *e = tk2_v1_spell_source_record(index);
    // The count includes the power rune, so a spell of one rune needs 2. Runes not given are
    // padded with 0 before packing.
    if (!e || !runes || count < 2 || count > 4) return 0;
    uint8_t four[4] = {};
    std::memcpy(four, runes, (size_t)count);
    const uint32_t key = tk2_v1_spell_pack_query_key(four);
    return key != 0 && matches(e->rune_word, key) ? 1 : 0;
}

const Tk2SpellInfo *tk2_v1_spell_get(int index) {
    // One static record serves all calls: the next successful lookup overwrites it, so copy what
    // must last.
    static Tk2SpellInfo info;
    const Tk2SpellEntry *e = tk2_v1_spell_source_record(index);
    if (!e) return nullptr;
    info = Tk2SpellInfo{};
    info.runes[0] = (uint8_t)(e->rune_word >> 16);
    info.runes[1] = (uint8_t)(e->rune_word >> 8);
    info.runes[2] = (uint8_t)e->rune_word;
    info.rune_count = info.runes[2] ? 3 : info.runes[1] ? 2 : 1;
    info.type = type_of(e->attributes);
    info.difficulty = e->difficulty;
    info.skill = e->skill;
    return &info;
}

const char *tk2_v1_spell_name(int) { return nullptr; }
int tk2_v1_spell_mana_cost(int, int) { return -1; }
int tk2_v1_spell_compute_chance(int, int) { return -1; }
int tk2_v1_spell_can_cast(int, int) { return 0; }

Tk2SpellAttempt tk2_v1_spell_cast_attempt(int) {
    Tk2SpellAttempt a{};
    a.words[5] = -1;
    return a;
}

void tk2_cast_player_restore_apply_state(const Tk2SpellApplyState *state, Tk2SpellCaster *caster,
                                         int32_t *flask, Tk2TimerQueue *queue) {
    if (!state) return;
    if (caster) *caster = state->caster;
    if (flask) *flask = state->flask;
    if (queue) *queue = state->queue;
}

// Returns 1 when the cast was settled here, and 0 when the input is bad or the effect is left to
// the caller. In the 0 cases caster, flask and queue are untouched.
int tk2_v1_spell_cast_player_apply(const Tk2SpellCastPlan *plan, Tk2SpellCaster *caster, int hand,
                                   int32_t *flask, Tk2TimerQueue *queue, uint32_t tick, int map,
                                   uint16_t square, Tk2SpellApplyResult *out) {
    Tk2SpellApplyResult r{};
    if (!plan || !plan->valid || !caster || hand < 0 || hand > 1) {
        if (out) *out = r;
        return 0;
    }
    r.effect_class = plan->effect_class;
    r.mana_before = r.mana_after = caster->mana;
    r.recovery_before = r.recovery_after = caster->recovery[hand];
    // A failed cast costs no mana and sets no recovery.
    if (!plan->success) {
        // A failed plan clears the runes only when its record says so.
        if (plan->failure.words[14]) {
            caster->rune_count = 0;
            std::memset(caster->runes, 0, sizeof caster->runes);
        }
        r.valid = 1;
        r.failed = 1;
        if (out) *out = r;
        return 1;
    }
    const int klass = plan->effect_class;
    // A summon needs a queue. Without one it fails this test and is left to the caller by the
    // next.
    const bool summon =
        klass == 5 && queue &&
        (plan->object_effect == 49 || plan->object_effect == 52 || plan->object_effect == 53);
    // This returns before anything is spent. The reported readings go to 0, except for spell 11 of
    // class 2, which keeps the current ones.
    if (klass != 0 && !summon) {
        // Light, auras, clouds and missiles are the runtime's to apply.
        if (!(klass == 2 && plan->spell == 11))
            r.mana_before = r.mana_after = r.recovery_before = r.recovery_after = 0;
        if (out) *out = r;
        return 0;
    }
    auto saved = std::make_unique<Tk2SpellApplyState>();
    // Whatever the steps below may change is copied first, the whole queue included, so that a
    // summon that cannot be queued can be undone.
    saved->caster = *caster;
    saved->flask = flask ? *flask : 0;
    if (queue) saved->queue = *queue;

    // Clamped to what the caster has: a cost of 9 with 5 mana left spends 5, and a negative cost
    // or mana spends 0.
    const int spent = plan->mana_cost < 0              ? 0
                      : plan->mana_cost > caster->mana ? (caster->mana > 0 ? caster->mana : 0)
                                                       : plan->mana_cost;
    caster->mana -= spent;
    if (caster->mana < 0) caster->mana = 0;
    r.mana_spent = spent;
    // A plan without recovery leaves the hand's current value alone.
    if (plan->recovery > 0) caster->recovery[hand] = plan->recovery;
    // The plan has already checked for a flask, so a null or zero one here is no error: the cast
    // goes on and flask_used stays 0.
    if (plan->type == 1 && flask && *flask) {
        *flask = 0;
        r.flask_used = 1;
    }
    caster->rune_count = 0;
    std::memset(caster->runes, 0, sizeof caster->runes);
    if (summon) {
        Tk2Timer t{};
        // An amount of 1 or less becomes a delay of one tick, so a summon is never due on the tick
        // it was cast.
        const uint32_t delay = plan->amount > 1 ? (uint32_t)plan->amount : 1u;
        // The due tick wraps at 24 bits: tick 0xFFFFF0 plus a delay of 32 gives 0x10. The map goes
        // into the top byte.
        t.due_map = ((tick + delay) & 0xFFFFFFu) | (uint32_t)(map & 0xFF) << 24;
        t.type = 94;
        t.word_a = square;
        t.word_b = (uint16_t)plan->object_effect;
        r.ticket = tk2_v1_source_timer_enqueue_ticketed(queue, &t, 0, nullptr);
        // Ticket 0 means the queue refused the timer, so the spent mana, recovery, flask and runes
        // are put back. The call still returns 1 with valid set; only applied and restored tell
        // the caller that nothing happened.
        if (r.ticket == 0) {
            tk2_cast_player_restore_apply_state(saved.get(), caster, flask, queue);
            r.restored = 1;
            r.mana_spent = 0;
            r.flask_used = 0;
        }
    }
    // Read after a possible restore, so an undone cast reports the same values before and after.
    r.mana_after = caster->mana;
    r.recovery_after = caster->recovery[hand];
    r.valid = 1;
    r.applied = r.restored ? 0 : 1;
    if (out) *out = r;
    return 1;
}

// The entry numbers in this text count from 0, as the table does: entry 29 is the row with type 4
// and effect 49.
const char *tk2_v1_spell_source_evidence(void) {
    return "Title C's own spell table: 34 eight-byte entries of rune word, difficulty, skill and "
           "attribute word (type, object effect, base mana), matched against the runes after the "
           "power rune; entry 12 is Spell Reflector and entries 29-33 are AttackMinion, "
           "GuardMinion, U-HaulMinion, Push and Pull.";
}

const char *tk2_v1_spell_cast_player_source_evidence(void) {
    return "Title C's own cast routine: the cast table of the fixed spells and the custom list, "
           "searched from its last row; the mana cost (base x (power + 18)) / 24, the skill, mana "
           "and margin checks, the effect of each spell class, the empty-flask check of potions "
           "and the failure record that chooses the message and whether the runes are cleared.";
}
