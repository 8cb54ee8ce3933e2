// Save folder, settings.txt, slot files and relic files. Every value read is
// clamped to its range; anything unreadable keeps its default.
#include "core/save.hpp"

#include "core/env.hpp"
#include "core/files.hpp"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <utility>

namespace
{

// Rows of the hero table: a saved hero index is clamped into it.
constexpr int heroRows = 25;
constexpr int chapterCount = 20;
constexpr int chapterMask = (1 << chapterCount) - 1;   // one Lost Second bit per chapter
constexpr int eraMask = (1 << 10) - 1;                 // one Era Shard bit per era
// Far beyond what twenty chapters can bank, far below what a sum overflows.
constexpr std::int64_t maxBankedSparks = 1000000000000LL;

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

// A folder the program made for itself, removed with all it holds when the
// program ends.
struct PrivateFolder
{
    std::string path;
    ~PrivateFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
};

// A scenario run with no base folder would otherwise share the working
// folder with normal play. It gets a folder of its own under the system's
// temporary folder instead, made on first use, kept for the whole run and
// removed when the program ends (after the game object's last saves). A run
// that cannot make one does not start: there is nowhere safe for it to write.
std::string privateTestFolder()
{
    static const PrivateFolder folder{[] {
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
        return pattern;
    }()};
    return folder.path;
}

// Writes of the save folder that failed: what each file should get, to be
// written at the next save point, and the failures not yet reported. The
// folder is shared by every writer of the program, so this lives beside it.
struct WaitingWrite
{
    std::string text;           // the text the file waits to get
    SaveMerge merge = nullptr;  // merged with the file on disk at each try
    std::shared_ptr<const FolderHandle> folder;  // the folder `name` is in; none: the path is used
    std::string name;                            // the file's name in `folder`
};

struct WaitingWrites
{
    std::map<std::string, WaitingWrite> files;   // path -> its waiting write
    std::vector<SaveFailure> failures;           // to report, one per file, at most saveFailureCap
};

WaitingWrites& waitingWrites()
{
    static WaitingWrites writes;
    return writes;
}

// Every copy of the game merging a file of a folder takes this lock file of
// that folder first.
const char* const mergeLockName = "save.lock";
// A merge of a few hundred bytes holds the lock for a write and two flushes;
// a copy that holds it longer than this is stuck, and our try fails and is
// made again at the next save point rather than stopping the frame.
constexpr std::chrono::milliseconds mergeLockWait{2000};

// One try: a merged file takes in what is on disk right now, so a copy of
// the game that saved meanwhile keeps what it wrote. The read, the merge and
// the rename are one step under the folder's lock: without it two copies
// saving at once would each rename a merge that lacks the other's gains.
bool tryWrite(const std::string& path, const WaitingWrite& write)
{
    const int folder = write.folder ? write.folder->get() : AT_FDCWD;
    const std::string& file = write.folder ? write.name : path;
    if (write.merge == nullptr)
        return write.folder ? writeOwnFileWholeIn(folder, file, write.text) : writeFileWholeIn(folder, file, write.text);
    // Only files of the save folder merge, and they are named by path.
    const FileLock lock((std::filesystem::path(path).parent_path() / mergeLockName).string(), mergeLockWait);
    if (!lock.held())
        return false;
    std::string onDisk;
    readFileWholeIn(folder, file, onDisk);
    return writeFileWholeIn(folder, file, write.merge(onDisk, write.text));
}

// A file is queued once until the game takes the queue or the file saves; it
// counts as failing again only when every failure queued for it did.
void queueFailure(const std::string& path, bool again)
{
    std::vector<SaveFailure>& failures = waitingWrites().failures;
    for (SaveFailure& failure : failures)
    {
        if (failure.path == path)
        {
            failure.again = failure.again && again;
            return;
        }
    }
    if (failures.size() < saveFailureCap)
        failures.push_back({path, again});
}

// A file that saved, or is no longer to be saved, has no failure left to report.
void forgetFailure(const std::string& path)
{
    std::vector<SaveFailure>& failures = waitingWrites().failures;
    failures.erase(std::remove_if(failures.begin(), failures.end(),
                                  [&path](const SaveFailure& failure) { return failure.path == path; }),
                   failures.end());
}

} // namespace

