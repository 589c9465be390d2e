/*
 * Runs six kinds of due timer that act on champions or on party-wide light and enchantment values.
 * Each processor opens a frame for its own type, checks the head timer and the party, switches to
 * the timer's map, takes the timer, writes the new values and keeps the frame. A failure on the
 * way sets a reason flag, puts the frame back and clears the results that no longer hold. Light
 * and poison timers queue a weaker successor until they run out. Values the frame doesn't save
 * need their own copy, which is why some processors hold extra state next to it.
 */
#include "tk2/unwired/tk2_unwired_champion_timers.h"

#include "shared/core/gk_bytes.h"
#include "shared/core/gk_fnv.h"
#include "tk2/rules/tk2_v1_item_bonus_apply.h"

#include <cstring>

// The light timer uses the difference between neighbours, not the entries themselves: step 3 is
// worth 24 - 12 = 12. It only reaches indexes 0 to 15, because larger steps are refused before the
// lookup.
const int16_t light_steps[17] = {0, 5, 12, 24, 33, 40, 46, 51, 59, 68, 76, 82, 89, 94, 97, 100, 0};

namespace {

// The frame start takes a plain function pointer, which can't carry a captured value, so the
// wanted type is built in as a template argument.
template <int Type>
bool accepts_type(int type) {
    return type == Type;
}

// The frame's start as the result's flags; true when the timer may be taken.
template <int Type, typename R>
bool begin(Tk2CandidateTimerFrame *f, Tk2GameLoadCandidate *c, uint32_t tick, uint32_t saves,
           R *r) {
    // A failed copy sets no flag, so the caller sees an unprocessed result with no reason. A
    // missing queue, a timer not yet due and a head index out of range all end up as nothing due.
    switch (tk2_candidate_timer_frame_begin(f, c, tick, saves, accepts_type<Type>)) {
    case TK2_FRAME_READY: return true;
    case TK2_FRAME_INVALID: r->invalid_candidate = 1; return false;
    case TK2_FRAME_OTHER_TYPE: r->other_type = 1; return false;
    case TK2_FRAME_COPY_FAILED: return false;
    default: r->nothing_due = 1; return false;
    }
}

// Reads a little-endian word at a byte offset in the champion's block. Neither index is checked
// here, so callers must validate the champion first.
uint16_t word(const Tk2GameLoadCandidate *c, int champion, int at) {
    return gk_le16(c->party_state.champions[champion].bytes + at);
}
void put_word(Tk2GameLoadCandidate *c, int champion, int at, uint16_t v) {
    gk_put_le16(c->party_state.champions[champion].bytes + at, v);
}

// The party words outside the party block that these timers change.
struct PartyWords {
    // No save bit is requested for these fields, so a processor that writes them takes this
    // snapshot before its first change and puts it back on failure.
    uint16_t light_total, enchant_ordinal;
    uint8_t enchant_countdown;
    explicit PartyWords(const Tk2GameLoadCandidate *c)
        : light_total(c->light_total), enchant_ordinal(c->enchant_ordinal),
          enchant_countdown(c->enchant_countdown) {}
    void put_back(Tk2GameLoadCandidate *c) const {
        c->light_total = light_total;
        c->enchant_ordinal = enchant_ordinal;
        c->enchant_countdown = enchant_countdown;
    }
};

}  // namespace

// Sets the champion's timer word to 0xFFFF and, if hit points are left, adds flag 0x0800, so flags
// 0x0002 become 0x0802. A champion at zero hit points gets only the timer word reset, and the
// timer is still consumed.
int tk2_v1_game_load_runtime_session_candidate_proceed_process_0c_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateChampionResetResult *result) {
    Tk2CandidateChampionResetResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_CHAMPION_RESET_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_CHAMPION_RESET_TIMER_TYPE>(&f, c, tick, TK2_FRAME_SAVE_PARTY, &r))
        return finish(0);
    // Putting the frame back undoes the map switch and the removal of the timer, so the results
    // that described them are cleared too.
    auto fail = [&](int32_t &flag) {
        flag = 1;
        tk2_candidate_timer_frame_put_back(&f);
        r.changed = r.map_switched = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    r.champion = t.actor;
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched))
        return fail(r.map_out_of_range);
    // Both limits matter: the actor must be one of the four slots and also below the current
    // champion count.
    if (t.actor > 3 || t.actor >= c->party_state.champion_count) return fail(r.champion_out_of_range);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    const int i = t.actor;
    r.old_timer_word = word(c, i, TK2_CHAMPION_TIMER_WORD);
    r.old_flags = word(c, i, TK2_CHAMPION_FLAGS);
    r.new_timer_word = 0xFFFF;
    r.new_flags = r.old_flags;
    if (word(c, i, TK2_CHAMPION_HIT_POINTS)) r.new_flags |= 0x0800;
    put_word(c, i, TK2_CHAMPION_TIMER_WORD, r.new_timer_word);
    put_word(c, i, TK2_CHAMPION_FLAGS, r.new_flags);
    // Compares old with new, so a timer that finds both words already in their final state is
    // processed but reported as unchanged.
    r.changed = r.old_timer_word != 0xFFFF || r.old_flags != r.new_flags;
    r.check = tk2_candidate_timer_check(c, (uint32_t)r.new_flags << 16 | r.champion);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

