/*
 * Applies the rules for clicks on runes, coin boxes, item slots, the viewport and walls, and for a
 * few table-driven events. The game is reached only through callbacks and pointers handed in by
 * the caller, so nothing is stored here between calls. A handler first checks the callbacks it
 * cannot do without, then asks the game for its state, and only then changes it. Where a result
 * struct is used, a refused click resets it, while a handled click can still report that nothing
 * changed.
 */
#include "tk2/rules/tk2_v1_ui_clicks.h"

// Toggles one of four runes, whose bits 1, 2, 4 and 8 live in *mask. Switching on takes mana and
// adds the cost to *spent; switching off subtracts the cost from *spent but does not call
// set_mana.
void tk2_v1_click_magical_map_rune(int rune, const Tk2RuneClickTable *t, void *user) {
    if (!t || rune < 0 || rune > 3 || !t->costs || !t->mask) return;
    const int cost = t->costs[rune];
    const int bit = 1 << rune;
    if (*t->mask & bit) {
        // The callback runs while the bit is still set in *mask. In the same way, switch_on below
        // runs while its bit is still clear.
        if (t->switch_off) t->switch_off(user, bit);
        *t->mask = (uint16_t)(*t->mask ^ bit);
        if (t->spent) *t->spent = (int16_t)(*t->spent - cost);
        return;
    }
    // These two are needed only for switching on, so a table without them can still switch runes
    // off.
    if (!t->get_mana || !t->set_mana) return;
    const int mana = t->get_mana(user);
    if (mana < cost) return;
    t->set_mana(user, mana - cost);
    if (t->set_flag) t->set_flag(user, 0x800);
    if (t->switch_on) t->switch_on(user, bit);
    *t->mask = (uint16_t)(*t->mask ^ bit);
    if (t->spent) *t->spent = (int16_t)(*t->spent + cost);
}

// Moves one coin between the leader's hand and the box: a held item goes in, an empty hand (-1)
// takes one out. A return of 1 means the click was handled, even if no coin moved; put and taken
// tell the difference.
int tk2_v1_click_moneybox(int coin_slot, const Tk2MoneyboxTable *t, void *user,
                          Tk2MoneyboxResult *result) {
    if (result) *result = Tk2MoneyboxResult{};
    if (!t || !t->open_panel || !t->champion || !t->hand || !t->champion_hand_item ||
        !t->leader_hand || !t->coin_order || !t->take_coin || !t->add_coin || !t->put_in_hand ||
        !t->empty_hand || !t->recompute_load)
        return 0;
    // *champion is one-based and a value below 1 means none, so it is checked before the
    // subtraction: 3 becomes index 2.
    if (t->open_panel(user) != 4 || *t->champion < 1) return 0;
    const int champion = *t->champion - 1;
    const int box = t->champion_hand_item(user, champion, *t->hand);
    const int held = t->leader_hand(user);
    Tk2MoneyboxResult r{};
    if (held != -1) {
        // The hand is emptied only after add_coin has accepted the item; a rejected item stays in
        // the hand.
        if (t->add_coin(user, box, held)) {
            t->empty_hand(user);
            r.put = 1;
        }
    } else {
        const int coin = t->take_coin(user, box, t->coin_order(user, coin_slot));
        if (coin != -1) {
            t->put_in_hand(user, coin);
            r.taken = 1;
        }
    }
    if (r.put || r.taken) {
        if (t->redraw_flag) *t->redraw_flag = 1;
        if (t->redraw) t->redraw(user, 0);
    }
    // The load is recomputed even when no coin moved.
    t->recompute_load(user, champion);
    r.done = 1;
    if (result) *result = r;
    return 1;
}

