// Why title B's media did not give the scan one of its required files
// (its graphics file or its dungeon): the editions keep them inside floppy
// images (Atari ST, Amiga) or a CD image (FM Towns), where a search for the
// file's name finds nothing. This looks inside the disk and CD images of a
// folder (and its subfolders, two levels down) for a file of that name, and
// says which image holds it and what it holds, or which image could not be
// read at all (cut short or damaged).
#pragma once
#include <cstddef>
#include <cstdint>

enum M12RqzMediaFindingKind : int32_t {
    M12_RQZ_MEDIA_NOTHING = 0,  // no image holds a file of the name
    M12_RQZ_MEDIA_DAMAGED = 1,  // `where` names an image that cannot be read whole
    M12_RQZ_MEDIA_MEMBER = 2,   // `where` names "image::member", whose bytes are held
};

struct M12RqzMediaFinding {
    int32_t kind;
    char where[512];
    uint8_t *bytes;  // the member's bytes (kind 2), owned: m12_rqz_media_finding_free
    size_t size;
};

// Looks for the file `name` (any letter case; "GRAPHICS.DAT", "DUNGEON.DAT")
// in the images of `folder`: in a floppy image at its top, in a CD image at
// its top or in its "CDATA" or "CJDATA" folder. An image holding the file
// wins over one that cannot be read, which wins over nothing; among images
// of one kind the first met. 1 when *out says something (kind 1 or 2), 0
// with kind 0.
int m12_rqz_find_required_file_in_media(const char *folder, const char *name, M12RqzMediaFinding *out);
void m12_rqz_media_finding_free(M12RqzMediaFinding *finding);
