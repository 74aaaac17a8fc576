#pragma once

namespace vrn {

// The layouts of the catalogue's sheets as text (format described where it is defined).
extern const char* const kCatalogueLayouts;

} // namespace vrn
