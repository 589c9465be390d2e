/*
 * Answers rule questions about launchers, item bonuses, creatures' missiles and hand commands.
 * Game state comes in through query structs or callbacks, and nothing is kept between calls. Each
 * of these helpers starts a receipt, sets either its error or its done field, and leaves through
 * one finishing step that puts the same answer in the receipt and the return value. The receipt is
 * optional, so callers may pass null for it.
 */
#include "tk2/runtime/tk2_v1_item_missile.h"

static const char k_provenance[] = "title C runtime item and missile helpers";

void tk2_v1_item_missile_receipt_clear(Tk2ItemMissileReceipt *r) {
    if (r) *r = Tk2ItemMissileReceipt{};
}

// The receipt is marked valid even when the helper then reports an error, so valid means filled
// in, while done means the question was really answered.
static Tk2ItemMissileReceipt start(const char *routine) {
    Tk2ItemMissileReceipt r{};
    r.valid = 1;
    r.kind = 1;
    r.routine = routine;
    r.provenance = k_provenance;
    return r;
}

static int finish(Tk2ItemMissileReceipt r, int answer, Tk2ItemMissileReceipt *out) {
    r.answer = answer;
    if (out) *out = r;
    return answer;
}

int tk2_v1_IS_MISSILE_VALID_TO_LAUNCHER(const Tk2LauncherQuery *q, Tk2ItemMissileReceipt *result) {
    Tk2ItemMissileReceipt r = start("IS_MISSILE_VALID_TO_LAUNCHER");
    if (!q || q->launcher == 0xFFFF || q->missile == 0xFFFF) {
        r.error = 1;
        return finish(r, 0, result);
    }
    r.done = 1;
    // The top bit must be set in the launcher's word and clear in the missile's, so the shared bit
    // has to be a lower one. Launcher 0x8004 with missile 0x0006 share 0x0004 and fit.
    const bool fits = (q->launcher_word & 0x8000) && !(q->missile_word & 0x8000) &&
                      (q->launcher_word & q->missile_word) != 0;
    return finish(r, fits ? 1 : 0, result);
}

int tk2_v1_RETRIEVE_ITEM_BONUS(const Tk2ItemBonusQuery *q, Tk2ItemMissileReceipt *result) {
    Tk2ItemMissileReceipt r = start("RETRIEVE_ITEM_BONUS");
    if (!q || q->item == 0xFFFF) {
        r.error = 1;
        return finish(r, 0, result);
    }
    r.done = 1;
    const uint16_t b = q->bonus, w = q->slot;
    if (b == 0) return finish(r, 0, result);
    // Bit 0x4000 limits the bonus to slots 2, 3 and 0xFFFE and is tested first, so active is then
    // ignored. Without it, bit 0x8000 grants the bonus whether active or not.
    if (b & 0x4000) {
        if (w != 2 && w != 3 && w != 0xFFFE) return finish(r, 0, result);
    } else if (!(b & 0x8000) && !q->active) {
        return finish(r, 0, result);
    }
    // The low byte is signed: 0x80FB gives -5. A slot with its top bit set, such as 0xFFFE,
    // reverses the sign and gives 5.
    int bonus = (int8_t)(b & 0xFF);
    if (w & 0x8000) bonus = -bonus;
    return finish(r, bonus, result);
}

uint16_t tk2_v1_GET_MISSILE_REF_OF_MINION(const Tk2MinionMissileCallbacks *cb, uint16_t creature,
                                          uint16_t wanted, Tk2ItemMissileReceipt *result) {
    Tk2ItemMissileReceipt r = start("GET_MISSILE_REF_OF_MINION");
    if (!cb || !cb->creature || !cb->record || !cb->next || creature > 0xFFFD) {
        r.error = 1;
        return (uint16_t)finish(r, 0xFFFF, result);
    }
    r.done = 1;
    const uint16_t possessions = cb->creature(cb->user, creature, 0);
    if (possessions == 0xFFFF) return (uint16_t)finish(r, 0xFFFF, result);
    // The bound also ends a list that links back to itself.
    const int limit = cb->limit > 0 ? cb->limit : 256;
    uint16_t link = cb->record(cb->user, possessions, 2);
    while (link != 0xFFFE && link != 0xFFFF) {
        // Stopping at the limit leaves count one above it, 257 for the default 256, which tells a
        // cut-off walk from a list of exactly that length.
        if (r.count >= limit) {
            ++r.count;
            break;
        }
        ++r.count;
        // Bits 10 to 13 of a link hold its type, so 0x3805 has type 14. A wanted value of 0xFFFF
        // accepts the first such link.
        if (((link >> 10) & 15) == 14) {
            const uint16_t value = cb->record(cb->user, link, 2);
            if (wanted == 0xFFFF || value == wanted) return (uint16_t)finish(r, link, result);
        }
        link = cb->next(cb->user, link);
    }
    return (uint16_t)finish(r, 0xFFFF, result);
}

