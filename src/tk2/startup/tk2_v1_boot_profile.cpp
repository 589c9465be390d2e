#include "tk2_v1_boot_profile.h"

const Tk2GdatLoader *tk2_v1_boot_asset_loader(const Tk2BootProfile *profile) {
    return profile && profile->graphics && profile->graphics->ready ? profile->graphics : nullptr;
}
