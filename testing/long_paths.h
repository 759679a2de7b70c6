#pragma once

// Files at paths longer than the kernel takes in one call (PATH_MAX, 4096 bytes): reached
// folder by folder through descriptors, so that a test can build, look at and remove a
// current folder deeper than that, as a user may have one.

#include <filesystem>
#include <string>
#include <vector>

namespace support
{

// A folder below `base` whose path is at least `length` bytes long, made of new folders.
std::filesystem::path makeDeepFolder(const std::filesystem::path &base, std::size_t length);

// "<device>:<inode>" of what is at an absolute path of any length (links followed), as the
// stand-in writes it; "?" where there is nothing.
std::string fileId(const std::filesystem::path &path);

// Renames between absolute paths of any length.
void moveFile(const std::filesystem::path &from, const std::filesystem::path &to);

// Removes a tree of any depth, giving folders back the permissions a test took away.
void removeTree(const std::filesystem::path &path);

// An absolute path cut at folder boundaries into pieces each short enough for one chdir():
// the first absolute, the rest relative to it.
std::vector<std::string> chdirSteps(const std::filesystem::path &path);

} // namespace support
