#include "shared/core/rqz_v22_extract.h"

#include <gtest/gtest.h>

#include <string>

TEST(RqzV22ExtractString, ReadsTheFirstQuotedValueAfterTheKey) {
    struct Case {
        const char *json;
        const char *key;
        size_t capacity;
        int result;
        const char *value;
    } cases[] = {
        {R"({"packId": "pack-1"})", "packId", 64, 1, "pack-1"},
        {R"({"packId":"a","packId":"b"})", "packId", 64, 1, "a"},
        {"{\"packId\" :\t: \"tabs\"}", "packId", 64, 1, "tabs"},
        {"{\"packId\":\n\"next line\"}", "packId", 64, 0, ""},  // a line break is not skipped
        {R"({"id": "say \"hi\" now"})", "id", 64, 1, "say \"hi\" now"},
        {R"({"id": "back\\slash"})", "id", 64, 1, "back\\slash"},
        {R"({"id": "abcdef"})", "id", 4, 1, "abc"},
        {R"({"id": ""})", "id", 64, 0, ""},
        {R"({"id": 12})", "id", 64, 0, ""},
        {R"({"uid": "x"})", "id", 64, 0, ""},  // the key must be quoted whole
        {R"({"id": "unterminated)", "id", 64, 1, "unterminated"},
        {R"({"id": "ends in \)", "id", 64, 1, "ends in \\"},  // a backslash ending the text is kept
        {R"("packId")", "packId", 64, 0, ""},
        // The quoted key is cut to 63 characters: a longer key is looked
        // for by its opening quote and first 62 characters alone.
        {R"({"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"long"})",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaWWW", 64, 1, "long"},
    };
    for (const Case &c : cases) {
        char out[64] = "junk";
        EXPECT_EQ(rqz_v22_extract_string(c.json, c.key, out, c.capacity), c.result) << c.json;
        EXPECT_STREQ(out, c.value) << c.json;
    }
}

TEST(RqzV22ExtractString, MissingArgumentsFail) {
    char out[8] = "junk";
    EXPECT_EQ(rqz_v22_extract_string(nullptr, "id", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(rqz_v22_extract_string("{}", nullptr, out, sizeof out), 0);
    EXPECT_EQ(rqz_v22_extract_string(R"({"id":"x"})", "id", nullptr, 8), 0);
    out[0] = 'j';
    EXPECT_EQ(rqz_v22_extract_string(R"({"id":"x"})", "id", out, 0), 0);
    EXPECT_EQ(out[0], 'j');
}
