// Whole-file writes and careful reads. Every file the game writes goes to a
// temporary file of its own in the same folder first, is flushed to the disk
// and is then renamed over the old one (the folder flushed after), so a crash
// or a power cut mid-write leaves the old file intact and two copies of the
// game writing the same file never mix their bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The largest file readFileWhole takes: every file the game reads is a few
// hundred bytes, so anything bigger is not one of ours.
constexpr std::size_t maxReadBytes = 1 << 20;

// Writes `contents` to `path` whole. Returns false (and leaves any old file
// untouched) when the temporary file cannot be written or renamed. A file
// that is replaced keeps its permissions; a new one is made 0644 (less the
// umask).
bool writeFileWhole(const std::string& path, std::string_view contents);

// Writes all bytes to an open descriptor, going on after short writes and
// signals; false when a write fails.
bool writeAll(int descriptor, std::string_view contents);

// Reads a whole file; false when it cannot be opened, is not a regular file
// (a folder, a pipe, a device) or holds more than maxReadBytes. Never waits
// for a writer.
bool readFileWhole(const std::string& path, std::string& contents);

// Removes the temporary files of writeFileWhole in `folder` whose writer no
// longer runs (it died in the middle of a write); those of live processes,
// and every other file, stay.
void removeStaleTemporaries(const std::string& folder);
