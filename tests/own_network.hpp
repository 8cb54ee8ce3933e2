// Test bodies run in a network of their own: a child process holding only a
// loopback device, so the ports it takes or leaves in TIME_WAIT never meet
// another test's, whatever runs beside it.
#pragma once

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <functional>

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Moves this process into a network of its own holding only a loopback
// device, brought up; false when the machine allows no network namespace.
inline bool enterOwnNetwork()
{
    if (::unshare(::geteuid() == 0 ? CLONE_NEWNET : CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &loopback) == 0;
    loopback.ifr_flags = static_cast<short>(loopback.ifr_flags | IFF_UP);
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &loopback) == 0;
    if (fd >= 0)
        ::close(fd);
    return up;
}

// Runs a test's body in a child process with a network of its own, so the
// ports it takes (a flood leaves thousands in TIME_WAIT) never meet another
// test's listeners, nor theirs its own. The child's failures print as they happen; its exit code says
// whether there were any. Skips the test where no network namespace can be
// made.
inline void runInOwnNetwork(const std::function<void()>& body)
{
    std::fflush(stdout);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        int code = 77;
        if (enterOwnNetwork())
        {
            body();
            code = ::testing::Test::HasFailure() ? 1 : 0;
        }
        std::fflush(stdout);
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child process ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "this machine allows no network namespace";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child process's failures are printed above";
}
