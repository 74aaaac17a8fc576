#pragma once

#include <QDate>
#include <QLineEdit>

namespace vrn {

// A date typed as "dd.mm.yyyy" into a mask, as in every other date field of the program. The
// field holds one valid date at all times: a typed text takes effect as soon as it reads as a
// real date; a text left incomplete or impossible ("31.02.2027") is refused when editing ends
// and the field shows its date again.
class DateField : public QLineEdit {
    Q_OBJECT
public:
    explicit DateField(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    // Shows `date` and takes it (an invalid date is ignored).
    void setDate(const QDate& date);
    // Takes the typed text if it is a date; otherwise emits `refused` and shows the date again.
    // False when the text was refused. Callers run it before they read the date for good.
    bool commit();

signals:
    void dateChanged(const QDate& date);
    // A typed text that is no date; the field keeps `kept`.
    void refused(const QString& typed, const QDate& kept);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed();

    QDate m_date;
};

} // namespace vrn
