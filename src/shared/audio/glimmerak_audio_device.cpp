/*
 * Keeps the name of the playback device the player prefers, brings up the audio subsystem and
 * turns the name into a device id. The name is looked up again on each resolve, so a device that
 * appears later can still be chosen.
 */
#include "shared/audio/glimmerak_audio_device.h"

#include <cstring>

#include "platform/platform_core.h"
#include "platform/platform_events.h"

namespace {

char s_preferred_name[GLIMMERAK_AUDIO_DEVICE_NAME_MAX + 1] = "";

}  // namespace

// Null or an empty name selects the default device. The text is copied, so the caller keeps its
// own.
void Glimmerak_AudioDevice_SetPreferredName(const char *name) {
    if (!name) name = "";
    size_t n = std::strlen(name);
    if (n > GLIMMERAK_AUDIO_DEVICE_NAME_MAX) n = GLIMMERAK_AUDIO_DEVICE_NAME_MAX;
    std::memcpy(s_preferred_name, name, n);
    s_preferred_name[n] = '\0';
}

const char *Glimmerak_AudioDevice_GetPreferredName(void) { return s_preferred_name; }

int Glimmerak_AudioDevice_PreparePlayback(void) {
    PLAT_SetHint("SDL_AUDIO_CATEGORY", "playback");
    if (!PLAT_WasInit(PLAT_INIT_AUDIO) && !PLAT_InitSubSystem(PLAT_INIT_AUDIO)) return 0;
    PLAT_PumpEvents();
    return 1;
}

// Falls back to the default device when the list is unavailable or no name matches exactly; among
// equal names the first wins.
PLAT_AudioDeviceID Glimmerak_AudioDevice_ResolvePlayback(void) {
    if (s_preferred_name[0] == '\0') return PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK;
    int count = 0;
    PLAT_AudioDeviceID *devices = PLAT_GetAudioPlaybackDevices(&count);
    PLAT_AudioDeviceID chosen = PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK;
    if (devices) {
        for (int i = 0; i < count; ++i) {
            const char *name = PLAT_GetAudioDeviceName(devices[i]);
            if (name && std::strcmp(name, s_preferred_name) == 0) {
                chosen = devices[i];
                break;
            }
        }
        PLAT_free(devices);
    }
    return chosen;
}
