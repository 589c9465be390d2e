#include "viewport_click_effects_m11.h"

#include "game_view_m11.h"
#include "tk1_mirror.h"

int32_t m11_f0115_mirror_ordinal_lookup(const M11GameView *view, int32_t text_index) {
    if (!view || !view->mirror_catalog_built) return -1;
    return F0676_CHAMPION_MirrorCatalogGetOrdinalForTextStringIndex_Compat(&view->mirror_catalog, text_index);
}
