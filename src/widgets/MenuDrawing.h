#pragma once

#include <QProxyStyle>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace vrn {

// What the self-drawn menu needs to know about one item.
struct MenuItemLook {
    QString caption; // as designed, "&" included; "-" for a separator
    QString hint;
    QString shortcut; // shortcut text, empty when none
    bool enabled = true;
    bool selected = false;
    int itemsInMenu = 1;
};

// Every item is 330 pixels wide; a separator 10 pixels high, any other item 30.
QSize mnuKonecMeasureItem(const QString& caption);
// Draws one item into rect r (menu coordinates).
void mnuKonecDrawItem(QPainter& p, const MenuItemLook& item, QRect r);

// Applies the two functions above to every popup menu that uses it.
class SelfDrawnMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    SelfDrawnMenuStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

} // namespace vrn
