// Binding an emulator capture of title D's video state into the viewport:
// the plain VRAM and colour-table loads, the known bundles whose I/O trace
// must rebuild the VRAM snapshot word for word, and unloading. The known
// capture tables come from the media catalogue's provider; the program
// itself knows none, so only a test build's catalogue makes a bundle bind.
#pragma once
#include <cstddef>
#include <cstdint>

#include "veskar/view/veskar_vp.h"

enum : uint32_t {
    VESKAR_CAPTURE_VRAM_BYTES = 65536,
    VESKAR_CAPTURE_VCE_BYTES = 1024,
    VESKAR_CAPTURE_SAT_BYTES = 512,
};

// All loads: 0 loaded, -1 refused (a refused load leaves no capture).
// Exactly 65,536 VRAM bytes and 1,024 colour bytes, copied into the viewport.
int veskar_v1_vram_trace_load_raw(VeskarVp *vp, const uint8_t *vram, size_t vram_size,
                                  const uint8_t *vce, size_t vce_size);
int veskar_v1_vram_trace_load_files(VeskarVp *vp, const char *vram_path, const char *vce_path);
// Both expected FNV-1a 32 identities non-zero and equal to the files'.
int veskar_v1_vram_trace_load_verified_files(VeskarVp *vp, const char *vram_path,
                                             const char *vce_path, uint32_t vram_fnv1a,
                                             uint32_t vce_fnv1a);
// The pair must be one of the catalogue's known VRAM and VCE pairs.
int veskar_v1_vram_trace_load_known_capture_files(VeskarVp *vp, const char *vram_path,
                                                  const char *vce_path);
// The bundle without file names: nothing to bind, always -1.
int veskar_v1_vram_trace_load_known_capture_bundle(void);
int veskar_v1_vram_trace_load_vktr(VeskarVp *vp, const char *path);
// A known bundle: the five files' identities, the trace's proof of the VRAM
// snapshot with the row's write and word counts, the VDC state of the
// game's screen and the 512-byte sprite table.
int veskar_v1_vram_trace_load_known_atomic_capture_bundle(VeskarVp *vp, const char *vram,
                                                          const char *vce, const char *vdc_state,
                                                          const char *sat, const char *vdc_io);
// The same after the input and transition files, with the VRAM and trace,
// matched one of the known input bundles.
int veskar_v1_vram_trace_load_known_atomic_input_capture_bundle(
    VeskarVp *vp, const char *vram, const char *vce, const char *vdc_state, const char *sat,
    const char *vdc_io, const char *input, const char *transition);
void veskar_v1_vram_trace_unload(VeskarVp *vp);
