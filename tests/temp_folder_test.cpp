// The tests' temporary folders: each one new, closed to other users, and
// removed with all it holds.
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

// Makes two folders with the same purpose in an inner block, inspects each one, nests a file in
// the first, and looks for that folder again once the block has ended.
TEST(TempFolder, IsNewPrivateAndRemovedWithAllItHolds)
{
    std::filesystem::path made;
    {
        const TempFolder first{"zenttw-check"};
        const TempFolder second{"zenttw-check"};
        EXPECT_NE(first.path, second.path);
        for (const TempFolder* folder : {&first, &second})
        {
            struct stat info{};
            // lstat does not follow a symbolic link, so a link to a folder would fail the
            // directory check.
            ASSERT_EQ(::lstat(folder->path.c_str(), &info), 0) << folder->path;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder->path;
            EXPECT_EQ(info.st_mode & 07777, 0700u) << folder->path;
            EXPECT_EQ(info.st_uid, ::geteuid()) << folder->path;
        }
        std::filesystem::create_directories(first.path / "a" / "b");
        std::ofstream(first.path / "a" / "b" / "file.txt") << "kept until the end\n";
        // Copied out because `first` is gone by the check after the block.
        made = first.path;
    }
    EXPECT_FALSE(std::filesystem::exists(made));
}
