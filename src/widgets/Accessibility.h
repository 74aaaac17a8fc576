#pragma once

class QWidget;

namespace vrn {

// What assistive technology (screen readers, AT-SPI drivers) sees of the program's windows:
// top-level windows as windows rather than anonymous panes; check boxes and radio buttons that
// act on a toggle from a screen reader exactly as on a click; and widgets marked pressable
// (markPressable) as buttons whose "press" action emits their clicked() signal; grids with
// the rows in view only. Idempotent;
// called at start-up and by the widgets that rely on it.
void installAccessibility();

// A widget that acts as a button (a label with a clicked() signal): exposed with the button
// role and a press action.
void markPressable(QWidget* widget);

} // namespace vrn
