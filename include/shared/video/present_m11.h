// Present paths of the render module: indexed and RGBA pictures converted,
// optionally enlarged on the CPU, uploaded into the streaming texture and
// drawn into the presentation rectangle.
#pragma once
#include <cstdint>

// Record of the last indexed present, filled while present timing is on.
struct M11PresentTiming {
    double framebuffer_convert_ms;
    double texture_upload_ms;
    double renderer_submit_ms;
    double present_call_ms;
    int32_t texture_width;
    int32_t texture_height;
    int32_t cpu_nearest_upscale;
    // 0 when the picture was the one already on show and so was not sent
    // to the window again.
    int32_t sent;
    int32_t valid;
};

int M11_Render_Present(void);
// A black window with no picture: nothing is uploaded and the streaming
// texture is left as it is, so a first frame costs no picture-sized memory.
int M11_Render_PresentBlack(void);
int M11_Render_PresentIndexed(const uint8_t *pixels, int width, int height);
int M11_Render_PresentScaledIndexed(const uint8_t *pixels, int width, int height, int factor);
int M11_Render_PresentIndexedToResolution(const uint8_t *pixels, int width, int height,
                                          int target_width, int target_height);
int M11_Render_PresentIndexedWithSpecialPalette(const uint8_t *pixels, int width, int height,
                                                int special_palette);
int M11_Render_PresentIndexedToResolutionWithSpecialPalette(const uint8_t *pixels, int width,
                                                            int height, int target_width,
                                                            int target_height,
                                                            int special_palette);
int M11_Render_PresentEpxIndexed(const uint8_t *pixels, int width, int height);
int M11_Render_PresentEpxIndexedToResolution(const uint8_t *pixels, int width, int height,
                                             int target_width, int target_height);
int M11_Render_PresentEpxIndexedToResolutionAtScale(const uint8_t *pixels, int width,
                                                    int height, int target_width,
                                                    int target_height, int factor);
int M11_Render_PresentEpxIndexedWithSpecialPalette(const uint8_t *pixels, int width, int height,
                                                   int special_palette);
int M11_Render_PresentEpxIndexedToResolutionWithSpecialPalette(const uint8_t *pixels, int width,
                                                               int height, int target_width,
                                                               int target_height,
                                                               int special_palette);
int M11_Render_PresentRGBA(const uint8_t *rgba, int width, int height);
// Rows of the last picture M11_Render_PresentRGBA uploaded: after a
// launcher picture of the same size, only the band of rows that changed.
int M11_Render_GetLastRgbaRowsSent(void);

// The RGBA buffer holding the presented picture, or null (and zeros).
const uint8_t *M11_Render_GetPresentedRGBA(int *width, int *height);
int M11_Render_GetPresentedSize(int *width, int *height);
int M11_Render_GetContentSize(int *width, int *height);

// 1 when the presented picture equals the special-palette rendering of the
// given pixels (after EPX doubling for the second form), else 0.
int M11_Render_PresentedIndexedSpecialMatches(const uint8_t *pixels, int width, int height,
                                              int special_palette);
int M11_Render_PresentedEpxIndexedSpecialMatches(const uint8_t *pixels, int width, int height,
                                                 int special_palette);

void M11_Render_SetPresentTimingEnabled(int on);
int M11_Render_GetLastPresentTiming(M11PresentTiming *out);
void M11_Render_SetV2PresentationActive(int on);
void M11_Render_SetModernPresentationActive(int on);

// EPX (Scale2x) doubling of an indexed picture of width x height into
// *buffer, which is reallocated only when 2w x 2h differs from *buffer_size.
// Returns 1, or 0 for missing arguments, a bad size or a failed allocation.
int m11_epx_expand_indexed_to(const uint8_t *src, int width, int height, uint8_t **buffer,
                              int *buffer_size);

// Grows the streaming texture and the RGBA buffer to cover width x height
// (never shrinking, at least 480x270); 0, -6 or -5.
int m11_render_ensure_texture(int width, int height);

// Frees the EPX buffers and clears the timing state; called by shutdown.
void m11_present_release(void);