// The signed step in the timer gives the direction, and its size picks the amount. Each run moves
// the step one closer to zero and queues itself again 8 ticks later. A step of 0 changes nothing
// and is simply consumed.
int tk2_v1_game_load_runtime_session_candidate_proceed_light_timer(Tk2GameLoadCandidate *c,
                                                                   uint32_t tick,
                                                                   Tk2CandidateLightResult *result) {
    Tk2CandidateLightResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_LIGHT_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    // No group is saved because the party block isn't written; the light total is covered by the
    // snapshot below.
    if (!begin<TK2_CANDIDATE_LIGHT_TIMER_TYPE>(&f, c, tick, 0, &r)) return finish(0);
    // Made only after the start succeeds, since the constructor reads the candidate without
    // checking it.
    const PartyWords words(c);
    auto fail = [&](int32_t &flag) {
        flag = 1;
        words.put_back(c);
        tk2_candidate_timer_frame_put_back(&f);
        r.requeued = r.map_switched = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    const int v = (int16_t)t.word_a;
    r.step = (int16_t)v;
    r.total_before = r.total_after = c->light_total;
    // Keeps the table index between 1 and 15 for nonzero steps.
    if (v <= -16 || v >= 16) return fail(r.bad_step);
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched)) return fail(r.map_failed);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    if (v != 0) {
        const int a = v < 0 ? -v : v;
        // Step 3 adds 2 * 12 = 24 to the total and continues with 2; step -3 takes off 12 and
        // continues with -2.
        const int d = light_steps[a] - light_steps[a - 1];
        // Light grows twice as fast as it fades, as in the original.
        c->light_total = (uint16_t)(v > 0 ? c->light_total + 2 * d : c->light_total - d);
        r.next_step = (int16_t)(v > 0 ? v - 1 : v + 1);
        // Steps 1 and -1 lead to 0, which ends the chain without a new timer.
        if (r.next_step != 0) {
            Tk2Timer next{};
            // The map sits in the top byte and the due tick in the lower 24 bits. The mask keeps a
            // carry out of the map byte: tick 0xFFFFFC plus 8 becomes 0x000004.
            next.due_map = (uint32_t)r.map << 24 | ((tick + 8) & 0xFFFFFFu);
            next.type = TK2_CANDIDATE_LIGHT_TIMER_TYPE;
            next.word_a = (uint16_t)r.next_step;
            // A refused insert undoes the whole step, including the light total and the removal of
            // the old timer. It is reported through the map flag.
            if (tk2_v1_timer_queue(&c->queue, &next) < 0) return fail(r.map_failed);
            r.requeued = 1;
        }
    }
    r.total_after = c->light_total;
    r.check = tk2_candidate_timer_check(c, (uint32_t)r.total_after << 16 | (uint16_t)v);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

