/*
 * Carries a window's position, size and state between a widget and a section of an ini file.
 * Restoring fits the stored rectangle to the screens before applying it.
 */
#include "widgets/WindowPlacementUi.h"

#include "base/IniFile.h"
#include "settings/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vrn {

void restoreWindowPlacement(QWidget* window, const IniFile& ini, const QString& section,
                            bool withSize) {
    const auto p = readWindowPlacement(ini, section);
    if (!p)
        return;
    // The present size serves when none is wanted or stored. Stored 200 x 100 with a minimum of
    // 300 x 80 gives 300 x 100.
    QSize size = window->size();
    if (withSize && p->width > 0 && p->height > 0)
        size = QSize(p->width, p->height).expandedTo(window->minimumSize());
    // A place stored for another screen, or numbers no screen holds, are fitted to the screens
    // present: a window never grows beyond its screen nor lands off every screen.
    QList<QRect> screens;
    for (QScreen* s : QGuiApplication::screens())
        screens << s->availableGeometry();
    const auto fitted = fitToScreens(p->left, p->top, size.width(), size.height(), screens);
    if (!fitted)
        return;
    window->resize(fitted->size());
    window->move(fitted->topLeft());
    // Set last, so the fitted rectangle is where the window returns to. A stored minimized state
    // opens as normal.
    if (p->state == WindowPlacement::Maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

bool saveWindowPlacement(const QWidget* window, IniFile& ini, const QString& section,
                         bool withSize) {
    WindowPlacement p;
    // A maximized window stores the rectangle it would return to. Otherwise pos() is used, which
    // includes the frame just as move() does on restoring.
    const QRect g = window->isMaximized() ? window->normalGeometry() : window->geometry();
    const QPoint pos = window->isMaximized() ? g.topLeft() : window->pos();
    p.left = pos.x();
    p.top = pos.y();
    p.width = g.width();
    p.height = g.height();
    p.state = window->isMaximized()   ? WindowPlacement::Maximized
              : window->isMinimized() ? WindowPlacement::Minimized
                                      : WindowPlacement::Normal;
    return writeWindowPlacement(ini, section, p, withSize);
}

} // namespace vrn
