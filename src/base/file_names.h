// Keeping the name of a file or folder within what the file system takes.
#pragma once

#include <string>
#include <string_view>

namespace files {

/// `head` followed by `tail`, with as many characters taken off the end of `head` as it takes for the name to
/// fit into 255 bytes.
std::string fit_name(std::string_view head, std::string_view tail = "");

}  // namespace files
