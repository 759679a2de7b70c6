#pragma once

#include <cstdint>

// Seeded pseudo-random numbers for the hand-made irregularities of the drawings.
// Our own integer generator, not <random>'s distributions, so that every machine
// draws the same pictures byte for byte.
class Jitter
{
public:
    explicit Jitter(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}

    // Uniform in [0, 1).
    double unit()
    {
        state_ += 0x6D2B79F5u;
        std::uint32_t z = state_;
        z = (z ^ (z >> 15)) * (z | 1u);
        z ^= z + (z ^ (z >> 7)) * (z | 61u);
        z ^= z >> 14;
        return static_cast<double>(z >> 8) / 16777216.0;
    }

    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint32_t state_;
};
