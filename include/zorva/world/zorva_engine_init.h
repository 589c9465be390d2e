// Title E's engine start and stop: where the data comes from (an extracted
// folder with an optional retail disc beside it, or a disc image found at or
// in the path), the roster and creature table, and the mechanics record.
#pragma once
#include "zorva/world/zorva_engine.h"

// 0, or -1 for a null argument or a path without title E's data (the
// engine is then left cleared). An engine already initialised is shut down
// first. Messages go to standard output only with debug set.
int zorva_v1_init_with_debug(ZorvaEngine *engine, const char *data_path, int debug);
int zorva_v1_init(ZorvaEngine *engine, const char *data_path);
// Releases what initialisation took (disc readers, the mechanics record)
// and clears the record; null and a second call are harmless.
void zorva_v1_shutdown(ZorvaEngine *engine);
// Binds TK.BIN's shop catalogue into the engine's shop manager when TK.BIN
// is the verified file; otherwise the catalogue stays unbound.
void zorva_v1_load_shop_catalog(ZorvaEngine *engine);
// Fills the receipt for a material archive (FLOORS.BPK kind 1, WALLS.BPK
// kind 3): whether it was found, read and parses as a BPK archive. The
// archive is read from the disc, or from the extracted folder with the
// supplemental disc as a fallback.
void zorva_v1_inspect_dgn_material_container(const ZorvaEngine *engine, const char *name,
                                             uint32_t kind,
                                             ZorvaMaterialContainerReceipt *receipt);
