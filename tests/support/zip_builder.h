// A zip archive of stored members in the given order, written from the
// format's layout (local headers, central directory, end record).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace gktest {

using ZipMember = std::pair<std::string, std::string>;  // name, bytes

std::string stored_zip(const std::vector<ZipMember> &members);

}  // namespace gktest
