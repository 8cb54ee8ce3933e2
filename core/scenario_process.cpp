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
//   once with the tunable added. A restart that fails runs on as it is.
#include "core/scenario_process.hpp"

#include "core/env.hpp"

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{

void startAgainWithHugePages(char** argv)
{
#if defined(__GLIBC__) && defined(__linux__)
    // The restarted run finds the tunable in place (as does a run whose
    // caller chose huge pages, or none, itself) and goes on.
    const std::string tunables = getEnv("GLIBC_TUNABLES");
    if (tunables.find("glibc.malloc.hugetlb") != std::string::npos)
        return;
    const std::string hugePages = "glibc.malloc.hugetlb=1";
    const std::string value = tunables.empty() ? hugePages : tunables + ":" + hugePages;
    ::setenv("GLIBC_TUNABLES", value.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // Still here: the restart failed, and the run goes on without huge pages.
    if (tunables.empty())
        ::unsetenv("GLIBC_TUNABLES");
    else
        ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
#else
    (void)argv;
#endif
}

} // namespace

void prepareScenarioProcess(char** argv)
{
    if (getEnv("ZENTTW_TEST").empty())
        return;
    if (getEnv("ZENTTW_SHOW") != "1")
        ::setenv("LP_NUM_THREADS", "0", 0);
    startAgainWithHugePages(argv);
}
