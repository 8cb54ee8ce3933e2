// The save folder's writes, settings.txt, slot files and relic files. Every
// value read is clamped to its range; anything unreadable keeps its default.
#include "core/save.hpp"

#include "core/files.hpp"

#include <algorithm>
#include <bitset>
#include <chrono>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

namespace
{

// Rows of the hero table: a saved hero index is clamped into it.
constexpr int heroRows = 25;
constexpr int chapterCount = 20;
constexpr int chapterMask = (1 << chapterCount) - 1;   // one Lost Second bit per chapter
constexpr int eraMask = (1 << 10) - 1;                 // one Era Shard bit per era
// Far beyond what twenty chapters can bank, far below what a sum overflows.
constexpr std::int64_t maxBankedSparks = 1000000000000LL;

// Writes of the save folder that failed: what each file should get, to be
// written at the next save point, and the failures not yet reported. The
// folder is shared by every writer of the program, so this lives beside it.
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
};

struct WaitingWrites
{
    std::map<std::string, WaitingWrite> files;   // path -> its waiting write
    std::vector<SaveFailure> failures;           // to report, one per file, at most saveFailureCap
    std::set<std::string> unusableLocksTold;     // lock files already named on the error output
};

WaitingWrites& waitingWrites()
{
    static WaitingWrites writes;
    return writes;
}

// Every copy of the game merging a file of a folder takes this lock file of
// that folder first.
const std::string mergeLockName(savefile::lock);
// The longest one copy holds the lock for one merge: a read, a write of a few
// hundred bytes and two flushes, on a slow disk a few seconds each. The last
// try at exit waits this long for it; in play nothing waits for the lock, and
// a lock held longer than this counts as a failed save (the copy holding it
// is stuck).
constexpr std::chrono::milliseconds lockHoldBound{10000};

enum class TryResult
{
    Written,
    Failed,
    LockBusy,   // another copy holds the folder's lock: nothing was tried
};

// A lock file that cannot be used is named once on the error output; the
// merges go on without it, as on a file system that has no locks.
void tellUnusableLock(const std::string& lockPath, const std::string& problem)
{
    if (!waitingWrites().unusableLocksTold.insert(lockPath).second)
        return;
    std::cerr << "ZentTimewheel: the save lock " << lockPath << " " << problem
              << "; saves that merge go on without it\n";
}

// A write replaces only a plain file of the player's own (or a missing one):
// a link or another user's file under the name is left as it is, and said.
bool writeOwnFile(int folder, const std::string& file, const std::string& path, const std::string& text)
{
    const std::string problem = ownFileProblem(folder, file, OwnFileUse::Write);
    if (!problem.empty())
    {
        tellFileLeftAlone(path, problem);
        return false;
    }
    return writeFileWholeIn(folder, file, text);
}