int tk2_v1_IS_ITEM_HAND_ACTIVABLE(const Tk2HandCommandCallbacks *cb, int champion, uint16_t item,
                                  int hand, uint8_t *commands, int capacity, int *out_count,
                                  Tk2ItemMissileReceipt *result) {
    Tk2ItemMissileReceipt r = start("IS_ITEM_HAND_ACTIVABLE");
    if (out_count) *out_count = 0;
    if (!cb || !cb->is_moneybox || !cb->is_chest || !cb->is_map || !cb->class1 || !cb->class2 ||
        !cb->champion_type || !cb->entry_exists || !cb->field || !cb->action_ok || !cb->charges ||
        !cb->scabbard_ok || !cb->skill_level) {
        r.error = 1;
        return finish(r, 0, result);
    }
    r.done = 1;
    const bool empty = item == 0xFFFF;
    int category, index;
    // An empty hand takes its commands from category 22, indexed by the champion's type, and skips
    // the action and charge tests below.
    if (empty) {
        category = 22;
        index = cb->champion_type(cb->user, champion);
    } else {
        // These answer 1 before any command is looked up, so an answer of 1 can come with a
        // command count of 0.
        if (cb->is_moneybox(cb->user, item) || cb->is_chest(cb->user, item))
            return finish(r, 1, result);
        category = cb->class1(cb->user, item);
        index = cb->class2(cb->user, item);
    }
    int found = 0;
    for (int entry = 8; entry <= 11 && found < 3; ++entry) {
        if (!cb->entry_exists(cb->user, category, index, 5, entry)) continue;
        const int command = cb->field(cb->user, category, index, entry, 2);
        if (command == 0) continue;
        const int hand_field = cb->field(cb->user, category, index, entry, 17);
        // A field of 0 allows either hand; otherwise it is the hand number plus one, so hand 0
        // needs 1.
        if (hand_field != 0 && hand_field != hand + 1) continue;
        if (empty) {
            if (command == 17 && !cb->scabbard_ok(cb->user, champion)) continue;
        } else {
            if (!cb->action_ok(cb->user, champion, command)) continue;
            const int need = cb->field(cb->user, category, index, entry, 8);
            const int charges = cb->charges(cb->user, item);
            // A need of 18 demands no charges at all, 16 and 17 demand at least one, and any other
            // nonzero need is itself the least number: 5 needs 5 charges.
            if (need == 18) {
                if (charges != 0) continue;
            } else if (need != 0) {
                const int least = (need == 16 || need == 17) ? 1 : need;
                if (charges < least) continue;
            }
        }
        const int skill = cb->field(cb->user, category, index, entry, 0);
        const int level = cb->field(cb->user, category, index, entry, 1);
        if (cb->skill_level(cb->user, champion, skill) < level) continue;
        // Capacity counts commands of three bytes each, so room for three takes 9 bytes. A command
        // that does not fit is still counted, which lets a caller pass null just to learn the
        // number.
        if (commands && found < capacity) {
            commands[found * 3] = (uint8_t)category;
            commands[found * 3 + 1] = (uint8_t)index;
            commands[found * 3 + 2] = (uint8_t)entry;
        }
        ++found;
    }
    r.count = found;
    if (out_count) *out_count = found;
    // A map makes the answer 1 even when no command was found.
    const bool map = !empty && cb->is_map(cb->user, item);
    return finish(r, (found > 0 || map) ? 1 : 0, result);
}

const char *tk2_v1_item_missile_helpers_source_evidence(void) {
    return "Item and missile helpers of title C's runtime, after the original's routines:\n"
           "IS_MISSILE_VALID_TO_LAUNCHER, RETRIEVE_ITEM_BONUS, GET_MISSILE_REF_OF_MINION\n"
           "and IS_ITEM_HAND_ACTIVABLE.\n";
}
