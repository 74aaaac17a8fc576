/*
 * Joins a QLabel and a QLineEdit in one widget and places them by hand, without a layout. The
 * setters for label width, label height and gap clamp at zero, call relayout for the children and
 * then updateGeometry, so that a parent layout asks sizeHint again. Text changes and keys in the
 * inner field are passed on as signals.
 */
#include "widgets/LabelEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

namespace vrn {

TKVBLabelEdit::TKVBLabelEdit(const QString& caption, QWidget* parent) : QWidget(parent) {
    m_label = new QLabel(caption, this);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_edit = new QLineEdit(this);
    m_label->setBuddy(m_edit);
    // The field receives the keys, not this widget, so keyPressed depends on this filter.
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &TKVBLabelEdit::changed);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    relayout();
}

QString TKVBLabelEdit::caption() const {
    return m_label->text();
}
void TKVBLabelEdit::setCaption(const QString& caption) {
    m_label->setText(caption);
}
QString TKVBLabelEdit::text() const {
    return m_edit->text();
}
void TKVBLabelEdit::setText(const QString& text) {
    m_edit->setText(text);
}

void TKVBLabelEdit::setLabelWidth(int width) {
    m_labelWidth = qMax(0, width);
    relayout();
    updateGeometry();
}

Qt::Alignment TKVBLabelEdit::labelAlignment() const {
    return m_label->alignment();
}
void TKVBLabelEdit::setLabelAlignment(Qt::Alignment alignment) {
    m_label->setAlignment(alignment);
}

// An invalid color brings back this widget's own text color, as it is at the time of the call.
void TKVBLabelEdit::setLabelColor(const QColor& color) {
    m_labelColor = color;
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText,
                 color.isValid() ? color : palette().color(QPalette::WindowText));
    m_label->setPalette(pal);
}

void TKVBLabelEdit::setLabelHeight(int height) {
    m_labelHeight = qMax(0, height);
    relayout();
    updateGeometry();
}

void TKVBLabelEdit::setGap(int gap) {
    m_gap = qMax(0, gap);
    relayout();
    updateGeometry();
}

int TKVBLabelEdit::maxLength() const {
    // 32767 is QLineEdit's default limit and is translated to 0 here; setMaxLength translates it
    // back.
    const int m = m_edit->maxLength();
    return m == 32767 ? 0 : m;
}

void TKVBLabelEdit::setMaxLength(int length) {
    m_edit->setMaxLength(length > 0 ? length : 32767);
    updateGeometry();
}

void TKVBLabelEdit::setPasswordChar(QChar c) {
    m_passwordChar = c;
    if (c.isNull()) {
        m_edit->setEchoMode(QLineEdit::Normal);
        m_edit->setStyleSheet(QString());
    } else {
        m_edit->setEchoMode(QLineEdit::Password);
        // The style sheet takes the character as its code, so an asterisk is written as 42.
        m_edit->setStyleSheet(
            QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(c.unicode()));
    }
}

void TKVBLabelEdit::setReadOnly(bool readOnly) {
    m_edit->setReadOnly(readOnly);
}

QSize TKVBLabelEdit::sizeHint() const {
    const QSize e = m_edit->sizeHint();
    // Room for as many ordinary letters as the field takes (a long note: the first forty, the
    // rest scrolls), besides the frame and the field's own margins.
    constexpr int kMostChars = 40;
    int width = qMax(e.width(), 120);
    // A limit of 10 is measured as 10 letters, a limit of 100 as 40. The width does not fall below
    // 120 in either case.
    if (const int chars = maxLength(); chars > 0) {
        const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 6;
        const int text = m_edit->fontMetrics().horizontalAdvance(
            QString(qMin(chars, kMostChars), QLatin1Char('n')));
        width = qMax(width, text + frame);
    }
    return QSize(m_labelWidth + m_gap + width, qMax(e.height(), m_labelHeight));
}

bool TKVBLabelEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        emit keyPressed(key->key(), key->text());
    }
    // The base class returns false, so the key still reaches the field after the signal.
    return QWidget::eventFilter(watched, event);
}

void TKVBLabelEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void TKVBLabelEdit::relayout() {
    const int h = height();
    // A label height of 0 means the full height. With a widget 30 high and a label height of 20,
    // the label starts at (30 - 20) / 2 = 5.
    const int lh = m_labelHeight > 0 ? qMin(m_labelHeight, h) : h;
    m_label->setGeometry(0, (h - lh) / 2, m_labelWidth, lh);
    const int x = m_labelWidth + m_gap;
    // When the widget is narrower than label and gap, the field shrinks to width 0 instead of a
    // negative one.
    m_edit->setGeometry(x, 0, qMax(0, width() - x), h);
}

QLineEdit* makeDigitsField(int digits, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // Digits are optional in the mask so that a cleared field reads as empty, not as zeros.
    edit->setInputMask(QString(digits, QLatin1Char('9')) + QStringLiteral(";_"));
    // Wide enough for two digits more than the mask takes, plus 16 pixels.
    edit->setMaximumWidth(
        edit->fontMetrics().horizontalAdvance(QString(digits + 2, QLatin1Char('0'))) + 16);
    return edit;
}

} // namespace vrn
