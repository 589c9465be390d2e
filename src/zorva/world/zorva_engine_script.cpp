/*
 * Carries out one script action on the engine that arrives as the untyped user pointer. The
 * action's code picks a case, which changes the party's place, creatures, squares, sound, doors,
 * champions, messages or the end of the game; unknown codes do nothing. Where a case depends on an
 * optional part or an index, it gives up quietly if that is absent or out of range.
 */
#include "zorva/world/zorva_engine.h"

#include <cstring>

#include "zorva/rules/zorva_inactive.h"
#include "zorva/formats/zorva_level.h"
#include "zorva/world/zorva_mechanics.h"
#include "zorva/rules/zorva_script.h"
#include "zorva/formats/zorva_sound.h"

void zorva_engine_script_handler(const ZorvaScriptAction *a, void *user) {
    ZorvaEngine *e = static_cast<ZorvaEngine *>(user);
    if (!a || !e) return;
    ZorvaMechanics *m = e->mechanics;
    ZorvaChampionPool &pool = e->champion_pool;
    switch (a->code) {
    case 10:
        if (!m) return;
        // The square changes at once, but another level only waits in pending_level, which
        // zorva_v1_tick acts on.
        m->x = a->x;
        m->y = a->y;
        if (a->level != m->level) m->pending_level = a->level;
        return;
    case 11:
        zorva_v1_creature_spawn_on_level(&e->creatures, a->value, a->x, a->y, 0, a->level);
        return;
    case 12:
        // Squares lie row by row, 64 to a row, so x 3, y 2 is index 131; x 64 would land in the
        // next row.
        if (e->level && a->x >= 0 && a->y >= 0 && a->x <= 63 && a->y <= 63)
            e->level->square_kind[a->y * 64 + a->x] = (uint8_t)(a->value & 0xFF);
        return;
    case 13:
        if (e->sound) zorva_sound_play(e->sound, a->value);
        return;
    case 14: {
        // The second door manager keeps no doors, so nothing is toggled.
        const int door = zorva_v1_door_find(&e->doors, a->x, a->y);
        if (door >= 0) zorva_v1_door_toggle(&e->doors, a->x, a->y);
        return;
    }
    case 15:
        // 0xFF marks an empty slot. The first one in party order takes the item; with none empty
        // nothing is stored.
        for (int s = 0; s < pool.party_count && s < ZORVA_PARTY_MAX; ++s) {
            const int r = pool.party[s];
            if (r < 0 || r >= pool.roster_count || r >= ZORVA_POOL_SLOTS) continue;
            for (uint8_t &slot : pool.champions[r].inventory) {
                if (slot != 0xFF) continue;
                slot = (uint8_t)(a->item & 0xFF);
                return;
            }
        }
        return;
    case 16:
        for (int s = 0; s < pool.party_count && s < ZORVA_PARTY_MAX; ++s) {
            const int r = pool.party[s];
            if (r >= 0 && r < pool.roster_count && r < ZORVA_POOL_SLOTS)
                zorva_v1_experience_award_kill(&pool.champions[r], a->value);
        }
        return;
    case 17: {
        // The text consumer is never admitted, so no message is shown; the
        // path stands for the day it is.
        if (!e->text_consumer || !e->text_ready || !e->rlowfix) return;
        const uint8_t *span = nullptr;
        uint32_t length = 0;
        // The span has a separate length, so the terminator is added by hand; 79 is the longest
        // text that leaves room for it.
        if (zorva_v1_rlowfix_text_span(e->rlowfix, e->rlowfix_size, &e->text,
                                       (uint32_t)(a->message & 0xFFFF), &span, &length) != 1 ||
            length < 1 || length > 79)
            return;
        char text[80];
        std::memcpy(text, span, length);
        text[length] = '\0';
        zorva_v1_message_push(&e->messages, text);
        return;
    }
    case 19:
        if (m) {
            m->game_ended = 1;
            m->end_reason = ZORVA_END_VICTORY;
        }
        zorva_v1_gameover_victory(&e->gameover, 0);
        return;
    // 18: the script VM keeps no flag bytes to set.
    default: return;
    }
}
