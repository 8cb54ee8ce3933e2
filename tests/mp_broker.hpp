// Test helpers for lobby networking on loopback: a free TCP port, and a
// private mosquitto broker started and stopped by the test fixture.
#pragma once

#include "mp/net/relay.hpp"

#include <SFML/Network/TcpListener.hpp>
#include <SFML/Network/TcpSocket.hpp>

#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

inline unsigned short freePort()
{
    sf::TcpListener probe;
    if (probe.listen(sf::Socket::AnyPort, sf::IpAddress::LocalHost) != sf::Socket::Status::Done)
        return 0;
    const unsigned short port = probe.getLocalPort();
    probe.close();
    return port;
}

inline std::string findMosquitto()
{
    for (const char* path : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
        if (std::filesystem::exists(path))
            return path;
    return std::string();
}

// A private mosquitto on 127.0.0.1 with a free port and a temporary config,
// stopped (by its own process id) when the test ends.
class LocalBroker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string binary = findMosquitto();
        if (binary.empty())
            GTEST_FAIL() << "mosquitto is missing; install the Debian package mosquitto (apt-get install mosquitto)";
        folder = std::filesystem::temp_directory_path() / ("zent_mosquitto_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        port = freePort();
        const std::string config = (folder / "mosquitto.conf").string();
        std::ofstream(config) << "listener " << port << " 127.0.0.1\nallow_anonymous true\npersistence false\nlog_dest none\n";
        std::string configArg = config;
        std::string binaryArg = binary;
        std::string flag = "-c";
        char* argv[] = {binaryArg.data(), flag.data(), configArg.data(), nullptr};
        ASSERT_EQ(posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv, environ), 0);
        ASSERT_TRUE(waitForPort()) << "mosquitto did not open port " << port;
    }

    void TearDown() override
    {
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }

    bool waitForPort()
    {
        for (int i = 0; i < 250; ++i)
        {
            sf::TcpSocket probe;
            if (probe.connect(sf::IpAddress::LocalHost, port, sf::milliseconds(100)) == sf::Socket::Status::Done)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    mp::RelayEntry entry() const { return mp::RelayEntry{"127.0.0.1", port, 0.05f}; }

    pid_t pid = 0;
    unsigned short port = 0;
    std::filesystem::path folder;
};
