#pragma once

#include <QDate>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QPushButton;

namespace vrn {

class Clock;
class Dialogs;
class IniFile;

// The date picker: one day from a month calendar, shown modally by the goods window's date
// fields.
class TFormVybDatum : public QWidget {
    Q_OBJECT
public:
    TFormVybDatum(Dialogs& dialogs, Clock& clock, IniFile* setup, QWidget* parent = nullptr);
    ~TFormVybDatum() override;

    QCalendarWidget* Datum = nullptr;
    QPushButton* tlVybrat = nullptr;
    QPushButton* tlStorno = nullptr;

    // Opens on `preset` (today when it is not a valid date); the chosen day, nothing on Cancel.
    std::optional<QDate> pick(const QDate& preset);

public slots:
    void tlVybratClick();
    void tlStornoClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Dialogs& m_dialogs;
    Clock& m_clock;
    IniFile* m_setup;
};

} // namespace vrn
