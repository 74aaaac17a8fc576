/*
 * Shows a record's values in labels and flat buttons that cut the text to the width they get. Both
 * classes keep the full value in m_value and treat the widget's text as derived from it, so text()
 * may be cut or escaped while value() is whole. Setting a value and resizing both go through
 * showValue(), which cuts again from m_value.
 */
#include "contracts/ui/ValueLabel.h"

#include <QFontMetrics>

#include <algorithm>

namespace vrn {

namespace {

// Room a flat value button keeps around its text (its style sheet's padding and the frame).
constexpr int kButtonPadding = 10;
constexpr int kMinimumWidth = 60;

QString fitted(const QFontMetrics& fm, const QString& value, int width) {
    return fm.horizontalAdvance(value) <= width ? value
                                                : fm.elidedText(value, Qt::ElideRight, width);
}

} // namespace

ValueLabel::ValueLabel(const QString& caption, QWidget* parent) : QLabel(parent) {
    setAccessibleName(caption);
    // Qt would otherwise guess the format, and a value that looks like markup would be rendered
    // instead of shown literally.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void ValueLabel::setValue(const QString& value) {
    m_value = value;
    setAccessibleDescription(value);
    setToolTip(value);
    showValue();
    updateGeometry();
}

void ValueLabel::setReserve(const QString& widest) {
    m_reserve = widest;
    updateGeometry();
}

QSize ValueLabel::sizeHint() const {
    const QFontMetrics fm(font());
    // Measures the full value, not text(): a hint taken from cut text would never ask for the lost
    // room back.
    const int text = std::max(fm.horizontalAdvance(m_value), fm.horizontalAdvance(m_reserve));
    return {text + 2 + contentsMargins().left() + contentsMargins().right(),
            QLabel::sizeHint().height()};
}

QSize ValueLabel::minimumSizeHint() const {
    // The fixed width lets a layout shrink the label below its text.
    return {kMinimumWidth, QLabel::minimumSizeHint().height()};
}

void ValueLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    showValue();
}

void ValueLabel::showValue() {
    const QString shown = fitted(QFontMetrics(font()), m_value, contentsRect().width());
    // setText() can trigger a new layout and resize, which lead back here; skipping equal text
    // ends that loop.
    if (shown != text())
        setText(shown);
}

ValueButton::ValueButton(const QString& caption, QWidget* parent) : QPushButton(parent) {
    setAccessibleName(caption);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("text-align: left; padding: 1px 3px;"));
    setAutoDefault(false);
}

void ValueButton::setValue(const QString& value) {
    // Compared before m_value is overwritten; the signal goes out last, when the button is already
    // up to date.
    const bool changed = value != m_value;
    m_value = value;
    // No tooltip here: a button's tooltip is its hint, which names a guarded element.
    setAccessibleDescription(value);
    showValue();
    updateGeometry();
    if (changed)
        emit valueChanged(m_value);
}

void ValueButton::setReserve(const QString& widest) {
    m_reserve = widest;
    updateGeometry();
}

QSize ValueButton::sizeHint() const {
    const QFontMetrics fm(font());
    const int text = std::max(fm.horizontalAdvance(m_value), fm.horizontalAdvance(m_reserve));
    // A 120-pixel text asks for 130, and showValue() takes the same 10 off again, so it fits
    // uncut.
    return {text + kButtonPadding, QPushButton::sizeHint().height()};
}

QSize ValueButton::minimumSizeHint() const {
    return {kMinimumWidth, QPushButton::sizeHint().height()};
}

void ValueButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    showValue();
}

void ValueButton::showValue() {
    // Cut before escaping, so doubled ampersands neither count as width nor get split.
    QString shown = fitted(QFontMetrics(font()), m_value, width() - kButtonPadding);
    // An ampersand in a name must not turn into a shortcut.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (shown != text())
        setText(shown);
}

} // namespace vrn
