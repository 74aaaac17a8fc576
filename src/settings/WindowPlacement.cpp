/*
 * Turns an ini section into a window placement and back, and fits a stored rectangle to the
 * screens present. Reading only makes sure that the values are usable numbers; whether the place
 * is still visible is decided separately by the fitting, which works on plain numbers and a list
 * of screens.
 */
#include "settings/WindowPlacement.h"

#include <algorithm>

namespace vrn {

namespace {
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kState = QStringLiteral("State");

std::optional<int> number(const IniFile& ini, const QString& section, const QString& key) {
    bool ok = false;
    const int v = ini.readString(section, key, QString()).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}
} // namespace

std::optional<WindowPlacement> readWindowPlacement(const IniFile& ini, const QString& section) {
    const auto left = number(ini, section, kLeft);
    const auto top = number(ini, section, kTop);
    // Zero and negative positions are valid, so a missing one cannot be replaced by a number and
    // the whole placement is dropped.
    if (!left || !top)
        return std::nullopt;
    WindowPlacement p;
    p.left = *left;
    p.top = *top;
    // A size of 0 × 0 stands for "no size stored", as after a write without size.
    p.width = number(ini, section, kWidth).value_or(0);
    p.height = number(ini, section, kHeight).value_or(0);
    if (p.width < 0 || p.height < 0)
        p.width = p.height = 0;
    const int state = number(ini, section, kState).value_or(WindowPlacement::Normal);
    // The number is compared before the cast, so a stored 7 becomes Normal.
    p.state = (state == WindowPlacement::Maximized || state == WindowPlacement::Minimized)
                  ? static_cast<WindowPlacement::State>(state)
                  : WindowPlacement::Normal;
    return p;
}

std::optional<QRect> fitToScreens(qint64 left, qint64 top, qint64 width, qint64 height,
                                  const QList<QRect>& screens) {
    if (screens.isEmpty())
        return std::nullopt;
    // 64-bit sums: a stored 2147483647 must not wrap around.
    const auto overlap = [&](const QRect& s) -> qint64 {
        const qint64 w = std::min<qint64>(left + width, qint64(s.x()) + s.width()) -
                         std::max<qint64>(left, s.x());
        const qint64 h = std::min<qint64>(top + height, qint64(s.y()) + s.height()) -
                         std::max<qint64>(top, s.y());
        return w > 0 && h > 0 ? w * h : 0;
    };
    QRect screen = screens.first();
    qint64 best = 0;
    // Only a larger overlap replaces the choice, so a tie keeps the earlier screen.
    for (const QRect& s : screens)
        if (const qint64 o = overlap(s); o > best) {
            best = o;
            screen = s;
        }
    const qint64 w = std::clamp<qint64>(width, 1, std::max(1, screen.width()));
    const qint64 h = std::clamp<qint64>(height, 1, std::max(1, screen.height()));
    // The size is limited first because the rightmost position depends on it: on a screen 1920
    // wide starting at 0, left 1800 with width 400 moves to 1520.
    const qint64 x = std::clamp<qint64>(left, screen.x(), qint64(screen.x()) + screen.width() - w);
    const qint64 y = std::clamp<qint64>(top, screen.y(), qint64(screen.y()) + screen.height() - h);
    return QRect(int(x), int(y), int(w), int(h));
}

bool writeWindowPlacement(IniFile& ini, const QString& section, const WindowPlacement& p,
                          bool withSize) {
    IniFile::Batch batch(ini);
    ini.writeInteger(section, kLeft, p.left);
    ini.writeInteger(section, kTop, p.top);
    if (withSize) {
        ini.writeInteger(section, kWidth, p.width);
        ini.writeInteger(section, kHeight, p.height);
    }
    ini.writeInteger(section, kState, p.state);
    return batch.finish();
}

} // namespace vrn
