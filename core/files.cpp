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
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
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
void syncFolder(const std::string& path)
{
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

const std::string temporaryMark = ".tmp-";

// Creates a temporary file beside `path` that no other writer can be using:
// the name carries the process id and a count, and O_EXCL refuses a name
// that is taken (say, left by a crashed copy whose id came round again), in
// which case the next count is tried. Sets `temporary` to the name.
int openTemporary(const std::string& path, std::string& temporary)
{
    static std::atomic<unsigned> count{0};
    const std::string stem = path + temporaryMark + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        temporary = stem + std::to_string(count++);
        const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// A file the player made private stays private when it is rewritten: the
// new file takes the old one's permission bits (not its set-id bits). A new
// file keeps the mode it was made with.
bool keepPermissions(const std::string& path, int descriptor)
{
    struct stat old{};
    if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return true;
    return ::fchmod(descriptor, old.st_mode & 0777) == 0;
}

// The number `text` spells in plain decimal (no sign, no leading zero), or -1.
long plainDecimal(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long value = std::stol(text);
    return std::to_string(value) == text ? value : -1;
}

// A process that we may not signal still runs; only "no such process" means gone.
bool processRuns(long process)
{
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

// The process id in a temporary file's name ("<file>.tmp-<id>-<count>"), or 0
// when the name is not one of ours.
long temporaryOwner(const std::string& fileName)
{
    const std::size_t mark = fileName.rfind(temporaryMark);
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string tail = fileName.substr(mark + temporaryMark.size());
    const std::size_t dash = tail.find('-');
    if (dash == std::string::npos || plainDecimal(tail.substr(dash + 1)) < 0)
        return 0;
    return std::max(plainDecimal(tail.substr(0, dash)), 0L);
}

} // namespace

bool writeFileWhole(const std::string& path, std::string_view contents)
{
    std::string temporary;
    const int descriptor = openTemporary(path, temporary);
    if (descriptor < 0)
        return false;
    const bool written = keepPermissions(path, descriptor) && writeAll(descriptor, contents) &&
                         ::fsync(descriptor) == 0;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    syncFolder(path);
    return true;
}

bool readFileWhole(const std::string& path, std::string& contents)
{
    // Looking before opening keeps us from opening a device at all; looking
    // again at what was opened closes the gap in which the name could change.
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

// Only regular files are ours to remove: a folder or a link under such a name
// was put there by someone else.
void removeStaleTemporaries(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> stale;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const long owner = temporaryOwner(entry->path().filename().string());
        std::error_code statusError;
        if (owner > 0 && entry->symlink_status(statusError).type() == fs::file_type::regular && !processRuns(owner))
            stale.push_back(entry->path());
    }
    for (const fs::path& path : stale)
        ::unlink(path.c_str());
}
