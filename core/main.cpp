// Program entry: a scenario run first makes its process settings, then the
// executable's folder becomes the working folder, the one game object is built
// and the frame loop runs until the game stops. A run that failed exits with 1.
// A stop asked from outside ends the loop too, and the process ends by that
// signal once the game has closed its saves.
#include "core/env.hpp"
#include "core/game.hpp"
#include "core/scenario_process.hpp"

#include <csignal>
#include <filesystem>
#include <iostream>

#include <signal.h>

namespace
{

// The signal that asked the game to stop, or 0.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int signal)
{
    stopSignal = signal;
}

// A container's stop, a closed terminal or Ctrl+C would end the process where
// it stands: a mastery gain not yet written and every save waiting for another
// try would be lost, and no one told. Each of them ends the frame loop
// instead, and the game closes its saves as at Quit (the last try, naming
// what could not be saved). A second one ends the process at once. A signal
// the game was started to ignore (nohup) stays ignored.
void catchStopSignals()
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        struct sigaction current{};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        struct sigaction action{};
        action.sa_handler = onStopSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

int runGame()
{
    ZentTimewheel game(getEnv("ZENTTW_TEST"));
    if (!game.init())
        return 1;
    while (game.running && stopSignal == 0)
        game.frame();
    if (stopSignal != 0)
        std::cerr << "ZentTimewheel: stopped by signal " << stopSignal << "; closing the saves first\n";
    return game.finishRun() ? 0 : 1;
}

} // namespace

int main(int, char** argv)
{
    // The restart for huge pages starts the program anew, with the default
    // handlers: the stop signals are caught only after it.
    prepareScenarioProcess(argv);
    catchStopSignals();
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        std::filesystem::current_path(exe.parent_path(), error);

    const int status = runGame();
    if (stopSignal != 0)
    {
        std::signal(stopSignal, SIG_DFL);
        std::raise(stopSignal);
    }
    return status;
}
