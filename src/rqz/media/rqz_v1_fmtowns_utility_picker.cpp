/*
 * Turns clicks at screen positions into actions and a selection over a list of portrait files.
 * Opening ties the picker to a catalogue and notes its hash; input recomputes that hash first, so
 * a catalogue whose hashed contents changed after opening makes the picker refuse clicks. Only a
 * pointer is kept, so the catalogue must outlive the picker. Scrolling and picking change the
 * picker itself, while the reported action is left to the caller.
 */
#include <cstring>

#include "rqz/media/rqz_v1_fmtowns_utility.h"

namespace {

const char kPickerEvidence[] = "file picker over a portrait catalogue, nine rows";
constexpr int kRows = 9;

bool inside(int x, int y, int x0, int x1, int y0, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

}  // namespace

int rqz_v1_fmtowns_utility_file_picker_open(const RqzV1FmtownsPortraitCatalog *catalog, int entry,
                                            RqzV1FmtownsFilePicker *picker) {
    if (!picker) return 0;
    memset(picker, 0, sizeof *picker);
    const uint32_t hash = rqz_v1_fmtowns_utility_portrait_catalog_hash(catalog);
    if (hash == 0 || entry < 0 || entry >= catalog->entry_count || !catalog->entries[entry].info.valid) return 0;
    picker->valid = 1;
    picker->selected = static_cast<uint16_t>(entry);
    picker->catalog_hash = hash;
    picker->catalog = catalog;
    picker->source_evidence = kPickerEvidence;
    return 1;
}

int rqz_v1_fmtowns_utility_file_picker_input(RqzV1FmtownsFilePicker *picker, int x, int y, int *action,
                                             int *entry) {
    if (action) *action = 0;
    if (entry) *entry = -1;
    if (!picker || !picker->valid || !action || !entry ||
        rqz_v1_fmtowns_utility_portrait_catalog_hash(picker->catalog) != picker->catalog_hash)
        return 0;
    const int count = picker->catalog->entry_count;
    if (inside(x, y, 77, 129, 63, 135)) {
        // Rows are 8 pixels from y 62; the band below row 7 all picks the
        // ninth row, as the editor did.
        const int row = y <= 125 ? (y - 62) >> 3 : 8;
        // With first_visible at 3, a click at y 80 gives (80 - 62) >> 3 = 2 and so entry 5.
        const int picked = picker->first_visible + row;
        // A click below the last entry keeps the old selection and leaves *entry at -1, but still
        // reports a pick, so the caller has to look at the entry too.
        if (picked < count) {
            picker->selected = static_cast<uint16_t>(picked);
            *entry = picked;
        }
        *action = RQZ_V1_FMTOWNS_PICKER_PICK;
        return 1;
    }
    if (inside(x, y, 165, 237, 106, 114)) {
        *action = RQZ_V1_FMTOWNS_PICKER_NEW_DISK;
        return 1;
    }
    if (inside(x, y, 165, 237, 126, 134)) {
        *action = RQZ_V1_FMTOWNS_PICKER_CANCEL;
        return 1;
    }
    if (inside(x, y, 135, 151, 63, 98)) {
        if (picker->first_visible > 0) --picker->first_visible;
        *action = RQZ_V1_FMTOWNS_PICKER_SCROLL_UP;
        return 1;
    }
    if (inside(x, y, 135, 151, 100, 135)) {
        // Scrolling stops once the last entry stands in the ninth row: with 12 entries
        // first_visible gets no higher than 3.
        if (picker->first_visible + kRows < count) ++picker->first_visible;
        *action = RQZ_V1_FMTOWNS_PICKER_SCROLL_DOWN;
        return 1;
    }
    return 0;
}
