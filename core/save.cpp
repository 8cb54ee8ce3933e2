// The save folder's writes, settings.txt, slot files and relic files. Every
// value read is clamped to its range; anything unreadable keeps its default.
#include "core/save.hpp"

#include "core/files.hpp"
#include "core/save_state.hpp"

#include <algorithm>
#include <bitset>
#include <charconv>
#include <climits>
#include <cstring>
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
void tellUnusableLock(SaveFiles::State& state, const std::string& lockPath, const std::string& problem)
{
    if (!state.unusableLocksTold.insert(lockPath).second)
        return;
    std::cerr << "ZentTimewheel: the save lock " << lockPath << ": " << problem
              << "; saves that merge go on without it\n";
}

// Why a write could not land, from the errno of the failed try. The disk may
// change under the game (space freed, a remount), so the game keeps trying;
// only what its rules refuse (ownFileProblem, a refused folder) cannot land
// by trying.
SaveProblem writeProblem(int error)
{
    switch (error)
    {
    case ENOSPC:
        return {"the disk is full", true};
    case EDQUOT:
        return {"the disk quota is used up", true};
    case EROFS:
        return {"the disk is read-only", true};
    case EACCES:
    case EPERM:
        return {"the save folder may not be written in", true};
    default:
        return {std::string("the system refused it (") + std::strerror(error) + ")", true};
    }
}

// A write replaces only a plain file of the player's own (or a missing one):
// a link or another user's file under the name is left as it is, and said.
bool writeOwnFile(int folder, const std::string& file, const std::string& path, const std::string& text,
                  SaveProblem& problem)
{
    const std::string notOurs = ownFileProblem(folder, file, OwnFileUse::Write);
    if (!notOurs.empty())
    {
        tellFileLeftAlone(path, notOurs);
        problem = {notOurs, false};
        return false;
    }
    if (writeFileWholeIn(folder, file, text))
        return true;
    problem = writeProblem(errno);
    return false;
}

// What a merge starts from: nothing for a missing file, else the whole text
// of a plain file of the player's own, as readOwnFileWholeIn takes it.
// Anything else is neither merged nor replaced: the write fails and waits, as
// on a full disk, and the player's file stays as it was.
bool readForMerge(int folder, const std::string& file, const std::string& path, std::string& onDisk,
                  SaveProblem& problem)
{
    const std::string notOurs = ownFileProblem(folder, file, OwnFileUse::Read);
    if (!notOurs.empty())
    {
        tellFileLeftAlone(path, notOurs);
        problem = {notOurs, false};
        return false;
    }
    struct stat info{};
    if (::fstatat(folder, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
        return true;
    if (readOwnFileWholeIn(folder, file, onDisk))
        return true;
    problem = {"it cannot be read", true};
    return false;
}

// Where a damaged file's copy goes beside it: "mastery.txt" gives
// "mastery.damaged-1.txt", or the next number that no file holds yet. A copy
// of the same text kept earlier (at an earlier start) is named instead, with
// `held` set: each start reads a damaged file again, and one the player
// leaves as it is would otherwise get a copy per start until the numbers ran
// out. `name` is empty when every number is taken.
struct DamagedCopy
{
    std::string name;
    bool held = false;   // a file of the player's own under `name` holds the text already
};

DamagedCopy damagedCopyOf(int folder, const std::string& file, const std::string& text)
{
    const std::size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot);
    DamagedCopy copy;
    for (int number = 1; number < 1000; ++number)
    {
        const std::string name = stem + ".damaged-" + std::to_string(number) + extension;
        struct stat info{};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno == ENOENT && copy.name.empty())
                copy.name = name;
            continue;
        }
        std::string kept;
        if (static_cast<std::size_t>(info.st_size) == text.size() && readOwnFileWholeIn(folder, name, kept) &&
            kept == text)
            return {name, true};
    }
    return copy;
}

