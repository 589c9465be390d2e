// Game view: title C's pointer routes on its dungeon screen and inventory,
// per edition: the routers of the PC English and FM Towns editions, the
// Macintosh inventory table, the Macintosh and Amiga arrow and action-hand
// rects, and the table of route commands with the runtime operation each
// reaches.
//
// The runtime operations come through M11Tk2PointerRuntime so the routes
// hold no state of their own; an operation the runtime does not offer (a
// null member) answers 0, as a refusal would.
#pragma once
#include <cstdint>

struct M11GameView;
struct Tk2BootProfile;

struct M11Tk2PointerRuntime {
    void *data;
    // The game view's side.
    int (*dispatch_token)(void *data, uint32_t token);  // M11_GameView_HandleInput
    int (*sync)(void *data);
    int (*sync_spell_mana)(void *data);
    int (*close_inventory)(void *data);  // 1 when it was open
    // Title C's runtime.
    int (*cancel_hand_rune_v5)(void *data);
    int (*cancel_hand_rune_legacy)(void *data);
    int (*proceed_hand_command)(void *data, int command);
    int (*activate_action_hand_at_position)(void *data, int position, int hand);
    // The object on the pointer into the hand of the champion at that
    // position, the hand's own object onto the pointer: 1 when moved, 0
    // with nothing on the pointer, -1 when refused.
    int (*put_hand_object_at_position)(void *data, int position, int hand);
    int (*change_player_pos)(void *data, int position, int mode);
    int (*set_sleeping)(void *data, int sleeping);
    int (*click_magical_map_rune)(void *data, int rune, int mode);
    int (*click_moneybox_slot)(void *data, int slot);
    int (*get_active_moneybox)(void *data);  // non-zero while the money box is open
    int (*get_party_dir)(void *data);
    // The champion position of a spell tab command after the interface
    // event adjustment (-1 none), and opening that champion's spell panel.
    int (*adjust_spell_tab)(void *data, int command);
    int (*open_spell_panel)(void *data, int position);
    // The floor (and, on the Macintosh screen, wall) targets under a
    // dungeon view point.
    int (*click_dungeon_view)(void *data, int x, int y);
    // The inventory: the eye and its champion (-1 none), the active
    // champion (-1 none), and swapping a champion's slot with the hand.
    int (*click_inventory_eye)(void *data);
    int (*get_inventory_eye_champion)(void *data);
    int (*get_active_champion)(void *data);
    int (*swap_inventory_slot)(void *data, int champion, int slot);
    // The view's inventory cursor (slot, -1 none) and eye champion.
    int (*set_inventory_cursor)(void *data, int slot);
    int (*set_eye_champion)(void *data, int champion);
};

// The runtime of a view: its game-view members and whatever title C's
// runtime offers.
M11Tk2PointerRuntime m11_tk2_pointer_runtime_for_view(M11GameView *view);

// Editions are the boot profile's (0 DOS, 3 FM Towns, 4 and 5 Macintosh,
// 6 Amiga).

// A route command's effect (commands 1-6, 11, 80, 95-98, 112-123, 125-128,
// 142, 143, 151-154 and, in the DOS edition, 228-233); 0 for any other.
int m11_tk2_dispatch_dungeon_route(const M11Tk2PointerRuntime *rt, int edition, int command,
                                   int x, int y);
// The action hands of the DOS, Macintosh and Amiga editions, by the
// interface rects 112-119: -1 when no rect holds the point (or another
// edition, or no party direction 0-3); else 1 when the runtime activated
// the hand, 0 when it refused; 2 when an object on the pointer went into
// the hand clicked instead (then no command runs).
int m11_tk2_activate_action_hand_at_pointer(const Tk2BootProfile *profile,
                                            const M11Tk2PointerRuntime *rt, int x, int y);
// The movement token (7, 8, 1, 6, 2, 5) of the arrow rect 40-45 holding the
// point; 0 for none.
uint32_t m11_tk2_arrow_token_at_pointer(const Tk2BootProfile *profile, int x, int y);
// 1 with the inventory slot (4-29) under a primary press in the Macintosh
// edition; else 0 with slot -1.
int m11_tk2_mac_inventory_slot_at_pointer(const Tk2BootProfile *profile, int x, int y,
                                          int buttons, int *slot);
// The inventory panel of the FM Towns and Macintosh editions; 0 for the
// others, which go on with the common routes.
int m11_tk2_handle_inventory_route(const Tk2BootProfile *profile, const M11Tk2PointerRuntime *rt,
                                   int x, int y, int buttons);
// The dungeon screen's steps per edition.
int m11_tk2_handle_dungeon_pointer(const Tk2BootProfile *profile, const M11Tk2PointerRuntime *rt,
                                   int x, int y, int buttons);
// A dungeon view click, on every edition: the floor and wall targets.
int m11_tk2_dungeon_view_click(int edition, const M11Tk2PointerRuntime *rt, int x, int y);
int m11_process_tk2_v1_c080_click(M11GameView *view, int x, int y);
// The view's dungeon screen route (0 when not a title C game).
int m11_tk2_handle_dungeon_screen_pointer(M11GameView *view, int x, int y, int buttons);
// Nothing shows the leader's hand object as an icon in title C.
int M11_GameView_Tk2LeaderHandObjectIconAvailable();
