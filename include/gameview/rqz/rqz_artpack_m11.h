// Title B's V2.2 art pack: an archive holding a modern-asset manifest and
// the pictures it names, unpacked into the per-user cache
// "artpack-cache/rqz/<pack MD5>" and made title B's manifest.
//
// The manifest is the pack's own text: every name it gives (a slot's
// category and file) is checked before anything is written, so that a pack
// can never place a file outside its cache folder.
#pragma once
#include <cstddef>

// Unpacks the manifest, then each finished-art slot's picture
// "<category>/<file>" into the same folder of the cache, then the nine door
// shapes (these may be missing). A slot whose category or file name is
// empty is skipped; one holding "/", "\" or ".." stops the unpacking, as
// does any member that cannot be read or written. On success the pack is
// title B's manifest (recorded as installed when all its art is real, and
// the presentation modes told so), the manifest path is copied out and the
// answer is 1; on failure the pack is not used (no manifest, not
// installed) and the answer is 0.
int m11_rqz_v22_materialize_artpack(const char *pack_path, char *out_manifest, size_t size);
