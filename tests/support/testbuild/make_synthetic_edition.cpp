// Writes the synthetic title A edition into a folder, with the test build's
// catalogue file beside it (one that also lets the test build open the
// game), for a person who wants to look at the files or play them with the
// test build:
//
//   make-synthetic-edition [--skirmish] <folder> [<catalogue file>]
//
// --skirmish writes the variant with a weak group and a food item near the
// start (synthetic_dungeon.h). The catalogue file defaults to
// "<folder>.catalogue". Exit 0 when both are written, 1 when a file cannot
// be written, 2 for a wrong command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "synthetic_edition.h"

int main(int argc, char **argv) {
    gktest::SyntheticVariant variant = gktest::SyntheticVariant::Standard;
    if (argc > 1 && std::strcmp(argv[1], "--skirmish") == 0) {
        variant = gktest::SyntheticVariant::Skirmish;
        --argc;
        ++argv;
    }
    if (argc < 2 || argc > 3 || !argv[1][0] || argv[1][0] == '-') {
        std::fputs("usage: make-synthetic-edition [--skirmish] <folder> [<catalogue file>]\n", stderr);
        return 2;
    }
    std::string folder = argv[1];
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string catalogue = argc == 3 ? argv[2] : folder + ".catalogue";
    std::string error;
    if (!gktest::write_synthetic_edition(folder, &error, variant) ||
        !gktest::write_synthetic_playable_catalogue(catalogue, &error, variant)) {
        std::fprintf(stderr, "make-synthetic-edition: %s\n", error.c_str());
        return 1;
    }
    const gktest::SyntheticEditionFiles &f = gktest::synthetic_edition_files(variant);
    std::printf("edition:   %s\n", folder.c_str());
    std::printf("catalogue: %s\n", catalogue.c_str());
    std::printf("GRAPHICS.DAT %zu bytes md5 %s\n", f.graphics.size(), gktest::md5_hex(f.graphics).c_str());
    std::printf("DUNGEON.DAT  %zu bytes md5 %s\n", f.dungeon.size(), gktest::md5_hex(f.dungeon).c_str());
    std::printf("run: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --scan-data --data-dir %s\n", catalogue.c_str(),
                folder.c_str());
    std::printf("play: GLIMMERAK_TEST_CATALOGUE=%s glimmerak-testbuild --game tk1 --data-dir %s\n", catalogue.c_str(),
                folder.c_str());
    return 0;
}
