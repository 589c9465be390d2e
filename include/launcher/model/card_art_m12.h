// Card art slots: for one launcher entry, whether its title has a card
// picture, the title's card label, and the image file the player may have
// put into the "cards" folder of the media data folder. Resolving only looks
// for the file and records its name; nothing here opens or decodes it.
#pragma once
#include <cstdint>

struct M12CardArtSlot {
    char gameId[8];           // the id the slot was resolved for, cut to 7
    char resolvedPath[512];   // the external file found, empty when none
    char fileName[64];        // its last component, or "internal-original"
    char slotLabel[64];       // the title's built-in card label
    int32_t hasImage;         // a built-in card or an external file
    int32_t hasExternalFile;
};

// Clears the slot and fills it for the game id, looking for the title's
// candidate files below the folder (no search for a null or empty folder).
// A null slot or game id leaves the slot untouched.
void M12_CardArt_Resolve(M12CardArtSlot *slot, const char *gameId, const char *folder);

// The getters answer 0 or "" for a null slot; the texts are never null.
int M12_CardArt_HasImage(const M12CardArtSlot *slot);
int M12_CardArt_HasExternalFile(const M12CardArtSlot *slot);
const char *M12_CardArt_GetResolvedPath(const M12CardArtSlot *slot);
const char *M12_CardArt_GetFileName(const M12CardArtSlot *slot);
const char *M12_CardArt_GetSlotLabel(const M12CardArtSlot *slot);
