// Shared helpers for tests: a private save folder per test.
#pragma once

#include "world/content.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Points APPDATA at a fresh temporary folder for the life of the object and
// removes it afterwards, so no test touches a player's saves.
class TempAppData
{
public:
    TempAppData()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zenttw-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
        const char* old = std::getenv("APPDATA");
        hadOld = old != nullptr;
        if (old)
            oldValue = old;
        ::setenv("APPDATA", path.c_str(), 1);
    }
    ~TempAppData()
    {
        if (hadOld)
            ::setenv("APPDATA", oldValue.c_str(), 1);
        else
            ::unsetenv("APPDATA");
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;

private:
    bool hadOld = false;
    std::string oldValue;
};

// The first hero whose ability is `kind`, or -1 when none has it.
inline int heroWithAbility(int kind)
{
    const std::vector<Hero>& heroes = heroTable();
    for (int i = 0; i < static_cast<int>(heroes.size()); ++i)
    {
        if (heroes[i].ability == kind)
            return i;
    }
    return -1;
}
