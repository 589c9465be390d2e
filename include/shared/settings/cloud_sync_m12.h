// Save-folder sync: takes the sync settings (cloud_sync_enabled,
// cloud_sync_policy, cloud_sync_dir) from a settings record.
//
// Syncing is not built yet: applying the settings does nothing, and no
// folder is ever synced.
#pragma once

#include "config_m12.h"

void M12_CloudSync_ApplyConfig(const M12Config *config);
