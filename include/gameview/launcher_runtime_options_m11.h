// The launcher's settings that a launched game reads, as one block: the
// launcher fills it for the title being launched and the game view keeps a
// copy for the running game.
#pragma once
#include <cstdint>

struct M11LauncherRuntimeOptions {
    int32_t language;  // the title's 0-20
    int32_t cheats;
    int32_t speed;
    int32_t quick_resume_enabled;
    int32_t minimap;
    int32_t minimap_size;
    int32_t minimap_corner;
    int32_t automap;
    int32_t combat_log;
    int32_t combat_log_lines;
    int32_t soundtrack;
    int32_t ambient_enabled;
    int32_t ambient_volume;
    int32_t ui_scale;
    int32_t streamer_mode;
    int32_t master_volume;
    int32_t music_volume;
    int32_t sfx_volume;
    int32_t muted;
    int32_t brightness;
    char audio_device_name[128];
    int32_t wasd_movement;
    int32_t control_scheme;
    int32_t game_speed;
    int32_t font_scale;
    int32_t session_timer_index;
    int32_t session_timer_minutes;
    char custom_music_path[512];
    char custom_dungeon_path[512];
    char screenshot_path[512];
};