// Codes 0 to 7 pack a champion and one of two slots: code 5 gives champion 2, slot 1. From 8 on,
// the code is a slot number plus 8 on the open sheet, so code 14 is slot 6. Slots from 30 on,
// which start at code 38, take their champion from chest_champion instead.
int tk2_v1_click_item_slot(int code, const Tk2ItemSlotTable *t, void *user,
                           Tk2ItemSlotResult *result) {
    if (result) *result = Tk2ItemSlotResult{};
    if (!t || code < 0 || !t->sheet || !t->slot_item || !t->leader_hand || !t->fits ||
        !t->remove_item || !t->put_in_hand || !t->equip)
        return 0;
    const int sheet = t->sheet(user);
    if (sheet == -1) return 0;
    int champion, slot;
    if (code >= 8) {
        slot = code - 8;
        if (slot >= 30) {
            if (!t->chest_champion) return 0;
            champion = t->chest_champion(user) - 1;
        } else {
            champion = sheet - 1;
        }
    } else {
        if (!t->gate || !t->champion_count || !t->champion_ok) return 0;
        champion = code / 2;
        // The champion whose sheet is open is refused here. sheet is one-based, hence the
        // comparison with champion + 1.
        if (t->gate(user) != 0 || champion >= t->champion_count(user) || sheet == champion + 1 ||
            t->champion_ok(user, champion) == 0)
            return 0;
        slot = code % 2;
    }
    const int item = t->slot_item(user, champion, slot);
    const int held = t->leader_hand(user);
    if (item == -1 && held == -1) return 0;
    // The fit is tested before the first hook runs or anything moves, so a refused item leaves
    // hand and slot as they were.
    if (held != -1 && !t->fits(user, held, slot, 0)) return 0;
    if (t->before) t->before(user);
    if (held != -1 && t->before_held) t->before_held(user);
    // With an item on both sides the click is a swap. The slot must be emptied before equip fills
    // it, and held was read earlier because the hand now receives the slot's item.
    if (item != -1) t->put_in_hand(user, t->remove_item(user, champion, slot), 1);
    if (held != -1) t->equip(user, champion, slot, held);
    if (t->changed) t->changed(user, 0);
    const bool refreshes =
        slot == 6 || slot == 7 || slot == 8 || slot == 9 || slot == 11 || slot == 12 || slot >= 30;
    if (refreshes) {
        if (t->refresh_flag) *t->refresh_flag = 1;
        if (t->refresh) t->refresh(user, 0);
    }
    // The flag is cleared before the callback, so a request that second raises itself is not lost.
    if (t->second_flag && *t->second_flag) {
        *t->second_flag = 0;
        if (t->second) t->second(user);
    }
    if (t->final) t->final(user);
    if (result) *result = Tk2ItemSlotResult{1, 1};
    return 1;
}

// Returns 1 whatever the outcome, so a caller that needs to know what happened must read the
// result.
static int click_done(Tk2ClickResult *result, int outcome) {
    if (result) *result = Tk2ClickResult{1, outcome};
    return 1;
}

static int click_refused(Tk2ClickResult *result) {
    if (result) *result = Tk2ClickResult{};
    return 0;
}

// A square value other than -1 takes precedence over a wall. The outcome is 1 for a square, 2 for
// a wall and 0 for neither.
int tk2_v1_click_vwpt(const Tk2ViewportClickTable *t, void *user, Tk2ClickResult *result) {
    if (!t || !t->square_click || !t->on_square || !t->wall_there || !t->on_wall)
        return click_refused(result);
    const int value = t->square_click(user);
    if (value != -1) {
        t->on_square(user, value);
        return click_done(result, 1);
    }
    if (t->wall_there(user)) {
        t->on_wall(user);
        return click_done(result, 2);
    }
    return click_done(result, 0);
}

// Shared body of the two handlers below. show gets a one-based number, so champion 2 is passed as
// 3; after gets the zero-based one, or 0 when the eye was clicked.
static int champion_click(const Tk2ChampionClickTable *t, void *user, Tk2ClickResult *result,
                          bool eye) {
    if (!t || !t->champion || !t->show || !t->after) return click_refused(result);
    const int c = t->champion(user);
    if (c == -1) return click_done(result, 0);
    t->show(user, c + 1);
    t->after(user, eye ? 0 : c);
    return click_done(result, 1);
}

int tk2_v1_click_inventory_eye(const Tk2ChampionClickTable *t, void *user, Tk2ClickResult *result) {
    return champion_click(t, user, result, true);
}

int tk2_v1_activate_action_hand(const Tk2ChampionClickTable *t, void *user,
                                Tk2ClickResult *result) {
    return champion_click(t, user, result, false);
}

