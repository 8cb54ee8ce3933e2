// The temporary files of every whole-file write, watched the moment they are
// made. A temporary is open to no one but us from its first instant: another
// user who opened it even once before its mode was set would keep the
// descriptor and read all that is written through it, however private the
// finished file is. Only the finished file gets the mode it keeps: the old
// file's for a rewrite, 0644 less the umask for a new one.
#include "core/files.hpp"
#include "core/save.hpp"
#include "play/mastery.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::string textOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

mode_t modeOf(const fs::path& path)
{
    struct stat info{};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// A file as it stood right after the call that made it, before the maker did
// anything more: what another user opening it at that moment was let in to.
struct MadeFile
{
    std::string path;
    mode_t mode = 0;
};

struct Watched
{
    bool traced = false;   // the child could be traced (else nothing was seen)
    bool worked = false;   // the work said it succeeded
    std::vector<MadeFile> made;
};

// The flags of an open call that makes files: the argument where they stand.
std::optional<unsigned long long> createFlags(const __ptrace_syscall_info& entry)
{
    if (entry.entry.nr == SYS_openat)
        return entry.entry.args[2];
#ifdef SYS_open
    if (entry.entry.nr == SYS_open)
        return entry.entry.args[1];
#endif
#ifdef SYS_creat
    if (entry.entry.nr == SYS_creat)
        return static_cast<unsigned long long>(O_CREAT);
#endif
    return std::nullopt;
}

// At a stop after a system call of `child`: when it was an open call that may
// have made a file, notes the file it opened as it stands now.
void noteMadeFile(pid_t child, const __ptrace_syscall_info& entry, const __ptrace_syscall_info& exit,
                  std::vector<MadeFile>& made)
{
    const std::optional<unsigned long long> flags = createFlags(entry);
    if (!flags || (*flags & O_CREAT) == 0 || exit.exit.is_error || exit.exit.rval < 0)
        return;
    const std::string opened = "/proc/" + std::to_string(child) + "/fd/" + std::to_string(exit.exit.rval);
    std::error_code error;
    const fs::path target = fs::read_symlink(opened, error);
    struct stat info{};
    if (::stat(opened.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        made.push_back({target.string(), info.st_mode & 07777});
}

// Runs `work` in a child process that stops at each of its system calls,
// and notes every file an open call of it made. The child runs on one
// thread: a thread it starts is not watched.
Watched watchFilesMade(const std::function<bool()>& work)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(3);
        ::raise(SIGSTOP);
        ::_exit(work() ? 0 : 1);
    }
    Watched watched;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
        return watched;
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    __ptrace_syscall_info entry{};
    int signal = 0;
    while (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) == 0 && ::waitpid(child, &status, 0) == child &&
           WIFSTOPPED(status))
    {
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80))
        {
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, reinterpret_cast<void*>(sizeof info), &info) <= 0)
            continue;
        watched.traced = true;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY)
            entry = info;
        else if (info.op == PTRACE_SYSCALL_INFO_EXIT)
            noteMadeFile(child, entry, info, watched.made);
    }
    if (!WIFEXITED(status) && !WIFSIGNALED(status))
        ::waitpid(child, &status, 0);
    watched.worked = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    watched.traced = watched.traced && !(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    return watched;
}

// One of the game's writers: the file it writes in `folder` and how.
struct Writer
{
    const char* what;
    const char* file;
    const char* text;
    std::function<bool(const fs::path& folder, const fs::path& file, const char* text)> write;
};

// Every way the game writes a whole file: a save (settings, slots, relics,
// the player's name), the mastery merge, a file of a run's own folder
// (controls.txt, the code file) and a shot.
const std::vector<Writer>& writers()
{
    static const std::vector<Writer> all{
        {"a save", "slot1.txt", "5 0 100 2 0",
         [](const fs::path&, const fs::path& file, const char* text) { return writeSaveFile(file, text); }},
        {"the mastery merge", "mastery.txt", "40 ",
         [](const fs::path&, const fs::path& file, const char* text) {
             return writeSaveFile(file, text, mergeMasteryText);
         }},
        {"a file of a run's folder", "controls.txt", "Jump=K||\n",
         [](const fs::path& folder, const fs::path& file, const char* text) {
             auto held = std::make_shared<const FolderHandle>(
                 ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             return writeSaveFileIn(held, file.filename().string(), file.string(), text);
         }},
        {"a shot", "shot.png", "not really a picture",
         [](const fs::path& folder, const fs::path& file, const char* text) {
             const FolderHandle held(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             return writeOwnFileWholeIn(held.get(), file.filename().string(), text);
         }},
    };
    return all;
}

// The folder a writer writes in: the save folder for the saves, a folder of
// its own for a run's files.
fs::path folderOf(const Writer& writer, const TempAppData& appData)
{
    if (std::string(writer.file) == "slot1.txt" || std::string(writer.file) == "mastery.txt")
        return fs::path(saveDir());
    const fs::path run = fs::path(appData.path) / "run";
    fs::create_directories(run);
    return run;
}

} // namespace

// Each writer rewrites a file the player made 0600 and writes a new one
// under several umasks. Every file made on the way is open to no one else
// the moment it exists, and the finished file has the mode it keeps.
TEST(Files, EveryTemporaryIsPrivateFromTheMomentItIsMade)
{
    const struct Row
    {
        const char* what;
        bool oldFile;   // a file the player made 0600 is rewritten; else the file is new
        mode_t umask;
        mode_t finalMode;
    } cases[] = {
        {"a 0600 file rewritten", true, 022, 0600},
        {"a new file, umask 022", false, 022, 0644},
        {"a new file, umask 002", false, 002, 0644},
        {"a new file, umask 0", false, 0, 0644},
        {"a new file, umask 077", false, 077, 0600},
        {"a new file, umask 0277", false, 0277, 0400},
    };
    for (const Writer& writer : writers())
    {
        for (const Row& row : cases)
        {
            const std::string what = std::string(writer.what) + ", " + row.what;
            TempAppData appData;
            takeSaveFailures();
            const fs::path folder = folderOf(writer, appData);
            const fs::path file = folder / writer.file;
            if (row.oldFile)
            {
                std::ofstream(file) << "1 ";
                ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
            }
            const Watched watched = watchFilesMade([&] {
                ::umask(row.umask);
                return writer.write(folder, file, writer.text);
            });
            if (!watched.traced)
                GTEST_SKIP() << "this system lets no process trace its child's system calls";
            EXPECT_TRUE(watched.worked) << what;
            std::size_t temporaries = 0;
            for (const MadeFile& made : watched.made)
            {
                EXPECT_EQ(made.mode & 077, 0u) << what << ": " << made.path << " was made " << std::oct << made.mode;
                temporaries += made.path.find(std::string(writer.file) + ".tmp-") != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(temporaries, 1u) << what;
            EXPECT_EQ(modeOf(file), row.finalMode) << what << ": " << std::oct << modeOf(file);
            EXPECT_EQ(textOf(file).rfind(writer.text, 0), 0u) << what << ": " << textOf(file);
        }
    }
}
