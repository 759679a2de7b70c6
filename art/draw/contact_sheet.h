#pragma once

#include <QImage>

// Every picture and icon side by side, over the page's white and over a checkerboard
// that shows up any pixel that is not really transparent: for looking at, not shipped.
QImage drawContactSheet();
