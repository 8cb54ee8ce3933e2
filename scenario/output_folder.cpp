// The scenario run's folders and its log. A folder is opened once, after the
// rule for a link in its place, and checked on that handle; the log, the
// shots and their temporaries are then made by name relative to it. The log
// is the one file opened in place, so it checks what it opened itself.
#include "scenario/output_folder.hpp"

#include <climits>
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

// Links followed one after the other before the folder counts as unreachable.
constexpr int maxLinks = 8;

enum class LinkRule
{
    Opened,        // the folder is open
    Unreachable,   // missing, not a folder, or too many links
    StrangerLink,  // a link of another user stands on the way
};

// Reads the link `name` in `parent`, when it is one the run may follow: its
// owner is checked on the link itself, and its target read from that same
// link, so a link swapped in between cannot slip through.
LinkRule readTrustedLink(int parent, const std::string& name, std::string& target)
{
    const int link = ::openat(parent, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0)
        return LinkRule::Unreachable;
    struct stat info{};
    LinkRule rule = LinkRule::Opened;
    char text[PATH_MAX];
    ssize_t size = -1;
    if (::fstat(link, &info) != 0 || !S_ISLNK(info.st_mode))
        rule = LinkRule::Unreachable;
    else if (info.st_uid != ::geteuid() && info.st_uid != 0)
        rule = LinkRule::StrangerLink;
    else if ((size = ::readlinkat(link, "", text, sizeof text)) <= 0 || size == static_cast<ssize_t>(sizeof text))
        rule = LinkRule::Unreachable;
    ::close(link);
    if (rule == LinkRule::Opened)
        target.assign(text, static_cast<std::size_t>(size));
    return rule;
}

// Opens the folder `path` names, following a link in its place only when it
// is the user's or root's (and each link that one leads to by the same rule).
// The folders on the way to it are the user's choice and are taken as they are.
LinkRule openFollowingTrustedLinks(std::string path, FolderHandle& folder)
{
    FolderHandle at;  // the folder a link's relative target starts from; none: the working folder
    for (int hop = 0; hop <= maxLinks; ++hop)
    {
        const auto [above, name] = splitLastName(path);
        FolderHandle parent(::openat(at.isOpen() ? at.get() : AT_FDCWD, above.c_str(),
                                     O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.isOpen())
            return LinkRule::Unreachable;
        FolderHandle opened(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (opened.isOpen())
        {
            folder = std::move(opened);
            return LinkRule::Opened;
        }
        const LinkRule rule = readTrustedLink(parent.get(), name, path);
        if (rule != LinkRule::Opened)
            return rule;
        at = std::move(parent);
    }
    return LinkRule::Unreachable;
}

} // namespace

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
    std::error_code error;
    const std::string shown = std::filesystem::absolute(path, error).string();
    const std::string what = std::string(words.what) + " " + shown;
    FolderHandle opened;
    switch (openFollowingTrustedLinks(path, opened))
    {
    case LinkRule::Unreachable:
        return "cannot open " + what;
    case LinkRule::StrangerLink:
        return what + " is a link of another user; " + words.advice;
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

std::string prepareOutputFolder(const std::string& path, FolderHandle& folder)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error)
        return "cannot create the output folder " + std::filesystem::absolute(path, error).string();
    return openRunFolder(path, {"the output folder", "give ZENTTW_OUT a folder of your own"}, folder);
}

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
