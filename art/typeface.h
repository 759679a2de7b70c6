#pragma once

// Makes "Times New Roman" resolve to Liberation Serif, which has the same character
// widths and Cyrillic, wherever Times New Roman is not installed. Without it the
// font matcher picks whatever serif it likes best, and texts that fill their
// controls to the pixel no longer fit. Cheap enough for every start-up: it only
// records the substitution, it does not look through the installed fonts.
void installTypefaceFallback();
