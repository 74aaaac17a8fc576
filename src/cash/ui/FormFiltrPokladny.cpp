/*
 * Lets the clerk pick a time view and a transaction type and puts the combined filter on the cash
 * table. Almost every choice ends in tlAplikujFiltrClick, which refreshes the range fields, has
 * the expression built from the fields and radio buttons, and sets it on the table, going back to
 * the former filter on failure. The radio buttons and fields are the only store of the choices, so
 * each showing of the window applies them afresh. The third tab holds nothing itself and only
 * leads to the general filter.
 */
#include "cash/ui/FormFiltrPokladny.h"

#include "base/DateTimeText.h"
#include "cash/CashBook.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "widgets/AppWindows.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Filtr pokladny");
// A 0 in the mask permits a digit without requiring it, so an incomplete moment can leave the
// field. Whether the text is a real moment is decided when the expression is built.
const QString kMask = QStringLiteral("00.00.0000 00:00:00;_");
} // namespace

// Builds the widgets in code and wires them up. The objects passed in are kept as references and
// plain pointers and are not owned, so they must outlive the window; setup is still used in the
// destructor.
TFormFiltrPokladny::TFormFiltrPokladny(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                                       AppWindows* windows, RecordTools* tools, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_setup(setup),
      m_windows(windows), m_tools(tools) {
    setObjectName(QStringLiteral("FormFiltrPokladny"));
    setWindowTitle(QStringLiteral("Filtrování záznamů pokladny..."));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Filtrování pokladny"));

    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages, 1);

    auto radio = [](QWidget* page, QLayout* into, const char* name, const QString& caption) {
        auto* r = new QRadioButton(caption, page);
        r->setObjectName(QString::fromLatin1(name));
        into->addWidget(r);
        return r;
    };

    tabCasFiltr = new QWidget(pages);
    tabCasFiltr->setObjectName(QStringLiteral("tabCasFiltr"));
    auto* time = new QVBoxLayout(tabCasFiltr);
    DaDnesniDen = radio(tabCasFiltr, time, "DaDnesniDen", QStringLiteral("Pouze dnešek"));
    DaPoslUzaver = radio(tabCasFiltr, time, "DaPoslUzaver", QStringLiteral("Od poslední uzávěrky"));
    DaMinPracDen = radio(tabCasFiltr, time, "DaMinPracDen", QStringLiteral("Minulý pracovní den"));
    DaTentoMesic = radio(tabCasFiltr, time, "DaTentoMesic", QStringLiteral("Tento měsíc"));
    DaRozsahDni = radio(tabCasFiltr, time, "DaRozsahDni", QStringLiteral("Zadaný rozsah"));
    DaNefiltrovat = radio(tabCasFiltr, time, "DaNefiltrovat", QStringLiteral("Nefiltrovat datum"));
    // None of the time views is chosen at program start.
    auto* timeGroup = new QButtonGroup(this);
    for (QRadioButton* r :
         {DaDnesniDen, DaPoslUzaver, DaMinPracDen, DaTentoMesic, DaRozsahDni, DaNefiltrovat}) {
        timeGroup->addButton(r);
        // clicked comes from the user's action and not from setChecked, so code that checks a
        // button must apply the filter itself, as selectSinceLastClosing does.
        connect(r, &QRadioButton::clicked, this, [this, r] { timeChosen(r); });
    }
    auto* range = new QFormLayout;
    daOd = new QLineEdit(tabCasFiltr);
    daOd->setObjectName(QStringLiteral("daOd"));
    daOd->setInputMask(kMask);
    daDo = new QLineEdit(tabCasFiltr);
    daDo->setObjectName(QStringLiteral("daDo"));
    daDo->setInputMask(kMask);
    auto* labOd = new QLabel(QStringLiteral("Od data:"), tabCasFiltr);
    labOd->setBuddy(daOd);
    daOd->setAccessibleName(labOd->text());
    auto* labDo = new QLabel(QStringLiteral("Do data:"), tabCasFiltr);
    labDo->setBuddy(daDo);
    daDo->setAccessibleName(labDo->text());
    range->addRow(labOd, daOd);
    range->addRow(labDo, daDo);
    time->addLayout(range);
    time->addWidget(new QLabel(QStringLiteral("Tvar zadání: DD.MM.RRRR HH:MM:SS!"), tabCasFiltr));
    tlAplikujFiltr = new QPushButton(QStringLiteral("Aktivovat výběr"), tabCasFiltr);
    tlAplikujFiltr->setObjectName(QStringLiteral("tlAplikujFiltr"));
    time->addWidget(tlAplikujFiltr, 0, Qt::AlignLeft);
    time->addStretch(1);
    pages->addTab(tabCasFiltr, QStringLiteral("Časové filtrování"));

    TabTypTr = new QWidget(pages);
    TabTypTr->setObjectName(QStringLiteral("TabTypTr"));
    auto* types = new QVBoxLayout(TabTypTr);
    TTrVklady = radio(TabTypTr, types, "TTrVklady", QStringLiteral("Pouze vklady"));
    ttrVybery = radio(TabTypTr, types, "ttrVybery", QStringLiteral("Pouze výběry"));
    ttrVkladyVybery = radio(TabTypTr, types, "ttrVkladyVybery", QStringLiteral("Vklady a výběry"));
    ttrTrzby = radio(TabTypTr, types, "ttrTrzby", QStringLiteral("Pouze tržby ze smluv"));
    ttrPrijKauce = radio(TabTypTr, types, "ttrPrijKauce", QStringLiteral("Pouze přijaté kauce"));
    ttrVrKauce = radio(TabTypTr, types, "ttrVrKauce", QStringLiteral("Pouze vrácené kauce"));
    ttrKauce = radio(TabTypTr, types, "ttrKauce", QStringLiteral("Pouze kauce"));
    ttrKauceTrzby = radio(TabTypTr, types, "ttrKauceTrzby", QStringLiteral("Kauce a tržby"));
    ttrPrijmy = radio(TabTypTr, types, "ttrPrijmy", QStringLiteral("Pouze příjmy"));
    ttrVydaje = radio(TabTypTr, types, "ttrVydaje", QStringLiteral("Pouze výdaje"));
    ttrProdeje = radio(TabTypTr, types, "ttrProdeje", QStringLiteral("Pouze prodeje"));
    ttrNefiltrovat =
        radio(TabTypTr, types, "ttrNefiltrovat", QStringLiteral("Žádný filtr transakcí"));
    // The type buttons need no button group: radio buttons with the same parent exclude each
    // other. One is checked from the start, so unlike the time views there is always a type
    // choice.
    ttrNefiltrovat->setChecked(true);
    types->addStretch(1);
    // Collects the buttons from the page, so it has to run after all of them are created; a button
    // added below this loop would not apply the filter.
    for (QRadioButton* r : TabTypTr->findChildren<QRadioButton*>())
        connect(r, &QRadioButton::clicked, this, [this] { tlAplikujFiltrClick(); });
    pages->addTab(TabTypTr, QStringLiteral("Typ transakce"));

    // The page stays empty. Choosing its tab is treated as a command by pageChosen.
    TabObFiltr = new QWidget(pages);
    TabObFiltr->setObjectName(QStringLiteral("TabObFiltr"));
    pages->addTab(TabObFiltr, QStringLiteral("Obecné filtrování"));
    connect(pages, &QTabWidget::currentChanged, this, &TFormFiltrPokladny::pageChosen);

    auto* buttons = new QHBoxLayout;
    tlFiltrujKasu = new QPushButton(QStringLiteral("Aktivovat výběr"), this);
    tlFiltrujKasu->setObjectName(QStringLiteral("tlFiltrujKasu"));
    tlNefiltrovatPokl = new QPushButton(QStringLiteral("Nefiltrovat pokladnu"), this);
    tlNefiltrovatPokl->setObjectName(QStringLiteral("tlNefiltrovatPokl"));
    tlNefiltrovatPokl->setToolTip(QStringLiteral("Zrušení veškerého filtrování pokladny"));
    buttons->addWidget(tlFiltrujKasu);
    buttons->addStretch(1);
    buttons->addWidget(tlNefiltrovatPokl);
    layout->addLayout(buttons);
    connect(tlAplikujFiltr, &QPushButton::clicked, this, [this] { tlAplikujFiltrClick(); });
    connect(tlFiltrujKasu, &QPushButton::clicked, this, [this] { tlAplikujFiltrClick(); });
    connect(tlNefiltrovatPokl, &QPushButton::clicked, this,
            &TFormFiltrPokladny::tlNefiltrovatPoklClick);

    // The default size and position come first, so that a stored placement can override them;
    // without a setup file they stay.
    resizeToContents(this, QSize(420, 460));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormFiltrPokladny::~TFormFiltrPokladny() {
    // Only the window placement is stored. The filter choices end with the window.
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

CashTimeView TFormFiltrPokladny::timeView() const {
    if (DaDnesniDen->isChecked())
        return CashTimeView::Today;
    if (DaPoslUzaver->isChecked())
        return CashTimeView::SinceLastClosing;
    if (DaMinPracDen->isChecked())
        return CashTimeView::LastWorkingDay;
    if (DaTentoMesic->isChecked())
        return CashTimeView::ThisMonth;
    if (DaRozsahDni->isChecked())
        return CashTimeView::Typed;
    if (DaNefiltrovat->isChecked())
        return CashTimeView::NoDate;
    // Reached until the first time view is chosen. The expression then gets no date condition,
    // just as with NoDate.
    return CashTimeView::None;
}

CashTypeView TFormFiltrPokladny::typeView() const {
    // ttrNefiltrovat is left out of the map on purpose of the fallback below: when none of these
    // is checked, the result is NoFilter. A new type button needs an entry here, or it would
    // filter nothing.
    const std::pair<QRadioButton*, CashTypeView> map[] = {
        {TTrVklady, CashTypeView::Deposits},
        {ttrVybery, CashTypeView::Withdrawals},
        {ttrVkladyVybery, CashTypeView::DepositsAndWithdrawals},
        {ttrTrzby, CashTypeView::Revenue},
        {ttrPrijKauce, CashTypeView::ReceivedDeposits},
        {ttrVrKauce, CashTypeView::ReturnedDeposits},
        {ttrKauce, CashTypeView::AllDeposits},
        {ttrKauceTrzby, CashTypeView::DepositsAndRevenue},
        {ttrPrijmy, CashTypeView::Income},
        {ttrVydaje, CashTypeView::Expenses},
        {ttrProdeje, CashTypeView::Sales},
    };
    for (const auto& [button, view] : map)
        if (button->isChecked())
            return view;
    return CashTypeView::NoFilter;
}

QString TFormFiltrPokladny::lastClosingText() const {
    // Read from the closings themselves, the same record the cash window shows.
    LastClosing last;
    // A failed read is reported and leaves last at its defaults, so it ends in the same text as a
    // missing database or a book without closings: a start in 1900, which no longer limits the
    // range from below in practice.
    try {
        if (Database* db = m_dm.database())
            last = readLastClosing(*db);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    return last.exists ? formatCzechDateTime(last.moment) : QStringLiteral("01.01.1900 00:00:00");
}

// The other views know their range and apply at once. A typed range is also applied by a click on
// a transaction type, since that runs the same method with whatever the fields hold.
void TFormFiltrPokladny::timeChosen(QRadioButton* button) {
    // A typed range waits for "Aktivovat výběr".
    if (button != DaRozsahDni)
        tlAplikujFiltrClick();
}

void TFormFiltrPokladny::selectSinceLastClosing() {
    // setChecked alone would only move the mark; the call after it does what a click would have
    // done.
    DaPoslUzaver->setChecked(true);
    timeChosen(DaPoslUzaver);
}

// Works in two stages: the expression is built completely before the table is touched, so a
// refused range needs no undoing. Only the second stage, setting the filter, has to restore the
// former state.
bool TFormFiltrPokladny::tlAplikujFiltrClick() {
    Table& kasa = *m_dm.tabKasa;
    // A view named by its words ("since the last closing", "today") ends now at every
    // application; a range fixed at the first choice would hide every record booked since.
    if (const auto range = cashViewRange(timeView(), m_clock.now(), lastClosingText())) {
        // The computed range is written to the fields and read back from them below. It stays
        // there when the clerk switches to the typed range, which can then start from, say,
        // today's bounds.
        daOd->setText(range->from);
        daDo->setText(range->to);
    }
    QString expression;
    try {
        expression = cashFilterExpression(timeView(), typeView(), daOd->text(), daDo->text());
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return false;
    }
    // Both the text and the switch are remembered, because a table can hold a filter text while
    // filtering is off.
    const QString before = kasa.filter();
    const bool wasFiltered = kasa.filtered();
    try {
        // The order differs by direction: filtering is switched off before its text is cleared,
        // and a new text is set before filtering is switched on. A table that was unfiltered is
        // therefore never switched on with an outdated expression.
        if (expression.isEmpty()) {
            kasa.setFiltered(false);
            kasa.setFilter(QString());
        } else {
            kasa.setFilter(expression);
            kasa.setFiltered(true);
        }
    } catch (const Error& e) {
        // The table keeps the records it showed before.
        try {
            // If the former filter cannot be set either, the table is left unfiltered. The message
            // shown is that of the first failure, the one that concerns the clerk's choice.
            kasa.setFilter(before);
            kasa.setFiltered(wasFiltered);
        } catch (const Error&) {
            kasa.setFiltered(false);
        }
        m_dialogs.error(e.message());
        return false;
    }
    return true;
}

void TFormFiltrPokladny::tlNefiltrovatPoklClick() {
    // Checking the buttons sends no clicked signal, so the table is reset directly below. The
    // buttons must still change, because the next showing applies them again. The range fields
    // keep their texts, which do not count under this view.
    DaNefiltrovat->setChecked(true);
    ttrNefiltrovat->setChecked(true);
    Table& kasa = *m_dm.tabKasa;
    kasa.setFiltered(false);
    kasa.setFilter(QString());
    close();
}

void TFormFiltrPokladny::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    {
        // Blocks currentChanged during the switch, so that returning to the time page is not
        // handled as a choice of the clerk.
        const QSignalBlocker quiet(pages);
        pages->setCurrentWidget(tabCasFiltr);
    }
    // Filtering is off before the choices are applied, so the state remembered in
    // tlAplikujFiltrClick is "unfiltered". A range refused at this point leaves the whole book
    // visible, not the filter from before the showing.
    m_dm.tabKasa->setFiltered(false);
    tlAplikujFiltrClick();
}

// Runs the general filter when its tab is chosen; the other tabs need no action.
void TFormFiltrPokladny::pageChosen(int index) {
    if (pages->widget(index) != TabObFiltr)
        return;
    {
        // Goes back to the time page first, so the empty page never stays in front, neither behind
        // the message nor at the next showing.
        const QSignalBlocker quiet(pages);
        pages->setCurrentWidget(tabCasFiltr);
    }
    if (!m_tools) {
        m_dialogs.information(QStringLiteral("Obecný filtr záznamů zatím není k dispozici."));
        return;
    }
    // The window closes before the general filter takes over the same table. Showing it again
    // replaces that filter with the choices made here.
    close();
    m_tools->filterTable(*m_dm.tabKasa);
}

} // namespace vrn