int tk2_v1_proceed_command_slot(int slot, const Tk2CommandSlotTable *t, void *user,
                                Tk2ClickResult *result) {
    if (!t || !t->chosen_action || !t->run || !t->clear_selection) return click_refused(result);
    const int action = t->chosen_action(user);
    if (action != 0) t->run(user, action, slot);
    // The selection is cleared whether or not an action ran, and after run, so that run is called
    // with the selection still in place.
    t->clear_selection(user, 0);
    return click_done(result, action != 0 ? 1 : 0);
}

int tk2_v1_player_testing_wall(const Tk2WallTestTable *t, void *user, Tk2ClickResult *result) {
    if (!t || !t->blocked || !t->square_ahead || !t->leader_hand || !t->wall_takes ||
        !t->wall_empty_hand || !t->square_action || !t->square_takes || !t->notify)
        return click_refused(result);
    if (t->blocked(user) != 0) return click_done(result, 0);
    int x = 0, y = 0;
    t->square_ahead(user, &x, &y);
    const int held = t->leader_hand(user);
    // The first test that holds decides and the later ones are not called, so their order matters.
    // A held item that the wall rejects can still end as 3 or 4; an empty hand that the wall
    // ignores can only end as 3.
    int which = 0;
    if (held != -1 && t->wall_takes(user, x, y, held))
        which = 1;
    else if (held == -1 && t->wall_empty_hand(user, x, y))
        which = 2;
    else if (t->square_action(user, x, y))
        which = 3;
    else if (held != -1 && t->square_takes(user, x, y, held))
        which = 4;
    if (which) t->notify(user, 132);
    return click_done(result, which);
}

int tk2_v1_events_37bbb(int value, const Tk2ForwardTable *t, void *user) {
    if (!t || !t->query || !t->first) return 0;
    const int index = t->query(user);
    if (index == -1) return 0;
    t->first(user, index, -1, value);
    return 1;
}

int tk2_v1_events_443c_0434(const Tk2ForwardTable *t, void *user, Tk2ClickResult *result) {
    if (!t || !t->query) return click_refused(result);
    int ran = 0;
    // A missing first counts as not run and gives outcome 0; second is called either way.
    if (t->query(user) != -1 && t->first) {
        t->first(user, 0, -1, 0);
        ran = 1;
    }
    if (t->second) t->second(user);
    return click_done(result, ran);
}

// Centres the picture in the box: a width of 40 in a box of 100 is drawn 30 to the right of
// base_x. A picture larger than its box gets a negative offset.
int tk2_v1_0b36_129a(int base_x, int base_y, int box_width, int box_height, int picture_width,
                     int picture_height, Tk2DrawAtFn draw, void *user) {
    if (!draw) return 0;
    draw(user, base_x + (box_width - picture_width) / 2,
         base_y + (box_height - picture_height) / 2);
    return 1;
}

// Searches rows of three bytes: a key, a table index and flags. A matching row with flag 0x80 asks
// the callback, and an answer of 0 moves on to later rows. The first matching row without that
// flag ends the search, even if it yields 0.
int tk2_v1_1031_03f2_tree(int key, const uint8_t *rows, int row_count, const int16_t *primary,
                          const int16_t *fallback, int table_length, Tk2TreeRowFn ask, void *user) {
    if (!rows || row_count <= 0) return 0;
    for (int i = 0; i < row_count; ++i) {
        const uint8_t *row = rows + 3 * i;
        if (row[0] != key) continue;
        if (row[2] & 0x80) {
            const int v = ask ? ask(user, row) : 0;
            if (v == 0) continue;
            return v;
        }
        const int index = row[1];
        // table_length bounds the index for both tables, so each one that is passed needs at least
        // that many elements.
        if (index >= table_length) return 0;
        const int v = primary ? primary[index] : 0;
        if (v != 0) return v;
        return fallback ? fallback[index] : 0;
    }
    return 0;
}

// Codes 1, 2 and 3 step left, right or ahead of facing, and the direction handed on then points
// back against the step. With facing 1 and code 2, the step uses direction 2 and the handler gets
// (1 + 3) & 3 = 0. Other codes take no step and pass facing + 1.
int tk2_v1_events_121e_0003(int code, int x, int y, int facing, const int8_t step_x[4],
                            const int8_t step_y[4], int width, int height, int map_word,
                            Tk2MoveHandlerFn handler, void *user) {
    if (!step_x || !step_y || !handler) return 0;
    facing &= 3;
    int turn = 1;
    int dir = -1;
    if (code == 1) dir = (facing + 3) & 3;
    if (code == 2) {
        dir = (facing + 1) & 3;
        turn = 3;
    }
    if (code == 3) {
        dir = facing;
        turn = 2;
    }
    if (dir >= 0) {
        x += step_x[dir];
        y += step_y[dir];
    }
    // The bounds are tested after the step, since the step can leave the map.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return handler(user, x, y, (facing + turn) & 3, -1, map_word);
}

