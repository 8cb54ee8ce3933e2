// Walking a path name by name under the rule for links, and the check of the
// folder reached. Nothing on the way is opened through a link that was not
// looked at first: each name is opened relative to the folder before it.
#include "core/folder_walk.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    ChangeableWay, // a folder on the way lets another user rename what it holds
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
    bool steady = false;             // every folder on the way keeps its names (WayRule::Steady)
    int links = 0;                   // links followed so far

    LinkRule step(const std::string& name);
    LinkRule followLink(int link, const struct stat& info);
};

// Whether a file or folder belongs to our own user or to root: the only
// owners whose links are followed and whose folders are left by "..".
bool isTrustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// Whether only our own user and root may rename or remove what a folder
// holds: it is theirs, and others may not write in it unless it is sticky.
bool keepsItsNames(int folder, const struct stat& info)
{
    return isTrustedOwner(info.st_uid) && (!othersMayWriteIn(folder, info) || (info.st_mode & S_ISVTX) != 0);
}

// One name: a folder becomes the one held; a link is followed by its rule; a
// missing name is made a folder, in the folder held, when the walk makes them.
// ".." leaves only a folder of the user or root: another user may move a
// folder of theirs elsewhere at any moment, and its ".." with it. A steady
// walk goes on only from a folder that keeps its names.
LinkRule PathWalk::step(const std::string& name)
{
    struct stat held{};
    if (::fstat(at.get(), &held) != 0)
        return LinkRule::Unreachable;
    if (name == ".." && !isTrustedOwner(held.st_uid))
        return LinkRule::StrangerUp;
    if (steady && !keepsItsNames(at.get(), held))
        return LinkRule::ChangeableWay;
    FolderHandle next(::openat(at.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!next.isOpen() && errno == ENOENT && make)
    {
        // Never writable by others, whatever the umask: a folder made open
        // to all would be refused by the next run's walk.
        if (::mkdirat(at.get(), name.c_str(), 0755) != 0 && errno != EEXIST)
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

// A link is followed only when it belongs to our own user or to root
// (another user's link could point us anywhere). Its owner is checked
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
LinkRule openWalkingPath(const std::string& path, bool make, WayRule way, FolderHandle& folder)
{
    if (path.empty())
        return LinkRule::Unreachable;
    PathWalk walk{walkStart(path), namesOf(path), make, way == WayRule::Steady, 0};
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

} // namespace

FolderRisk folderRisk(const FolderFacts& facts)
{
    if (facts.owner != facts.user)
        return FolderRisk::OtherOwner;
    if (othersMayWrite(facts.mode, facts.group, facts.userGroup, facts.aclLetsOthersWrite) &&
        (facts.mode & S_ISVTX) == 0)
        return FolderRisk::OthersWrite;
    return FolderRisk::None;
}

std::string openOwnFolder(const std::string& path, const FolderWords& words, bool make, FolderHandle& folder,
                          WayRule way)
{
    std::error_code error;
    const std::string shown = std::filesystem::absolute(path, error).string();
    const std::string what = std::string(words.what) + " " + shown;
    FolderHandle opened;
    switch (openWalkingPath(path, make, way, opened))
    {
    case LinkRule::Unreachable:
        return (make ? "cannot create " : "cannot open ") + what;
    case LinkRule::CannotMake:
        return "cannot create " + what;
    case LinkRule::StrangerLink:
        return "the way to " + what + " passes a link of another user; " + words.advice;
    case LinkRule::StrangerUp:
        return "the way to " + what + " goes up (..) out of a folder of another user; " + words.advice;
    case LinkRule::ChangeableWay:
        return "the way to " + what + " passes a folder in which another user may rename or replace it; " +
               words.advice;
    case LinkRule::Opened:
        break;
    }

    struct stat info{};
    if (::fstat(opened.get(), &info) != 0)
        return "cannot open " + what;
    const FolderFacts facts{info.st_uid, info.st_gid, info.st_mode, ::geteuid(), ::getegid(),
                            aclLetsOthersWrite(opened.get(), info.st_mode)};
    switch (folderRisk(facts))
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

