#include "tk2_v1_ui_clicks.h"

void tk2_v1_click_magical_map_rune(int rune, const Tk2RuneClickTable *t, void *user) {
    if (!t || rune < 0 || rune > 3 || !t->costs || !t->mask) return;
    const int cost = t->costs[rune];
    const int bit = 1 << rune;
    if (*t->mask & bit) {
        if (t->switch_off) t->switch_off(user, bit);
        *t->mask = (uint16_t)(*t->mask ^ bit);
        if (t->spent) *t->spent = (int16_t)(*t->spent - cost);
        return;
    }
    if (!t->get_mana || !t->set_mana) return;
    const int mana = t->get_mana(user);
    if (mana < cost) return;
    t->set_mana(user, mana - cost);
    if (t->set_flag) t->set_flag(user, 0x800);
    if (t->switch_on) t->switch_on(user, bit);
    *t->mask = (uint16_t)(*t->mask ^ bit);
    if (t->spent) *t->spent = (int16_t)(*t->spent + cost);
}

int tk2_v1_click_moneybox(int coin_slot, const Tk2MoneyboxTable *t, void *user,
                          Tk2MoneyboxResult *result) {
    if (result) *result = Tk2MoneyboxResult{};
    if (!t || !t->open_panel || !t->champion || !t->hand || !t->champion_hand_item ||
        !t->leader_hand || !t->coin_order || !t->take_coin || !t->add_coin || !t->put_in_hand ||
        !t->empty_hand || !t->recompute_load)
        return 0;
    if (t->open_panel(user) != 4 || *t->champion < 1) return 0;
    const int champion = *t->champion - 1;
    const int box = t->champion_hand_item(user, champion, *t->hand);
    const int held = t->leader_hand(user);
    Tk2MoneyboxResult r{};
    if (held != -1) {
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
    t->recompute_load(user, champion);
    r.done = 1;
    if (result) *result = r;
    return 1;
}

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
        if (t->gate(user) != 0 || champion >= t->champion_count(user) || sheet == champion + 1 ||
            t->champion_ok(user, champion) == 0)
            return 0;
        slot = code % 2;
    }
    const int item = t->slot_item(user, champion, slot);
    const int held = t->leader_hand(user);
    if (item == -1 && held == -1) return 0;
    if (held != -1 && !t->fits(user, held, slot, 0)) return 0;
    if (t->before) t->before(user);
    if (held != -1 && t->before_held) t->before_held(user);
    if (item != -1) t->put_in_hand(user, t->remove_item(user, champion, slot), 1);
    if (held != -1) t->equip(user, champion, slot, held);
    if (t->changed) t->changed(user, 0);
    const bool refreshes =
        slot == 6 || slot == 7 || slot == 8 || slot == 9 || slot == 11 || slot == 12 || slot >= 30;
    if (refreshes) {
        if (t->refresh_flag) *t->refresh_flag = 1;
        if (t->refresh) t->refresh(user, 0);
    }
    if (t->second_flag && *t->second_flag) {
        *t->second_flag = 0;
        if (t->second) t->second(user);
    }
    if (t->final) t->final(user);
    if (result) *result = Tk2ItemSlotResult{1, 1};
    return 1;
}
