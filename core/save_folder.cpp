// The save folder itself: where it is, holding it open, and reading and
// removing its files. The folder is walked to under the same rule as a
// scenario run's output folder (core/folder_walk.cpp) and held open; every
// file of it is then read, written and removed by name in that open folder,
// and only when it is a plain file of the player's own. A folder that cannot
// be used safely is said once: the game runs on, reads nothing there and its
// saves fail as on a read-only folder (the notice, the Quit dialog).
#include "core/save.hpp"

#include "core/env.hpp"
#include "core/files.hpp"
#include "core/folder_walk.hpp"
#include "core/save_state.hpp"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string baseFolder()
{
    const std::string appData = getEnv("APPDATA");
    if (!appData.empty())
        return appData;
    const std::string xdg = getEnv("XDG_DATA_HOME");
    if (!xdg.empty())
        return xdg;
    const std::string home = getEnv("HOME");
    if (!home.empty())
        return home + "/.local/share";
    return std::string();
}

// A scenario run with no base folder would otherwise share the working
// folder with normal play. It gets a folder of its own under the system's
// temporary folder instead, made on first use, kept for the whole run and
// removed when the game ends (after its last saves). A run that cannot make
// one does not start: there is nowhere safe for it to write.
const std::string& privateTestFolder(SaveFiles::State& state)
{
    if (!state.privateFolder.path.empty())
        return state.privateFolder.path;
    std::error_code error;
    std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        temporary = "/tmp";
    std::string pattern = (temporary / "ZentTimewheelTest-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
    {
        std::cerr << "ZentTimewheel: no save folder is known and no private one could be made under "
                  << temporary.string() << "; the test run stops\n";
        std::exit(1);
    }
    std::cerr << "ZentTimewheel: APPDATA, XDG_DATA_HOME and HOME are unset; this test run keeps its files in "
              << pattern << " until it ends\n";
    state.privateFolder.path = pattern;
    return state.privateFolder.path;
}

// The save folder's path, without a trailing slash.
std::string saveFolderPath(SaveFiles::State& state)
{
    const bool scenario = !getEnv("ZENTTW_TEST").empty();
    const std::string base = baseFolder();
    if (base.empty())
        return scenario ? privateTestFolder(state) : ".";
    return base + (scenario ? "/ZentTimewheelTest" : "/ZentTimewheel");
}

// Whether the held folder is still the one its path names. A folder that was
// deleted, or moved away with something else put under its name, is walked
// to again, under the rule, as if the game had just started.
bool isStillNamed(const SaveFiles::State& held)
{
    struct stat named{};
    struct stat opened{};
    return held.folder && held.folder->isOpen() && ::fstat(held.folder->get(), &opened) == 0 &&
           opened.st_nlink > 0 && ::stat(held.folderPath.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

// Walks to the folder `path` names and holds it, or holds a closed handle
// when it cannot be used. A refusal stands for the whole run: the game read
// nothing there, so its settings and slots are the defaults, and a folder made
// usable meanwhile (the advice followed, a chmod) would get those written
// over the player's files. Only another path (another base folder) is
// walked again.
void walkToSaveFolder(SaveFiles::State& held, const std::string& path)
{
    held.folderPath = path;
    if (held.refused.contains(path))
    {
        held.folder = std::make_shared<const FolderHandle>();
        return;
    }
    FolderHandle opened;
    const std::string problem =
        openOwnFolder(path, {"the save folder", "set XDG_DATA_HOME (or APPDATA) to a folder of your own"}, true,
                      opened, WayRule::Steady);
    held.folder = std::make_shared<const FolderHandle>(std::move(opened));
    if (!problem.empty() && held.refused.insert(path).second)
        std::cerr << "ZentTimewheel: " << problem << "; nothing is read from it or saved in this run\n";
}

std::shared_ptr<const FolderHandle> holdSaveFolder(SaveFiles::State& held, const std::string& path)
{
    const std::lock_guard<std::mutex> lock(held.guard);
    const bool kept = held.folderPath == path && (isStillNamed(held) || held.refused.contains(path));
    if (!kept)
        walkToSaveFolder(held, path);
    return held.folder;
}

// The game made last that still lives, or none.
SaveFiles* newestSaveFiles = nullptr;

} // namespace

SaveFiles::SaveFiles() : state(std::make_unique<State>()), older(newestSaveFiles)
{
    newestSaveFiles = this;
}

// Games need not end in the order they began (a test may keep two): this
// one leaves the chain wherever it stands in it.
SaveFiles::~SaveFiles()
{
    for (SaveFiles** link = &newestSaveFiles; *link != nullptr; link = &(*link)->older)
    {
        if (*link == this)
        {
            *link = older;
            break;
        }
    }
}

SaveStateInUse::SaveStateInUse()
{
    if (newestSaveFiles != nullptr)
        used = newestSaveFiles->state.get();
    else
        used = (own = std::make_unique<SaveFiles::State>()).get();
}

PrivateFolder::~PrivateFolder()
{
    std::error_code error;
    if (!path.empty())
        std::filesystem::remove_all(path, error);
}

std::string saveDir()
{
    SaveStateInUse state;
    const std::string path = saveFolderPath(*state);
    holdSaveFolder(*state, path);
    return path + "/";
}

std::shared_ptr<const FolderHandle> saveFolder()
{
    SaveStateInUse state;
    return holdSaveFolder(*state, saveFolderPath(*state));
}

std::string savePath(std::string_view fileName)
{
    return saveDir() + std::string(fileName);
}

void tellFileLeftAlone(const std::string& path, const std::string& problem)
{
    SaveStateInUse held;
    {
        const std::lock_guard<std::mutex> lock(held->guard);
        if (!held->filesTold.insert(path).second)
            return;
    }
    std::cerr << "ZentTimewheel: " << path << " is neither read nor replaced: " << problem << "\n";
}

bool readOwnSaveFile(int folder, const std::string& name, const std::string& path, std::string& text)
{
    if (folder < 0 && folder != AT_FDCWD)
        return false;
    if (readOwnFileWholeIn(folder, name, text))
        return true;
    const std::string problem = ownFileProblem(folder, name, OwnFileUse::Read);
    if (!problem.empty())
        tellFileLeftAlone(path, problem);
    return false;
}

bool readSaveFile(std::string_view name, std::string& text)
{
    const std::shared_ptr<const FolderHandle> folder = saveFolder();
    return readOwnSaveFile(folder->get(), std::string(name), savePath(name), text);
}

void removeSaveFile(std::string_view name)
{
    const std::shared_ptr<const FolderHandle> folder = saveFolder();
    const std::string file(name);
    if (folder->isOpen() && ownFileProblem(folder->get(), file, OwnFileUse::CleanUp).empty())
        ::unlinkat(folder->get(), file.c_str(), 0);
}
