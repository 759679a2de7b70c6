#include "plank_glyphs.h"

#include <array>

namespace
{

// Curves are boarded straight: O is an octagon, P and R get square bowls, as a
// carpenter would nail them.
constexpr std::array kK{PlankStroke{{1.1, 0.0}, {1.1, 10.0}}, PlankStroke{{1.9, 5.9}, {6.4, 0.2}},
                        PlankStroke{{2.4, 4.6}, {6.6, 9.8}}};
constexpr std::array kA{PlankStroke{{0.9, 10.0}, {4.1, 0.0}}, PlankStroke{{7.3, 10.0}, {4.1, 0.0}},
                        PlankStroke{{1.5, 6.6}, {6.7, 6.6}}};
constexpr std::array kV{PlankStroke{{0.9, 0.0}, {4.1, 10.0}}, PlankStroke{{7.3, 0.0}, {4.1, 10.0}}};
constexpr std::array kO{PlankStroke{{1.1, 2.4}, {1.1, 7.6}}, PlankStroke{{6.9, 2.4}, {6.9, 7.6}},
                        PlankStroke{{2.4, 1.1}, {5.6, 1.1}}, PlankStroke{{2.4, 8.9}, {5.6, 8.9}},
                        PlankStroke{{0.9, 3.1}, {3.1, 0.9}}, PlankStroke{{4.9, 0.9}, {7.1, 3.1}},
                        PlankStroke{{0.9, 6.9}, {3.1, 9.1}}, PlankStroke{{4.9, 9.1}, {7.1, 6.9}}};
constexpr std::array kR{PlankStroke{{1.1, 0.0}, {1.1, 10.0}}, PlankStroke{{6.0, 0.4}, {6.0, 5.6}},
                        PlankStroke{{0.4, 1.1}, {6.8, 1.1}}, PlankStroke{{0.4, 5.0}, {6.6, 5.0}},
                        PlankStroke{{3.2, 5.2}, {6.6, 10.0}}};
constexpr std::array kI{PlankStroke{{1.1, 0.0}, {1.1, 10.0}}};
constexpr std::array kN{PlankStroke{{1.1, 0.0}, {1.1, 10.0}}, PlankStroke{{7.1, 0.0}, {7.1, 10.0}},
                        PlankStroke{{1.4, 0.6}, {6.8, 9.4}}};
constexpr std::array kM{PlankStroke{{1.1, 0.0}, {1.1, 10.0}}, PlankStroke{{9.1, 0.0}, {9.1, 10.0}},
                        PlankStroke{{1.4, 0.6}, {5.1, 7.2}}, PlankStroke{{8.8, 0.6}, {5.1, 7.2}}};
constexpr std::array kX{PlankStroke{{0.9, 0.0}, {7.3, 10.0}}, PlankStroke{{7.3, 0.0}, {0.9, 10.0}}};
constexpr std::array kP{PlankStroke{{1.1, 0.0}, {1.1, 10.0}}, PlankStroke{{6.0, 0.4}, {6.0, 6.0}},
                        PlankStroke{{0.4, 1.1}, {6.8, 1.1}}, PlankStroke{{0.4, 5.4}, {6.8, 5.4}}};

constexpr std::array kGlyphs{
    PlankGlyph{'K', 7.0, kK}, PlankGlyph{'A', 8.2, kA}, PlankGlyph{'V', 8.2, kV}, PlankGlyph{'O', 8.0, kO},
    PlankGlyph{'R', 7.2, kR}, PlankGlyph{'I', 2.2, kI}, PlankGlyph{'N', 8.2, kN}, PlankGlyph{'M', 10.2, kM},
    PlankGlyph{'X', 8.2, kX}, PlankGlyph{'P', 7.2, kP},
};

} // namespace

const PlankGlyph *plankGlyph(QChar letter)
{
    for (const PlankGlyph &glyph : kGlyphs)
        if (QChar(QLatin1Char(glyph.letter)) == letter)
            return &glyph;
    return nullptr;
}
