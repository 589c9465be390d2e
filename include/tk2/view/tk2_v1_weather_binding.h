// The weather graphics reached through a launch's boot profile: the set
// receipt, the placement of the set's first six commands against the
// interface rect table, and the renderer receipt.
#pragma once
#include <cstdint>

#include "tk2/view/tk2_v1_weather_gdat.h"

struct Tk2BootProfile;

struct Tk2WeatherDestinationReceipt {
    int32_t valid;
    uint8_t graphics_set;
    uint16_t mask;  // bit per command placed, kinds 100-105
    uint32_t first_table_hash;
    uint32_t check;
    Tk2WeatherDestination destinations[6];
};

// The set receipt of the profile's graphics data; cleared first, 0 without
// a graphics owner or with a set id of 256 or more.
int tk2_v1_boot_weather_gdat_receipt(const Tk2BootProfile *profile, int graphics_set,
                                     Tk2WeatherSetReceipt *out);
// 1 when the first six commands were all placed; cleared on any failure.
int tk2_v1_boot_weather_gdat_destination_receipt(const Tk2BootProfile *profile, int graphics_set,
                                                 Tk2WeatherDestinationReceipt *out);
// The renderer receipt over 1-3 layers of distant environments.
int tk2_v1_boot_weather_renderer_receipt(const Tk2BootProfile *profile, int graphics_set,
                                         const Tk2WeatherRestoredState *restored,
                                         const Tk2DistantEnvironment *environments, int count,
                                         const Tk2WeatherPosition *position,
                                         Tk2WeatherRendererReceipt *out);
