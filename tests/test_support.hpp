// Shared helpers for tests: private temporary folders, a private save folder
// per test, and a size limit on written files that makes saves fail as on a
// full disk.
#pragma once

#include "core/save.hpp"

#include "temp_folder.hpp"
#include "world/content.hpp"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>

// Sets an environment variable (or, for nullopt, unsets it) for the life of
// the object and puts the old value back afterwards.
class ScopedEnv
{
public:
    ScopedEnv(std::string variable, const std::optional<std::string>& value) : name(std::move(variable))
    {
        if (const char* old = std::getenv(name.c_str()))
            oldValue = old;
        set(value);
    }
    // A null value unsets the variable.
    ScopedEnv(std::string variable, const char* value)
        : ScopedEnv(std::move(variable), value ? std::optional<std::string>(value) : std::nullopt)
    {
    }
    ~ScopedEnv() { set(oldValue); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::string name;
    std::optional<std::string> oldValue;
};

// Points APPDATA at a fresh temporary folder for the life of the object and
// removes it afterwards, so no test touches a player's saves.
class TempAppData
{
public:
    TempAppData() : path(folder.path.string()), appData("APPDATA", path) {}

private:
    TempFolder folder; // made before `path`, which names it

public:
    std::string path;

private:
    ScopedEnv appData;
    // What a game would know of the folder, for the tests that save without
    // one; a game made meanwhile uses its own.
    SaveFiles saveFiles;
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
