// Program entry: make the executable's folder the working folder, build the
// one game object and run the frame loop until the game stops.
#include "core/env.hpp"
#include "core/game.hpp"

#include <filesystem>

int main()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        std::filesystem::current_path(exe.parent_path(), error);

    ZentTimewheel game(getEnv("ZENTTW_TEST"));
    if (!game.init())
        return 1;
    while (game.running)
        game.frame();
    return 0;
}
