/*
 * Lays out a synthetic art pack on disk and keeps the manifest text in memory, so that the receipt
 * can carry that text's hash. The constructor makes the two root folders, write builds the
 * manifest from the slot table and puts a small PNG header in place for each entry, and
 * write_receipt then names the reviewed slots. Call write before relying on the default hash,
 * because manifest_ is empty until then.
 */
#include "support/tk1_art_pack.h"

#include <cstdio>
#include <sys/stat.h>

#include "shared/core/gk_fnv.h"
#include "support/test_support.h"

namespace gktest {

namespace {

struct SlotDef {
    const char *id;
    const char *category;
};

// The finished-art slots and the folders their pictures live in.
const SlotDef kSlots[7] = {
    {"wall_d3_carved_hero_01", "wall_shapes"},
    {"floor_plain_hero_01", "floor_shapes"},
    {"floor_pit_hero_01", "floor_shapes"},
    {"creature_demon_hero_01", "creature_shapes"},
    {"champion_warrior_hero_01", "champion_portraits"},
    {"door_hero_01", "door_shapes"},
    {"field_teleporter_hero_01", "field_shapes"},
};

const char kRealGenerator[] = "original_graphics_dat_10x_palette_expansion";

std::string be32(uint32_t v) {
    return std::string{(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

// Stops after the 13 bytes of IHDR data, 29 bytes in all, which is enough to state a width and
// height. The literals pass their lengths because the second holds zero bytes, at which a plain C
// string would end.
std::string png_header(uint32_t w, uint32_t h) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IHDR" + be32(w) + be32(h) +
           std::string("\x08\x06\x00\x00\x00", 5);
}

// Calls mkdir on each prefix, parents first: "a/b" makes a, then a/b. The result is ignored, so
// folders that already exist are no obstacle.
void make_dirs(const std::string &path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0777);
    }
}

std::string object_line(const std::string &id, const std::string &generator) {
    return "    {\"id\": \"" + id + "\", \"generator\": \"" + generator +
           "\", \"source_file\": \"" + id + ".png\", \"width\": 64, \"height\": 64}";
}

}  // namespace

uint32_t fnv1a32(const std::string &bytes) {
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) h = gk_fnv1a32_byte(h, c);
    return h;
}

Tk1ArtPack::Tk1ArtPack(const std::string &root)
    : data_(root + "/library/tk1"), modern_(root + "/assets/tk1/modern") {
    make_dirs(data_);
    make_dirs(modern_);
}

std::vector<std::string> Tk1ArtPack::all_slots() {
    std::vector<std::string> ids;
    for (const SlotDef &s : kSlots) ids.push_back(s.id);
    return ids;
}

void Tk1ArtPack::write(int partial_slot) {
    ids_.clear();
    // ui_chrome comes first so that the document's own first "id" is not a
    // finished-art slot.
    const std::vector<std::string> order = {"ui_chrome",       "wall_shapes",        "floor_shapes",
                                            "creature_shapes", "champion_portraits", "door_shapes",
                                            "field_shapes"};
    std::string m = "{\n  \"manifestVersion\": \"2.2\",\n  \"packId\": \"fixture\",\n";
    for (size_t c = 0; c < order.size(); ++c) {
        m += "  \"" + order[c] + "\": [\n";
        std::vector<std::string> lines;
        if (order[c] == "ui_chrome") {
            lines.push_back(object_line("ui_frame_01", "hand_drawn"));
            ids_.emplace_back("ui_chrome", "ui_frame_01");
            make_dirs(modern_ + "/ui_chrome");
            write_file(modern_ + "/ui_chrome/ui_frame_01.png", png_header(64, 64));
        }
        // Scanning the whole table for each category keeps its slots in table order, so
        // floor_shapes lists the plain floor before the pit.
        for (int s = 0; s < 7; ++s) {
            if (order[c] != kSlots[s].category) continue;
            lines.push_back(object_line(kSlots[s].id, kRealGenerator));
            ids_.emplace_back(kSlots[s].category, kSlots[s].id);
            make_dirs(modern_ + "/" + kSlots[s].category);
            // With partial_slot 2 the pit's picture is 32 x 32 while its manifest line still
            // states 64 x 64; -1 matches no slot. The manifest text, and so its hash, does not
            // depend on partial_slot.
            const uint32_t side = s == partial_slot ? 32 : 64;
            write_file(modern_ + "/" + kSlots[s].category + "/" + kSlots[s].id + ".png",
                       png_header(side, side));
        }
        // JSON allows no comma after the last item: floor_shapes has one after its first line and
        // none after its second.
        for (size_t i = 0; i < lines.size(); ++i) {
            m += lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
        }
        m += std::string("  ]") + (c + 1 < order.size() ? ",\n" : "\n");
    }
    m += "}\n";
    manifest_ = m;
    write_file(manifest_path(), m);
}

std::string Tk1ArtPack::manifest_hash_text() const {
    char hex[16];
    // Zero padding keeps the text at 8 digits when the hash has leading zeros.
    std::snprintf(hex, sizeof hex, "%08x", fnv1a32(manifest_));
    return hex;
}

void Tk1ArtPack::write_receipt(const std::vector<std::string> &reviewed, const std::string &hash) {
    std::string slots;
    for (size_t i = 0; i < reviewed.size(); ++i) {
        slots += (i ? ", \"" : "\"") + reviewed[i] + "\"";
    }
    const std::string text =
        "{\n  \"manifestPath\": \"modern_asset_manifest.json\",\n"
        "  \"manifestHashFnv1a\": \"" +
        (hash.empty() ? manifest_hash_text() : hash) +
        "\",\n  \"reviewer\": \"fixture reviewer\",\n"
        "  \"reviewedAtUtc\": \"2024-01-01T00:00:00Z\",\n"
        "  \"gateTarget\": \"FINISHED_REAL\",\n"
        "  \"reviewedSlots\": [" +
        slots + "]\n}\n";
    write_file(receipt_path(), text);
}

}  // namespace gktest
