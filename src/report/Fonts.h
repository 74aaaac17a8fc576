#pragma once

namespace vrn {

// Maps the fonts the layouts name onto their metric twins, so that reports measure and break
// lines the same on every machine. Call once at start (the program and every rendering test).
void installFontSubstitutes();

} // namespace vrn