// The permission bits a damaged file's copy may have at most: the file's own,
// so a save the player made private keeps its text private in the copy too.
// A file no longer there gives the copy to the player alone.
mode_t damagedCopyModeLimit(int folder, const std::string& file)
{
    struct stat info{};
    if (::fstatat(folder, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return 0600;
    return info.st_mode & 0777;
}

// Keeps a copy of a damaged file's text under a name of its own, written
// whole; says so once on the error output and queues it for the screen, and
// once more when a copy told as impossible is made after all.
// False when no copy could be made.
bool keepDamagedCopy(SaveFiles::State& state, int folder, const std::string& file, const std::string& path,
                     const std::string& text)
{
    const auto earlier = state.damagedCopies.find(path);
    if (earlier != state.damagedCopies.end() && earlier->second == text)
        return true;
    const DamagedCopy aside = damagedCopyOf(folder, file, text);
    const bool kept = !aside.name.empty() &&
                      (aside.held ||
                       writeOwnFileWholeIn(folder, aside.name, text, damagedCopyModeLimit(folder, file)));
    const bool toldUncopied = state.uncopiedDamage.erase(path) != 0;
    if (kept)
        state.damagedCopies[path] = text;
    else
        state.uncopiedDamage[path] = text;
    if (!state.damageTold.insert(path).second && !(kept && toldUncopied))
        return kept;
    if (kept && toldUncopied)
        std::cerr << "ZentTimewheel: a copy of the damaged " << path << " is kept as " << aside.name
                  << " after all\n";
    else
        std::cerr << "ZentTimewheel: " << path << " does not read whole; "
                  << (kept ? "a copy is kept as " + aside.name : std::string("no copy of it could be made"))
                  << "; what could not be read starts from its defaults\n";
    state.damaged.push_back({path, kept ? aside.name : std::string()});
    return kept;
}

// A damaged file that could not be copied when it was read (a full disk, a
// read-only one) is copied before a write replaces it; while that still
// fails, so does the write, and it waits as on a full disk.
bool copyDamageFirst(SaveFiles::State& state, int folder, const std::string& file, const std::string& path,
                     SaveProblem& problem)
{
    const auto uncopied = state.uncopiedDamage.find(path);
    if (uncopied == state.uncopiedDamage.end())
        return true;
    const std::string text = uncopied->second;
    if (keepDamagedCopy(state, folder, file, path, text))
        return true;
    problem = {"it is damaged and no copy of it could be kept", true};
    return false;
}

// The merge of what is on disk with ours. A file on disk that does not read
// whole is kept aside first: the merge could only write its defaults over
// what it could not read.
bool mergeWithDisk(SaveFiles::State& state, int folder, const std::string& file, const std::string& path,
                   const WaitingWrite& write, std::string& merged, SaveProblem& problem)
{
    std::string onDisk;
    if (!readForMerge(folder, file, path, onDisk, problem))
        return false;
    MergedText result = write.merge(onDisk, write.text);
    if (!result.diskReadWhole && !keepDamagedCopy(state, folder, file, path, onDisk))
    {
        problem = {"it is damaged and no copy of it could be kept", true};
        return false;
    }
    merged = std::move(result.text);
    return true;
}

// One try: a merged file takes in what is on disk right now, so a copy of
// the game that saved meanwhile keeps what it wrote. The read, the merge and
// the rename are one step under the folder's lock: without it two copies
// saving at once would each rename a merge that lacks the other's gains.
// The lock is waited for at most `lockWait`. A file of the save folder goes
// through the folder held open; a save folder that cannot be used fails it.
TryResult tryWrite(SaveFiles::State& state, const std::string& path, WaitingWrite& write,
                   std::chrono::milliseconds lockWait)
{
    const std::shared_ptr<const FolderHandle> held = write.inSaveFolder ? saveFolder() : write.folder;
    if (held && !held->isOpen())
    {
        write.problem = {"the save folder is not safe to use (the error output says why)", false};
        return TryResult::Failed;
    }
    const int folder = held ? held->get() : AT_FDCWD;
    const std::string& file = held ? write.name : path;
    if (!copyDamageFirst(state, folder, file, path, write.problem))
        return TryResult::Failed;
    if (write.merge == nullptr)
        return writeOwnFile(folder, file, path, write.text, write.problem) ? TryResult::Written : TryResult::Failed;
    const std::string lockPath = (std::filesystem::path(path).parent_path() / mergeLockName).string();
    const FileLock lock(folder, held ? mergeLockName : lockPath, lockWait);
    if (lock.result() == LockResult::Busy)
    {
        write.problem = {"another copy of the game holds the save lock", true};
        return TryResult::LockBusy;
    }
    if (lock.result() == LockResult::Unusable)
        tellUnusableLock(state, lockPath, lock.problem());
    std::string merged;
    if (!mergeWithDisk(state, folder, file, path, write, merged, write.problem))
        return TryResult::Failed;
    return writeOwnFile(folder, file, path, merged, write.problem) ? TryResult::Written : TryResult::Failed;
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
void queueFailure(SaveFiles::State& state, const std::string& path, bool again)
{
    const SaveProblem problem = state.waiting.count(path) != 0 ? state.waiting[path].problem : SaveProblem{};
    for (SaveFailure& failure : state.failures)
    {
        if (failure.path == path)
        {
            failure.again = failure.again && again;
            failure.problem = problem;
            return;
        }
    }
    if (state.failures.size() < saveFailureCap)
        state.failures.push_back({path, again, problem});
}

// A file that saved, or is no longer to be saved, has no failure left to report.
void forgetFailure(SaveFiles::State& state, const std::string& path)
{
    std::erase_if(state.failures, [&path](const SaveFailure& failure) { return failure.path == path; });
}

// Tries the waiting writes once more (all, or only those that found the lock
// busy), waiting for a busy lock until `deadline` at most; the ones that work
// stop waiting. Returns the paths whose failure is to be told.
std::vector<std::string> retryWaiting(SaveFiles::State& state, std::chrono::steady_clock::time_point deadline,
                                      bool onlyBusy)
{
    std::vector<std::string> failed;
    for (auto entry = state.waiting.begin(); entry != state.waiting.end();)
    {
        if (onlyBusy && !entry->second.busySince)
        {
            ++entry;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
        const TryResult result = tryWrite(state, entry->first, entry->second, left);
        if (result == TryResult::Written)
        {
            forgetFailure(state, entry->first);
            entry = state.waiting.erase(entry);
            continue;
        }
        if (isToldFailure(result, entry->second))
            failed.push_back(entry->first);
        ++entry;
    }
    return failed;
}

// In play nothing waits for the lock: a write that finds it busy waits in
// the queue instead, tried again every frame.
bool writeOrKeepWaiting(const std::string& path, WaitingWrite write)
{
    SaveStateInUse state;
    const auto old = state->waiting.find(path);
    const bool wasWaiting = old != state->waiting.end();
    if (wasWaiting)
    {
        write.busySince = old->second.busySince;
        state->waiting.erase(old);
    }
    for (const std::string& failed : retryWaiting(*state, std::chrono::steady_clock::now(), false))
        queueFailure(*state, failed, true);
    const TryResult result = tryWrite(*state, path, write, std::chrono::milliseconds(0));
    if (result == TryResult::Written)
    {
        forgetFailure(*state, path);
        return true;
    }
    const bool told = isToldFailure(result, write);
    state->waiting[path] = std::move(write);
    if (told)
        queueFailure(*state, path, wasWaiting);
    return false;
}

} // namespace

std::vector<std::string> writeWaitingSaves()
{
    SaveStateInUse state;
    retryWaiting(*state, std::chrono::steady_clock::now() + lockHoldBound, false);
    return waitingSaves();
}

std::vector<std::string> tryWaitingSaves()
{
    SaveStateInUse state;
    retryWaiting(*state, std::chrono::steady_clock::now(), false);
    return waitingSaves();
}

void retryBusySaves()
{
    SaveStateInUse state;
    for (const std::string& failed : retryWaiting(*state, std::chrono::steady_clock::now(), true))
        queueFailure(*state, failed, true);
}

std::vector<std::string> waitingSaves()
{
    SaveStateInUse state;
    std::vector<std::string> paths;
    for (const auto& entry : state->waiting)
        paths.push_back(entry.first);
    return paths;
}

SaveProblem waitingSaveProblem(const std::string& path)
{
    SaveStateInUse state;
    const auto found = state->waiting.find(path);
    return found == state->waiting.end() ? SaveProblem{} : found->second.problem;
}

bool writeSaveFile(const std::string& path, const std::string& text, SaveMerge merge)
{
    const std::string folder = saveDir();
    const bool inSaveFolder = path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                              path.find('/', folder.size()) == std::string::npos;
    const std::string name = inSaveFolder ? path.substr(folder.size()) : std::string();
    return writeOrKeepWaiting(path, WaitingWrite{text, merge, nullptr, name, std::nullopt, inSaveFolder, {}});
}

bool writeSaveFileIn(std::shared_ptr<const FolderHandle> folder, const std::string& name, const std::string& path,
                     const std::string& text)
{
    return writeOrKeepWaiting(path, WaitingWrite{text, nullptr, std::move(folder), name, std::nullopt, false, {}});
}

std::vector<SaveFailure> saveFailures()
{
    SaveStateInUse state;
    return state->failures;
}

std::vector<SaveFailure> takeSaveFailures()
{
    SaveStateInUse state;
    std::vector<SaveFailure> taken;
    taken.swap(state->failures);
    return taken;
}

bool saveIsWaiting(const std::string& path)
{
    SaveStateInUse state;
    return state->waiting.count(path) != 0;
}

// A file deleted on purpose takes a damaged text still to be copied with it.
void dropWaitingSave(const std::string& path)
{
    SaveStateInUse state;
    state->waiting.erase(path);
    state->uncopiedDamage.erase(path);
    forgetFailure(*state, path);
}

bool keepDamagedSaveFile(std::string_view name, const std::string& text)
{
    const std::shared_ptr<const FolderHandle> folder = saveFolder();
    SaveStateInUse state;
    return folder->isOpen() && keepDamagedCopy(*state, folder->get(), std::string(name), savePath(name), text);
}

std::vector<DamagedFile> takeDamagedFiles()
{
    SaveStateInUse state;
    std::vector<DamagedFile> taken;
    taken.swap(state->damaged);
    return taken;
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

std::vector<std::string_view> saveTokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while (true)
    {
        at = text.find_first_not_of(" \t\r\n\v\f", at);
        if (at == std::string_view::npos)
            return tokens;
        const std::size_t end = std::min(text.find_first_of(" \t\r\n\v\f", at), text.size());
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
}

bool readWholeNumber(std::string_view token, std::int64_t& value)
{
    if (token.starts_with('+'))
        token.remove_prefix(1);
    std::int64_t read = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), read);
    if (token.empty() || error != std::errc() || end != token.data() + token.size())
        return false;
    value = read;
    return true;
}

namespace
{

// The values of a one-line save file, taken in order. Each must be a whole
// value of its kind (a number that fits, or a word): the first that is not
// spoils the rest, which read as missing, and the text did not read whole.
// A text that simply ends early (an older game's shorter file) is whole.
class SaveValues
{
public:
    explicit SaveValues(const std::string& text) : tokens(saveTokens(text)) {}

    bool read(int& value)
    {
        std::int64_t wide = 0;
        if (!read(wide))
            return false;
        if (wide < INT_MIN || wide > INT_MAX)
            return spoil();
        value = static_cast<int>(wide);
        return true;
    }
    bool read(std::int64_t& value)
    {
        if (spoiled || next >= tokens.size())
            return false;
        if (!readWholeNumber(tokens[next], value))
            return spoil();
        ++next;
        return true;
    }
    bool read(std::string& word)
    {
        if (spoiled || next >= tokens.size())
            return false;
        word = tokens[next++];
        return true;
    }
    // Every value was taken and none was spoiled.
    bool whole() const { return !spoiled && next == tokens.size(); }
    bool empty() const { return tokens.empty(); }

private:
    bool spoil()
    {
        spoiled = true;
        return false;
    }

    std::vector<std::string_view> tokens;
    std::size_t next = 0;
    bool spoiled = false;
};

// A save file of the folder read by `read`, which says whether the text read
// whole; one that did not is kept aside and named (keepDamagedSaveFile).
template <typename Record, typename Reader>
Record loadWhole(std::string_view name, Reader read)
{
    std::string text;
    if (!readSaveFile(name, text))
        return read(std::string(), nullptr);
    bool whole = true;
    Record record = read(text, &whole);
    if (!whole)
        keepDamagedSaveFile(name, text);
    return record;
}

} // namespace

Settings readSettings(const std::string& text, bool* whole)
{
    Settings settings;
    SaveValues in(text);
    int music = 0, sound = 0, fullscreen = 0, debug = 0;
    if (in.read(music))
    {
        settings.musicVolume = music;
        if (in.read(sound))
        {
            settings.soundVolume = sound;
            if (in.read(fullscreen))
            {
                settings.fullscreen = fullscreen != 0;
                settings.debug = in.read(debug) && debug != 0;
            }
        }
    }
    settings.musicVolume = std::clamp(settings.musicVolume, 0, 100);
    settings.soundVolume = std::clamp(settings.soundVolume, 0, 100);
    if (whole != nullptr)
        *whole = in.whole();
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
    return loadWhole<Settings>(savefile::settings, readSettings);
}

bool Settings::save() const
{
    return writeSaveFile(savePath(savefile::settings), writeSettings(*this));
}

namespace
{

// A hand-edited file may hold anything an int takes. Every value that the
// game adds to, counts up from or shows is brought into its range, so no
// later sum can overflow: bit masks keep their meaningful bits, a chapter in
// progress that names no chapter means none.
void clampSlot(SaveSlot& save)
{
    save.casesDone = std::clamp(save.casesDone, 0, chapterCount);
    save.hero = std::clamp(save.hero, 0, heroRows - 1);
    save.choice = std::clamp(save.choice, 0, 2);
    for (int& spell : save.spells)
    {
        spell = std::clamp(spell, -1, 14);
        if (spell > 10)
            spell = -1;
    }
    save.guardianBits = std::clamp(save.guardianBits, 0, 15);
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
}

} // namespace

SaveSlot readSlot(const std::string& text, bool* whole)
{
    SaveValues in(text);
    if (whole != nullptr)
        *whole = in.empty();

    // Core group: without all five values the slot does not exist, and none
    // of what was read of it counts.
    SaveSlot save;
    int finished = 0;
    if (!(in.read(save.casesDone) && in.read(save.lostSeconds) && in.read(save.bankedSparks) &&
          in.read(save.hero) && in.read(finished)))
        return SaveSlot{};
    save.exists = true;
    save.finished = finished != 0;

    // Progress group: all three or none.
    int inProgress = -1, guardianBits = 0, eraShards = 0;
    if (in.read(inProgress) && in.read(guardianBits) && in.read(eraShards))
    {
        save.inProgress = inProgress;
        save.guardianBits = guardianBits;
        save.eraShards = eraShards;
    }

    // Each later value falls back on its own; a failed read fails the rest.
    auto readOr = [&in](int fallback) {
        int value = 0;
        return in.read(value) ? value : fallback;
    };
    save.choice = readOr(0);
    for (int& relation : save.relations)
        relation = readOr(0);
    save.answerBits = readOr(0);
    // An answers string of another length (an older file) is cut or padded to 20.
    std::string answers;
    if (in.read(answers))
    {
        answers.resize(20, '-');
        save.answers = answers;
    }
    save.hubFlags = readOr(0);
    for (int& spell : save.spells)
        spell = readOr(spell);
    clampSlot(save);
    if (whole != nullptr)
        *whole = in.whole();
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
    if (slot < 0 || slot >= slotCount)
        return SaveSlot{};
    return loadWhole<SaveSlot>(savefile::slots[static_cast<std::size_t>(slot)], readSlot);
}

bool writeSlot(int slot, const SaveSlot& save)
{
    if (slot < 0 || slot >= slotCount)
        return true;
    return writeSaveFile(slotPath(slot), writeSlotText(save));
}

std::int64_t readRelicMask(const std::string& text, bool* whole)
{
    SaveValues in(text);
    std::int64_t mask = 0;
    if (!in.read(mask))
        mask = 0;
    if (whole != nullptr)
        *whole = in.whole();
    return mask;
}

std::int64_t loadRelicMask(int slot)
{
    if (slot < 0 || slot >= slotCount)
        return 0;
    return loadWhole<std::int64_t>(savefile::relics[static_cast<std::size_t>(slot)], readRelicMask);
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
