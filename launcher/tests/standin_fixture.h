#pragma once

// A temporary folder that is the launcher's current directory, with copies of the stand-in
// as the sibling programs (and as xdg-open on PATH), and the records the copies leave. The
// test adopts every program the shell-open starts, so that each is its child from the
// moment the call returns until the test ends.

#include "testing/stand_in.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace support
{

class StandInFixture : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // A copy of the stand-in at a path relative to the temporary folder.
    void installProbe(const std::filesystem::path &relative,
                      std::filesystem::perms perms = std::filesystem::perms::owner_all);
    void installOpener() { installProbe("bin/xdg-open"); }

    // Runs `act` with our standard output and error going to printed().
    void capturingOutput(const std::function<void()> &act);
    // The real shell-open, captured.
    void shellOpen(const std::string &target);
    std::string printed() const;

    std::vector<Record> records() const;
    // Waits until `count` programs and every other one started so far have left their record.
    std::vector<Record> waitForRecords(std::size_t count) const;
    // Our children, as "pid state", other than the programs that wrote a record: what the
    // shell-open itself left behind.
    std::vector<std::string> childrenBesidesPrograms() const;
    // All our children: right after a shell-open returns, whatever it started is among them.
    static std::vector<std::string> children();

    std::filesystem::path root_;
    std::filesystem::path recordsDir_;

private:
    std::filesystem::path previousDir_;
    std::string previousPath_;
    int strayDescriptor_ = -1;
    sigset_t previousMask_{};
    struct sigaction previousUsr2_ {
    };
};

} // namespace support
