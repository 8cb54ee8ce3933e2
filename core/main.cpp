// Program entry: a scenario run first makes its process settings, then the
// executable's folder becomes the working folder, the one game object is built
// and the frame loop runs until the game stops. A run that failed exits with 1.
#include "core/env.hpp"
#include "core/game.hpp"
#include "core/scenario_process.hpp"

#include <filesystem>

int main(int, char** argv)
{
    prepareScenarioProcess(argv);
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        std::filesystem::current_path(exe.parent_path(), error);

    ZentTimewheel game(getEnv("ZENTTW_TEST"));
    if (!game.init())
        return 1;
    while (game.running)
        game.frame();
    return game.finishRun() ? 0 : 1;
}
