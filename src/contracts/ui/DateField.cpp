#include "contracts/ui/DateField.h"

#include "base/DateTimeText.h"

#include <QFocusEvent>

namespace vrn {

namespace {

const QString kFormat = QStringLiteral("dd.MM.yyyy");

// The date of a complete "dd.mm.yyyy" text; invalid for anything else.
QDate readDate(const QString& text) {
    double value = 0;
    const QString t = text.trimmed();
    if (t.size() != 10 || !parseCzechDateTime(t, value))
        return {};
    return fromDayNumber(value).date();
}

} // namespace

DateField::DateField(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("00.00.0000;_"));
    connect(this, &QLineEdit::textEdited, this, &DateField::typed);
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

void DateField::setDate(const QDate& date) {
    if (!date.isValid())
        return;
    const QString text = date.toString(kFormat);
    if (this->text() != text)
        setText(text);
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged(m_date);
}

void DateField::typed() {
    // Only a whole, real date moves the value; the rest waits for the end of editing.
    const QDate d = readDate(text());
    if (d.isValid() && d != m_date) {
        m_date = d;
        emit dateChanged(m_date);
    }
}

void DateField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A text the mask does not accept ends no editing of its own: leaving the field does. A
    // popup or another window taking the focus for a moment leaves the typing as it is.
    const Qt::FocusReason r = event->reason();
    if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && !hasAcceptableInput())
        commit();
}

bool DateField::commit() {
    const QString shown = displayText();
    const QDate d = readDate(text());
    if (d.isValid()) {
        setDate(d);
        return true;
    }
    if (m_date.isValid())
        setText(m_date.toString(kFormat));
    emit refused(shown, m_date);
    return false;
}

} // namespace vrn
