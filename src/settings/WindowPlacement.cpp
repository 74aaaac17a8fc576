#include "settings/WindowPlacement.h"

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
    if (!left || !top)
        return std::nullopt;
    WindowPlacement p;
    p.left = *left;
    p.top = *top;
    p.width = number(ini, section, kWidth).value_or(0);
    p.height = number(ini, section, kHeight).value_or(0);
    if (p.width < 0 || p.height < 0)
        p.width = p.height = 0;
    const int state = number(ini, section, kState).value_or(WindowPlacement::Normal);
    p.state = (state == WindowPlacement::Maximized || state == WindowPlacement::Minimized)
                  ? static_cast<WindowPlacement::State>(state)
                  : WindowPlacement::Normal;
    return p;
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
