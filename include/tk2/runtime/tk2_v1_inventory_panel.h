// The inventory panel's checked pictures: a receipt that pins a picture of
// the graphics data (its size, colour table, raw material and pixels) to
// the id the panel expects, and the blit that draws it into an indexed
// surface only while the data still answers the same.
#pragma once
#include <cstdint>

struct Tk2GdatLoader;

struct Tk2PanelImageReceipt {
    int32_t valid;
    uint8_t category, klass, entry;
    uint16_t expected_id;
    uint16_t material_word;
    uint16_t width, height;
    int32_t format;  // 3 or 4
    uint8_t colour_table[16];
    uint32_t raw_material;
    uint32_t pixel_hash;  // never 0
    uint32_t summary;
    uint32_t check;
};

struct Tk2PanelDestination {
    uint16_t picture_id;
    int32_t x, y;
    uint16_t width, height;
    int32_t marker;  // must be -1
};

struct Tk2PanelSurface {
    uint8_t *pixels;
    int32_t width, height, pitch;
};

struct Tk2PanelBlitResult {
    int32_t valid;
    uint32_t pixel_count;
    uint32_t check;
};

// 1 with the receipt of picture (category, class, entry) under a nonzero
// id; the receipt is cleared otherwise.
int inventory_panel_image_receipt(const Tk2GdatLoader *loader, int category, int klass, int entry,
                                  uint16_t expected_id, Tk2PanelImageReceipt *receipt);
// The picture the hand-action route (a, b, c, d) names, under the id (entry << 8 | picture
// number) of the routed key.
int tk2_v1_inventory_panel_hand_slot_backdrop_receipt(const Tk2GdatLoader *loader, int a, int b,
                                                      int c, int d,
                                                      Tk2PanelImageReceipt *receipt);
// Picture (7, 0, 1) with id 494.
int tk2_v1_inventory_panel_survey_frame_receipt(const Tk2GdatLoader *loader,
                                                Tk2PanelImageReceipt *receipt);

// 1 when the picture was drawn: the receipt rebuilt from the data must
// equal the one given, and the destination must name the same picture and
// size and fit inside the surface. Nothing is drawn otherwise.
int inventory_panel_consume_receipt(const Tk2GdatLoader *loader, const Tk2PanelImageReceipt *receipt,
                                    const Tk2PanelDestination *destination,
                                    const Tk2PanelSurface *surface, Tk2PanelBlitResult *result);
int tk2_v1_inventory_panel_consume_hand_slot_backdrop(const Tk2GdatLoader *loader,
                                                      const Tk2PanelImageReceipt *receipt,
                                                      const Tk2PanelDestination *destination,
                                                      const Tk2PanelSurface *surface,
                                                      Tk2PanelBlitResult *result);
int tk2_v1_inventory_panel_consume_survey_frame(const Tk2GdatLoader *loader,
                                                const Tk2PanelImageReceipt *receipt,
                                                const Tk2PanelDestination *destination,
                                                const Tk2PanelSurface *surface,
                                                Tk2PanelBlitResult *result);

// Which original routines the panel follows.
const char *tk2_v1_inventory_panel_source_evidence(void);
