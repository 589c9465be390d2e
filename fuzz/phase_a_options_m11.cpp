// Command lines of any shape: the input's NUL-separated pieces become the
// argument vector. The parser must neither crash nor read past an argument.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/phase_a_options_m11.h"

namespace {

// Refuses architecture 5 alone, so both answers can come back to a caller.
int fake_supports(const char *, int32_t architecture) { return architecture != 5; }
const char *fake_label(int32_t) { return "Label"; }
// A directory too long for the buffer is cut by snprintf, still zero-terminated, and still
// reported as resolved.
int fake_resolve(const char *data_dir, const char *, char *out, size_t size) {
    if (!data_dir || size == 0) return 0;
    std::snprintf(out, size, "%s/track02.iso", data_dir);
    return 1;
}
int fake_set_env(const char *, const char *) { return 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Opened on the first run and kept open for the later ones.
    static FILE *sink = std::fopen("/dev/null", "w");
    std::vector<std::string> pieces{"glimmerak"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            pieces.push_back(current);
            current.clear();
        } else {
            current.push_back((char)data[i]);
        }
    }
    // The last piece has no zero byte after it, so it is added here; empty input still gives one
    // empty argument, and "a\0b" gives "a" and "b".
    pieces.push_back(current);
    // The cap counts the program name, leaving at most 63 arguments from the input.
    if (pieces.size() > 64) pieces.resize(64);

    // Each argument in its own exact-size allocation so ASan sees overreads.
    std::vector<std::vector<char>> storage;
    std::vector<char *> argv;
    for (const std::string &p : pieces) {
        storage.emplace_back(p.begin(), p.end());
        storage.back().push_back('\0');
    }
    for (std::vector<char> &s : storage) argv.push_back(s.data());
    // A null pointer ends the vector as in main's argv; the count passed below leaves it out.
    argv.push_back(nullptr);

    M11PhaseACli cli{};
    cli.err = sink;
    cli.ops.game_supports_architecture = fake_supports;
    cli.ops.architecture_label = fake_label;
    cli.ops.resolve_veskar_native_track02 = fake_resolve;
    cli.ops.set_env = fake_set_env;
    M11PhaseAOptions options;
    M11_PhaseA_SetDefaultOptions(&options);
    M11_PhaseA_ParseCommandLine(&cli, (int)(argv.size() - 1), argv.data(), &options);

    int32_t x, y, d;
    // The raw input has no terminator, so the copy supplies one; the triplet parser sees text up
    // to the first zero byte.
    std::string whole(reinterpret_cast<const char *>(data), size);
    parse_party_triplet(whole.c_str(), &x, &y, &d);
    return 0;
}
