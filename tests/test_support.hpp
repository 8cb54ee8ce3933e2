// Shared helpers for tests: a private save folder per test, and a size limit
// on written files that makes saves fail as on a full disk.
#pragma once

#include "world/content.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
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

// The size limit on written files stands in for a full disk: a write past it
// fails part way, as it does when the disk fills (the signal the limit sends
// is ignored meanwhile, so only the write fails). It holds for the whole
// process, so it is set only around the saves themselves.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old);
        oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
    }

private:
    rlimit old{};
    void (*oldSignal)(int) = SIG_DFL;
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
