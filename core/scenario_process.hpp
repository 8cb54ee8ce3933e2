// The process settings of a scenario run, made before the game starts.
#pragma once

// In a scenario run (ZENTTW_TEST set): keeps the software GL driver's drawing
// on the game's thread unless told otherwise, and starts the program again
// once with huge pages for malloc's large blocks where that can work. Returns
// only when the program goes on in this process (a normal run, a run that
// does not restart, a restarted run, or a restart that failed). `argv` is
// main's.
void prepareScenarioProcess(char** argv);

// What the process knows about itself when it decides on the restart.
struct RestartFacts
{
    bool secure = false;        // started with more rights (set-user-id, set-group-id, file capabilities)
    bool runsAsItself = true;   // the kernel started the game, not a dynamic loader started by hand
    bool restarted = false;     // the process carries our own mark: it is the restarted run
    bool tunableSet = false;    // GLIBC_TUNABLES already names the huge-page tunable
};

// Whether the run starts itself again with the huge-page tunable. Only a run
// that can come back as itself with the tunable in force restarts: glibc
// drops tunables of a process started with more rights, and a run started
// through the loader would restart the loader without the game. Our own mark
// makes sure a run restarts at most once whatever glibc does to its tunables.
bool restartsForHugePages(const RestartFacts& facts);
