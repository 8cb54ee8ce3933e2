// A benchmark's games keep their saves and output in a temporary folder of
// their own, never in a player's.
#pragma once

#include <cstdlib>
#include <filesystem>

// Makes <temp>/<name> and points APPDATA and ZENTTW_OUT at it.
inline void useTempFolders(const char* name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    ::setenv("APPDATA", folder.c_str(), 1);
    ::setenv("ZENTTW_OUT", folder.c_str(), 1);
}