int tk2_v1_game_load_runtime_session_candidate_proceed_hero_ench_flag_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateEnchantCountdownResult *result) {
    Tk2CandidateEnchantCountdownResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_ENCHANT_COUNTDOWN_TIMER_TYPE;
    // Stays 0xFFFF when no champion is named, and that value also goes into the check word.
    r.champion = 0xFFFF;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_ENCHANT_COUNTDOWN_TIMER_TYPE>(&f, c, tick, TK2_FRAME_SAVE_PARTY, &r))
        return finish(0);
    const PartyWords words(c);
    auto fail = [&](int32_t &flag) {
        flag = 1;
        words.put_back(c);
        tk2_candidate_timer_frame_put_back(&f);
        r.stepped = r.reached_zero = r.flag_set = r.champion_dead = r.map_switched = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    // Counts from 1, with 0 meaning no champion, so ordinal 3 is champion index 2. Zero passes the
    // test below, and the countdown then steps without touching any flags.
    const int ordinal = c->enchant_ordinal;
    if (ordinal > 4 || (ordinal && ordinal > c->party_state.champion_count))
        return fail(r.bad_ordinal);
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched)) return fail(r.map_failed);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    r.old_countdown = c->enchant_countdown;
    r.new_countdown = (uint8_t)(r.old_countdown - 1);
    c->enchant_countdown = r.new_countdown;
    r.reached_zero = r.new_countdown == 0;
    if (ordinal) {
        const int i = ordinal - 1;
        r.champion = (uint16_t)i;
        r.old_flags = r.new_flags = word(c, i, TK2_CHAMPION_FLAGS);
        // The flag belongs to the step from 1 to 0 alone; other steps leave the champion's flags
        // as they are. Without hit points the flag is withheld and the result says the champion is
        // dead, but the countdown has still moved.
        if (r.old_countdown == 1) {
            if (word(c, i, TK2_CHAMPION_HIT_POINTS)) {
                r.new_flags |= 0x4000;
                put_word(c, i, TK2_CHAMPION_FLAGS, r.new_flags);
                r.flag_set = 1;
            } else {
                r.champion_dead = 1;
            }
        }
    }
    r.stepped = 1;
    // Mixes in the timer's own map and due tick, so equal countdowns from timers due at different
    // ticks feed different events.
    r.check = tk2_candidate_timer_check(
        c, t.due_map ^ ((uint32_t)r.new_countdown << 16 | r.champion));
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

// Bit i of the timer's actor byte selects champion i, so a mask of 5 means champions 0 and 2. The
// amount is subtracted from the power of each selected champion that still has hit points.
int tk2_v1_game_load_runtime_session_candidate_proceed_ench_power_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateEnchantPowerResult *result) {
    Tk2CandidateEnchantPowerResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_ENCHANT_POWER_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_ENCHANT_POWER_TIMER_TYPE>(&f, c, tick, TK2_FRAME_SAVE_PARTY, &r))
        return finish(0);
    // All failures share one flag here. A failed take sets nothing due as well, so both flags can
    // be set together.
    auto fail = [&]() {
        r.map_or_party_failed = 1;
        tk2_candidate_timer_frame_put_back(&f);
        r.map_switched = r.affected = r.skipped = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    r.mask = t.actor;
    r.amount = t.word_a;
    const int count = c->party_state.champion_count;
    r.champion_count = count;
    // An empty party passes: the loop below does nothing and the timer is consumed.
    if (count >= 5) return fail();
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched)) return fail();
    if (!tk2_candidate_timer_frame_take(&f)) {
        r.nothing_due = 1;
        return fail();
    }
    for (int i = 0; i < count; ++i) {
        if (!(r.mask >> i & 1)) continue;
        // Selected champions without hit points keep their power and are counted apart from the
        // affected ones.
        if (!word(c, i, TK2_CHAMPION_HIT_POINTS)) {
            ++r.skipped;
            continue;
        }
        // The result stops at 0: a power of 10 with an amount of 25 gives -15, which is stored as
        // 0.
        const int power = (int16_t)word(c, i, TK2_CHAMPION_ENCHANT_POWER) - (int)r.amount;
        put_word(c, i, TK2_CHAMPION_ENCHANT_POWER, (uint16_t)(power < 0 ? 0 : power));
        ++r.affected;
    }
    // This check word leaves the identity words out and folds in every
    // champion's power instead.
    uint32_t h = gk_fnv1a32_word(gk_fnv1a32_word(1162758200u, r.mask), r.amount);
    // Covers the whole party, not just the masked champions, and runs after the writes so that it
    // sees the new powers.
    for (int i = 0; i < count; ++i) h = gk_fnv1a32_word(h, word(c, i, TK2_CHAMPION_ENCHANT_POWER));
    r.check = h;
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

