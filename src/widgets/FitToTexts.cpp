#include "widgets/FitToTexts.h"

#include <QFontMetrics>
#include <QWidget>

namespace vrn {

void fitWidthToTitle(QWidget* window) {
    // The window system draws the title, commonly in bold; measure it that way to be safe.
    QFont titleFont = window->font();
    titleFont.setBold(true);
    const QFontMetrics fm(titleFont);
    // Room for the icon on the left and close, maximise and minimise buttons on the right.
    const int frame = 5 * fm.height();
    const int needed = fm.horizontalAdvance(window->windowTitle()) + frame;
    if (window->minimumWidth() < needed)
        window->setMinimumWidth(needed);
}

} // namespace vrn
