#pragma once

// Every warning Qt prints becomes an abort: a parser that hands Qt something it warns
// about is at fault, and the fuzzer must stop there.
void abortOnQtWarnings();

// The same, with the application object that fonts and pictures need, on the offscreen
// platform.
void startQuietApplication();