// What a merge starts from: nothing for a missing file, else the whole text
// of a plain file of the player's own, as readOwnFileWholeIn takes it.
// Anything else is neither merged nor replaced: the write fails and waits, as
// on a full disk, and the player's file stays as it was.
bool readForMerge(int folder, const std::string& file, const std::string& path, std::string& onDisk)
{
    const std::string problem = ownFileProblem(folder, file, OwnFileUse::Read);
    if (!problem.empty())
    {
        tellFileLeftAlone(path, problem);
        return false;
    }
    struct stat info{};
    if (::fstatat(folder, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return true;
    return readOwnFileWholeIn(folder, file, onDisk);
}

// One try: a merged file takes in what is on disk right now, so a copy of
// the game that saved meanwhile keeps what it wrote. The read, the merge and
// the rename are one step under the folder's lock: without it two copies
// saving at once would each rename a merge that lacks the other's gains.
// The lock is waited for at most `lockWait`. A file of the save folder goes
// through the folder held open; a save folder that cannot be used fails it.
TryResult tryWrite(const std::string& path, const WaitingWrite& write, std::chrono::milliseconds lockWait)
{
    const std::shared_ptr<const FolderHandle> held = write.inSaveFolder ? saveFolder() : write.folder;
    if (held && !held->isOpen())
        return TryResult::Failed;
    const int folder = held ? held->get() : AT_FDCWD;
    const std::string& file = held ? write.name : path;
    if (write.merge == nullptr)
        return writeOwnFile(folder, file, path, write.text) ? TryResult::Written : TryResult::Failed;
    const std::string lockPath = (std::filesystem::path(path).parent_path() / mergeLockName).string();
    const FileLock lock(folder, held ? mergeLockName : lockPath, lockWait);
    if (lock.result() == LockResult::Busy)
        return TryResult::LockBusy;
    if (lock.result() == LockResult::Unusable)
        tellUnusableLock(lockPath, lock.problem());
    std::string onDisk;
    if (!readForMerge(folder, file, path, onDisk))
        return TryResult::Failed;
    return writeOwnFile(folder, file, path, write.merge(onDisk, write.text)) ? TryResult::Written
                                                                               : TryResult::Failed;
}

// Whether a try that did not write is a failure to tell: a failed write is;
// a busy lock only once it has been busy for longer than a write takes.
bool isToldFailure(TryResult result, WaitingWrite& write)
{
    if (result != TryResult::LockBusy)
    {
        write.busySince.reset();
        return result == TryResult::Failed;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!write.busySince)
        write.busySince = now;
    return now - *write.busySince > lockHoldBound;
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

namespace
{

// Tries the waiting writes once more (all, or only those that found the lock
// busy), waiting for a busy lock until `deadline` at most; the ones that work
// stop waiting. Returns the paths whose failure is to be told.
std::vector<std::string> retryWaiting(std::chrono::steady_clock::time_point deadline, bool onlyBusy)
{
    std::vector<std::string> failed;
    std::map<std::string, WaitingWrite>& files = waitingWrites().files;
    for (auto entry = files.begin(); entry != files.end();)
    {
        if (onlyBusy && !entry->second.busySince)
        {
            ++entry;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
        const TryResult result = tryWrite(entry->first, entry->second, left);
        if (result == TryResult::Written)
        {
            forgetFailure(entry->first);
            entry = files.erase(entry);
            continue;
        }
        if (isToldFailure(result, entry->second))
            failed.push_back(entry->first);
        ++entry;
    }
    return failed;
}

} // namespace

std::vector<std::string> writeWaitingSaves()
{
    retryWaiting(std::chrono::steady_clock::now() + lockHoldBound, false);
    return waitingSaves();
}

void retryBusySaves()
{
    for (const std::string& failed : retryWaiting(std::chrono::steady_clock::now(), true))
        queueFailure(failed, true);
}

std::vector<std::string> waitingSaves()
{
    std::vector<std::string> paths;
    for (const auto& entry : waitingWrites().files)
        paths.push_back(entry.first);
    return paths;
}

namespace
{

// In play nothing waits for the lock: a write that finds it busy waits in
// the queue instead, tried again every frame.
bool writeOrKeepWaiting(const std::string& path, WaitingWrite write)
{
    WaitingWrites& writes = waitingWrites();
    const auto old = writes.files.find(path);
    const bool wasWaiting = old != writes.files.end();
    if (wasWaiting)
    {
        write.busySince = old->second.busySince;
        writes.files.erase(old);
    }
    const auto now = std::chrono::steady_clock::now();
    for (const std::string& failed : retryWaiting(now, false))
        queueFailure(failed, true);
    const TryResult result = tryWrite(path, write, std::chrono::milliseconds(0));
    if (result == TryResult::Written)
    {
        forgetFailure(path);
        return true;
    }
    const bool told = isToldFailure(result, write);
    writes.files[path] = std::move(write);
    if (told)
        queueFailure(path, wasWaiting);
    return false;
}

} // namespace

bool writeSaveFile(const std::string& path, const std::string& text, SaveMerge merge)
{
    const std::string folder = saveDir();
    const bool inSaveFolder = path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path.find('/', folder.size()) == std::string::npos;
    const std::string name = inSaveFolder ? path.substr(folder.size()) : std::string();
    return writeOrKeepWaiting(path, WaitingWrite{text, merge, nullptr, name, std::nullopt, inSaveFolder});
}

bool writeSaveFileIn(std::shared_ptr<const FolderHandle> folder, const std::string& name, const std::string& path,
                     const std::string& text)
{
    return writeOrKeepWaiting(path, WaitingWrite{text, nullptr, std::move(folder), name, std::nullopt, false});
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
    readSaveFile(savefile::settings, text);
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
    if (slot < 0 || slot >= slotCount || !readSaveFile(savefile::slots[static_cast<std::size_t>(slot)], text))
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
    if (slot < 0 || slot >= slotCount || !readSaveFile(savefile::relics[static_cast<std::size_t>(slot)], text))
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
    const auto index = static_cast<std::size_t>(slot);
    for (const std::string_view name : {savefile::slots[index], savefile::relics[index]})
    {
        dropWaitingSave(savePath(name));
        removeSaveFile(name);
    }
}

int countBits20(int mask)
{
    return static_cast<int>(std::bitset<20>(static_cast<unsigned>(mask) & 0xFFFFFu).count());
}
