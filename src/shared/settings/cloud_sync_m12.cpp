#include "cloud_sync_m12.h"

void M12_CloudSync_ApplyConfig(const M12Config *config) { (void)config; }
