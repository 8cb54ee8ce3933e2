// What one game knows of its save folder: the folder held open, what was
// refused or told, the writes waiting to be tried again and the news for the
// game (failed saves, damaged files). core/save_folder.cpp and core/save.cpp
// share it; everyone else reaches it through the functions of core/save.hpp.
#pragma once

#include "core/files.hpp"
#include "core/save.hpp"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A write of the save folder that failed, kept to be tried again.
struct WaitingWrite
{
    std::string text;           // the text the file waits to get
    SaveMerge merge = nullptr;  // merged with the file on disk at each try
    std::shared_ptr<const FolderHandle> folder;  // the folder `name` is in; none: the path is used
    std::string name;                            // the file's name in `folder`
    // Since when every try found the folder's lock held by another copy.
    std::optional<std::chrono::steady_clock::time_point> busySince;
    // A file of the save folder, `name` in the folder held at each try: one
    // that is deleted and made again, or refused, takes the write with it.
    bool inSaveFolder = false;
    SaveProblem problem;        // why the last try did not land
};

// A folder the game made for itself, removed with all it holds when it goes.
struct PrivateFolder
{
    std::string path;   // empty: none was made
    PrivateFolder() = default;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();
};

struct SaveFiles::State
{
    // Declared first, so it goes last: the saves above are written before.
    PrivateFolder privateFolder;                  // a scenario run's folder when no base folder is known

    // The save folder held open and the path it was walked to by.
    std::string folderPath;
    std::shared_ptr<const FolderHandle> folder;   // closed when the folder cannot be used
    std::set<std::string> refused;                // paths said to be unusable: never walked again
    std::set<std::string> filesTold;              // files already said to be left alone
    std::mutex guard;                             // the four above

    std::map<std::string, WaitingWrite> waiting;  // path -> its waiting write
    std::vector<SaveFailure> failures;            // to report, one per file, at most saveFailureCap
    std::set<std::string> unusableLocksTold;      // lock files already named on the error output
    std::vector<DamagedFile> damaged;             // files that did not read whole, to show
    std::set<std::string> damageTold;             // paths already named as damaged
    std::map<std::string, std::string> damagedCopies;  // path -> the damaged text last kept aside
    // path -> a damaged text no copy could be made of yet (a full disk): it
    // is copied before any write replaces the file.
    std::map<std::string, std::string> uncopiedDamage;
};

// The state the save functions use: the newest live SaveFiles's, or else one
// made for the caller alone, which goes with it.
class SaveStateInUse
{
public:
    SaveStateInUse();
    SaveFiles::State& operator*() { return *used; }
    SaveFiles::State* operator->() { return used; }

private:
    std::unique_ptr<SaveFiles::State> own;
    SaveFiles::State* used = nullptr;
};