// Tries every waiting write once more; the ones that work stop waiting.
// Returns the paths that failed again.
std::vector<std::string> writeWaitingSaves()
{
    std::vector<std::string> failed;
    std::map<std::string, WaitingWrite>& files = waitingWrites().files;
    for (auto entry = files.begin(); entry != files.end();)
    {
        if (tryWrite(entry->first, entry->second))
        {
            forgetFailure(entry->first);
            entry = files.erase(entry);
            continue;
        }
        failed.push_back(entry->first);
        ++entry;
    }
    return failed;
}

std::string saveDir()
{
    const bool scenario = !getEnv("ZENTTW_TEST").empty();
    const std::string base = baseFolder();
    if (base.empty())
        return scenario ? privateTestFolder() + "/" : "./";
    const std::string folder = base + (scenario ? "/ZentTimewheelTest" : "/ZentTimewheel");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return folder + "/";
}

namespace
{

bool writeOrKeepWaiting(const std::string& path, const WaitingWrite& write)
{
    WaitingWrites& writes = waitingWrites();
    const bool wasWaiting = writes.files.erase(path) > 0;
    for (const std::string& failed : writeWaitingSaves())
        queueFailure(failed, true);
    if (tryWrite(path, write))
    {
        forgetFailure(path);
        return true;
    }
    writes.files[path] = write;
    queueFailure(path, wasWaiting);
    return false;
}

} // namespace

bool writeSaveFile(const std::string& path, const std::string& text, SaveMerge merge)
{
    return writeOrKeepWaiting(path, WaitingWrite{text, merge, nullptr, std::string()});
}

bool writeSaveFileIn(std::shared_ptr<const FolderHandle> folder, const std::string& name, const std::string& path,
                     const std::string& text)
{
    return writeOrKeepWaiting(path, WaitingWrite{text, nullptr, std::move(folder), name});
}

const std::vector<SaveFailure>& saveFailures()
{
    return waitingWrites().failures;
}

std::vector<SaveFailure> takeSaveFailures()
{
    std::vector<SaveFailure> taken;
    taken.swap(waitingWrites().failures);
    return taken;
}

bool saveIsWaiting(const std::string& path)
{
    return waitingWrites().files.count(path) != 0;
}

void dropWaitingSave(const std::string& path)
{
    waitingWrites().files.erase(path);
    forgetFailure(path);
}

std::string saveFileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string savePath(std::string_view fileName)
{
    return saveDir() + std::string(fileName);
}

std::string slotPath(int slot)
{
    return savePath(savefile::slots.at(static_cast<std::size_t>(slot)));
}

std::string relicsPath(int slot)
{
    return savePath(savefile::relics.at(static_cast<std::size_t>(slot)));
}

Settings readSettings(const std::string& text)
{
    Settings settings;
    std::istringstream in(text);
    int music = 0, sound = 0, fullscreen = 0, debug = 0;
    if (in >> music)
    {
        settings.musicVolume = music;
        if (in >> sound)
        {
            settings.soundVolume = sound;
            if (in >> fullscreen)
            {
                settings.fullscreen = fullscreen != 0;
                settings.debug = (in >> debug) && debug != 0;
            }
        }
    }
    settings.musicVolume = std::clamp(settings.musicVolume, 0, 100);
    settings.soundVolume = std::clamp(settings.soundVolume, 0, 100);
    return settings;
}

std::string writeSettings(const Settings& settings)
{
    std::ostringstream out;
    out << settings.musicVolume << ' ' << settings.soundVolume << ' ' << (settings.fullscreen ? 1 : 0)
        << ' ' << (settings.debug ? 1 : 0);
    return out.str();
}

Settings loadSettings()
{
    std::string text;
    readFileWhole(savePath(savefile::settings), text);
    return readSettings(text);
}

bool Settings::save() const
{
    return writeSaveFile(savePath(savefile::settings), writeSettings(*this));
}

