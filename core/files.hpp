// Whole-file writes and careful reads. Every file the game writes goes to a
// temporary file of its own in the same folder first, is flushed to the disk
// and is then renamed over the old one (the folder flushed after), so a crash
// or a power cut mid-write leaves the old file intact and two copies of the
// game writing the same file never mix their bytes.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

// The largest file readFileWhole takes: every file the game reads is a few
// hundred bytes, so anything bigger is not one of ours.
constexpr std::size_t maxReadBytes = 1 << 20;

// Writes `contents` to `path` whole. Returns false (and leaves any old file
// untouched) when the temporary file cannot be written or renamed. A file
// that is replaced keeps its permissions (if it has other names, no more than
// a new one's); a new one is made 0644 (less the umask). The temporary is readable by us alone until it is written whole and
// given that mode, so no one else can open it and read on as it is written.
bool writeFileWhole(const std::string& path, std::string_view contents);

// An open folder, closed with its holder. Files made by name relative to it
// stay in that folder whatever is done to its path after it was opened (the
// folder renamed, a link put in its place).
class FolderHandle
{
public:
    FolderHandle() = default;
    explicit FolderHandle(int opened) : descriptor(opened) {}
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    bool isOpen() const { return descriptor >= 0; }
    // The descriptor, or -1 when no folder is open.
    int get() const { return descriptor; }

private:
    int descriptor = -1;
};

// Whether users other than the program's may add names to a folder with this
// mode and group, and rename or remove the ones it holds: anyone may write in
// it, or its group may and is not the user's own `userGroup` (a group of the
// user alone on most systems), or its ACL lets another user or group write
// (`aclLetsOthersWrite`, see below). The one judgement of every rule on
// folders: which folders are safe to use, which keep their names on the way
// to one, and where a file's second name can only be the user's. What the
// sticky bit spares (names of ours renamed or removed) is for each rule to
// weigh: it keeps no one from adding names.
bool othersMayWrite(mode_t mode, gid_t group, gid_t userGroup, bool aclLetsOthersWrite);

// Whether the access ACL of the open folder `folder` (a descriptor of any
// kind, or AT_FDCWD) with mode `mode` names a user or group other than the
// program's own that may write in it. Its mode cannot tell: with an ACL the
// group's bits show only the most any named user or group may do. An ACL
// that cannot be read counts as letting others write when those bits allow
// writing.
bool aclLetsOthersWrite(int folder, mode_t mode);

// othersMayWrite for the open folder `folder` that `info` describes, judged
// for the program's effective group.
bool othersMayWriteIn(int folder, const struct stat& info);

// writeFileWhole and readFileWhole for a file named relative to an open
// folder (`folder` may be AT_FDCWD, the working folder): the temporary file,
// the rename and the read all go through that folder. The written file gets
// no permission bit outside `modeLimit` (a copy of a private file stays
// private).
bool writeFileWholeIn(int folder, const std::string& name, std::string_view contents, mode_t modeLimit = 0777);
bool readFileWholeIn(int folder, const std::string& name, std::string& contents);

// The files a process keeps in a folder it was given, where others may be
// able to add files (a sticky folder such as /tmp): a name held by a link or
// by another user's file is left alone, so the process neither follows the
// link nor replaces or reads what someone else put there.
//
// One rule says whether a file is the player's own for each use: a plain
// file (no link, folder, pipe or device) of this process's user. A read
// also needs it to have no other name, unless it stands in a folder of ours
// that others cannot write: elsewhere another name may be another user's for
// some file of ours, whose text the read would hand out; in the player's own
// closed folder it is the player's (a backup made with hard links). Every
// other use puts a new file under the name or only holds it, so other names
// do not matter: a write and the run's log replace the name alone, a lock
// holds the file open, and a clean-up removes the name alone.
enum class OwnFileUse
{
    Write,    // replaced whole by a new file
    Read,     // its text handed to the game
    Lock,     // held open to lock
    Log,      // a scenario run's log, made anew under the name
    CleanUp,  // removed: a stale temporary, an erased save
};
// The sentences of that rule, one per way a file fails it.
inline constexpr struct
{
    const char* link = "a link stands where it goes";
    const char* folder = "a folder stands where it goes";
    const char* notPlain = "something that is not a plain file stands where it goes";
    const char* stranger = "a file of another user stands where it goes";
    const char* otherNames = "it has other names (hard links) that others may have given it";
    const char* unseen = "it cannot be looked at";
} ownFileProblemMessages{};
// Why what `info` describes (looked at without following a link, in `folder`)
// is not the player's own for `use`; empty when it is.
std::string ownFileProblemOf(int folder, const struct stat& info, OwnFileUse use);
// The same for the name `name` in `folder`: empty when it is free too.
std::string ownFileProblem(int folder, const std::string& name, OwnFileUse use = OwnFileUse::Write);
// The permission bits a file written whole under `name` in `folder` ends
// with (see writeFileWholeIn); the run's log takes its mode by this too.
mode_t replacementMode(int folder, const std::string& name);
// writeFileWholeIn when ownFileProblem finds nothing; false otherwise.
bool writeOwnFileWholeIn(int folder, const std::string& name, std::string_view contents, mode_t modeLimit = 0777);
// readFileWholeIn for a regular file of this process's user with no other
// name (but in a folder of ours others cannot write) only, never through a
// link; false for a missing file too.
bool readOwnFileWholeIn(int folder, const std::string& name, std::string& contents);

