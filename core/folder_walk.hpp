// Folders the game writes in, reached safely. A path is walked one name at a
// time from a folder held open; a link on the way is followed only when it
// is the user's or root's, and the folder reached must be the user's and
// closed to other users. The scenario run's output folder and the save
// folder both go through here, so both keep the same rule.
#pragma once

#include "core/files.hpp"

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

// The owner a user namespace shows for every owner it does not map, given
// the namespace's uid_map text and the kernel's overflow uid: that uid,
// unless the map maps it (the first namespace maps every uid, and then no
// owner is unmapped: the uid is a user like any other). A folder walk trusts
// such an owner as it trusts root, but only where no other user can have put
// the folder or link there (see openOwnFolder).
std::optional<uid_t> unmappedOwnerOf(std::string_view uidMap, uid_t overflow);

// Who owns a folder and who may write in it, beside who the program runs as.
struct FolderFacts
{
    uid_t owner = 0;      // the folder's owner
    gid_t group = 0;      // the folder's group
    mode_t mode = 0;      // the folder's permission bits, as stat gives them
    uid_t user = 0;       // the program's effective user
    gid_t userGroup = 0;  // the program's effective group
    bool aclLetsOthersWrite = false;  // its ACL lets another user or group write
};

enum class FolderRisk
{
    None,          // only the program's own user can put files in it
    OtherOwner,    // another user owns it
    OthersWrite,   // others may add, rename or replace its files
};

// Whether another user could plant a file or a link in the folder. A folder
// that others may write in is safe when it is sticky and ours: nobody else may
// then rename or remove what we put there. A group that others share counts
// as others; the user's own group (a group of its own on most systems) does not.
FolderRisk folderRisk(const FolderFacts& facts);

// How a refusal names the folder and what it tells the user to do.
struct FolderWords
{
    const char* what = "";    // "the output folder"
    const char* advice = "";  // "give ZENTTW_OUT a folder of your own"
};

// How much of the way to a folder must be safe from other users.
enum class WayRule
{
    Links,    // every link on it, and every ".." (openOwnFolder)
    Steady,   // also every folder on it: none lets another user rename or
              // replace what it holds (it is the user's or root's, and
              // others may not write in it unless it is sticky), so the
              // path names the same folder for as long as the game runs
};

// Opens the folder `path` names to write in. The path is walked one name at
// a time from a folder held open ("." and ".." too), and a link anywhere on it
// is followed only when it belongs to the program's user or to root (another
// user's link could point anywhere); at most 8 links in all. Inside a user
// namespace that does not map root, a folder or link whose owner shows as
// the unmapped owner counts as root's where every folder above it, from "/",
// is closed to others' writes, so only whoever set the system up can have
// put it there; in or under a folder others may write in it counts as a
// stranger's. ".." leaves only
// a folder of the user or root, for another user could move theirs, and where
// its ".." leads, at any moment. With `make`, the folders missing on the way
// are made, each in the folder walked to before it. The folder reached is
// checked on the open handle (folderRisk). Returns an empty text and sets
// `folder`, else the sentence that says why not.
std::string openOwnFolder(const std::string& path, const FolderWords& words, bool make, FolderHandle& folder,
                          WayRule way = WayRule::Links);
