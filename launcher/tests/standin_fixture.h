#pragma once

// A temporary folder that is the launcher's current directory, with copies of probe_child
// as the sibling programs (and as xdg-open on PATH), and the records the copies leave there.

#include "launcher/shell.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace launcher::testing
{

using ProbeRecord = std::map<std::string, std::string>; // key=value lines of probe-<pid>.txt

class StandInFixture : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // A copy of probe_child at a path relative to the temporary folder.
    void installProbe(const std::filesystem::path &relative,
                      std::filesystem::perms perms = std::filesystem::perms::owner_all);
    void installOpener() { installProbe("bin/xdg-open"); }

    // Runs `act` with our standard output and error going to printed().
    void capturingOutput(const std::function<void()> &act);
    // The real shell-open, captured.
    void shellOpen(const std::string &target);
    std::string printed() const;

    std::vector<ProbeRecord> records() const;
    // Waits (at most 20 s) until `count` programs have left their record.
    std::vector<ProbeRecord> waitForRecords(std::size_t count) const;
    // Our children still in the process table, as "pid state".
    static std::vector<std::string> children();
    static std::vector<std::string> childrenAfterSettling();

    std::filesystem::path root_;

private:
    std::filesystem::path previousDir_;
    std::string previousPath_;
    int strayDescriptor_ = -1;
    sigset_t previousMask_{};
    struct sigaction previousUsr2_ {
    };
};

} // namespace launcher::testing
