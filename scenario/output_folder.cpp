// The scenario run's folders and its log. A folder is opened once, its path
// walked name by name under the rule for links (core/folder_walk.cpp) and
// checked on that handle; the log, the shots and their temporaries are then
// made by name relative to it. The log is the one file written as it goes,
// so it checks what stands under its name itself.
#include "scenario/output_folder.hpp"

#include "core/save.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Trailing slashes are dropped first, since a trailing slash would make the
// kernel follow a final link.
std::pair<std::string, std::string> splitLastName(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::size_t slash = path.find_last_of('/');
    if (path == "/")
        return {"/", "."};
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool isOutputFileName(std::string_view name)
{
    return (name.size() > 4 && name.ends_with(".png")) || name == savefile::controls;
}

std::string openRunFolder(const std::string& path, const FolderWords& words, FolderHandle& folder)
{
    return openOwnFolder(path, words, false, folder);
}

std::string prepareOutputFolder(const std::string& path, FolderHandle& folder)
{
    return openOwnFolder(path, {"the output folder", "give ZENTTW_OUT a folder of your own"}, true, folder);
}

RunLog::~RunLog()
{
    close();
}

std::string RunLog::open(int folder, const std::string& name)
{
    close();
    // A new log needs no checks: nothing stood under its name.
    const int made = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (made >= 0)
    {
        descriptor = made;
        return std::string();
    }
    // Nothing is replaced before the file is known to be ours. O_NONBLOCK
    // makes a pipe with no reader fail at once instead of holding the run.
    const int opened = ::openat(folder, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (opened < 0)
        return "cannot open it (a link, or a pipe nobody reads, in its place is refused)";
    struct stat info{};
    const std::string problem =
        ::fstat(opened, &info) != 0 ? ownFileProblemMessages.unseen : ownFileProblemOf(folder, info, OwnFileUse::Log);
    ::close(opened);
    if (!problem.empty())
        return problem;
    return replaceLog(folder, name, replacementMode(folder, name));
}

// The last run's log gives way to a new file under its name, made private
// and then given the old one's mode (replacementMode: no more than a new
// file's when it has other names): emptying it in place would let anyone who
// opened it while others could read it go on reading every run after,
// though its owner has closed it since, and would write this run's lines
// under its other names too. A new file under the name leaves those names
// with the old log alone.
std::string RunLog::replaceLog(int folder, const std::string& name, mode_t mode)
{
    if (::unlinkat(folder, name.c_str(), 0) != 0)
        return "cannot empty it";
    const int made = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (made < 0)
        return "cannot open it (a link, or a pipe nobody reads, in its place is refused)";
    // A file system that keeps no modes refuses the change; its files are as
    // open as it makes them, the old log's too.
    (void)::fchmod(made, mode);
    descriptor = made;
    return std::string();
}

void RunLog::writeLine(std::string_view text)
{
    if (!isOpen())
        return;
    std::string line(text);
    line += '\n';
    if (!writeAll(descriptor, line))
        close();
}

void RunLog::close()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}