namespace files
{
// How a written file is given its final mode: fchmod. Tests put a file
// system that keeps no modes in its place.
extern int (*changeMode)(int descriptor, mode_t mode);
} // namespace files

// Writes all bytes to an open descriptor, going on after short writes and
// signals; false when a write fails.
bool writeAll(int descriptor, std::string_view contents);

// Reads a whole file; false when it cannot be opened, is not a regular file
// (a folder, a pipe, a device) or holds more than maxReadBytes. Never waits
// for a writer.
bool readFileWhole(const std::string& path, std::string& contents);

// What a try to take a FileLock came to.
enum class LockResult
{
    Taken,     // held until the FileLock goes; also on a file system with no locks
    Busy,      // another holder kept it for the whole wait
    Unusable,  // the lock file is not a plain file of ours (see FileLock::problem)
};

// An exclusive lock that every process taking it on the same lock file shares
// (one per open of the file, so two threads each taking it exclude each other
// too); released when the object goes. The lock file is made if missing,
// readable by its owner alone: anyone who may open it could hold it for good.
// One that others may open (made by an older copy) is replaced by a private
// one. Taking it waits at most `wait` (zero: one try, no wait), so a copy that
// holds it for long costs the caller a bounded pause and a busy result, never
// a hung game. A folder whose file system offers no locks at all gives the
// lock at once: its writers are no worse off than without one. A link, a
// folder, a pipe or another user's file in the lock file's place gives no
// lock and says why: the caller decides whether to go on without one.
class FileLock
{
public:
    FileLock(const std::string& lockPath, std::chrono::milliseconds wait) : FileLock(AT_FDCWD, lockPath, wait) {}
    // The lock file `name` in an open folder (or AT_FDCWD).
    FileLock(int folder, const std::string& name, std::chrono::milliseconds wait);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    LockResult result() const { return outcome; }
    bool held() const { return outcome == LockResult::Taken; }
    // Why an unusable lock file cannot be used (ownFileProblemMessages, ...); empty otherwise.
    const std::string& problem() const { return why; }

private:
    // How often a lock is opened again after another copy replaced the file.
    static constexpr int maxLockOpenings = 4;

    void openLockFile(int folder, const std::string& name);
    bool replaceOpenLockFile(int folder, const std::string& name);
    bool stillUnderName(int folder, const std::string& name) const;
    void closeUnusable();
    void waitForLock(std::chrono::steady_clock::time_point deadline);

    int descriptor = -1;
    LockResult outcome = LockResult::Busy;
    std::string why;
};

// How many times, since the program started, a FileLock paused to wait for
// another holder: a try that must not wait leaves it as it was.
unsigned long fileLockPauses();

// How long a temporary file of writeFileWhole stays untouched before it counts
// as left by a writer that died in the middle of a write.
constexpr std::chrono::minutes staleTemporaryAge{5};

// Removes the temporary files that writeFileWhole made in `folder` for the
// files named in `ownFiles` and that are older than staleTemporaryAge. Every
// other file stays, whatever its name looks like: the folder may hold the
// player's own files.
// Only regular files of this process's user are removed.
void removeStaleTemporaries(const std::string& folder, std::span<const std::string_view> ownFiles);
// The same in an open folder, for the files whose names `isOwnFile` accepts
// (a run's shots have names of every kind).
void removeStaleTemporariesIn(int folder, const std::function<bool(std::string_view)>& isOwnFile);
