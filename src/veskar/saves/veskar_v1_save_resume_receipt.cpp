// The save facts a launch hands the start-up screens: the host keeps the
// resume group and reads words 2-5 as the Continue facts (claim, VKSV slot,
// Backup RAM slot and whether that slot decoded).
#include <cstdio>
#include <cstring>

#include "veskar/saves/veskar_v1_save_resume.h"
#include "veskar/startup/veskar_v1_startup_receipts.h"

int veskar_v1_startup_save_resume_state_receipt(const VeskarV1SaveResume *resume, int evaluated,
                                                VeskarV1StartupStateReceipt *state) {
    if (!state) return 0;
    veskar_v1_startup_state_receipt_init(state);
    state->resume_present = 1;
    uint32_t *w = state->resume_words;
    if (resume && evaluated) {
        const VeskarV1SaveResume &r = *resume;
        w[0] = (uint32_t)r.verdict;
        w[1] = (uint32_t)r.resume_claim;
        w[2] = (uint32_t)r.vksv_active_slot;
        w[3] = (uint32_t)r.first_decoded_slot;
        w[4] = (uint32_t)r.progress_import_status;
        w[5] = (uint32_t)r.dungeon;
        w[6] = (uint32_t)r.level;
        w[7] = (uint32_t)r.quest;
        w[8] = (uint32_t)r.restored;
        w[9] = r.gold;
        w[10] = (uint32_t)r.vksv_valid_slots;
        w[11] = (uint32_t)r.recognised_slots;
        if (r.first_decoded_slot >= 0 && r.bram_path[0])
            std::snprintf(state->resume_text, sizeof state->resume_text, "%s", r.bram_path);
    } else {
        w[2] = w[3] = w[4] = (uint32_t)-1;
    }
    return 1;
}
