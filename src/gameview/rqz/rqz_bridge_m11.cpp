#include "rqz_bridge_m11.h"

int m11_rqz_apply_boot_profile_mirror_receipt(M11GameView *view) {
    (void)view;
    return 0;
}

int m11_sync_rqz_state_from_boot_profile(M11GameView *view) {
    (void)view;
    return 0;
}
