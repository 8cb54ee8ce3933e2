// A scenario run spends most of its CPU on a few fixed costs: creating the
// 4x antialiased off-screen image, and drawing and saving the frames it keeps.
// Two process settings cut them without changing a pixel or a log line.
//
// - An unattended run draws only the frames it saves, a few a minute. Mesa's
//   software rasteriser (llvmpipe) then spends more CPU handing each frame to
//   its threads and waking them than the threads save, so unless the caller
//   set LP_NUM_THREADS the run draws on the game's own thread. A run with the
//   preview window draws every frame and keeps the threads.
// - The big image buffers (the antialiased image and depth, the driver's own,
//   a shot's pixels) are touched page by page when they are first used, and
//   page faults are dear (most of all in a virtual machine). glibc backs
//   malloc's large blocks with huge pages when its tunable asks for it, but it
//   reads tunables only as a program starts, so the run starts itself again
//   once with the tunable added, where the restarted run can be the game
//   with the tunable in force. A restart that fails runs on as it is.
#include "core/scenario_process.hpp"

#include "core/env.hpp"

#include <cstdlib>
#include <string>

#if defined(__GLIBC__) && defined(__linux__)
#include <link.h>
#include <sys/auxv.h>
#endif
#include <unistd.h>

namespace
{

// Set in the environment of the restarted run, so it never restarts again.
const char* const restartMark = "ZENTTW_RESTARTED";
const char* const hugePages = "glibc.malloc.hugetlb";

#if defined(__GLIBC__) && defined(__linux__)

// Whether the game's own program headers name a dynamic loader. The first
// object dl_iterate_phdr shows is the program itself, even when a loader was
// started by hand to run it.
bool gameNamesALoader()
{
    bool named = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            for (int i = 0; i < info->dlpi_phnum; ++i)
                *static_cast<bool*>(found) = *static_cast<bool*>(found) || info->dlpi_phdr[i].p_type == PT_INTERP;
            return 1;
        },
        &named);
    return named;
}

// The kernel started the game itself when it loaded the loader the game
// names: it then tells the loader's address (AT_BASE). A loader started by
// hand (the system's under any path, a copy, another glibc's with its
// --library-path) was itself the program the kernel ran, gets no such address,
// and is what /proc/self/exe names, so a restart would run the loader without
// the game. The loader rewrites the program's own entries (AT_PHDR, AT_ENTRY,
// AT_EXECFN) to the game's, so those cannot tell.
bool kernelStartedTheGame()
{
    return !gameNamesALoader() || ::getauxval(AT_BASE) != 0;
}

RestartFacts readRestartFacts()
{
    RestartFacts facts;
    facts.secure = ::getauxval(AT_SECURE) != 0;
    facts.runsAsItself = kernelStartedTheGame();
    facts.restarted = getEnv(restartMark) == "1";
    facts.tunableSet = getEnv("GLIBC_TUNABLES").find(hugePages) != std::string::npos;
    return facts;
}

void startAgainWithHugePages(char** argv)
{
    if (!restartsForHugePages(readRestartFacts()))
        return;
    const std::string tunables = getEnv("GLIBC_TUNABLES");
    const std::string added = std::string(hugePages) + "=1";
    const std::string value = tunables.empty() ? added : tunables + ":" + added;
    ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
    ::setenv(restartMark, "1", 1);
    ::execv("/proc/self/exe", argv);
    // Still here: the restart failed, and the run goes on without huge pages.
    ::unsetenv(restartMark);
    if (tunables.empty())
        ::unsetenv("GLIBC_TUNABLES");
    else
        ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
}

#else

void startAgainWithHugePages(char**)
{
}

#endif

} // namespace

bool restartsForHugePages(const RestartFacts& facts)
{
    return !facts.secure && facts.runsAsItself && !facts.restarted && !facts.tunableSet;
}

void prepareScenarioProcess(char** argv)
{
    if (getEnv("ZENTTW_TEST").empty())
        return;
    if (getEnv("ZENTTW_SHOW") != "1")
        ::setenv("LP_NUM_THREADS", "0", 0);
    startAgainWithHugePages(argv);
}
