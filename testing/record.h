#pragma once

// What a stand-in writes down: key=value lines, one record to a file. Portable, so that
// the Windows tests read their stand-in's records the same way.

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace support
{

using Record = std::map<std::string, std::string>;

inline Record parseRecord(std::string_view text)
{
    Record record;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        if (line.ends_with('\r'))
            line.pop_back(); // written in text mode on Windows
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            record[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return record;
}

// The record in a file; empty where there is none yet.
inline Record readRecord(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return parseRecord(text.str());
}

// The value of `key`, or "?" where the record has none.
inline std::string field(const Record &record, const std::string &key)
{
    const auto found = record.find(key);
    return found == record.end() ? "?" : found->second;
}

} // namespace support
