// What title E's start-up screens hand back to the game view: a host
// receipt of up to seven assignments to the view's start-up values, an
// apply kind and a status line, and the launch receipt that opens them.
#pragma once
#include <cstdint>

struct ZorvaV1StartupHostReceipt {
    // Set flag and value of: title flag, title frame, save-select flag,
    // save-select row, champion-select flag, champion cursor, champion frame.
    int32_t set[7];
    int32_t value[7];
    int32_t apply_kind;  // 0 nothing, 1 redraw, 2 back to the launcher
    const char *status_name;
    const char *status_message;
};

enum : int32_t {
    ZORVA_HOST_TITLE = 0,
    ZORVA_HOST_TITLE_FRAME = 1,
    ZORVA_HOST_SAVE_SELECT = 2,
    ZORVA_HOST_SAVE_ROW = 3,
    ZORVA_HOST_CHAMPION_SELECT = 4,
    ZORVA_HOST_CHAMPION_CURSOR = 5,
    ZORVA_HOST_CHAMPION_FRAME = 6,
};

struct ZorvaV1StartupMenuStateReceipt {
    char save_folder[512];
    uint32_t slot_mask;
    int32_t row_count, selected_row;
};

struct ZorvaV1StartupLaunchReceipt {
    int32_t menu_state_valid;
    ZorvaV1StartupMenuStateReceipt menu_state;
    ZorvaV1StartupHostReceipt host;
};

// Zeroes the receipt with every value -1 (no value).
void zorva_v1_startup_host_receipt_clear(ZorvaV1StartupHostReceipt *receipt);
void zorva_v1_startup_launch_receipt_clear(ZorvaV1StartupLaunchReceipt *receipt);
