// Title D's word decoders and the campaign-mask source on fuzzed bytes: the input as 5-bit text words,
// as Japanese roster lines, and laid into a zero stream at a position its
// first three bytes choose for the item-name, retrieval-text and roster
// readers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "veskar/formats/veskar_v1_campaign_mask.h"
#include "veskar/formats/veskar_v1_track02_words.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Kept on the heap and reused from run to run. Its counts and strings are read only after the
    // decoder has returned 0 for the current input.
    static auto table = std::make_unique<VeskarV1Track02TextTable>();
    // The extra element keeps the vector from being empty when there are fewer than two bytes.
    std::vector<uint16_t> words(size / 2 + 1, 0);
    // Words are little-endian, so 34 12 becomes 0x1234. An odd last byte is left out.
    for (size_t i = 0; i < size / 2; ++i) words[i] = (uint16_t)(data[2 * i] | data[2 * i + 1] << 8);
    if (veskar_v1_track02_text_decode(words.data(), size / 2, table.get()) != 0) std::abort();
    if (table->string_count > VESKAR_TEXT_STRINGS_MAX || table->code_count > VESKAR_TEXT_CODES_MAX) std::abort();
    for (uint32_t s = 0; s < table->string_count; ++s) {
        if (std::strlen(table->strings[s]) > 255) std::abort();
    }

    uint64_t p = 0;
    char line[32];
    while (p < size) {
        const uint64_t before = p;
        const int read = veskar_v1_jp_roster::read_line(data, size, &p, line, sizeof line);
        // A reader that does not move p would be called with the same position for ever, so the
        // loop ends there.
        if (p == before) break;
        if (read && std::strlen(line) >= sizeof line) std::abort();
        // A line that passed the check has at most 31 characters, so at most 15 bytes are asked
        // for here.
        uint8_t bytes[16];
        veskar_v1_jp_roster::decode_nibbles(line, std::strlen(line), bytes, std::strlen(line) / 2);
        veskar_v1_jp_roster::decode_nibble_values(line, std::strlen(line), bytes);
    }

    if (size < 3) return 0;
    static std::vector<uint8_t> stream(2700000, 0);
    // The 24-bit number counts in steps of four bytes and wraps at the stream's length: 0A 4C B8
    // is 675000, which lands on 0, and 0A 4C B9 lands on 4.
    const uint64_t at = ((uint64_t)data[0] << 16 | (uint64_t)data[1] << 8 | data[2]) * 4 % stream.size();
    // Input that would run past the stream's end is cut to fit.
    const size_t n = size - 3 < stream.size() - at ? size - 3 : stream.size() - at;
    std::memcpy(stream.data() + at, data + 3, n);
    static auto names = std::make_unique<VeskarV1Track02ItemNameSource>();
    static auto texts = std::make_unique<VeskarV1Track02RetrievalTexts>();
    for (int layout = 0; layout <= 4; ++layout) {
        for (int dungeon = 1; dungeon <= 7; ++dungeon) {
            const int r = veskar_v1_track02_decode_item_name_source(stream.data(), stream.size(), layout, dungeon,
                                                                    names.get());
            if (r != 0 && r != 1) std::abort();
            const char *quest = nullptr;
            uint64_t length = 0;
            veskar_v1_track02_quest_item_name_raw(names.get(), &quest, &length);
        }
        const int r = veskar_v1_track02_decode_retrieval_text_source(stream.data(), stream.size(), layout, texts.get());
        if (r != 0 && r != 1) std::abort();
        VeskarV1Track02CampaignMaskSource mask;
        if (veskar_v1_track02_decode_campaign_mask_source(stream.data(), stream.size(), layout, &mask) != (int)mask.valid)
            std::abort();
    }
    VeskarV1JpRosterEntry jp[8];
    VeskarV1UsRosterEntry us[8];
    veskar_v1_track02_jp_roster_read(stream.data(), stream.size(), "", jp);
    // Unlike the readers above, this one takes the raw input, including the three position bytes.
    veskar_v1_track02_us_roster_read(data, size, "00000000000000000000000000000000", us);
    // Zeroes just the bytes laid in, after the last read of the stream, so the next input does not
    // meet remains of this one.
    std::memset(stream.data() + at, 0, n);
    return 0;
}
