// The output folder of a scenario run and the run log in it. The run writes
// only into a folder no other user can put files or links in, and opens its
// log without following a link.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

// Who owns a folder and who may write in it, beside who the run is.
struct FolderFacts
{
    uid_t owner = 0;      // the folder's owner
    gid_t group = 0;      // the folder's group
    mode_t mode = 0;      // the folder's permission bits, as stat gives them
    uid_t user = 0;       // the run's effective user
    gid_t userGroup = 0;  // the run's effective group
};

enum class FolderRisk
{
    None,          // only the run's own user can put files in it
    OtherOwner,    // another user owns it
    OthersWrite,   // others may add, rename or replace its files
};

// Whether another user could plant a file or a link in the folder. A folder
// that others may write in is safe when it is sticky and ours: nobody else may
// then rename or remove what we put there. A group that others share counts
// as others; the run's own group (a group of its own on most systems) does not.
FolderRisk outputFolderRisk(const FolderFacts& facts);

// Makes the output folder with its parents when it is missing and checks it.
// Returns an empty text when the run may write there, else the sentence that
// says why not.
std::string prepareOutputFolder(const std::string& folder);

// The run log: a plain text file, emptied when it is opened, that takes one
// whole line per write. A write that fails (a full disk) ends the writing: the
// lines after it are dropped, as they would be from a failed stream.
class RunLog
{
public:
    RunLog() = default;
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Opens and empties `path`; a link in its place is refused, never followed.
    bool open(const std::string& path);
    bool isOpen() const { return descriptor >= 0; }
    // Writes the text and a line end with one write, straight to the file.
    void writeLine(std::string_view text);
    void close();

private:
    int descriptor = -1;
};
