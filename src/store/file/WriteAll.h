#pragma once

#include <string_view>

// Writes all of data to fd, going on after a short write;
// false when the descriptor takes no more.
bool writeAll(int fd, std::string_view data);
