#pragma once

// The one stand-in for the sibling programs and for xdg-open (stand_in_main.cpp). Copied
// under their names, each copy writes down how it was started: a record of key=value lines
// in the folder named by $STAND_IN_RECORDS, never in its current directory, which may be
// read-only or too deep to name.
//
// Keys: pid, started (clock ticks since boot), name, path, exe_id, argv0, argc, arg1...,
// cwd, cwd_id, cwd_writable, fds (the descriptors it was given), stdin, stdout, stderr
// (what those are), blocked and not_default (signals), session, held, and env.<NAME> for
// each variable of its environment. A *_id is
// "<device>:<inode>", comparable with fileId() however long the path.

#include "record.h"
#include "wait.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace support
{

// A copy of the stand-in at `at`, executable.
void installStandIn(const std::filesystem::path &at,
                    std::filesystem::perms perms = std::filesystem::perms(0755));

// How the copy at `at` ends once its record is written:
//   exit  - at once, with status 3
//   crash - by abort() (the tests turn core dumps off)
//   hang  - sleeps until killed (ten minutes at most, so a crashed run leaves it not for good)
//   print - writes 1 MiB to its standard output and then to its standard error, then ends
void setStandInMode(const std::filesystem::path &at, const std::string &mode);

// While held, the copy at `at` waits (ten seconds at most) before it writes its record,
// and then says in it whether it was released ("released") or gave up ("timeout").
void holdStandIn(const std::filesystem::path &at);
void releaseStandIn(const std::filesystem::path &at);

// Every record in `folder`, in the order the programs were started.
std::vector<Record> readRecords(const std::filesystem::path &folder);
// Children of ours that are alive and have written no record, but those in `besides`: the
// programs started that have not yet said so. Where we adopt orphans (becomeSubreaper),
// every program started from here is one of them until its record is written.
std::vector<pid_t> unrecordedChildren(const std::vector<Record> &records, const std::vector<pid_t> &besides);

// Waits (at most `timeout`) until `folder` holds at least `count` records and every program
// started so far has written its own, and returns them all.
std::vector<Record> waitForRecords(const std::filesystem::path &folder, std::size_t count,
                                   const std::vector<pid_t> &besides = {},
                                   std::chrono::milliseconds timeout = 20s * kSlowdown);

// One line per record, for failure messages.
std::string describe(const std::vector<Record> &records);

} // namespace support
