/*
 * Chooses the picture for a game's launcher card and stores the choice in a slot.
 * M12_CardArt_Resolve starts from the built-in card and replaces it with the first matching file
 * found in the data folder. The getters read the slot afterwards and accept a null one.
 */
#include "launcher/model/card_art_m12.h"

#include <cstdio>
#include <cstring>

#include "shared/core/fsp_paths.h"

namespace {

struct M12CardSpec {
    const char *gameId;
    const char *label;
    // Order is priority. The search stops at the null, so at most five names fit.
    const char *candidates[6];  // relative to the data folder, null-terminated
};

// Title E has no built-in card; it shows a picture only when the player
// supplies one.
const M12CardSpec g_cardSpecs[] = {
    {"tk1", "ORIGINAL TK1 CARD",
     {"cards/tk1.png", "cards/tk1.jpg", "cards/tk1.jpeg", "cards/tk1.webp", "cards/tarkaneth.png",
      nullptr}},
    {"rqz", "ORIGINAL RQZ CARD",
     {"cards/rqz.png", "cards/rqz.jpg", "cards/rqz.jpeg", "cards/rqz.webp", "cards/rekzaal.png",
      nullptr}},
    {"tk2", "ORIGINAL TK2 CARD",
     {"cards/tk2.png", "cards/tk2.jpg", "cards/tk2.jpeg", "cards/tk2.webp", "cards/wendmoore.png",
      nullptr}},
    {"zorva", "SATURN TITLE SOURCE (CAPTURE LOCKED)",
     {"cards/zorva.png", "cards/tarkaneth-zorva.png", "cards/zorva.jpg", "cards/zorva.webp", nullptr,
      nullptr}},
    {"veskar", "GENERATED VESKAR CARD",
     {"cards/veskar.png", "cards/veskariad.png", "cards/veskar.jpg", "cards/veskar.webp", nullptr,
      nullptr}},
};

// The size comes from the array itself; longer text is cut and null becomes empty.
template <size_t N>
void copy_text(char (&out)[N], const char *text) {
    std::snprintf(out, N, "%s", text ? text : "");
}

}  // namespace

void M12_CardArt_Resolve(M12CardArtSlot *slot, const char *gameId, const char *folder) {
    if (!slot || !gameId) return;
    *slot = M12CardArtSlot{};
    copy_text(slot->gameId, gameId);
    const M12CardSpec *spec = nullptr;
    for (const M12CardSpec &s : g_cardSpecs) {
        if (std::strcmp(s.gameId, gameId) == 0) {
            spec = &s;
            break;
        }
    }
    // An unknown game keeps a slot with nothing but its id filled in.
    if (!spec) return;
    // For "zorva" this stays 0 unless a file is found below.
    slot->hasImage = std::strcmp(gameId, "zorva") == 0 ? 0 : 1;
    copy_text(slot->slotLabel, spec->label);
    copy_text(slot->fileName, "internal-original");
    if (!folder || !*folder) return;
    for (const char *const *c = spec->candidates; *c; ++c) {
        // A path that cannot be joined skips this candidate only.
        if (!FSP_JoinPath(slot->resolvedPath, sizeof slot->resolvedPath, folder, *c)) continue;
        if (FSP_FileExists(slot->resolvedPath)) {
            slot->hasImage = 1;
            slot->hasExternalFile = 1;
            // "cards/tk1.png" is shown as "tk1.png".
            const char *leaf = std::strrchr(*c, '/');
            copy_text(slot->fileName, leaf ? leaf + 1 : *c);
            return;
        }
    }
    // The loop leaves the last path it tried in the buffer, so it is cleared to keep a non-empty
    // path meaning a file that was found.
    slot->resolvedPath[0] = '\0';
}

int M12_CardArt_HasImage(const M12CardArtSlot *slot) { return slot ? slot->hasImage : 0; }

int M12_CardArt_HasExternalFile(const M12CardArtSlot *slot) {
    return slot ? slot->hasExternalFile : 0;
}

const char *M12_CardArt_GetResolvedPath(const M12CardArtSlot *slot) {
    return slot ? slot->resolvedPath : "";
}

const char *M12_CardArt_GetFileName(const M12CardArtSlot *slot) { return slot ? slot->fileName : ""; }

const char *M12_CardArt_GetSlotLabel(const M12CardArtSlot *slot) {
    return slot ? slot->slotLabel : "";
}
