// The playback device every audio stream of the program opens on: one
// process-wide preferred device name (from the settings), the start of the
// audio subsystem, and the choice of the device by that name.
#pragma once
#include <cstdint>

#include "platform/platform_audio.h"

inline constexpr int GLIMMERAK_AUDIO_DEVICE_NAME_MAX = 127;

// Stores the name (cut to 127 characters); NULL stores the empty name,
// which means the system's default device.
void Glimmerak_AudioDevice_SetPreferredName(const char *name);
const char *Glimmerak_AudioDevice_GetPreferredName(void);

// 1 when the audio subsystem is ready (started now or before); 0 when it
// cannot start (PLAT_GetError tells why).
int Glimmerak_AudioDevice_PreparePlayback(void);

// The device to open: the first listed playback device whose name equals
// the preferred name exactly, else the default device.
PLAT_AudioDeviceID Glimmerak_AudioDevice_ResolvePlayback(void);
