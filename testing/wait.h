#pragma once

#include <chrono>
#include <thread>

namespace support
{

using namespace std::chrono_literals;

// How much longer than usual every bound of the tests is (a sanitizer build is slower).
inline constexpr int kSlowdown = LAUNCHER_TEST_SLOWDOWN;

// Asks `done` until it says yes or `timeout` has passed; whether it said yes. The only way
// the tests wait: for a fact, never for a fixed time.
template <typename Done> bool waitUntil(std::chrono::milliseconds timeout, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

} // namespace support
