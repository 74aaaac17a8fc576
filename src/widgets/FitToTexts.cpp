#include "widgets/FitToTexts.h"

#include "data/FieldValue.h"
#include "data/Schema.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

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

void placeCentred(QWidget* window, QWidget* owner) {
    const QWidget* anchor = owner && owner->isVisible() ? owner->window() : nullptr;
    QScreen* screen = anchor ? anchor->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    // The frame is not known before the window is mapped: leave room for a title bar.
    const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                               2 * window->fontMetrics().height());
    const QSize size = window->size().boundedTo(QSize(avail.width(), avail.height() - title));
    if (size != window->size())
        window->resize(size);
    const QPoint centre = anchor ? anchor->frameGeometry().center() : avail.center();
    const int x = std::clamp(centre.x() - size.width() / 2, avail.left(),
                             std::max(avail.left(), avail.right() + 1 - size.width()));
    const int y = std::clamp(centre.y() - size.height() / 2, avail.top() + title,
                             std::max(avail.top() + title, avail.bottom() + 1 - size.height()));
    window->move(x, y);
}

void resizeToContents(QWidget* window, const QSize& designed) {
    window->ensurePolished();
    QSize size = designed.expandedTo(window->sizeHint()).expandedTo(window->minimumSizeHint());
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        // The frame is not known before the window is mapped: leave room for it.
        const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight),
                                   2 * window->fontMetrics().height());
        const int border = 2 * window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        size = size.boundedTo(QSize(avail.width() - border, avail.height() - title - border));
    }
    window->resize(size);
}

QString widestText(const FieldDef& field, int maxChars) {
    // Short codes (numbers, birth and registration numbers) are mostly digits.
    constexpr int kCodeChars = 12;
    switch (field.type) {
    case FieldType::Date:
    case FieldType::DateTime:
        // 28.12.2008 23:59:59: every part two digits wide.
        return fieldDisplayText(field, 39810.0 + 86399.0 / 86400.0);
    case FieldType::Currency:
        return fieldDisplayText(field, qint64(-99'999'9900)); // -99 999,99 in ten-thousandths
    case FieldType::Float:
        return field.format.isEmpty() ? QStringLiteral("-9999,99")
                                      : fieldDisplayText(field, -99999.99);
    case FieldType::String:
        if (field.size > 0 && field.size <= kCodeChars)
            return QString(field.size, QLatin1Char('0'));
        return QString(field.size > 0 ? std::min(field.size, maxChars) : maxChars,
                       QLatin1Char('n'));
    case FieldType::Boolean:
        return fieldDisplayText(field, false).size() > fieldDisplayText(field, true).size()
                   ? fieldDisplayText(field, false)
                   : fieldDisplayText(field, true);
    default:
        return fieldDisplayText(field, 999999);
    }
}

namespace {

class CentreOnShow final : public QObject {
public:
    CentreOnShow(QWidget* window, QWidget* owner) : QObject(window), m_owner(owner) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* window = static_cast<QWidget*>(watched);
            if (!window->testAttribute(Qt::WA_Resized))
                window->adjustSize();
            placeCentred(window, m_owner);
            // Once: a window shown again (a dialog kept for reuse) gets a new one.
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_owner;
};

} // namespace

void centreWhenShown(QWidget* window, QWidget* owner) {
    new CentreOnShow(window, owner);
}

} // namespace vrn
