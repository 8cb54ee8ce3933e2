// Whole-file writes: every file the game writes goes to a temporary name in
// the same folder first, is flushed to the disk and is then renamed over the
// old one (the folder flushed after), so a crash or a power cut mid-write
// leaves the old file intact.
#pragma once

#include <string>

// Writes `contents` to `path` whole. Returns false (and leaves any old file
// untouched) when the temporary file cannot be written or renamed.
bool writeFileWhole(const std::string& path, const std::string& contents);

// Reads a whole file; false when it cannot be opened.
bool readFileWhole(const std::string& path, std::string& contents);
