/*
 * Shows the cash book table tabKasa in a grid and runs the work done on it: deposits and
 * withdrawals, sorting, the cash state and the daily closing. What the grid lists is decided by
 * the cash filter window, so booking, closing and showing the window end by applying that filter
 * again. A table listener does the same for records booked while the window is visible, deferred
 * through the event loop. The text of labPocStav is working data as well as display: the closing
 * parses it as its initial state. That text and m_lastClosing have to describe the same closing,
 * so they are loaded and advanced together.
 */
#include "cash/ui/FormPokladna.h"

#include "base/Clock.h"
#include "base/DateTimeText.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/InputRules.h"
#include "base/Money.h"
#include "base/UiHooks.h"
#include "cash/CashBook.h"
#include "cash/ClosingConflict.h"
#include "cash/ui/FormFiltrPokladny.h"
#include "cash/ui/FormStavPokladny.h"
#include "data/TransactionTypes.h"
#include "datamodule/DataModule.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Pokladní transakce");
const QString kNoRecord = QStringLiteral("V pokladně není žádný záznam....");
const QString kStoreFailed = QStringLiteral("Chyba při ukládání dat do pokladny!\r\r");
// Shown in labPoslUz when there is no closing yet; m_lastClosing is then empty, so this text never
// enters a calculation as a date.
const QString kNoClosing = QStringLiteral("01.01.1900 00:00:00");
const QColor kLinkColour(255, 255, 128);

// Revenue and sales are drawn bold; till movements and deposits of rentals are not.
bool plainRow(const QString& type) {
    // A type that bookedTransactionType does not know gives null and therefore false, so its row
    // is drawn bold like a sale.
    const TransactionType* t = bookedTransactionType(type);
    return t && !t->vat;
}

// Tells the window when the cash book's records change.
class BookingListener final : public TableListener {
public:
    // The callback captures the window, so the listener has to be removed from the table before
    // the window is gone.
    explicit BookingListener(std::function<void()> changed) : m_changed(std::move(changed)) {}
    void tableChanged(Table&) override { m_changed(); }

private:
    std::function<void()> m_changed;
};

// Runs a long sum under the information window, when there is one.
class InfoScope {
public:
    // Without a window registry m_info stays null and just the wait cursor is switched. The
    // destructor undoes both, also when the sum inside the scope throws.
    InfoScope(AppWindows* windows, EventPump& pump) : m_pump(pump) {
        m_info = windows ? windows->get<TFormInfo>() : nullptr;
        if (m_info) {
            m_info->showMessage(QStringLiteral("Výpočet stavu pokladny..."));
            m_info->setProgress(0, 0, 0);
        }
        m_pump.setWaitCursor(true);
    }
    ~InfoScope() {
        m_pump.setWaitCursor(false);
        if (m_info)
            m_info->closeWindow();
    }
    // A copy would switch the cursor back and close the information window a second time.
    InfoScope(const InfoScope&) = delete;
    InfoScope& operator=(const InfoScope&) = delete;

private:
    EventPump& m_pump;
    TFormInfo* m_info = nullptr;
};
} // namespace

