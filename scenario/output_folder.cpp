// The scenario run's folders and its log. A folder is opened once, its path
// walked name by name under the rule for links, and checked on that handle;
// the log, the shots and their temporaries are then made by name relative to
// it. The log is the one file opened in place, so it checks what it opened
// itself.
#include "scenario/output_folder.hpp"

#include "core/save.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <filesystem>
#include <system_error>
#include <utility>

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

namespace
{

// Links followed on the way to a folder, all of them counted, before the
// folder counts as unreachable.
constexpr int maxLinks = 8;

enum class LinkRule
{
    Opened,        // the folder is open
    Unreachable,   // missing, not a folder, or too many links
    StrangerLink,  // a link of another user stands on the way
    StrangerUp,    // ".." would leave a folder of another user
    CannotMake,    // a missing folder on the way could not be made
};

// The names of a path in order. Empty names (of "//" or a trailing "/") go;
// "." and ".." stay, to be walked like any other name.
std::deque<std::string> namesOf(const std::string& path)
{
    std::deque<std::string> names;
    std::size_t start = 0;
    while (start <= path.size())
    {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// The folder a walk starts from: the root for a path that starts with "/",
// else the working folder.
FolderHandle walkStart(std::string_view path)
{
    return FolderHandle(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// A walk down a path from a folder held open: each name is opened relative to
// the folder before it without following a link, so no name is passed over
// unchecked, whatever it is ("..", ".", a link halfway).
struct PathWalk
{
    FolderHandle at;                 // the folder reached so far
    std::deque<std::string> names;   // the names still to walk
    bool make = false;               // missing folders are made on the way
    int links = 0;                   // links followed so far

    LinkRule step(const std::string& name);
    LinkRule followLink(int link, const struct stat& info);
};

// Whether a file or folder belongs to the run's user or to root: the only
// owners whose links are followed and whose folders are left by "..".
bool isTrustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// One name: a folder becomes the one held; a link is followed by its rule; a
// missing name is made a folder, in the folder held, when the walk makes them.
// ".." leaves only a folder of the user or root: another user may move a
// folder of theirs elsewhere at any moment, and its ".." with it.
LinkRule PathWalk::step(const std::string& name)
{
    struct stat held{};
    if (name == ".." && (::fstat(at.get(), &held) != 0 || !isTrustedOwner(held.st_uid)))
        return LinkRule::StrangerUp;
    FolderHandle next(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!next.isOpen() && errno == ENOENT && make)
    {
        if (::mkdirat(at.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
            return LinkRule::CannotMake;
        next = FolderHandle(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    struct stat info{};
    if (!next.isOpen() || ::fstat(next.get(), &info) != 0)
        return LinkRule::Unreachable;
    if (S_ISDIR(info.st_mode))
    {
        at = std::move(next);
        return LinkRule::Opened;
    }
    if (!S_ISLNK(info.st_mode))
        return LinkRule::Unreachable;
    return followLink(next.get(), info);
}

// A link is followed only when it belongs to the run's user or to root
// (another user's link could point the run anywhere). Its owner is checked
// on the link itself and its target read from that same link, so a link
// swapped in between cannot slip through. The target's names are walked
// next, from the root for an absolute target.
LinkRule PathWalk::followLink(int link, const struct stat& info)
{
    if (!isTrustedOwner(info.st_uid))
        return LinkRule::StrangerLink;
    char text[PATH_MAX];
    const ssize_t size = ::readlinkat(link, "", text, sizeof text);
    if (++links > maxLinks || size <= 0 || size == static_cast<ssize_t>(sizeof text))
        return LinkRule::Unreachable;
    const std::string target(text, static_cast<std::size_t>(size));
    if (target.starts_with('/'))
        at = walkStart(target);
    std::deque<std::string> targetNames = namesOf(target);
    names.insert(names.begin(), targetNames.begin(), targetNames.end());
    return at.isOpen() ? LinkRule::Opened : LinkRule::Unreachable;
}

// Opens the folder `path` names, walking it one name at a time and making
// the missing folders on the way when `make` is set.
LinkRule openWalkingPath(const std::string& path, bool make, FolderHandle& folder)
{
    if (path.empty())
        return LinkRule::Unreachable;
    PathWalk walk{walkStart(path), namesOf(path), make, 0};
    if (!walk.at.isOpen())
        return LinkRule::Unreachable;
    while (!walk.names.empty())
    {
        const std::string name = std::move(walk.names.front());
        walk.names.pop_front();
        const LinkRule rule = walk.step(name);
        if (rule != LinkRule::Opened)
            return rule;
    }
    folder = FolderHandle(::openat(walk.at.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return folder.isOpen() ? LinkRule::Opened : LinkRule::Unreachable;
}

// openRunFolder, making the missing folders on the way when `make` is set.
std::string openCheckedFolder(const std::string& path, const FolderWords& words, bool make, FolderHandle& folder);

} // namespace

bool isOutputFileName(std::string_view name)
{
    return (name.size() > 4 && name.ends_with(".png")) || name == savefile::controls;
}

FolderRisk outputFolderRisk(const FolderFacts& facts)
{
    if (facts.owner != facts.user)
        return FolderRisk::OtherOwner;
    const bool othersWrite =
        (facts.mode & S_IWOTH) != 0 || ((facts.mode & S_IWGRP) != 0 && facts.group != facts.userGroup);
    if (othersWrite && (facts.mode & S_ISVTX) == 0)
        return FolderRisk::OthersWrite;
    return FolderRisk::None;
}

std::string openRunFolder(const std::string& path, const FolderWords& words, FolderHandle& folder)
{
    return openCheckedFolder(path, words, false, folder);
}

std::string prepareOutputFolder(const std::string& path, FolderHandle& folder)
{
    return openCheckedFolder(path, {"the output folder", "give ZENTTW_OUT a folder of your own"}, true, folder);
}

namespace
{

std::string openCheckedFolder(const std::string& path, const FolderWords& words, bool make, FolderHandle& folder)
{
    std::error_code error;
    const std::string shown = std::filesystem::absolute(path, error).string();
    const std::string what = std::string(words.what) + " " + shown;
    FolderHandle opened;
    switch (openWalkingPath(path, make, opened))
    {
    case LinkRule::Unreachable:
        return (make ? "cannot create " : "cannot open ") + what;
    case LinkRule::CannotMake:
        return "cannot create " + what;
    case LinkRule::StrangerLink:
        return "the way to " + what + " passes a link of another user; " + words.advice;
    case LinkRule::StrangerUp:
        return "the way to " + what + " goes up (..) out of a folder of another user; " + words.advice;
    case LinkRule::Opened:
        break;
    }

    struct stat info{};
    if (::fstat(opened.get(), &info) != 0)
        return "cannot open " + what;
    const FolderFacts facts{info.st_uid, info.st_gid, info.st_mode, ::geteuid(), ::getegid()};
    switch (outputFolderRisk(facts))
    {
    case FolderRisk::OtherOwner:
        return what + " belongs to another user; " + words.advice;
    case FolderRisk::OthersWrite:
        return "other users may write in " + what + "; " + words.advice + " (mktemp -d makes one)";
    case FolderRisk::None:
        break;
    }
    folder = std::move(opened);
    return std::string();
}

} // namespace

RunLog::~RunLog()
{
    close();
}

std::string RunLog::open(int folder, const std::string& name)
{
    close();
    // Nothing is emptied before the file is known to be ours. O_NONBLOCK
    // makes a pipe with no reader fail at once instead of holding the run.
    const int opened =
        ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
    if (opened < 0)
        return "cannot open it (a link, or a pipe nobody reads, in its place is refused)";
    struct stat info{};
    std::string problem;
    if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode))
        problem = "it is not a plain file";
    else if (info.st_uid != ::geteuid())
        problem = "it belongs to another user";
    else if (info.st_nlink != 1)
        problem = "it has other names (hard links) that would get the log too";
    else if (::ftruncate(opened, 0) != 0)
        problem = "cannot empty it";
    if (!problem.empty())
    {
        ::close(opened);
        return problem;
    }
    descriptor = opened;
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