// The timer's word is a dose that is already part of the champion's poison load. A run takes that
// dose off the load, adds damage if hit points remain, and tries to queue a dose one smaller 36
// ticks later. The poison count follows the number of queued doses: down by one here, and back up
// if a successor is queued.
int tk2_v1_game_load_runtime_session_candidate_proceed_poison_timer(Tk2GameLoadCandidate *c,
                                                                    uint32_t tick,
                                                                    Tk2CandidatePoisonResult *result) {
    Tk2CandidatePoisonResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_POISON_TIMER_TYPE;
    auto finish = [&](int answer) {
        r.processed = r.consumed = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_POISON_TIMER_TYPE>(&f, c, tick, TK2_FRAME_SAVE_PARTY, &r))
        return finish(0);
    auto fail = [&](int32_t &flag) {
        flag = 1;
        tk2_candidate_timer_frame_put_back(&f);
        r.requeued = r.map_switched = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    r.champion = t.actor;
    r.strength = t.word_a;
    const int count = c->party_state.champion_count;
    if (count < 1 || count > 4) return fail(r.bad_party);
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched))
        return fail(r.map_out_of_range);
    if ((t.actor & 0x80) || t.actor >= count) return fail(r.bad_champion);
    const int ordinal = c->champion_ordinal;
    // The ordinal counts from 1, so it is compared with the actor plus one: a timer for champion
    // index 2 is refused while the ordinal is 3.
    if (ordinal < 1 || ordinal > 4 || ordinal == t.actor + 1) return fail(r.ordinal);
    const int i = t.actor;
    uint8_t *b = c->party_state.champions[i].bytes;
    // Checked before the timer is taken, because the decrement below would turn a count of 0 into
    // 255.
    if (b[TK2_CHAMPION_POISON_COUNT] == 0) return fail(r.bad_champion);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    const int v = (int16_t)t.word_a;
    r.count_before = b[TK2_CHAMPION_POISON_COUNT];
    r.load_before = word(c, i, TK2_CHAMPION_POISON_LOAD);
    r.hit_points = r.hit_points_after = word(c, i, TK2_CHAMPION_HIT_POINTS);
    r.flags_before = word(c, i, TK2_CHAMPION_FLAGS);
    b[TK2_CHAMPION_POISON_COUNT] = (uint8_t)(r.count_before - 1);
    int load = (int16_t)(uint16_t)(r.load_before - v);
    if (r.hit_points) {
        // Damage is the dose plus 30, divided by 64, with a minimum of 1: a dose of 10 gives 1,
        // and 100 gives 130 / 64 = 2.
        const int inc = (v + 30) >> 6;
        r.damage_increment = (uint16_t)(inc > 1 ? inc : 1);
        int damage = (int16_t)word(c, i, TK2_CHAMPION_DAMAGE) + r.damage_increment;
        // The damage word is read as signed, so a larger sum would come back negative on the next
        // read.
        if (damage > 32767) damage = 32767;
        put_word(c, i, TK2_CHAMPION_DAMAGE, (uint16_t)damage);
    }
    // Both bits are set whether or not the champion has hit points left.
    r.flags_after = (uint16_t)(r.flags_before | 0x2800);
    put_word(c, i, TK2_CHAMPION_FLAGS, r.flags_after);
    const int n = v - 1;
    // A dose of 1 has no successor. With a load of 3080 and a dose of 20, the load falls to 3060;
    // the next dose would be 19, but only 12 fit below the limit, so 12 is queued and the load
    // ends at 3072.
    if (n > 0) {
        // The load stays at most 3,072.
        int d = load + n <= 3072 ? n : 3072 - load;
        // A load still above the limit leaves negative room. It is treated as none, so nothing is
        // queued and the count stays lowered.
        if (d < 0) d = 0;
        if (d) {
            load += d;
            // The new timer takes the place of the consumed one, so the count returns to its
            // earlier value.
            b[TK2_CHAMPION_POISON_COUNT] = (uint8_t)r.count_before;
            Tk2Timer next{};
            next.due_map = (uint32_t)r.map << 24 | ((tick + 36) & 0xFFFFFFu);
            next.type = TK2_CANDIDATE_POISON_TIMER_TYPE;
            next.actor = (uint8_t)i;
            // Carries exactly what was added to the load, so the next run subtracts the same
            // amount again.
            next.word_a = (uint16_t)d;
            // By now the count, damage and flags are already written; the saved party block is
            // what takes them back.
            if (tk2_v1_timer_queue(&c->queue, &next) < 0) return fail(r.map_out_of_range);
            r.requeued = 1;
        }
    }
    r.load_after = (uint16_t)load;
    put_word(c, i, TK2_CHAMPION_POISON_LOAD, r.load_after);
    r.count_after = b[TK2_CHAMPION_POISON_COUNT];
    r.check = tk2_candidate_timer_check(c, (uint32_t)i | (uint32_t)r.load_after << 16);
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}

