// A small collection with two titles for the launcher's scan tests: the
// synthetic title A edition in <folder>/tk1 (synthetic_edition.h) and two
// files of our own in <folder>/rqz that the catalogue file labels as title
// B's Atari ST 2.0/2.1 English graphics and dungeon. Titles C, D and E are
// missing. The shipped program recognises none of it; the test build
// (through GLIMMERAK_TEST_CATALOGUE) and a test scope that installed the
// catalogue recognise both titles.
#pragma once
#include <string>

#include "support/testbuild/test_catalogue_file.h"

namespace gktest {

// Writes both titles' files below `folder` (created when missing).
bool write_launcher_collection(const std::string &folder, std::string *error = nullptr);
// The catalogue file's text for them.
std::string launcher_collection_catalogue_text();
bool write_launcher_collection_catalogue(const std::string &path, std::string *error = nullptr);
// Installs that catalogue in `scope`, which puts the catalogue before it back
// when it ends. Never for the whole process: the collection's title A dungeon
// replaces the PC 3.4 editions' default dungeon digest, and a test that runs
// later and reads the built-in digests must not see it.
bool install_launcher_collection_catalogue(ScopedTestCatalogue *scope, std::string *error = nullptr);

}  // namespace gktest
