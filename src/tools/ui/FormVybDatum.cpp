/*
 * Lets the user pick one day from a month calendar and returns it to the caller. pick presets the
 * calendar, shows the window modally and reads the selected day afterwards. The outcome travels
 * through the "modalResult" property: choosing sets 1, while cancelling or closing sets 0. The
 * window and its calendar are reused between calls, so pick sets up both afresh each time.
 */
#include "tools/ui/FormVybDatum.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/IniFile.h"
#include "widgets/FormInfo.h"
#include "widgets/WindowPlacementUi.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace vrn {

namespace {
// Shared by the constructor and the destructor, so that the placement is read from where it was
// saved.
const QString kSection = QStringLiteral("Výběr datumu");
} // namespace

TFormVybDatum::TFormVybDatum(Dialogs& dialogs, Clock& clock, IniFile* setup, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dialogs(dialogs), m_clock(clock), m_setup(setup) {
    setObjectName(QStringLiteral("FormVybDatum"));
    setWindowTitle(QStringLiteral("Výběr data..."));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    Datum = new QCalendarWidget(this);
    Datum->setObjectName(QStringLiteral("Datum"));
    Datum->setAccessibleName(QStringLiteral("Kalendář"));
    Datum->setLocale(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    Datum->setFirstDayOfWeek(Qt::Monday);
    Datum->setGridVisible(true);
    // The calendar's own month arrows and day grid come unnamed; screen readers need names.
    const std::pair<const char*, QString> inner[] = {
        {"qt_calendar_prevmonth", QStringLiteral("Předchozí měsíc")},
        {"qt_calendar_nextmonth", QStringLiteral("Další měsíc")},
        {"qt_calendar_calendarview", QStringLiteral("Dny měsíce")},
    };
    // These object names belong to Qt's own child widgets, so one that is not found is skipped and
    // merely stays unnamed.
    for (const auto& [name, text] : inner)
        if (auto* w = Datum->findChild<QWidget*>(QString::fromLatin1(name)))
            w->setAccessibleName(text);
    // Grey title bar with yellow title text.
    Datum->setStyleSheet(QStringLiteral(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background-color: grey; }"
        "QCalendarWidget QToolButton { color: yellow; background-color: grey; }"));
    layout->addWidget(Datum);

    auto* row = new QHBoxLayout;
    tlVybrat = new QPushButton(QStringLiteral("Vybrat"), this);
    tlVybrat->setObjectName(QStringLiteral("tlVybrat"));
    tlVybrat->setDefault(true);
    tlStorno = new QPushButton(QStringLiteral("Zrušit"), this);
    tlStorno->setObjectName(QStringLiteral("tlStorno"));
    row->addStretch(1);
    row->addWidget(tlVybrat);
    row->addWidget(tlStorno);
    layout->addLayout(row);

    connect(tlVybrat, &QPushButton::clicked, this, &TFormVybDatum::tlVybratClick);
    connect(tlStorno, &QPushButton::clicked, this, &TFormVybDatum::tlStornoClick);
    // A double click on a day chooses it, as Enter does.
    connect(Datum, &QCalendarWidget::activated, this, &TFormVybDatum::tlVybratClick);

    // The order matters: centring needs the final size, and a stored placement must come last to
    // override the centred position.
    adjustSize();
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection, false);
}

// The placement is saved only here, so setup has to outlive the window.
TFormVybDatum::~TFormVybDatum() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection, false);
}

std::optional<QDate> TFormVybDatum::pick(const QDate& preset) {
    const QDate day = preset.isValid() ? preset : m_clock.today();
    Datum->setSelectedDate(day);
    // Selecting the day that is already selected does not turn the page. If the user browsed to
    // May and cancelled, reopening on the same day in March would otherwise still show May.
    Datum->setCurrentPage(day.year(), day.month());
    // Clears the 1 left by an earlier choice.
    setProperty("modalResult", 0);
    if (m_dialogs.showModal(this) != 1)
        return std::nullopt;
    return Datum->selectedDate();
}

void TFormVybDatum::tlVybratClick() {
    setProperty("modalResult", 1);
    // hide, not close: close would run closeEvent, which resets the result to 0 and turns the
    // choice into a cancel.
    hide();
}

void TFormVybDatum::tlStornoClick() {
    setProperty("modalResult", 0);
    hide();
}

void TFormVybDatum::closeEvent(QCloseEvent* event) {
    // Closing by the frame counts as Cancel.
    setProperty("modalResult", 0);
    QWidget::closeEvent(event);
}

} // namespace vrn
