// A benchmark's games keep their saves and output in a temporary folder of
// their own, never in a player's.
#pragma once

#include "tests/temp_folder.hpp"

#include <cstdlib>
#include <map>
#include <string>

// Points APPDATA and ZENTTW_OUT at a fresh private folder for the benchmarks
// of `purpose`: made on the first call, kept for the process (its games live
// as long), removed when the process ends.
inline void useTempFolders(const char* purpose)
{
    static std::map<std::string, TempFolder> folders;
    const TempFolder& folder = folders.try_emplace(purpose, purpose).first->second;
    ::setenv("APPDATA", folder.path.c_str(), 1);
    ::setenv("ZENTTW_OUT", folder.path.c_str(), 1);
}
