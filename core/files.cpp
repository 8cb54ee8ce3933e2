// Whole-file reads and writes. A write goes to a temporary file that no other
// writer uses, reaches the disk, and is renamed over the old file before we
// return, so a power cut leaves either the old file or the new one and two
// writers leave one of their files, never a mix. A read opens only regular
// files and never waits, so a pipe or a device under a save file's name
// cannot stop the game. Temporaries whose writer died are cleared here too.
#include "core/files.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <dirent.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

bool writeAll(int descriptor, std::string_view contents)
{
    std::size_t done = 0;
    while (done < contents.size())
    {
        const ssize_t written = ::write(descriptor, contents.data() + done, contents.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

namespace
{

// Reads to the end of a descriptor; false on an error or past maxReadBytes
// (the file may have grown since it was measured).
bool readAll(int descriptor, std::string& contents)
{
    char buffer[4096];
    while (true)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        contents.append(buffer, static_cast<std::size_t>(got));
        if (contents.size() > maxReadBytes)
            return false;
    }
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself lives in the folder; flushing the folder makes it last.
// A folder that cannot be opened or flushed costs only that guarantee.
void syncFolder(int at, const std::string& path)
{
    const int folder = ::openat(at, folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

constexpr std::string_view temporaryMark = ".tmp-";

// Hex digits in the random part of a temporary's name.
constexpr std::size_t randomPartLength = 16;

// 64 bits no one can foretell, in hex. A name that others could work out
// ahead (a process id and a count) could be taken by someone who may add
// names to the folder (a sticky one), every one of them, and no save would
// land. Should the system give no random bytes, the clock stands in.
std::string randomPart()
{
    std::uint64_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value))
        value = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) *
                0x9E3779B97F4A7C15ull;
    char text[randomPartLength + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// Creates a temporary file beside `path` that no other writer can be using:
// the name carries the process id and a random part, and O_EXCL refuses a
// name that is taken, in which case another random part is tried. Sets
// `temporary` to the name. The file is made readable by us alone, whatever
// the umask: a descriptor another user opened on it would go on reading all
// that is written, whatever mode the file takes later. It gets its own mode
// only once written (settleMode).
int openTemporary(int folder, const std::string& path, std::string& temporary)
{
    const std::string stem = path + std::string(temporaryMark) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = stem + randomPart();
        const int descriptor = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// The umask, read without changing it: setting it to read it back would make
// a file or folder another thread creates meanwhile under the wrong mask.
// Linux shows it among the process's status lines; where it does not, the
// set-and-put-back read is all there is.
mode_t currentUmask()
{
    std::string status;
    if (readFileWhole("/proc/self/status", status))
    {
        const std::string_view label = "\nUmask:";
        const std::size_t at = status.find(label);
        if (at != std::string::npos)
            return static_cast<mode_t>(std::strtoul(status.c_str() + at + label.size(), nullptr, 8) & 0777);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// The mode a written file ends with. A file the player made private stays
// private when it is rewritten: the new file takes the old one's permission
// bits (not its set-id bits). Only a file that is the player's own to write
// (ownFileProblemOf) counts: a link is not followed, and another user's file
// (planted where others may add files) gives nothing, or its owner could
// choose who may rewrite ours. Any other file is new: 0644, less the umask.
// A file of ours with other names gets no more than that and no more than it
// had: one of them may be another user's name for it, and a private file the
// player backed up with hard links stays private.
mode_t replacementMode(int folder, const std::string& name)
{
    const mode_t fresh = 0644 & ~currentUmask();
    struct stat old{};
    if (::fstatat(folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0 ||
        !ownFileProblemOf(folder, old, OwnFileUse::Write).empty())
        return fresh;
    return old.st_nlink == 1 ? old.st_mode & 0777 : fresh & old.st_mode;
}

namespace
{

// Gives the written temporary its final mode. A file system that keeps no
// modes of its own (FAT: the mount options decide them for every file) may
// refuse the change; the write goes on then, as it did before temporaries
// were made private: what any file there shows is the mount's to decide, and
// refusing would only leave the player with no saves at all.
bool settleMode(int descriptor, mode_t mode)
{
    if (files::changeMode(descriptor, mode) == 0)
        return true;
    return errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// Whether `text` is a number in plain decimal (no sign, no leading zero).
bool isPlainDecimal(std::string_view text)
{
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return text == "0" || text.front() != '0';
}

// The file `fileName` is a temporary of, when it is one that openTemporary
// Whether `text` is a random part that openTemporary gives a name.
bool isRandomPart(std::string_view text)
{
    return text.size() == randomPartLength && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// made: "<file>.tmp-<process id>-<random part>", or "-<count>" as older
// copies of the game named them; empty for any other name, however like one
// it looks.
std::string_view temporaryOwner(std::string_view fileName)
{
    const std::size_t mark = fileName.rfind(temporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return {};
    const std::string_view tail = fileName.substr(mark + temporaryMark.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string_view::npos || !isPlainDecimal(tail.substr(0, dash)) ||
        !(isPlainDecimal(tail.substr(dash + 1)) || isRandomPart(tail.substr(dash + 1))))
        return {};
    return fileName.substr(0, mark);
}

// A regular file of our own user (not a link or a folder, nor another user's
// file: someone else put those there) last written longer than
// staleTemporaryAge ago.
bool isOldOwnRegularFile(int folder, const std::string& name)
{
    struct stat info{};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !ownFileProblemOf(folder, info, OwnFileUse::CleanUp).empty())
        return false;
    const auto written = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec);
    return std::chrono::system_clock::now() - written > staleTemporaryAge;
}

// The access ACL of an open folder as the file system keeps it; empty when it
// has none beyond its mode (or the file system keeps none). False when it
// cannot be read. A descriptor opened only to walk by (O_PATH) gives no
// attributes itself; the folder is reached through it by its /proc name.
bool readAccessAcl(int folder, std::vector<unsigned char>& acl)
{
    const char* const name = "system.posix_acl_access";
    const std::string byName = "/proc/self/fd/" + std::to_string(folder);
    auto read = [&](void* into, std::size_t size) {
        if (folder == AT_FDCWD)
            return ::getxattr(".", name, into, size);
        const ssize_t got = ::fgetxattr(folder, name, into, size);
        return got < 0 && errno == EBADF ? ::getxattr(byName.c_str(), name, into, size) : got;
    };
    ssize_t size = read(nullptr, 0);
    if (size > 0)
    {
        acl.resize(static_cast<std::size_t>(size));
        size = read(acl.data(), acl.size());
    }
    if (size >= 0)
    {
        acl.resize(static_cast<std::size_t>(size));
        return true;
    }
    acl.clear();
    return errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP;
}

// Whether an ACL as the file system keeps it (a version number, then entries
// of a tag, permissions and an id, all little-endian) lets a named user or
// group other than the program's own write, within its mask. One that does
// not read as an ACL of that form counts as letting them.
bool aclNamesAnotherWriter(const std::vector<unsigned char>& acl)
{
    auto number = [&acl](std::size_t at, std::size_t bytes) {
        std::uint32_t value = 0;
        for (std::size_t byte = 0; byte < bytes; ++byte)
            value |= static_cast<std::uint32_t>(acl[at + byte]) << (8 * byte);
        return value;
    };
    constexpr std::uint32_t namedUser = 0x02, namedGroup = 0x08, mask = 0x10, write = 02;
    if (acl.size() < 4 || (acl.size() - 4) % 8 != 0 || number(0, 4) != 2)
        return true;
    bool namedWriter = false;
    bool maskWrites = true;
    for (std::size_t at = 4; at < acl.size(); at += 8)
    {
        const std::uint32_t tag = number(at, 2), allowed = number(at + 2, 2), id = number(at + 4, 4);
        if (tag == mask)
            maskWrites = (allowed & write) != 0;
        const bool other = (tag == namedUser && id != ::geteuid()) || (tag == namedGroup && id != ::getegid());
        namedWriter = namedWriter || (other && (allowed & write) != 0);
    }
    return namedWriter && maskWrites;
}

// Whether a file with other names in `folder` may be read: only where no one
// else can have given it one, in a folder of ours that others cannot write.
// Elsewhere a second name may be another user's for some file of ours, whose
// text the read would hand out; in the player's own save folder it is the
// player's (a backup made with hard links), and the file is theirs to read.
// The sticky bit is no help here: it keeps no one from adding a name.
bool otherNamesAreOurs(int folder)
{
    struct stat info{};
    const bool held = folder == AT_FDCWD ? ::stat(".", &info) == 0 : ::fstat(folder, &info) == 0;
    return held && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && !othersMayWriteIn(folder, info);
}

} // namespace

int (*files::changeMode)(int descriptor, mode_t mode) = ::fchmod;

bool othersMayWrite(mode_t mode, gid_t group, gid_t userGroup, bool aclLetsOthersWrite)
{
    return (mode & S_IWOTH) != 0 || ((mode & S_IWGRP) != 0 && group != userGroup) || aclLetsOthersWrite;
}

bool aclLetsOthersWrite(int folder, mode_t mode)
{
    if ((mode & S_IWGRP) == 0)
        return false;
    std::vector<unsigned char> acl;
    if (!readAccessAcl(folder, acl))
        return true;
    return !acl.empty() && aclNamesAnotherWriter(acl);
}

bool othersMayWriteIn(int folder, const struct stat& info)
{
    return othersMayWrite(info.st_mode, info.st_gid, ::getegid(), aclLetsOthersWrite(folder, info.st_mode));
}

FolderHandle::~FolderHandle()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    if (this != &other)
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

bool writeFileWhole(const std::string& path, std::string_view contents)
{
    return writeFileWholeIn(AT_FDCWD, path, contents);
}

bool writeFileWholeIn(int folder, const std::string& name, std::string_view contents, mode_t modeLimit)
{
    std::string temporary;
    const int descriptor = openTemporary(folder, name, temporary);
    if (descriptor < 0)
        return false;
    const bool written = writeAll(descriptor, contents) && settleMode(descriptor, replacementMode(folder, name) & modeLimit) &&
                         ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
    {
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    syncFolder(folder, name);
    return true;
}

namespace
{

std::atomic<unsigned long> lockPauses{0};

} // namespace

unsigned long fileLockPauses()
{
    return lockPauses.load();
}

FileLock::FileLock(int folder, const std::string& name, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (int opening = 0; opening < maxLockOpenings; ++opening)
    {
        openLockFile(folder, name);
        if (descriptor < 0)
            return;
        waitForLock(deadline);
        if (outcome != LockResult::Taken || stillUnderName(folder, name))
            return;
        // Another copy put a new lock file under the name meanwhile: ours
        // locks nothing any more, and the new one is the lock.
        ::close(descriptor);
        descriptor = -1;
        outcome = LockResult::Busy;
    }
}

// Looking before opening keeps us from opening a pipe or a device at all;
// looking again at what was opened closes the gap in which the name could
// change. Another user's file is no lock of ours: its owner could hold it
// for good. The lock file is made private: flock needs no more than a
// descriptor opened for reading, so anyone who may open it may hold it.
void FileLock::openLockFile(int folder, const std::string& name)
{
    outcome = LockResult::Unusable;
    struct stat info{};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        !(why = ownFileProblemOf(folder, info, OwnFileUse::Lock)).empty())
        return;
    descriptor =
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        why = errno == ELOOP ? ownFileProblemMessages.link : std::string("cannot be opened: ") + std::strerror(errno);
        return;
    }
    if (::fstat(descriptor, &info) != 0 || !(why = ownFileProblemOf(folder, info, OwnFileUse::Lock)).empty())
    {
        if (why.empty())
            why = "cannot be looked at";
        closeUnusable();
        return;
    }
    if ((info.st_mode & 077) != 0 && !replaceOpenLockFile(folder, name))
    {
        why = "may be opened by other users and cannot be replaced";
        closeUnusable();
        return;
    }
    outcome = LockResult::Busy;
}

// A lock file that others may open may be held by them for good: one who
// opened it once keeps the descriptor whatever its mode becomes now. A new
// private file is put under its name instead (an older copy of the game made
// it readable by all), so a descriptor of the old one locks nothing.
bool FileLock::replaceOpenLockFile(int folder, const std::string& name)
{
    std::string temporary;
    const int fresh = openTemporary(folder, name, temporary);
    if (fresh < 0)
        return false;
    if (::fchmod(fresh, 0600) != 0 || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0)
    {
        ::close(fresh);
        ::unlinkat(folder, temporary.c_str(), 0);
        return false;
    }
    ::close(descriptor);
    descriptor = fresh;
    return true;
}

// Whether the file we locked is still the one under the name.
bool FileLock::stillUnderName(int folder, const std::string& name) const
{
    struct stat named{};
    struct stat locked{};
    return ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(descriptor, &locked) == 0 &&
           named.st_dev == locked.st_dev && named.st_ino == locked.st_ino;
}

void FileLock::closeUnusable()
{
    ::close(descriptor);
    descriptor = -1;
}

void FileLock::waitForLock(std::chrono::steady_clock::time_point deadline)
{
    while (true)
    {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            outcome = LockResult::Taken;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
        {
            const bool noLocksHere = errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL;
            if (!noLocksHere)
                why = std::string("cannot be locked: ") + std::strerror(errno);
            outcome = noLocksHere ? LockResult::Taken : LockResult::Unusable;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        ++lockPauses;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

FileLock::~FileLock()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

bool readFileWhole(const std::string& path, std::string& contents)
{
    return readFileWholeIn(AT_FDCWD, path, contents);
}

bool readFileWholeIn(int folder, const std::string& name, std::string& contents)
{
    // Looking before opening keeps us from opening a device at all; looking
    // again at what was opened closes the gap in which the name could change.
    struct stat info{};
    if (::fstatat(folder, name.c_str(), &info, 0) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int descriptor = ::openat(folder, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::string text;
    const bool read = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
                      static_cast<std::size_t>(info.st_size) <= maxReadBytes && readAll(descriptor, text);
    ::close(descriptor);
    if (read)
        contents = std::move(text);
    return read;
}

// A write takes a moment, a slow disk a few seconds: a temporary that has not
// changed for minutes belongs to a writer that died. Its age is the one
// test that holds for every writer sharing the folder; a process id says
// nothing about a copy of the game in another process namespace (another
// container) or on another machine (a network folder).
void removeStaleTemporaries(const std::string& folder, std::span<const std::string_view> ownFiles)
{
    const int opened = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0)
        return;
    removeStaleTemporariesIn(opened, [ownFiles](std::string_view file) {
        return std::find(ownFiles.begin(), ownFiles.end(), file) != ownFiles.end();
    });
    ::close(opened);
}

void removeStaleTemporariesIn(int folder, const std::function<bool(std::string_view)>& isOwnFile)
{
    // The listing gets a descriptor of its own: reading it moves its offset.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return;
    DIR* const entries = ::fdopendir(listed);
    if (entries == nullptr)
    {
        ::close(listed);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(entries))
    {
        const std::string name = entry->d_name;
        const std::string_view owner = temporaryOwner(name);
        if (!owner.empty() && isOwnFile(owner) && isOldOwnRegularFile(folder, name))
            stale.push_back(name);
    }
    ::closedir(entries);
    for (const std::string& name : stale)
        ::unlinkat(folder, name.c_str(), 0);
}

std::string ownFileProblemOf(int folder, const struct stat& info, OwnFileUse use)
{
    if (S_ISLNK(info.st_mode))
        return ownFileProblemMessages.link;
    if (S_ISDIR(info.st_mode))
        return ownFileProblemMessages.folder;
    if (!S_ISREG(info.st_mode))
        return ownFileProblemMessages.notPlain;
    if (info.st_uid != ::geteuid())
        return ownFileProblemMessages.stranger;
    if (use == OwnFileUse::Read && info.st_nlink != 1 && !otherNamesAreOurs(folder))
        return ownFileProblemMessages.otherNames;
    return std::string();
}

std::string ownFileProblem(int folder, const std::string& name, OwnFileUse use)
{
    struct stat info{};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : ownFileProblemMessages.unseen;
    return ownFileProblemOf(folder, info, use);
}

bool writeOwnFileWholeIn(int folder, const std::string& name, std::string_view contents, mode_t modeLimit)
{
    return ownFileProblem(folder, name, OwnFileUse::Write).empty() &&
           writeFileWholeIn(folder, name, contents, modeLimit);
}

bool readOwnFileWholeIn(int folder, const std::string& name, std::string& contents)
{
    // As readFileWholeIn, but a link is never followed and the file must be
    // ours both when looked at and once open.
    struct stat info{};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !ownFileProblemOf(folder, info, OwnFileUse::Read).empty())
        return false;
    const int descriptor = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    std::string text;
    const bool read = ::fstat(descriptor, &info) == 0 && ownFileProblemOf(folder, info, OwnFileUse::Read).empty() &&
                      static_cast<std::size_t>(info.st_size) <= maxReadBytes && readAll(descriptor, text);
    ::close(descriptor);
    if (read)
        contents = std::move(text);
    return read;
}
