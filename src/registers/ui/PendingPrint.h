#pragma once

class QPushButton;

namespace vrn {

// A print button whose report does not exist yet: it stays in its place, disabled, whatever
// the rights would allow, and tells why to screen readers.
void keepPrintPending(QPushButton* button);

} // namespace vrn
