// Audio services of the platform layer, shaped like the SDL3 stream model
// the host is written against: a program opens any number of streams, each
// with its own sample format, gain, pause switch, queued-amount query and
// optional pull callback, and the platform mixes them into one output.
//
// Underneath there is one output device running in 32-bit float stereo.
// Every stream converts what is put on it to that format, is scaled by its
// gain and added into the output with saturation. Each opened stream gets a
// logical device of its own (returned by PLAT_GetAudioStreamDevice) that
// starts paused and is paused and resumed on its own; the output device
// itself keeps running and plays silence where no stream has anything.
//
// Pull callbacks run on the platform's audio thread while it holds the
// audio lock; PLAT_LockAudioStream takes that same lock, so the main thread
// can change what a callback reads without racing it. The lock is one for
// the whole output and is recursive, so a callback may put data on its own
// stream and a locked caller may call the other stream functions.
//
// A software synthesiser (a General MIDI renderer, for instance) plugs in as
// one more stream with a pull callback that renders on demand.
//
// Functions answering int return 1 on success and 0 on failure (PLAT_GetError
// tells why) unless said otherwise.
#pragma once
#include <cstdint>

typedef uint32_t PLAT_AudioDeviceID;

enum : PLAT_AudioDeviceID {
    // Opens on whatever output the system prefers.
    PLAT_AUDIO_DEVICE_DEFAULT_PLAYBACK = 0xFFFFFFFFu,
};

// Sample formats, numbered as SDL3 numbers them.
enum PLAT_AudioFormat : uint32_t {
    PLAT_AUDIO_UNKNOWN = 0x0000u,
    PLAT_AUDIO_U8 = 0x0008u,
    PLAT_AUDIO_S8 = 0x8008u,
    PLAT_AUDIO_S16LE = 0x8010u,
    PLAT_AUDIO_S32LE = 0x8020u,
    PLAT_AUDIO_F32LE = 0x8120u,
};

struct PLAT_AudioSpec {
    PLAT_AudioFormat format;
    int channels;  // 1 or 2
    int freq;      // frames per second, 1,000-384,000
};

struct PLAT_AudioStream;

// Called on the audio thread when the output needs more from the stream than
// is queued: `additional_amount` is how many more bytes (in the stream's own
// format) would cover the need, `total_amount` that plus what is queued.
// The callback answers by putting data on the stream.
typedef void (*PLAT_AudioStreamCallback)(void *userdata, PLAT_AudioStream *stream,
                                         int additional_amount, int total_amount);

// The format the output runs in and the frames per mixing block.
inline constexpr int PLAT_AUDIO_OUTPUT_FREQ = 48000;
inline constexpr int PLAT_AUDIO_OUTPUT_CHANNELS = 2;
inline constexpr int PLAT_AUDIO_OUTPUT_FRAMES = 1024;

// Name of the audio driver in use, or NULL while audio is not started.
const char *PLAT_GetCurrentAudioDriver(void);

// The playback devices the system lists right now, as a newly allocated
// array of *count ids (free it with PLAT_free), or NULL on failure. An empty
// list is a valid answer (a non-NULL array with *count 0).
PLAT_AudioDeviceID *PLAT_GetAudioPlaybackDevices(int *count);
// Name of a listed device, or NULL. The text stays valid until the next
// device listing.
const char *PLAT_GetAudioDeviceName(PLAT_AudioDeviceID devid);
// The platform layer's one release call for memory it hands out.
void PLAT_free(void *memory);

// Opens a stream on a logical device of its own on the given playback
// device (or the default one). The device starts paused. When the output
// cannot be opened on the chosen driver, the platform falls back once to its
// silent driver so the program keeps its timing; NULL when even that fails.
// Streams opened while the output runs join it, whatever device they name.
PLAT_AudioStream *PLAT_OpenAudioDeviceStream(PLAT_AudioDeviceID devid, const PLAT_AudioSpec *spec,
                                             PLAT_AudioStreamCallback callback, void *userdata);
// Also closes the stream's logical device; the output closes with its last
// stream. NULL is ignored.
void PLAT_DestroyAudioStream(PLAT_AudioStream *stream);
// The logical device of the stream, 0 for none.
PLAT_AudioDeviceID PLAT_GetAudioStreamDevice(PLAT_AudioStream *stream);
// The stream's own format.
int PLAT_GetAudioStreamFormat(PLAT_AudioStream *stream, PLAT_AudioSpec *spec);

// Logical devices only.
int PLAT_PauseAudioDevice(PLAT_AudioDeviceID devid);
int PLAT_ResumeAudioDevice(PLAT_AudioDeviceID devid);
// 1 while paused; 0 while running or for an unknown device.
int PLAT_AudioDevicePaused(PLAT_AudioDeviceID devid);

// Appends data in the stream's format; len must be a whole number of
// frames. Putting 0 bytes succeeds.
int PLAT_PutAudioStreamData(PLAT_AudioStream *stream, const void *buf, int len);
// Bytes put (in the stream's format) that the output has not taken yet;
// -1 for a bad stream.
int PLAT_GetAudioStreamQueued(PLAT_AudioStream *stream);
// Bytes already converted to the output format and waiting to be mixed;
// -1 for a bad stream.
int PLAT_GetAudioStreamAvailable(PLAT_AudioStream *stream);
// Converts everything queued so far, so that it becomes available.
int PLAT_FlushAudioStream(PLAT_AudioStream *stream);
// Drops everything queued and available.
int PLAT_ClearAudioStream(PLAT_AudioStream *stream);

// Scale applied when the stream is mixed: 0 silent, 1 as put; above 1
// amplifies (the mix still saturates). Negative or non-finite values are
// refused.
int PLAT_SetAudioStreamGain(PLAT_AudioStream *stream, float gain);
// -1 for a bad stream.
float PLAT_GetAudioStreamGain(PLAT_AudioStream *stream);

// The audio lock (see above). A NULL stream fails.
int PLAT_LockAudioStream(PLAT_AudioStream *stream);
int PLAT_UnlockAudioStream(PLAT_AudioStream *stream);

// Adds len bytes of src, scaled by volume (0 or more; 1 leaves the samples
// as they are), into dst with saturation: integer formats clip at their
// limits and floats at -1..1, so adding loud sources never wraps round. len
// must be a whole number of samples of the format.
int PLAT_MixAudio(uint8_t *dst, const uint8_t *src, PLAT_AudioFormat format, uint32_t len,
                  float volume);

// Bytes of one sample of the format (0 for an unknown one).
int PLAT_AudioFormatBytes(PLAT_AudioFormat format);
