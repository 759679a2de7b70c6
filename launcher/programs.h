#pragma once

#include <optional>
#include <string_view>

namespace launcher
{

enum class Task { Likes, Groups, Hybrid };

// The sibling program a task button starts at a speed entry (0 minimum, 1 maximum);
// nothing for any other entry. The path is relative and uses a backslash, as on disk.
std::optional<std::string_view> siblingProgram(Task task, int speedEntry);

} // namespace launcher
