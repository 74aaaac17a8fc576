/*
 * Paints menu items by hand at a fixed size and plugs this into Qt menus through a proxy style.
 * For a QMenu, sizeFromContents reports the size from mnuKonecMeasureItem, and drawControl gathers
 * a MenuItemLook from the matching action and hands it to mnuKonecDrawItem. The drawing steps
 * depend on their order, as later ones paint over earlier ones. The menu margins are zero so that
 * items start at the panel's edge, which the fixed coordinates of the band count on.
 */
#include "widgets/MenuDrawing.h"

#include "widgets/Hints.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace vrn {

namespace {

const QColor kBackground(231, 228, 220);
const QColor kSelOutline(255, 170, 136);
const QColor kSelFill(255, 255, 136);
const QColor kBandFill(219, 224, 232);
const QColor kBandOutline(143, 158, 184);
const QColor kDisabled(128, 128, 128);

// A rectangle as the menu layouts measure it: right and bottom edges excluded, outlined with
// the pen and filled with the brush.
void rectangle(QPainter& p, int left, int top, int right, int bottom) {
    // An empty rectangle draws nothing. A one-pixel outline reaches one pixel past the size given
    // to drawRect, hence the subtraction: left 30 and right 330 give width 299, and the outline
    // ends at column 329.
    if (right - left < 1 || bottom - top < 1)
        return;
    p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

// The large box only leaves room for the text; aligned to its corner, the text has its top left at
// x, y.
void textOut(QPainter& p, int x, int y, const QString& text) {
    p.drawText(QRect(x, y, 2000, 200), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

QFont tahoma(int points, bool bold) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

// A caption of a single dash marks a separator, here as in mnuKonecDrawItem.
QSize mnuKonecMeasureItem(const QString& caption) {
    return QSize(330, caption == QStringLiteral("-") ? 10 : 30);
}

void mnuKonecDrawItem(QPainter& p, const MenuItemLook& item, QRect r) {
    QString caption = item.caption;
    // Drops the first ampersand, the mnemonic mark, so "&Open" is drawn as "Open".
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    if (amp >= 0)
        caption.remove(amp, 1);
    const bool separator = item.caption == QStringLiteral("-");
    // r as left, top, right, bottom with the right and bottom edges excluded.
    int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();

    p.save();
    // 1. background, one pixel wider on both sides
    p.setPen(kBackground);
    p.setBrush(kBackground);
    rectangle(p, left - 1, top, right + 1, bottom);
    // 2. left edge moves right of the band
    left = 30;
    // 3. the selection
    if (item.selected) {
        p.setPen(kSelOutline);
        p.setBrush(kSelFill);
    }
    // For an item not selected, the pen and brush of step 1 are still set, and this repaints plain
    // background.
    rectangle(p, left, top, right, bottom);
    // 4. caption
    QColor textColor = Qt::black;
    if (!item.enabled)
        textColor = kDisabled;
    else if (item.selected)
        textColor = Qt::red;
    // The hint and the shortcut are drawn in this color too. Disabled wins over selected, so a
    // disabled item under the mouse keeps gray text.
    p.setPen(textColor);
    p.setFont(tahoma(8, true));
    if (!separator)
        textOut(p, left + 28, top + 2, caption);
    // 5. hint
    p.setFont(tahoma(7, false));
    textOut(p, left + 35, top + 16, item.hint);
    // 6. shortcut at the right
    p.setFont(tahoma(8, false));
    const int w = p.fontMetrics().horizontalAdvance(item.shortcut);
    // left is 30 by now and serves as the right margin: with right 330 and a text 40 wide, drawing
    // starts at 330 - 30 - 40 = 260.
    textOut(p, right - left - w, top + 8, item.shortcut);
    // 7. the band along the menu's left side
    p.setPen(kBandOutline);
    p.setBrush(kBandFill);
    // Measured from the menu's top and not from r: each item draws the band for the whole menu
    // again. With 5 items its bottom is 5 * 30 - 2 = 148.
    rectangle(p, 1, 1, 28, item.itemsInMenu * 30 - 2);
    // 8. separator line
    if (separator) {
        p.setPen(Qt::gray);
        p.drawLine(left, top + 5, right, top + 5);
    }
    p.restore();
}

// QProxyStyle takes ownership of the style it is given.
SelfDrawnMenuStyle::SelfDrawnMenuStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void SelfDrawnMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                     QPainter* painter, const QWidget* widget) const {
    const auto* menu = qobject_cast<const QMenu*>(widget);
    const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuEmptyArea && menu) {
        painter->fillRect(option->rect, kBackground);
        return;
    }
    if (element != CE_MenuItem || !menu || !mi) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QAction* action = nullptr;
    // The style option does not name its action, so the action is found by its rectangle. Without
    // a match the look is built from the option alone, and hint and shortcut keep their defaults.
    for (QAction* a : menu->actions()) {
        if (menu->actionGeometry(a) == option->rect) {
            action = a;
            break;
        }
    }
    MenuItemLook look;
    if (action) {
        look.caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        look.hint = hintOf(action);
        look.shortcut = action->shortcut().toString(QKeySequence::NativeText);
        look.enabled = action->isEnabled();
    } else {
        // Qt puts the shortcut after a tab in the option's text; the part before it is the
        // caption.
        look.caption = mi->menuItemType == QStyleOptionMenuItem::Separator
                           ? QStringLiteral("-")
                           : mi->text.section(QLatin1Char('\t'), 0, 0);
        look.enabled = mi->state & State_Enabled;
    }
    // A separator gets no selection colors even when the option marks it as selected.
    look.selected = (mi->state & State_Selected) && look.caption != QStringLiteral("-");
    look.itemsInMenu = static_cast<int>(menu->actions().size());
    mnuKonecDrawItem(*painter, look, option->rect);
}

void SelfDrawnMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                       QPainter* painter, const QWidget* widget) const {
    // The frame is filled like the panel, so no border line of the base style shows.
    if ((element == PE_PanelMenu || element == PE_FrameMenu) &&
        qobject_cast<const QMenu*>(widget)) {
        painter->fillRect(option->rect, kBackground);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

QSize SelfDrawnMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                           const QSize& size, const QWidget* widget) const {
    if (type == CT_MenuItem) {
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
            const bool sep = mi && mi->menuItemType == QStyleOptionMenuItem::Separator;
            // The measure only tells a dash from other captions, so "x" can stand for an ordinary
            // item.
            QSize s = mnuKonecMeasureItem(sep ? QStringLiteral("-") : QStringLiteral("x"));
            // The menu adds a column for shortcut texts to every item; take it off again so
            // that items keep their fixed width.
            int tabWidth = 0;
            for (const QAction* a : menu->actions())
                if (!a->shortcut().isEmpty())
                    tabWidth =
                        qMax(tabWidth, menu->fontMetrics().horizontalAdvance(
                                           a->shortcut().toString(QKeySequence::NativeText)));
            // With a widest shortcut of 60 pixels an item reports 330 - 60 = 270, and the menu's
            // own column brings it back to 330.
            s.setWidth(s.width() - tabWidth);
            return s;
        }
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int SelfDrawnMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                    const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int SelfDrawnMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                  QStyleHintReturn* returnData) const {
    // Disabled items take the highlight under the mouse, so the pointer's place stays visible;
    // they are still never activated.
    if (hint == SH_Menu_AllowActiveAndDisabled)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace vrn
