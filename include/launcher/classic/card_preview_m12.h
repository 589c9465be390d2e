// Small pictures of a launcher entry on the classic picture, built from
// filled rectangles (no file is read): the card preview of the cards,
// message, settings and options views, and the box-art card of the legacy
// views.
#pragma once
#include <cstdint>

struct M12CardArtSlot;
struct M12LauncherEntry;
struct M12StartupMenu;

// The entry's preview in the rectangle: the slot's card art when it has a
// picture (not for the hint oracle), else a built-in fallback picture (the
// panel for no entry, settings and the hint oracle). Fallback colours pass
// through the high-contrast rule; nothing is clipped to the rectangle.
void m12_draw_card_preview(uint8_t *picture, int32_t width, int32_t height, const M12LauncherEntry *entry,
                           const M12CardArtSlot *slot, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t accent,
                           uint8_t status);
// The card-art design of the slot's title, colours written unchanged.
// Nothing for a null slot or picture or an empty rectangle.
void M12_CardArt_DrawPreview(const M12CardArtSlot *slot, uint8_t *picture, int32_t width, int32_t height,
                             int32_t x, int32_t y, int32_t w, int32_t h, uint8_t accent, uint8_t dark,
                             uint8_t status, uint8_t light);
// The box-art card of an entry at the left of the legacy views, with its
// centred status lines. Launcher, entry and slot may each be null.
void m12_draw_box_art(const M12StartupMenu *menu, uint8_t *picture, int32_t width, int32_t height,
                      const M12LauncherEntry *entry, const M12CardArtSlot *slot);