int tk2_v1_game_load_runtime_session_candidate_proceed_process_0e_timer(
    Tk2GameLoadCandidate *c, uint32_t tick, Tk2CandidateItemBonusResult *result) {
    // The timer names a champion and an item type. The item's record is changed just long enough
    // for the bonus routine to read it, and only the champion's block keeps the outcome.
    Tk2CandidateItemBonusResult r{};
    r.tick = tick;
    r.type = TK2_CANDIDATE_ITEM_BONUS_TIMER_TYPE;
    r.mode = (uint16_t)-2;
    auto finish = [&](int answer) {
        r.processed = r.consumed = r.done = answer;
        if (result) *result = r;
        return answer;
    };
    Tk2CandidateTimerFrame f;
    if (!begin<TK2_CANDIDATE_ITEM_BONUS_TIMER_TYPE>(&f, c, tick, TK2_FRAME_SAVE_PARTY, &r))
        return finish(0);
    // The item record goes back to its bytes in every case.
    uint8_t *pool_record = nullptr, *image_record = nullptr;
    uint8_t saved_pool[16] = {}, saved_image[16] = {};
    int size = 0, image_size = 0;
    // The frame saves only the party here, so the two record copies have to be undone separately.
    // A pointer that isn't null means its saved bytes and size are valid, which lets this run at
    // any point, even before a record was found.
    const auto put_record_back = [&]() {
        if (pool_record) std::memcpy(pool_record, saved_pool, (size_t)size);
        if (image_record) std::memcpy(image_record, saved_image, (size_t)image_size);
    };
    auto fail = [&](int32_t &flag) {
        flag = 1;
        put_record_back();
        tk2_candidate_timer_frame_put_back(&f);
        r.map_switched = 0;
        r.check = 0;
        return finish(0);
    };
    const Tk2Timer t = f.head;
    r.map = tk2_timer_map(t);
    r.champion = t.actor;
    r.byte6 = (uint16_t)tk2_candidate_timer_byte6(t);
    r.item_type = (uint16_t)tk2_candidate_timer_byte8(t);
    if (!tk2_candidate_timer_frame_switch_map(&f, r.map, &r.map_switched))
        return fail(r.map_out_of_range);
    // Missing graphics share the champion flag, since the bonus routine is handed them further
    // down.
    if (t.actor >= 4 || t.actor >= c->party_state.champion_count || !c->graphics)
        return fail(r.champion_out_of_range);
    // As the original: record index 0 of that database, whatever it holds.
    const uint16_t link = (uint16_t)((r.byte6 & 0x3F) << 10);
    r.record_link = link;
    size = tk2_v1_record_pool_record_size(tk2_v1_record_handle_pool(link));
    // The save buffers hold 16 bytes, so a longer record is treated as missing instead of being
    // copied in part.
    pool_record = size > 0 && size <= 16 ? tk2_v1_record_pool_address_mut(&c->pool, link) : nullptr;
    if (!pool_record) return fail(r.record_missing);
    std::memcpy(saved_pool, pool_record, (size_t)size);
    int db = -1, at = -1;
    image_record = tk2_v1_dungeon_get_thing_record(&c->dungeon, (uint16_t)(link & 0x3FFF), &db, &at,
                                                   &image_size);
    // The two copies must have the same size, because the pool record is copied over the image
    // record as a whole further down.
    if (image_record && (image_size != size)) image_record = nullptr;
    if (image_record) std::memcpy(saved_image, image_record, (size_t)image_size);
    if (!tk2_candidate_timer_frame_take(&f)) return fail(r.nothing_due);
    if (tk2_v1_record_pool_set_itemtype(&c->pool, link, r.item_type) != 1) return fail(r.bonus_failed);
    // The bonus routine reads the image's copy of the record.
    if (image_record) std::memcpy(image_record, pool_record, (size_t)size);
    Tk2Champion champion;
    // The routine works on a local copy, so if it fails halfway the party block has not been
    // touched.
    std::memcpy(&champion, c->party_state.champions[t.actor].bytes, sizeof champion);
    Tk2BonusApplyReceipt receipt{};
    if (tk2_v1_process_source_item_bonus_for_timer(&champion, t.actor, link, -1, -2, &c->dungeon,
                                                   c->graphics, &receipt) != 1)
        return fail(r.bonus_failed);
    std::memcpy(c->party_state.champions[t.actor].bytes, &champion, sizeof champion);
    put_record_back();
    // The champion word is read after the block has been written back, so the check reflects the
    // value after the bonus.
    r.check = tk2_candidate_timer_check(
        c, ((uint32_t)r.item_type << 16 | link) ^ word(c, t.actor, 62));
    tk2_candidate_timer_frame_keep(&f);
    return finish(1);
}
