// The process settings of a scenario run, made before the game starts.
#pragma once

// In a scenario run (ZENTTW_TEST set): keeps the software GL driver's drawing
// on the game's thread unless told otherwise, and starts the program again
// once with huge pages for malloc's large blocks. Returns only when the
// program goes on in this process (a normal run, a restarted run, or a
// restart that failed). `argv` is main's.
void prepareScenarioProcess(char** argv);
