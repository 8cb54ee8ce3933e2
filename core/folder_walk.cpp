// Walking a path name by name under the rule for links, and the check of the
// folder reached. Nothing on the way is opened through a link that was not
// looked at first: each name is opened relative to the folder before it.
#include "core/folder_walk.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// The owner this process's user namespace shows for files it does not map,
// or none (see unmappedOwnerOf).
std::optional<uid_t> unmappedOwner()
{
    std::string uidMap;
    std::string overflow;
    if (!readFileWhole("/proc/self/uid_map", uidMap) || !readFileWhole("/proc/sys/fs/overflowuid", overflow))
        return std::nullopt;
    return unmappedOwnerOf(uidMap, static_cast<uid_t>(std::strtoul(overflow.c_str(), nullptr, 10)));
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
    std::optional<uid_t> unmapped;   // the owner shown for owners the namespace does not map
    // Every folder from "/" down to the one that holds `at` is closed to
    // others' writes: nothing in `at`'s place was put there by another user.
    bool closedAbove = false;

    LinkRule step(const std::string& name);
    LinkRule followLink(int link, const struct stat& info, bool placedByTrusted);
    bool trusts(uid_t owner, bool placedByTrusted) const;
    bool keepsItsNames(int folder, const struct stat& info, bool placedByTrusted) const;
};

// Whether a file or folder is one whose links are followed and whose folders
// are left by "..": our own user's, root's, or, in a user namespace that does
// not map root, one of an unmapped owner that no other user can have put
// there (`placedByTrusted`: every folder above it is closed to others'
// writes, from "/" down). No one in the namespace can act as an unmapped
// owner; outside it, the one who set the system up made "/" and the folders
// closed under it. The same owner in a folder others may write in (/tmp) may
// be any stranger and stays refused.
bool PathWalk::trusts(uid_t owner, bool placedByTrusted) const
{
    return owner == ::geteuid() || owner == 0 || (unmapped && owner == *unmapped && placedByTrusted);
}

// Whether only trusted owners may rename or remove what a folder holds: it
// is theirs, and others may not write in it unless it is sticky.
bool PathWalk::keepsItsNames(int folder, const struct stat& info, bool placedByTrusted) const
{
    return trusts(info.st_uid, placedByTrusted) &&
           (!othersMayWriteIn(folder, info) || (info.st_mode & S_ISVTX) != 0);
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
    if (name == ".." && !trusts(held.st_uid, closedAbove))
        return LinkRule::StrangerUp;
    if (steady && !keepsItsNames(at.get(), held, closedAbove))
        return LinkRule::ChangeableWay;
    // What `at` holds was put there by a trusted owner only while `at` too
    // is closed to others' writes (asked only where some owner is unmapped).
    const bool closedHere =
        unmapped && closedAbove && trusts(held.st_uid, closedAbove) && !othersMayWriteIn(at.get(), held);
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
        if (name != "..")
            closedAbove = closedHere;
        return LinkRule::Opened;
    }
    if (!S_ISLNK(info.st_mode))
        return LinkRule::Unreachable;
    return followLink(next.get(), info, closedHere);
}

// A link is followed only when it belongs to our own user or to root
// (another user's link could point us anywhere). Its owner is checked
// on the link itself and its target read from that same link, so a link
// swapped in between cannot slip through. The target's names are walked
// next, from the root for an absolute target.
LinkRule PathWalk::followLink(int link, const struct stat& info, bool placedByTrusted)
{
    if (!trusts(info.st_uid, placedByTrusted))
        return LinkRule::StrangerLink;
    char text[PATH_MAX];
    const ssize_t size = ::readlinkat(link, "", text, sizeof text);
    if (++links > maxLinks || size <= 0 || size == static_cast<ssize_t>(sizeof text))
        return LinkRule::Unreachable;
    const std::string target(text, static_cast<std::size_t>(size));
    if (target.starts_with('/'))
    {
        at = walkStart(target);
        closedAbove = true;
    }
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
    PathWalk walk{walkStart(path), namesOf(path), make, way == WayRule::Steady, 0, unmappedOwner(),
                  path.starts_with('/')};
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

std::optional<uid_t> unmappedOwnerOf(std::string_view uidMap, uid_t overflow)
{
    std::size_t at = 0;
    while (at < uidMap.size())
    {
        const std::size_t end = std::min(uidMap.find('\n', at), uidMap.size());
        const std::string line(uidMap.substr(at, end - at));
        at = end + 1;
        unsigned long long inside = 0, outside = 0, count = 0;
        if (std::sscanf(line.c_str(), "%llu %llu %llu", &inside, &outside, &count) != 3)
            continue;
        if (overflow >= inside && overflow - inside < count)
            return std::nullopt;
    }
    return overflow;
}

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

