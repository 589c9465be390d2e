// The one door through which the host's game view drives a running title C
// game: capture the visible state, tick, turn, step, act on the square in
// front, swap an inventory slot with the leader's hand, and render a frame
// with the receipt the view's presentation decision reads.
//
// Every operation answers 1 on success and 0 on failure, and leaves its
// record cleared and marked (capture status -1, frame result -1, swap
// champion and slot -1, action square type -1) when it fails. Main thread
// only: the runtime is one static record.
#pragma once
#include <cstdint>

#include "tk2/startup/tk2_v1_boot_profile.h"

struct Tk2RuntimeCapture {
    int32_t valid;
    int32_t map;
    int32_t outdoor;
    int32_t party_x, party_y;
    int32_t facing;  // 0 north, 1 east, 2 south, 3 west
    int32_t tick;
    int32_t hand_object;
    int32_t status;  // -1 until an operation sets it
};

struct Tk2FrontCellAction {
    Tk2RuntimeCapture capture;
    int32_t kind;  // 0 nothing, 1 shop entered, 2 door operated, 4 actuators fired, 5 none fired
    int32_t map, front_x, front_y;
    int32_t square_type;  // -1 until known
    const char *label;    // "ACTION"
    const char *inspect_title, *inspect_text;
    int32_t shop;
};

struct Tk2InventorySwap {
    Tk2RuntimeCapture capture;
    int32_t champion, slot;  // -1 until accepted
    int32_t slot_before, hand_before, slot_after, hand_after;
    const char *label;         // "INVENTORY"
    const char *source_label;  // "SOURCE INVENTORY SWAP" after a swap
};

// One render call; every field a signed 32-bit word except the frame check
// value. The presentation summary mirrors words of the runtime's last-frame
// record in the order the view's frame gate reads them.
struct Tk2RuntimeFrameReceipt {
    Tk2RuntimeCapture capture;
    int32_t result;  // 0 drawn, the renderer's code, -1 nothing attempted
    int32_t host_callback_called, host_callback_drew;
    int32_t runtime_attempted, runtime_succeeded;
    int32_t runtime_ready, title_ready, view_bound;
    int32_t frame_complete, accepted, real_assets;
    int32_t asset_portraits, fallback_portraits, no_fallback_portraits;
    int32_t raw_probe;
    int32_t raw_probe_values[6];
    int32_t decoded_probe;
    int32_t decoded_probe_values[6];
    uint32_t frame_check;
    int32_t frame_pixels;
    int32_t source_frame;
    int32_t drawn[19];
    int32_t no_core_fallbacks;
    int32_t ownership[7];
    int32_t last_frame_valid;
    int32_t save_handoff_verified;
    int32_t save_handoff_pair[2];
    int32_t save_handoff_size;
    int32_t save_handoff_sum;
    int32_t presentation[60];
};
static_assert(sizeof(Tk2RuntimeFrameReceipt) == 133 * 4);

// Returns 0 when it drew the frame itself, nonzero to leave it to the
// runtime's renderer.
typedef int (*Tk2HostRenderCallback)(int facing, int party_x, int party_y, uint8_t *target, int pitch,
                                     int width, int height, void *user);

int tk2_v1_boot_runtime_capture(const Tk2BootProfile *profile, Tk2RuntimeCapture *out);
int tk2_v1_boot_runtime_tick(const Tk2BootProfile *profile, Tk2RuntimeCapture *out);
int tk2_v1_boot_runtime_turn(const Tk2BootProfile *profile, int turn, Tk2RuntimeCapture *out);
// 1 whenever the game is bound; the step's own result is the status.
int tk2_v1_boot_runtime_move(const Tk2BootProfile *profile, int direction, Tk2RuntimeCapture *out);
int tk2_v1_boot_runtime_action_front_cell(const Tk2BootProfile *profile, int direction,
                                          Tk2FrontCellAction *out);
int tk2_v1_boot_runtime_swap_inventory_slot(const Tk2BootProfile *profile, int champion, int slot,
                                            Tk2InventorySwap *out);
int tk2_v1_boot_runtime_render_frame(const Tk2BootProfile *profile, uint8_t *target, int pitch, int width,
                                     int height, Tk2HostRenderCallback callback, void *user,
                                     Tk2RuntimeFrameReceipt *receipt);
