// Title C's frame gate. When the game view draws title C, title C's runtime
// first renders its own frame and fills a render receipt that carries a
// summary of its host-frame record as it was while drawing; afterwards the
// runtime hands out that record. The runtime's frame is presented only when
// it was drawn completely from the original graphics (no fallback floor or
// ceiling pictures, every recorded element complete) and the summary still
// equals the record; otherwise the game view clears the frame to black.
//
// The records are title C's renderer's to fill; their identity values and
// element groups mean what that renderer defines. The gate only reads them.
#pragma once
#include <cstdint>

enum : int32_t {
    M11_TK2_FRAME_GROUP_COUNT = 10,    // G1-G10
    M11_TK2_FRAME_IDENTITY_COUNT = 5,  // I1-I5
};

// One element group. `present` is the group's presence marker; which of the
// other values a group carries is fixed per group: G1-G6 an id, a count and
// a ready flag (G2 and G5 also a copy of I2), G7-G10 an id and a ready flag.
struct M11Tk2FrameGroup {
    int32_t present;
    int32_t id;
    int32_t i2_copy;
    int32_t count;
    int32_t ready;
};

struct M11Tk2FrameValueGroup {  // G11
    int32_t present;
    int32_t value;
    int32_t ready;
};

struct M11Tk2FramePairGroup {  // G12
    int32_t present;
    int32_t ready;
    int32_t value1;
    int32_t value2;
};

struct M11Tk2FrameSummary {
    int32_t frame_drawn;
    int32_t identity[M11_TK2_FRAME_IDENTITY_COUNT];
    int32_t wall_material;
    int32_t wall_material_count;
    M11Tk2FrameGroup groups[M11_TK2_FRAME_GROUP_COUNT];
    int32_t required_value;  // V
    M11Tk2FrameValueGroup g11;
    M11Tk2FramePairGroup g12;
};

struct M11Tk2RuntimeFrameReceipt {
    int32_t floor_ceiling_from_graphics;
    int32_t floor_ceiling_fallbacks;
    int32_t real_assets;
    int32_t ownership_conflict;  // 0 when none
    M11Tk2FrameSummary summary;
};

struct M11Tk2HostFrameRecord {
    int32_t accepted;
    int32_t drawn;
    int32_t presented_for_host;
    M11Tk2FrameSummary frame;
};

// 1 when the runtime's frame may be presented.
int M11_Tk2RuntimeFrameReceipt_ShouldPresent(const M11Tk2RuntimeFrameReceipt *receipt,
                                             const M11Tk2HostFrameRecord *record);
// 1 when the wall-material plans of receipt and record agree.
int tk2_m11_wall_material_plan_matches(const M11Tk2RuntimeFrameReceipt *receipt,
                                       const M11Tk2HostFrameRecord *record);
