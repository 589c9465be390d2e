// Fuzzes the wall-inscription decoder, layout and gate over a text store
// made from the input: the first two bytes choose the text's first word and
// its visibility, the rest are the 16-bit words of the store.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tk1/view/tk1_inscriptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const uint16_t v = (uint16_t)(data[0] | (data[1] << 8));
    std::vector<uint16_t> words((size - 2) / 2);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = (uint16_t)(data[2 + 2 * i] | (data[3 + 2 * i] << 8));
    Tk1ThingTextString text{0xFFFE, (uint8_t)(v & 1), (uint16_t)(v >> 3)};
    Tk1DungeonThings things{};
    things.text_words = words.empty() ? nullptr : words.data();
    things.text_word_count = (int32_t)words.size();
    things.text_strings = &text;
    things.text_string_count = 1;

    Tk1V1InscriptionMaterial m;
    const int built = tk1_v1_inscription_host_material_from_selected_wall_pc34(&things, 0, &m);
    uint32_t bits = 0;
    const int passed = TK1_V1_InscriptionSourceGlyphLayoutGatePc34(&m, &bits);
    if (passed && (!built || bits == 0 || bits > 15)) std::abort();
    if (built && (m.end_position < 0 || m.end_position > 127 || m.decoded[m.end_position] != 129)) std::abort();
    Tk1V1InscriptionPresentation p;
    tk1_v1_wall_inscription_presentation_from_selected_wall_pc34(&things, 0, &p);
    Tk1V1InscriptionReceipt r;
    tk1_v1_viewport_inscription_receipt_from_world_pc34(&things, 5, 0x0800, 1, 0, &r);
    return 0;
}
