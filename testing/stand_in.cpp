#include "stand_in.h"

#include "process.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>

namespace fs = std::filesystem;

namespace support
{
namespace
{

fs::path besides(const fs::path &at, const char *suffix)
{
    fs::path path = at;
    path += suffix;
    return path;
}

unsigned long long number(const Record &record, const std::string &key)
{
    const auto found = record.find(key);
    return found == record.end() ? 0 : std::strtoull(found->second.c_str(), nullptr, 10);
}

} // namespace

void installStandIn(const fs::path &at, fs::perms perms)
{
    fs::create_directories(at.parent_path());
    fs::copy_file(STAND_IN_PATH, at, fs::copy_options::overwrite_existing);
    fs::permissions(at, perms);
}

void setStandInMode(const fs::path &at, const std::string &mode)
{
    std::ofstream(besides(at, ".mode")) << mode << '\n';
}

void holdStandIn(const fs::path &at)
{
    std::ofstream(besides(at, ".hold")) << "held\n";
}

void releaseStandIn(const fs::path &at)
{
    fs::remove(besides(at, ".hold"));
}

std::vector<Record> readRecords(const fs::path &folder)
{
    std::vector<Record> records;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".run")
            records.push_back(readRecord(entry.path()));
    // By the time the kernel started each, in clock ticks, and within one tick by pid.
    std::sort(records.begin(), records.end(), [](const Record &a, const Record &b) {
        return std::tuple(number(a, "started"), number(a, "pid")) <
               std::tuple(number(b, "started"), number(b, "pid"));
    });
    return records;
}

std::vector<pid_t> unrecordedChildren(const std::vector<Record> &records, const std::vector<pid_t> &besides)
{
    std::vector<pid_t> unrecorded;
    for (const ProcessInfo &child : childrenOf(getpid())) {
        const std::string pid = std::to_string(child.pid);
        const bool recorded = std::any_of(records.begin(), records.end(),
                                          [&](const Record &record) { return field(record, "pid") == pid; });
        if (child.state != 'Z' && !recorded &&
            std::find(besides.begin(), besides.end(), child.pid) == besides.end())
            unrecorded.push_back(child.pid);
    }
    return unrecorded;
}

std::vector<Record> waitForRecords(const fs::path &folder, std::size_t count,
                                   const std::vector<pid_t> &besides, std::chrono::milliseconds timeout)
{
    waitUntil(timeout, [&] {
        const std::vector<Record> records = readRecords(folder);
        return records.size() >= count && unrecordedChildren(records, besides).empty();
    });
    // Read again: a program that wrote its record and ended between the reading above and
    // the look at the children passed as ended, and its record is only there now.
    return readRecords(folder);
}

std::string describe(const std::vector<Record> &records)
{
    std::string text;
    for (const Record &record : records) {
        text += "\n ";
        for (const auto &[key, value] : record)
            text += " " + key + "=" + value;
    }
    return text.empty() ? " none" : text;
}

} // namespace support
