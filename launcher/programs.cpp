#include "programs.h"

#include <array>

namespace launcher
{
namespace
{

struct ProgramRow {
    Task task;
    std::string_view slow; // speed entry 0, "Минимальная"
    std::string_view fast; // speed entry 1, "Максимальная"
};

constexpr std::array kPrograms{
    ProgramRow{Task::Likes, "KAVORIN\\Zumtrix_like_KAVORIN_slow.exe", "KAVORIN\\Zumtrix_like_KAVORIN.exe"},
    ProgramRow{Task::Groups, "KAVORIN\\Zumtrix_group_KAVORIN_slow.exe", "KAVORIN\\Zumtrix_group_KAVORIN.exe"},
    ProgramRow{Task::Hybrid, "KAVORIN\\Zumtrix_hubrid_KAVORIN_slow.exe",
               "KAVORIN\\Zumtrix_hubrid_KAVORIN.exe"},
};

} // namespace

std::optional<std::string_view> siblingProgram(Task task, int speedEntry)
{
    for (const ProgramRow &row : kPrograms) {
        if (row.task != task)
            continue;
        switch (speedEntry) {
        case 0: return row.slow;
        case 1: return row.fast;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace launcher
