// The 35 sound events of titles A and B (the sound index 0-34 of title A's
// PC 3.4 edition) and the sound item of the PC GRAPHICS.DAT that holds each.
#pragma once
#include <cstdint>

inline constexpr int V1_SOUND_EVENT_COUNT = 35;

struct V1SoundEventSnd3Row {
    int32_t event;          // sound index 0-34
    int32_t graphics_item;  // 671-712
    int32_t snd3_ordinal;   // position among the file's 33 sound items
    int32_t reserved;       // 0
    const char *identifier;
    const char *description;
};

// The whole map; *count (when given) receives 35.
const V1SoundEventSnd3Row *V1_SoundEventSnd3_Map(int *count);
// The row of an event, or NULL.
const V1SoundEventSnd3Row *V1_SoundEventSnd3_Find(int event);
// The row's GRAPHICS.DAT item, or -1.
int V1_SoundEventSnd3_ItemForSoundIndex(int event);
// The label of the row's sound item, or "(not a TK PC v3.4 sound event)".
const char *V1_SoundEventSnd3_LabelForSoundIndex(int event);
