#include "widgets/WindowPlacementUi.h"

#include "settings/IniFile.h"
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
    QSize size = window->size();
    if (withSize && p->width > 0 && p->height > 0)
        size = QSize(p->width, p->height).expandedTo(window->minimumSize());
    const QRect wanted(QPoint(p->left, p->top), size);
    // A window stored on a screen that is gone would be unreachable.
    bool visible = false;
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(wanted))
            visible = true;
    if (!visible)
        return;
    window->resize(size);
    window->move(wanted.topLeft());
    if (p->state == WindowPlacement::Maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

bool saveWindowPlacement(const QWidget* window, IniFile& ini, const QString& section,
                         bool withSize) {
    WindowPlacement p;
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
