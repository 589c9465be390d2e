// A stand-in for the program in the replay helper's own tests: it takes the
// program's automation options and writes its receipts in the program's
// forms, from a tiny world that a script drives, so that the helper's
// stepping and comparing can be shown on a run whose every frame changes
// something. Options: --boot-probe, --boot-probe-frames N, --script S,
// --debug, --game G, --data-dir D. The party starts at (1,1) facing east;
// each frame takes one script step: "up" moves a square forward, "tl" and
// "tr" turn, "wait:N" does nothing for N frames.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct World {
    int x = 1, y = 1, facing = 1, inputs = 0;
    void step(const std::string &s) {
        static const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        if (s == "up") {
            x += dx[facing];
            y += dy[facing];
        } else if (s == "tl") {
            facing = (facing + 3) % 4;
        } else if (s == "tr") {
            facing = (facing + 1) % 4;
        } else {
            return;
        }
        ++inputs;
    }
};

// One step a frame; a wait holds the script for its frames.
std::vector<std::string> frames_of(const std::string &script) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < script.size()) {
        size_t j = script.find(',', i);
        if (j == std::string::npos) j = script.size();
        const std::string s = script.substr(i, j - i);
        if (s.rfind("wait:", 0) == 0) {
            for (int k = std::atoi(s.c_str() + 5); k > 0; --k) out.push_back("");
        } else {
            out.push_back(s);
        }
        i = j + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char **argv) {
    bool probe = false, debug = false;
    int frames = 0;
    std::string script, game = "none", data = "";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char *next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--boot-probe") probe = true;
        else if (a == "--debug") debug = true;
        else if (a == "--boot-probe-frames") frames = std::atoi(next), ++i;
        else if (a == "--script") script = next, ++i;
        else if (a == "--game") game = next, ++i;
        else if (a == "--data-dir") data = next, ++i;
    }
    const std::vector<std::string> steps = frames_of(script);
    if (!probe) frames = (int)steps.size() + 2;
    World w;
    for (int f = 1; f <= frames; ++f) {
        if ((size_t)f <= steps.size()) w.step(steps[(size_t)f - 1]);
        if (debug) std::fprintf(stderr, "glimmerak: fixture-tick tick=%d party=%d,%d,%d\n", f, w.x, w.y, w.facing);
    }
    if (probe) {
        std::fprintf(stderr, "GLIMMERAK BOOT PROBE READY: gameId=%s dataDir=%s frames=%d inputs=%d party=%d,%d,%d\n",
                     game.c_str(), data.c_str(), frames, w.inputs, w.x, w.y, w.facing);
    }
    if (const char *path = std::getenv("GLIMMERAK_AUTOTEST_RUNTIME_PROBE_JSON")) {
        if (FILE *f = std::fopen(path, "w")) {
            std::fprintf(f, "{\n  \"schema\": \"fixture\",\n  \"gameTick\": %d,\n  \"party\": {\"mapX\": %d, \"mapY\": %d, "
                            "\"direction\": %d},\n  \"title\": \"a b\"\n}\n",
                         frames, w.x, w.y, w.facing);
            std::fclose(f);
        }
    }
    return 0;
}