// Builds the widgets, connects them and, near the end, registers the listener on tabKasa. The data
// module, dialogs, clock and pump are kept as references and must outlive the window; tabKasa must
// already exist because it is dereferenced here. The widgets are children of this window, so Qt
// deletes them with it.
TFormPokladna::TFormPokladna(TDM& dm, Dialogs& dialogs, Clock& clock, EventPump& pump,
                             IniFile* setup, AppWindows* windows, RecordTools* tools,
                             QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_pump(pump),
      m_setup(setup), m_windows(windows), m_tools(tools) {
    setObjectName(QStringLiteral("FormPokladna"));
    setWindowTitle(QStringLiteral("Pokladní transakce..."));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Pokladna..."));
    Table& kasa = *dm.tabKasa;

    auto* layout = new QVBoxLayout(this);
    auto* info = new QHBoxLayout;
    auto* labPoslUzCaption = new QLabel(QStringLiteral("Poslední uzávěrka:"), this);
    labPoslUz = new QLabel(QStringLiteral("--.--.---- --:--:--"), this);
    labPoslUz->setObjectName(QStringLiteral("labPoslUz"));
    // A shown value: read as its text, described by its caption.
    labPoslUz->setAccessibleDescription(labPoslUzCaption->text());
    auto* labPocStavCaption = new QLabel(QStringLiteral("Počáteční stav pokladny:"), this);
    labPocStav = new QLabel(QStringLiteral("0.0"), this);
    labPocStav->setObjectName(QStringLiteral("labPocStav"));
    labPocStav->setAccessibleName(labPocStavCaption->text());
    QFont bold = labPocStav->font();
    bold.setBold(true);
    labPocStav->setFont(bold);
    labPocStav->setCursor(Qt::PointingHandCursor);
    // Reachable from the keyboard too: Enter or Space asks for the correction.
    labPocStav->setFocusPolicy(Qt::StrongFocus);
    // QLabel has no clicked signal, so eventFilter turns mouse and key events of this label into
    // labPocStavClick.
    labPocStav->installEventFilter(this);
    info->addWidget(labPoslUzCaption);
    info->addWidget(labPoslUz);
    info->addSpacing(24);
    info->addWidget(labPocStavCaption);
    info->addWidget(labPocStav);
    info->addStretch(1);
    layout->addLayout(info);

    GridKasa = new DBGrid(kasa,
                          {{QStringLiteral("Datum_cas"), {}},
                           {QStringLiteral("Smlouva"), {}},
                           {QStringLiteral("Typ_transakce"), {}},
                           {QStringLiteral("Suma"), {}},
                           {QStringLiteral("DPH"), {}},
                           {QStringLiteral("Castka_DPH"), {}},
                           {QStringLiteral("Zaokr"), {}},
                           {QStringLiteral("Suma_vc"), {}},
                           {QStringLiteral("Uzivatel"), {}},
                           {QStringLiteral("Poznamka"), {}}},
                          dm.ProgramDir + QStringLiteral("GridKasa.nas"), this);
    GridKasa->setObjectName(QStringLiteral("GridKasa"));
    GridKasa->setAccessibleName(QStringLiteral("Pokladní transakce"));
    GridKasa->setIndexOnTitleClick(false);
    GridKasa->tableModel()->onDrawCell = [](const TableRow& row, const QString& field,
                                            CellStyle& style) {
        // The two coloured columns are the ones openDocument reacts to; a change to one list
        // belongs in the other too.
        if (field == QLatin1String("Smlouva") || field == QLatin1String("Poznamka"))
            style.background = kLinkColour;
        const int type = 2; // Typ_transakce in the table's field order
        if (!plainRow(row.values.value(type).toString())) {
            QFont f;
            f.setBold(true);
            style.font = f;
        }
    };
    layout->addWidget(GridKasa, 1);
    DBNavigator1 = new DBNavigator(kasa, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    // Buttons join the row in the order of the calls, which is why Button1 is created after the
    // stretch and stands at the right edge.
    auto button = [&](const char* name, const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    tlVklad = button("tlVklad", QStringLiteral("Vklad"), QStringLiteral("Vklad do pokladny"));
    tlVyber = button("tlVyber", QStringLiteral("Výběr"), QStringLiteral("Výběr z pokladny"));
    Button2 =
        button("Button2", QStringLiteral("Filtr..."), QStringLiteral("Filtrování položek..."));
    tlHledat = button("tlHledat", QStringLiteral("Hledání"), {});
    tlStavKasy =
        button("tlStavKasy", QStringLiteral("Stav"), QStringLiteral("Aktuální stav pokladny"));
    tlTisk = button("tlTisk", QStringLiteral("Tisk..."),
                    QStringLiteral("Tisk sestavy pokladních transakcí..."));
    tlUzaverka =
        button("tlUzaverka", QStringLiteral("Uzávěrka"), QStringLiteral("Denní uzávěrka pokladny"));
    buttons->addStretch(1);
    Button1 = button("Button1", QStringLiteral("Zavřít"), {});
    layout->addLayout(buttons);
    // Printing needs the catalogue and the preview; the search the shared record tools.
    tlTisk->setEnabled(m_windows != nullptr);
    tlHledat->setEnabled(m_tools != nullptr);

    connect(tlVklad, &QPushButton::clicked, this, &TFormPokladna::tlVkladClick);
    connect(tlVyber, &QPushButton::clicked, this, &TFormPokladna::tlVyberClick);
    connect(Button2, &QPushButton::clicked, this, &TFormPokladna::Button2Click);
    connect(tlHledat, &QPushButton::clicked, this, &TFormPokladna::tlHledatClick);
    connect(tlStavKasy, &QPushButton::clicked, this, &TFormPokladna::tlStavKasyClick);
    connect(tlTisk, &QPushButton::clicked, this, &TFormPokladna::tlTiskClick);
    connect(tlUzaverka, &QPushButton::clicked, this, &TFormPokladna::tlUzaverkaClick);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(GridKasa, &DBGrid::titleClicked, this,
            [this](int, const QString& field) { sortByColumn(field); });
    connect(GridKasa, &DBGrid::cellClicked, this, [this](int column, const QString& field) {
        // The click signal carries the column and the field but no row, so the row comes from the
        // grid's current index. The value is looked up by the field's place in the table
        // definition, which need not equal the visible column.
        const TableRow* row = GridKasa->tableModel()->rowAt(GridKasa->currentIndex().row());
        const int index = m_dm.tabKasa->def().fieldIndex(field);
        if (row && index >= 0 && column >= 0)
            openDocument(field, row->values.value(index).toString());
    });

    // Changes are ignored while the filter is being applied, while a refresh is already waiting
    // and while the window is hidden. Without the first test, applying the view could trigger its
    // own repetition. A hidden window needs no refresh because showEvent applies the filter
    // anyway.
    m_bookings = std::make_unique<BookingListener>([this] {
        // Changes made by applying the view itself are not bookings.
        if (m_applying || m_followPending || !isVisible())
            return;
        // Set before the timer starts, so a burst of changes leads to one refresh: three
        // notifications in a row schedule followBookings once.
        m_followPending = true;
        // The zero delay lets the table operation that sent the notification finish before the
        // filter touches the same table. With this window as context, Qt drops the call if the
        // window is destroyed first.
        QTimer::singleShot(0, this, &TFormPokladna::followBookings);
    });
    // The table receives a bare pointer while m_bookings keeps the ownership; the destructor
    // therefore has to unregister it.
    kasa.addListener(m_bookings.get());

    resizeToContents(this, QSize(900, 520));
    centerOnScreen(this);
    // Comes after the default size and centring so that a stored placement can replace them.
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormPokladna::~TFormPokladna() {
    // Members are destroyed after this body has run, so the table must let go of the listener
    // here, while it still exists.
    m_dm.tabKasa->removeListener(m_bookings.get());
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

// Called on each show event and after a closing conflict. A read error is reported, and the labels
// are then set from whatever state last is in, so they are written on every path.
void TFormPokladna::loadLastClosing() {
    Database* db = m_dm.database();
    LastClosing last;
    try {
        if (db)
            last = readLastClosing(*db);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    // Both labels and m_lastClosing change together here. A closing sends the label's amount as
    // its initial state and m_lastClosing as the closing it follows, so a mix of old and new
    // values would describe no real period.
    if (last.exists) {
        labPoslUz->setText(formatCzechDateTime(last.moment));
        setInitialState(last.result.plainText());
        m_lastClosing = last.moment;
    } else {
        labPoslUz->setText(kNoClosing);
        setInitialState(QStringLiteral("0.0"));
        m_lastClosing.reset();
    }
}

void TFormPokladna::setInitialState(const QString& text) {
    // The text is stored as given, without a check that it is a number; tlUzaverkaClick parses it
    // when it is needed.
    labPocStav->setText(text);
    // The clickable label is named by its caption; a screen reader finds the value here.
    labPocStav->setAccessibleDescription(text);
}

void TFormPokladna::showEvent(QShowEvent* event) {
    // Reading the last closing on each show event also replaces an initial state that the user had
    // corrected by hand.
    QWidget::showEvent(event);
    loadLastClosing();
    auto* filter = m_windows ? m_windows->get<TFormFiltrPokladny>() : nullptr;
    // The first showing starts with the period since the last closing; later ones keep the
    // filter's own settings and merely apply them again. The flag is cleared only once the filter
    // window has been found, so until then the first-show choice remains due.
    if (m_firstShow && filter) {
        m_firstShow = false;
        filter->selectSinceLastClosing();
        return;
    }
    applyCashFilter();
}

void TFormPokladna::followBookings() {
    // Cleared before the early return below; otherwise one skipped refresh would block all later
    // ones.
    m_followPending = false;
    Table& kasa = *m_dm.tabKasa;
    // The state is checked again because it may have changed since the timer was set. A record
    // being inserted or edited must not have the filter applied under it, so the refresh is
    // skipped outside Browse.
    if (!isVisible() || !kasa.isOpen() || kasa.state() != Table::State::Browse)
        return;
    // The record the clerk stands on (a new booking is current after its post) stays current.
    const qint64 current = kasa.bookmark();
    applyCashFilter();
    try {
        // A bookmark of 0 counts as no record. The jump is made only if applying the filter moved
        // the table, and a failed jump is reported while the new view stays.
        if (current != 0 && kasa.bookmark() != current)
            kasa.gotoBookmark(current);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormPokladna::applyCashFilter() {
    // Tells the listener that the coming table changes are the window's own. The rollback restores
    // the earlier value on leaving, also after an exception.
    const QScopedValueRollback<bool> applying(m_applying, true);
    if (auto* filter = m_windows ? m_windows->get<TFormFiltrPokladny>() : nullptr)
        filter->tlAplikujFiltrClick();
}

bool TFormPokladna::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labPocStav) {
        const bool click = event->type() == QEvent::MouseButtonRelease;
        // The event type is tested first because the casts to QKeyEvent are valid only for key
        // events.
        const bool key = event->type() == QEvent::KeyPress &&
                         (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter ||
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        // Returning true consumes the event, so the label does not handle it as well. Other
        // events, such as Tab, go on to the base class.
        if (click || key) {
            labPocStavClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormPokladna::labPocStavClick() {
    // The current text is the proposal in the box, and cancelling leaves it alone. A correction
    // changes the label only; it takes effect when the next closing reads it.
    QString value = labPocStav->text();
    if (m_dialogs.inputBox(QStringLiteral("Změna počátečního stavu pokladny"),
                           QStringLiteral("Opravte počáteční stav pokladny:"), value))
        setInitialState(value);
}

void TFormPokladna::tlVkladClick() {
    movement(true);
}

void TFormPokladna::tlVyberClick() {
    movement(false);
}

// Asks for the amount, then for the note, and books one record. Cancelling either question leaves
// before anything is written. The direction goes to cashMovementAmount, whose result is booked as
// the amount, so no sign is applied here.
void TFormPokladna::movement(bool deposit) {
    const QString caption =
        deposit ? QStringLiteral("Vklad  do pokladny") : QStringLiteral("Výběr z pokladny");
    const QString prompt = deposit ? QStringLiteral("Zadejte vloženou částku vč. DPH:")
                                   : QStringLiteral("Zadejte vybranou částku:");
    // Declared outside the loop so that a refused entry is offered again for correction instead of
    // an empty box.
    QString answer;
    CashMovementAmount amount;
    // The amount is settled before anything else is asked.
    for (;;) {
        if (!m_dialogs.inputBox(caption, prompt, answer))
            return;
        // An empty problem text means the amount was accepted; otherwise it holds the reason shown
        // to the user before the question is repeated.
        amount = cashMovementAmount(answer, deposit);
        if (amount.problem.isEmpty())
            break;
        m_dialogs.error(QStringLiteral("Nesprávně zadaná suma!\n\n") + amount.problem);
    }
    QString note;
    // The limit is read from the table's field, so the check follows the definition if the size
    // changes.
    const int noteSize = m_dm.tabKasa->field(QStringLiteral("Poznamka")).size();
    for (;;) {
        if (!m_dialogs.inputBox(deposit ? QStringLiteral("Poznámka ke vkladu")
                                        : QStringLiteral("Poznámka k výběru"),
                                QStringLiteral("Text poznámky:"), note))
            return;
        // The field would cut a longer note without a word.
        const QString why = checkLength(QStringLiteral("Poznámka"), note, noteSize);
        if (why.isEmpty())
            break;
        m_dialogs.error(why);
    }
    CashEntry entry;
    // The document of a movement is a fixed word without "/S" or "/F", so a click on it in the
    // grid leads openDocument to no contract.
    entry.document = deposit ? QStringLiteral("VKLAD") : QStringLiteral("VÝBĚR");
    entry.type = deposit ? QStringLiteral("Vklad") : QStringLiteral("Výběr");
    entry.amount = amount.amount;
    entry.note = note;
    // Till movements carry no VAT, unlike sales, which book the chosen rate.
    entry.vatRate = QStringLiteral("0");
    try {
        bookCashEntry(*m_dm.tabKasa, entry, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        // Nothing else is done after a failed booking: the view stays as it was and the user has
        // to start the movement again.
        m_dialogs.error(kStoreFailed + e.message());
        return;
    }
    // The new record lies after the end of a view that ends "now".
    applyCashFilter();
}

void TFormPokladna::Button2Click() {
    if (auto* filter = m_windows ? m_windows->get<TFormFiltrPokladny>() : nullptr) {
        // The filter window may already be open behind others; raising and activating it brings it
        // forward in that case.
        filter->show();
        filter->raise();
        filter->activateWindow();
    }
}

void TFormPokladna::tlHledatClick() {
    if (m_tools)
        m_tools->searchTable(*m_dm.tabKasa);
}

void TFormPokladna::tlTiskClick() {
    if (m_windows)
        print::cashTransactions(*m_windows);
    else
        m_dialogs.information(QStringLiteral("Tisk sestav zatím není k dispozici."));
}

// Maps a column title to the name of a table index, ignoring case. Typ_transakce sorts by the
// index Transakce, while the other listed columns share their name with the index. A column
// outside the list, such as DPH, passes an empty index name.
void TFormPokladna::sortByColumn(const QString& field) {
    static const std::pair<const char*, const char*> indexes[] = {
        {"Datum_cas", "Datum_cas"}, {"Typ_transakce", "Transakce"}, {"Suma", "Suma"},
        {"Uzivatel", "Uzivatel"},   {"Smlouva", "Smlouva"},
    };
    QString index;
    for (const auto& [column, name] : indexes)
        if (field.compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
            index = QString::fromLatin1(name);
    try {
        m_dm.tabKasa->setIndexName(index);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

bool TFormPokladna::openDocument(const QString& field, const QString& value) {
    // Clicks on other columns end here, before the contracts table is touched.
    if (field.compare(QLatin1String("Smlouva"), Qt::CaseInsensitive) != 0 &&
        field.compare(QLatin1String("Poznamka"), Qt::CaseInsensitive) != 0)
        return false;
    Table* contracts = m_dm.tabSmlouvy;
    if (!contracts || !contracts->isOpen())
        return false;
    QString key;
    // The mark inside the number decides the key field: "12/S" is searched in Cislo_smlouvy and
    // "12/F" in Cislo_faktury. The test is case-sensitive, and a text holding both marks counts as
    // a contract number.
    if (value.contains(QStringLiteral("/S")))
        key = QStringLiteral("Cislo_smlouvy");
    else if (value.contains(QStringLiteral("/F")))
        key = QStringLiteral("Cislo_faktury");
    else
        return false;
    bool found = false;
    try {
        // A filter left on the contracts could hide the one being looked for. It is not switched
        // on again afterwards, and the cursor stays on the contract found, which is the record
        // showContractWindow displays.
        contracts->setFiltered(false);
        contracts->first();
        found = contracts->locate(key, value.trimmed());
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return false;
    }
    // The one place that opens the contract window.
    if (found && showContractWindow)
        showContractWindow();
    // True means the contract was located, even when no callback is set and no window opened.
    return found;
}

void TFormPokladna::tlStavKasyClick() {
    Table& kasa = *m_dm.tabKasa;
    // Up to this moment, records booked elsewhere since the last showing included.
    applyCashFilter();
    auto* state = m_windows ? m_windows->get<TFormStavPokladny>() : nullptr;
    CashTotals totals;
    try {
        // Inside the try because asking the table can itself fail.
        if (kasa.isEmpty()) {
            m_dialogs.warning(kNoRecord);
            return;
        }
        // The scope lies within the try block, so the information window is closed and the cursor
        // restored before a handler shows its error dialog.
        const InfoScope busy(m_windows, m_pump);
        totals = cashState(kasa);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    // The table may still show a record the filter no longer lets through.
    if (totals.records == 0) {
        m_dialogs.warning(kNoRecord);
        return;
    }
    // The sums are taken before this test, so an empty cash book is reported even without a state
    // window.
    if (!state)
        return;
    // The period shown runs from the earliest to the latest record summed, not between the limits
    // set in the filter. The initial state is passed as "0.0" here, whereas the closing passes its
    // real one.
    state->showTotals(totals,
                      formatCzechDateTime(totals.earliest) + QStringLiteral(" - ") +
                          formatCzechDateTime(totals.latest),
                      QStringLiteral("0.0"));
    state->show();
    state->raise();
}

// Runs the closing in a fixed order: check for records, confirm, parse the initial state, ask for
// the note, take the time, close, then update the labels. After the confirmation, each way out
// runs afterClosing, so the tables are read again on failure too.
void TFormPokladna::tlUzaverkaClick() {
    Table& kasa = *m_dm.tabKasa;
    try {
        if (kasa.isEmpty()) {
            m_dialogs.warning(kNoRecord);
            return;
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    if (m_dialogs.confirm(QStringLiteral("Opravdu chcete vytvořit dení uzávěrku?")) != Yes)
        return;
    // Kept aside because the label is overwritten with the new state before the result window is
    // filled.
    const QString oldInitial = labPocStav->text();
    ClosingRequest request;
    // The label may hold a hand-typed correction, so this is where a text that is no number gets
    // stopped, before anything is stored.
    const std::optional<Money> initial = Money::parse(oldInitial, AmountSyntax::Decimal);
    if (!initial) {
        afterClosing();
        m_dialogs.error(
            QStringLiteral("Počáteční stav pokladny „%1“ není platné číslo.").arg(oldInitial));
        return;
    }
    request.initial = *initial;
    // The note is asked before the sums: the closing's transaction never waits for the user.
    QString note;
    // Cancelling this box does not cancel the closing; it goes on with an empty note.
    if (!m_dialogs.inputBox(QStringLiteral("Poznámka k uzávěrce..."),
                            QStringLiteral("Zadejte poznámku:"), note))
        note.clear();
    // Names the closing that the displayed initial state belongs to, or none. If closeCashDesk
    // reports a ClosingConflict, the handler below reloads the labels, so a repeated attempt
    // starts from the closing now stored.
    request.knownLast = m_lastClosing;
    // Taken after the questions, so the time the user spent answering them is not lost from the
    // period.
    request.now = m_clock.now();
    request.user = m_dm.CurrentUserName;
    request.note = note;

    ClosingResult result;
    try {
        const InfoScope busy(m_windows, m_pump);
        result = closeCashDesk(*m_dm.database(), request);
    } catch (const ClosingConflict& e) {
        loadLastClosing();
        afterClosing();
        m_dialogs.error(e.message());
        return;
    } catch (const Error& e) {
        afterClosing();
        m_dialogs.error(QStringLiteral("Data se nepodařilo uložit do seznamu uzávěrek!\r\r") +
                        e.message());
        return;
    }
    // The next period starts from this result.
    setInitialState(result.totals.state.plainText(QLatin1Char('.'), 1));
    // The stored result is used directly without reading the closing back. Both the label and
    // m_lastClosing take periodEnd, so a second closing from this window refers to this one.
    labPoslUz->setText(formatCzechDateTime(result.periodEnd));
    m_lastClosing = result.periodEnd;
    if (auto* state = m_windows ? m_windows->get<TFormStavPokladny>() : nullptr) {
        // The period just closed began with oldInitial; the label already shows the state for the
        // next one.
        state->showTotals(result.totals, QStringLiteral("Výsledek dení uzávěrky:"), oldInitial);
        state->show();
        state->raise();
    }
    afterClosing();
}

// Reads the tables again and then applies the filter, in that order, so the view is built on fresh
// records. If refreshing tabKasa fails, tabUzaverky is skipped, but the filter is still applied.
void TFormPokladna::afterClosing() {
    try {
        m_dm.tabKasa->refresh();
        if (m_dm.tabUzaverky && m_dm.tabUzaverky->isOpen())
            m_dm.tabUzaverky->refresh();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    applyCashFilter();
}

} // namespace vrn
