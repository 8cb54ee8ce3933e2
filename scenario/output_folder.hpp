// The folders a scenario run writes in and the run log. The run writes only
// into a folder no other user can put files or links in; it opens that folder
// once and makes every file in it by name relative to the open folder, so
// nothing done to the folder's path after start-up moves the run's files.
#pragma once

#include "core/files.hpp"
#include "core/folder_walk.hpp"

#include <string>
#include <string_view>
#include <utility>

// Whether a run writes a file of this name in its output folder through a
// temporary: a shot ("*.png") or the controls scenario's controls.txt. The
// temporaries of such files that a run which died left behind are removed at
// the next run's start, as the save folder's are.
bool isOutputFileName(std::string_view name);

// The folder a path is in and its last name: "a/b/c" gives "a/b" and "c",
// "c" gives "." and "c".
std::pair<std::string, std::string> splitLastName(std::string path);

// Opens the folder `path` names for a run to write in, under the rule of
// openOwnFolder. Returns an empty text and sets `folder`, else the sentence
// that says why not.
std::string openRunFolder(const std::string& path, const FolderWords& words, FolderHandle& folder);

// The same for the output folder, making the folders missing on the way,
// each in the folder walked to before it.
std::string prepareOutputFolder(const std::string& path, FolderHandle& folder);

// The run log: a plain text file, made anew when it is opened, that takes one
// whole line per write. A write that fails (a full disk) ends the writing: the
// lines after it are dropped, as they would be from a failed stream.
class RunLog
{
public:
    RunLog() = default;
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Opens `name` in `folder` anew: the old log gives way to a new file.
    // Only a plain file of the run's own user is replaced (ownFileProblem's
    // rule for a log): a link, a pipe (which could hold the run forever) or
    // another user's file is left as it is. Other names of the old log keep
    // the old log. Returns an empty text, else why it was refused.
    std::string open(int folder, const std::string& name);
    // The same for a path; true when the log is open.
    bool open(const std::string& path) { return open(AT_FDCWD, path).empty(); }
    bool isOpen() const { return descriptor >= 0; }
    // Writes the text and a line end with one write, straight to the file.
    void writeLine(std::string_view text);
    void close();

private:
    std::string replaceLog(int folder, const std::string& name, mode_t mode);

    int descriptor = -1;
};