SaveSlot readSlot(const std::string& text)
{
    SaveSlot save;
    std::istringstream in(text);

    // Core group: without all five values the slot does not exist.
    int finished = 0;
    if (!(in >> save.casesDone >> save.lostSeconds >> save.bankedSparks >> save.hero >> finished))
        return save;
    save.exists = true;
    save.finished = finished != 0;
    save.casesDone = std::clamp(save.casesDone, 0, 20);
    save.hero = std::clamp(save.hero, 0, heroRows - 1);

    // Progress group: all three or none.
    int inProgress = -1, guardianBits = 0, eraShards = 0;
    if (in >> inProgress >> guardianBits >> eraShards)
    {
        save.inProgress = inProgress;
        save.guardianBits = guardianBits;
        save.eraShards = eraShards;
    }

    // Each later value falls back on its own; a failed read fails the rest.
    auto readOr = [&in](int fallback) {
        int value = 0;
        return (in >> value) ? value : fallback;
    };
    save.choice = std::clamp(readOr(0), 0, 2);
    for (int& relation : save.relations)
        relation = readOr(0);
    save.answerBits = readOr(0);
    // An answers string of another length (an older file) is cut or padded to 20.
    std::string answers;
    if (in >> answers)
    {
        answers.resize(20, '-');
        save.answers = answers;
    }
    save.hubFlags = readOr(0);
    for (int& spell : save.spells)
    {
        int value = 0;
        if (in >> value)
            spell = std::clamp(value, -1, 14);
        if (spell > 10)
            spell = -1;
    }
    save.guardianBits = std::clamp(save.guardianBits, 0, 15);

    // A hand-edited file may hold anything an int takes. Every value that the
    // game adds to, counts up from or shows is brought into its range here,
    // so no later sum can overflow: bit masks keep their meaningful bits, a
    // chapter in progress that names no chapter means none.
    save.lostSeconds &= chapterMask;
    save.eraShards &= eraMask;
    save.bankedSparks = std::clamp<std::int64_t>(save.bankedSparks, 0, maxBankedSparks);
    if (save.inProgress < -1 || save.inProgress >= chapterCount)
    {
        save.inProgress = -1;
        save.guardianBits = 0;
    }
    for (int& relation : save.relations)
        relation = std::clamp(relation, relationMin, relationMax);
    return save;
}

std::string writeSlotText(const SaveSlot& save)
{
    std::ostringstream out;
    out << save.casesDone << ' ' << save.lostSeconds << ' ' << save.bankedSparks << ' ' << save.hero << ' '
        << (save.finished ? 1 : 0) << ' ' << save.inProgress << ' ' << save.guardianBits << ' '
        << save.eraShards << ' ' << save.choice;
    for (int relation : save.relations)
        out << ' ' << relation;
    out << ' ' << save.answerBits << ' ' << save.answers << ' ' << save.hubFlags;
    for (int spell : save.spells)
        out << ' ' << spell;
    return out.str();
}

SaveSlot loadSlot(int slot)
{
    std::string text;
    if (!readFileWhole(slotPath(slot), text))
        return SaveSlot{};
    return readSlot(text);
}

bool writeSlot(int slot, const SaveSlot& save)
{
    if (slot < 0 || slot >= slotCount)
        return true;
    return writeSaveFile(slotPath(slot), writeSlotText(save));
}

std::int64_t readRelicMask(const std::string& text)
{
    std::istringstream in(text);
    long long mask = 0;
    if (!(in >> mask))
        return 0;
    return mask;
}

std::int64_t loadRelicMask(int slot)
{
    std::string text;
    if (!readFileWhole(relicsPath(slot), text))
        return 0;
    return readRelicMask(text);
}

bool writeRelicMask(int slot, std::int64_t mask)
{
    if (slot < 0 || slot >= slotCount)
        return true;
    return writeSaveFile(relicsPath(slot), std::to_string(mask));
}

// A waiting write of an erased slot would bring the slot back at the next
// save point.
void eraseSlotFiles(int slot)
{
    if (slot < 0 || slot >= slotCount)
        return;
    for (const std::string& path : {slotPath(slot), relicsPath(slot)})
    {
        dropWaitingSave(path);
        std::remove(path.c_str());
    }
}

int countBits20(int mask)
{
    return static_cast<int>(std::bitset<20>(static_cast<unsigned>(mask) & 0xFFFFFu).count());
}
