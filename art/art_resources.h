#pragma once

// Registers the embedded pictures and icons (":/art/..."). The window calls it once
// before it loads anything from there: a static library's resources are otherwise
// dropped by the linker. Calling it again does no harm.
void initArtResources();
