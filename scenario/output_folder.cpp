// The scenario run's output folder and its log. Screenshots and the other
// files a run leaves there are written through a fresh temporary file renamed
// into place, which replaces a link of the same name instead of following it;
// the log is the one file opened in place, so it refuses a link itself.
#include "scenario/output_folder.hpp"

#include "core/files.hpp"

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string prepareOutputFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string shown = std::filesystem::absolute(folder, error).string();
    struct stat info{};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "cannot create the output folder " + shown;

    const FolderFacts facts{info.st_uid, info.st_gid, info.st_mode, ::geteuid(), ::getegid()};
    switch (outputFolderRisk(facts))
    {
    case FolderRisk::OtherOwner:
        return "the output folder " + shown + " belongs to another user; give ZENTTW_OUT a folder of your own";
    case FolderRisk::OthersWrite:
        return "other users may write in the output folder " + shown +
               "; give ZENTTW_OUT a folder of your own (mktemp -d makes one)";
    case FolderRisk::None:
        break;
    }
    return std::string();
}

RunLog::~RunLog()
{
    close();
}

bool RunLog::open(const std::string& path)
{
    close();
    descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    return isOpen();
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
