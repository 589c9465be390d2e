// The synthetic title E disc's files as the program reads them: the edition
// is written once per process, its CUE sheet opened with the disc reader and
// the named file read from the raw data track, so tests of the format
// readers take the disc's own bytes.
#pragma once
#include <string>

namespace gktest {

// The file's bytes; an empty string (and a test failure) when the reader
// cannot find or read it.
const std::string &zorva_disc_file(const std::string &name);

}  // namespace gktest
