/*
 * Reads the catalogue of hall champions and brings one of them into the party, by ordinal or by
 * name. Both ways first ask for a ready catalogue and a compact party, note the champion count as
 * the slot a newcomer would take, and leave the joining itself to the catalogue. They end in
 * after_recruit, which compares the count with that slot to learn whether somebody really joined.
 * The name and title queries need a built catalogue but no started game, and the four candidate
 * calls at the top change nothing and return 0.
 */
#include "hall_mirror_m11.h"

#include <cstring>

#include "asset_loader_m11.h"
#include "game_view_m11.h"
#include "tk1_mirror.h"

int M11_GameView_CancelMirrorCandidate(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_ConfirmMirrorCandidate(M11GameView *view, int32_t reincarnate) {
    (void)view;
    (void)reincarnate;
    return 0;
}

int M11_GameView_SelectFrontMirrorCandidate(M11GameView *view) {
    (void)view;
    return 0;
}

int M11_GameView_ApplyMirrorCandidateRenameCommand(M11GameView *view, int32_t command) {
    (void)view;
    (void)command;
    return 0;
}

namespace {

constexpr int32_t kPortraitsGraphic = 26;

// The party occupies exactly slots 0 to count - 1, the only layout the
// hall appends a champion to.
bool compact_party(const Tk1Party &p) {
    // The range is tested before the loop relies on the count. With a count of 2 the present marks
    // must read 1, 1, 0, 0; a gap such as 1, 0, 1, 0 is refused.
    if (p.champion_count < 0 || p.champion_count > 4) return false;
    for (int i = 0; i < 4; ++i)
        if ((p.champions[i].present != 0) != (i < p.champion_count)) return false;
    return true;
}

bool catalogue_ready(const M11GameView *view) {
    return view && view->started && view->mirror_catalog_built && view->mirror_catalog.count > 0;
}

// Portrait n of the portraits graphic (32x29 pixels at column n mod 8, row
// n div 8), two pixels a byte with the first in the high nibble.
int pack_portrait(M11GameView *view, int32_t slot, int32_t ordinal) {
    if (slot < 0 || slot > 3 || ordinal < 0) return 0;
    Tk1Champion &c = view->world.party.champions[slot];
    if (!c.present) return 0;
    const M11Picture *pic = M11_AssetLoader_Load(&view->asset_loader, kPortraitsGraphic);
    // 256 by 87 pixels is eight columns and three rows, so ordinals 0 to 23 fit in any picture
    // that passes.
    if (!pic || !pic->valid || !pic->pixels || pic->width < 256 || pic->height < 87) return 0;
    // Ordinal 10 is column 2 of row 1, so left is 64 and top is 29.
    const int32_t left = 32 * (ordinal % 8), top = 29 * (ordinal / 8);
    // Ordinal 24 starts at row 87 and fits only when the picture is at least 116 pixels high.
    if (left + 32 > pic->width || top + 29 > pic->height) return 0;
    std::memset(c.portrait, 0, sizeof c.portrait);
    for (int32_t row = 0; row < 29; ++row)
        for (int32_t col = 0; col < 32; col += 2) {
            const uint8_t *p = pic->pixels + (size_t)(top + row) * pic->width + left + col;
            // Pixels 5 and 12 become 0x5C. A row takes 16 bytes, so row 2, column 6 lands in byte
            // 35.
            c.portrait[row * 16 + col / 2] = (uint8_t)(((p[0] & 15) << 4) | (p[1] & 15));
        }
    c.portrait_present = 1;
    return 1;
}

// A champion already in the party counts as recruited, but nothing joins.
int after_recruit(M11GameView *view, int32_t slot, int32_t ordinal) {
    // A real joining leaves the count at slot + 1; an unchanged count means the champion was there
    // before, and no slot may be touched.
    if (view->world.party.champion_count != slot + 1) return 1;
    pack_portrait(view, slot, ordinal);
    // The slot's bit is dropped so that the newcomer does not inherit a mark set for that slot
    // earlier; slot 2 clears bit value 4.
    view->fallen_champions_reported &= ~(1u << slot);
    return 1;
}

}  // namespace

int M11_GameView_GetMirrorCatalogCount(const M11GameView *view) {
    return view && view->mirror_catalog_built ? view->mirror_catalog.count : 0;
}

int M11_GameView_GetMirrorNameByOrdinal(const M11GameView *view, int32_t ordinal, char *buffer, int32_t size) {
    // Emptied before any check, so a caller's buffer holds an empty string on the early return
    // too.
    if (buffer && size > 0) buffer[0] = 0;
    if (!view || !view->mirror_catalog_built) return 0;
    return F0660_CHAMPION_MirrorCatalogGetName_Compat(&view->mirror_catalog, ordinal, buffer, size) > 0 ? 1 : 0;
}

int M11_GameView_GetMirrorTitleByOrdinal(const M11GameView *view, int32_t ordinal, char *buffer, int32_t size) {
    if (buffer && size > 0) buffer[0] = 0;
    if (!view || !view->mirror_catalog_built) return 0;
    return F0661_CHAMPION_MirrorCatalogGetTitle_Compat(&view->mirror_catalog, ordinal, buffer, size) > 0 ? 1 : 0;
}

int M11_GameView_RecruitChampionByMirrorOrdinal(M11GameView *view, int32_t ordinal) {
    if (!catalogue_ready(view) || !compact_party(view->world.party)) return 0;
    // Taken before the recruit call, which may raise the count.
    const int32_t slot = view->world.party.champion_count;
    if (F0673_CHAMPION_MirrorCatalogRecruitOrdinalIfAbsent_Compat(&view->mirror_catalog, ordinal,
                                                                  &view->world.party) != 1)
        return 0;
    return after_recruit(view, slot, ordinal);
}

int M11_GameView_RecruitChampionByMirrorName(M11GameView *view, const char *name) {
    if (!catalogue_ready(view) || !name || !compact_party(view->world.party)) return 0;
    const int32_t slot = view->world.party.champion_count;
    const int32_t entry = F0654_CHAMPION_MirrorCatalogFindByName_Compat(&view->mirror_catalog, name);
    if (F0674_CHAMPION_MirrorCatalogRecruitNameIfAbsent_Compat(&view->mirror_catalog, name, &view->world.party) != 1)
        return 0;
    // The find call answers an index into entries, while the portrait needs the ordinal stored
    // there. With -1 the portrait is left alone and the recruiting still counts.
    const int32_t ordinal = entry >= 0 && entry < view->mirror_catalog.count
                                ? view->mirror_catalog.entries[entry].ordinal
                                : -1;
    return after_recruit(view, slot, ordinal);
}
