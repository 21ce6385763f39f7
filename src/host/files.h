// Files the hosts read and write on the user's behalf (movies, scripts,
// screenshots). Nothing here ever deletes or truncates anything but a
// regular file, and nothing blocks on a FIFO that has no writer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vx {

enum class PathKind { Missing, Regular, Directory, Other };

// What the path names, symbolic links followed; Missing also when it cannot
// be examined at all.
PathKind path_kind(const char* path);

// Reads a whole regular file of at most limit bytes. With streams, a pipe,
// FIFO or character device is read to its end as well (a FIFO gets at most
// wait_ms for its writer and for each later piece of data). On failure
// answers false with the reason in *why ("PATH: is a directory").
bool read_whole_file(const char* path, size_t limit, bool streams, std::vector<uint8_t>* out, std::string* why,
                     int wait_ms = 10000);
// The same for an open descriptor (standard input), which is not closed.
bool read_whole_fd(int fd, const char* name, size_t limit, std::vector<uint8_t>* out, std::string* why);

// Opens a regular file for writing from its start: creates it, or empties
// an existing regular file. Anything else at the path (a directory, a
// device, a FIFO) is refused and left alone.
FILE* create_regular_file(const char* path, std::string* why);

// The path from the root: relative paths are taken from the current
// directory (the path as given when that cannot be read).
std::string absolute_path(const std::string& path);

// Removes the path only when it is a regular file (or a link to one, of
// which only the link goes). Answers whether something was removed.
bool remove_regular_file(const char* path);

}  // namespace vx
