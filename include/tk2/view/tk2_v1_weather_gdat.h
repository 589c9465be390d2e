// The weather of title C's outdoor maps as the graphics data describes it:
// per graphics set nine commands (kinds 100-108: three layers of the
// distant environment, three strengths of cloud, three of rain), each a
// short command text naming its rectangle ("cd") and flip code ("fw") and
// an 8-bit image. This reads and checks a set, turns the layers the
// runtime chose into layer plans with their destinations, and makes the
// renderer receipt the weather pass draws from.
//
// Everything read here comes from the player's graphics file: every text
// is searched only within its size, every table walk is bounded, and a
// failure clears the output record.
#pragma once
#include <cstdint>

#include "tk2/runtime/tk2_v1_weather_state.h"

struct Tk2GdatLoader;

inline constexpr int TK2_WEATHER_KINDS = 9;
inline constexpr int TK2_WEATHER_FIRST_KIND = 100;
inline constexpr int TK2_WEATHER_LAYERS = 3;
inline constexpr int TK2_WEATHER_TEXT_MAX = 127;

struct Tk2WeatherCommand {
    uint8_t kind;
    const uint8_t *text;  // inside the archive
    uint32_t text_size, text_hash;
    int32_t text_entry;
    uint8_t decoded[TK2_WEATHER_TEXT_MAX];
    uint32_t decoded_size, decoded_hash;  // size 0 when stored plain
    int32_t ready;
    uint16_t rect_number;
    uint8_t flip_code;
    int32_t image_present;
    uint8_t kind_copy;
    int32_t metadata_ok;
    uint16_t width, height;
    uint8_t format;
    int16_t x_offset, y_offset;
    uint32_t metadata_check;
    int32_t decoded_ok;
    const uint8_t *raw;  // inside the archive
    uint64_t raw_size;
    uint32_t raw_hash;
    int32_t raw_entry;
    uint32_t material_value;
    uint16_t image_width, image_height;
    uint32_t codec, pixel_count, pixel_hash;
    uint32_t check;
    int32_t palette_present;
    uint32_t palette_size, palette_hash, palette_hash_copy;
};

struct Tk2WeatherSetReceipt {
    int32_t valid;
    uint8_t graphics_set;
    uint16_t word105;
    uint16_t command_mask, ready_mask;
    uint32_t check;
    Tk2WeatherCommand commands[TK2_WEATHER_KINDS];
};

// The ten bytes the runtime's weather update builds for a chosen layer.
struct Tk2WeatherLayerCommand {
    uint8_t kind, flip;
    uint16_t rect_number;
    int16_t x, y;
    uint8_t scale_h, scale_v;  // 1-64, 64 full size
};
void tk2_weather_layer_command_bytes(const Tk2WeatherLayerCommand *command, uint8_t out[10]);
void tk2_weather_layer_command_from_bytes(const uint8_t bytes[10], Tk2WeatherLayerCommand *out);

struct Tk2DistantEnvironment {
    int32_t ok;
    uint8_t kind, layer;
    uint8_t command[10];
    uint32_t check;
};

struct Tk2WeatherPosition {
    uint8_t facing;
    uint16_t words[5];
    uint16_t flags;
    uint16_t tick;
    uint16_t fallback;  // low bit: the flip when nothing else decides
    int32_t scaled;
    int16_t x_offset, y_offset, y_offset_6001, y_offset_part;
};

struct Tk2WeatherLayerPlan {
    int32_t valid;
    uint8_t kind;
    uint16_t rect_number;
    uint8_t kind_copy, flip;
    uint8_t scale_h, scale_v;
    int16_t x, y;
    int32_t positioned;
    int16_t box[4];  // x0, y0, x1, y1
    uint32_t pixel_hash, pixel_count, colour_word, command_check;
    uint32_t palette_size, palette_hash;
};

struct Tk2WeatherDestination {
    int32_t ok;
    int16_t x, y, width, height;
    uint32_t table_hash;
};

struct Tk2WeatherRendererReceipt {
    int32_t ok;
    Tk2WeatherRestoredState restored;
    int32_t layer_count;
    uint32_t layer_hash, check;
    Tk2WeatherLayerPlan plans[TK2_WEATHER_LAYERS];
    Tk2WeatherDestination destinations[TK2_WEATHER_LAYERS];
};

struct Tk2WeatherOutdoorReceipt {
    int32_t ok;
    uint8_t graphics_set;
    uint32_t schedule_check, set_check, renderer_check, layer_hash;
    uint32_t total_bytes;
    uint16_t layer_mask;
    int32_t layer_count;
    uint32_t check;
};

// 1 when the text could be searched (it holds a NUL within `size`); every
// occurrence of the name reads a fresh signed value and the last one
// counts. 0 also for a value past 2,147,483,647.
int tk2_v1_weather_cmdstr_query(const uint8_t *text, uint64_t size, const char *name, int *found,
                                int32_t *value);
// 1 when the text was stored scrambled and now reads plain in `buffer`
// (at least 127 bytes).
int tk2_weather_decode_command_text(const Tk2GdatLoader *loader, const uint8_t *text,
                                    uint64_t size, uint8_t *buffer, uint32_t *out_size,
                                    uint32_t *out_hash);