int tk2_v1_add_rune_to_tail(int symbol, const Tk2RuneEntryTable *t, void *user,
                            Tk2ClickResult *result) {
    if (!t || !t->champion || !t->runes || !t->count || !t->costs || !t->get_mana || !t->set_mana ||
        symbol < 0 || symbol > 5 || *t->champion < 1 || *t->count > 3)
        return click_refused(result);
    const int champion = *t->champion - 1;
    const int r = *t->count;
    // The costs form rows of six symbols, one row per position: symbol 2 as the second rune reads
    // costs[8].
    int cost = t->costs[symbol + 6 * r];
    if (r > 0 && t->power) {
        // The first rune's symbol (its stored value less 96) picks the
        // multiplier, in eighths.
        const int v = t->runes[0] - 96;
        // The multiplier table is read from index 1 to 6. A multiplier of 12 turns a cost of 4
        // into 48 >> 3 = 6.
        if (v >= 0 && v <= 5) cost = (t->power[v + 1] * cost) >> 3;
    }
    int entered = 0;
    const int mana = t->get_mana(user, champion);
    if (mana >= cost) {
        t->set_mana(user, champion, mana - cost);
        if (t->set_flag) t->set_flag(user, champion, 0x800);
        // The stored value encodes symbol and position: symbol 2 at position 1 becomes 2 + 6 + 96
        // = 104.
        t->runes[r] = (uint8_t)(symbol + 6 * r + 96);
        *t->count = (uint8_t)(r + 1);
        // Keeps the list zero-terminated. With the fourth rune this writes runes[4], so the buffer
        // needs five bytes.
        t->runes[r + 1] = 0;
        entered = 1;
    }
    // Flag and redraw also follow when the mana was too low; only champion_hook depends on the
    // rune being entered.
    if (t->flag_word) *t->flag_word = 1;
    if (t->redraw) t->redraw(user, 0);
    if (entered && t->champion_hook) t->champion_hook(user, champion);
    return click_done(result, entered);
}

// Drops the last rune and puts the terminator in its place. An empty list counts as handled with
// outcome 0, and the mana callbacks are not used.
int tk2_v1_remove_rune_from_tail(const Tk2RuneEntryTable *t, void *user, Tk2ClickResult *result) {
    if (!t || !t->runes || !t->count || *t->count > 4) return click_refused(result);
    if (*t->count == 0) return click_done(result, 0);
    *t->count = (uint8_t)(*t->count - 1);
    t->runes[*t->count] = 0;
    if (t->redraw) t->redraw(user, 0);
    return click_done(result, 1);
}

// Returns the last accepted link of the chain that lies in the wanted cell, or -1. Bits 14 and 15
// of a link hold its cell, so 0x8005 is in cell 2.
int tk2_v1_events_32cb_03a6(int x, int y, int cell, const Tk2CellChainTable *t, void *user) {
    if (!t || !t->first || !t->next || !t->accept) return -1;
    int found = -1;
    int link = t->first(user, x, y);
    // -2 or any other negative link ends the chain, and the limit of 1024 steps stops a chain that
    // loops.
    for (int walked = 0; link != -2 && link >= 0 && walked < 1024; ++walked) {
        if (((link >> 14) & 3) == (cell & 3) && t->accept(user, link, 10)) found = link;
        link = t->next(user, link);
    }
    return found;
}

int tk2_v1_events_13262(int value, const Tk2ClickEntry *entries, int count, int base_x, int base_y,
                        Tk2ClickAtFn handler, void *user) {
    if (!entries || !handler) return 0;
    for (int i = 0; i < count; ++i) {
        const Tk2ClickEntry &e = entries[i];
        // Only the first entry with this key and kind 4 or 6 is handled; later matches are
        // ignored.
        if (e.key == value && (e.kind == 4 || e.kind == 6)) {
            handler(user, e.x + base_x, e.y + base_y);
            return 1;
        }
    }
    return 0;
}