// 1 with the entry number when the bytes are exactly an archive entry.
int tk2_weather_source_raw_index(const Tk2GdatLoader *loader, const uint8_t *bytes, uint64_t size,
                                 int *out_entry);
// 1 when the text was found; `ready` says whether every check passed.
int tk2_v1_weather_gdat_command_receipt(const Tk2GdatLoader *loader, int graphics_set, int kind,
                                        Tk2WeatherCommand *out);
// 1 when the set's word 105 exists and all nine texts were found.
int tk2_v1_weather_gdat_receipt(const Tk2GdatLoader *loader, int graphics_set,
                                Tk2WeatherSetReceipt *out);
int tk2_v1_weather_distant_environment_receipt(const Tk2WeatherSetReceipt *set, int kind,
                                               int layer, const Tk2WeatherLayerCommand *command,
                                               Tk2DistantEnvironment *out);
int tk2_weather_flip_from_position(int request, const Tk2WeatherPosition *position);
int tk2_weather_gdat_draw_plan_from_raw(const Tk2WeatherCommand *command,
                                        const Tk2WeatherLayerCommand *layer,
                                        const Tk2WeatherPosition *position,
                                        Tk2WeatherLayerPlan *out);
int tk2_v1_weather_gdat_draw_plan_from_distant_environment(const Tk2WeatherCommand *command,
                                                           const Tk2DistantEnvironment *environment,
                                                           const Tk2WeatherPosition *position,
                                                           Tk2WeatherLayerPlan *out);
// The plan of a command alone: its own rect and flip code, at 0, 0, full size.
int tk2_v1_weather_gdat_draw_plan(const Tk2WeatherCommand *command,
                                  const Tk2WeatherPosition *position, Tk2WeatherLayerPlan *out);
// The row of a rect number in a little-endian interface rect table.
int tk2_weather_rect_raw(const uint8_t *table, uint64_t size, int rect_number, int16_t out[4]);
int tk2_v1_weather_gdat_destination_clip(const uint8_t *table, uint64_t size,
                                         const Tk2WeatherCommand *command,
                                         Tk2WeatherDestination *out);
int tk2_v1_weather_gdat_renderer_receipt(const Tk2WeatherRestoredState *restored,
                                         const Tk2WeatherSetReceipt *set,
                                         const Tk2DistantEnvironment *environments, int count,
                                         const Tk2WeatherPosition *position,
                                         const uint8_t *table, uint64_t table_size,
                                         Tk2WeatherRendererReceipt *out);
int tk2_v1_weather_gdat_outdoor_m11_receipt(const Tk2WeatherSetReceipt *set,
                                            const Tk2WeatherRendererReceipt *renderer,
                                            const Tk2WeatherTimerSchedule *schedule,
                                            Tk2WeatherOutdoorReceipt *out);
// 1 with the image's colour map: its local palette for a 4-bit image, the
// identity map otherwise.
int tk2_v1_weather_environment_asset_palette_fetch(const Tk2GdatLoader *loader, int graphics_set,
                                                   int kind, uint8_t colour_map[16],
                                                   uint32_t *hash);
uint32_t tk2_v1_weather_environment_identity_palette_hash(void);
// The cloud and rain kinds of a level 0-255 (0: none).
int tk2_v1_weather_gdat_cloud_command_for_level(int level);
int tk2_v1_weather_gdat_rain_command_for_level(int level);

// Clouds and rain of given levels as up to two full-size layers of a set
// (no caller in the program).
struct Tk2WeatherOverlayLayer {
    uint8_t kind, second;
    uint16_t rect_number;
    uint8_t flip_code, scale_h, scale_v;
    int16_t x_offset, y_offset;
};
struct Tk2WeatherOverlayPlan {
    int32_t valid;
    uint8_t cloud_level, rain_level;
    int32_t count;
    Tk2WeatherOverlayLayer layers[2];
    uint16_t layer_mask;
    uint32_t check;
};
// 1 when the layer was appended: kinds 103-108 whose command is ready with
// its rect, image and hashes, at most two layers.
int tk2_weather_overlay_append(Tk2WeatherOverlayPlan *plan, const Tk2WeatherSetReceipt *set,
                               int kind, int second);
// 1 with the plan (possibly empty) for a valid set and levels 0-255.
int tk2_v1_weather_gdat_overlay_plan(const Tk2WeatherSetReceipt *set, int cloud_level,
                                     int rain_level, Tk2WeatherOverlayPlan *out);

struct Tk2RainfallParamReceipt {
    int32_t valid;
    int32_t level, b, c, difference, bit, graphic;
};
// The rainfall graphic of a level and two directions (no caller in the
// program).
int tk2_v1_weather_query_rainfall_param_receipt(int level, int b, int c,
                                                Tk2RainfallParamReceipt *out);

// The weather pass: on outdoor maps, every planned layer checked against
// its image before any is drawn.
void tk2_v1_render_weather_overlay(struct Tk2Viewport *viewport);
