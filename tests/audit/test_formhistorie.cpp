/*
 * Drives the audit history window on a real data module in a temporary directory and reads its
 * grids back as text. Entries are first written to the trail under a clock moved by hand, then the
 * window filters them, shows one document and checks the whole trail. The steps build on each
 * other: the entry numbers, days and users set at the start are what the later filters are
 * compared with, so an entry added in between shifts those expectations.
 */
#include "audit/AuditTrail.h"
#include "audit/ui/FormHistorie.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "cash/CashBook.h"
#include "datamodule/DataModule.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vrn;

class TestFormHistorie : public QObject {
    Q_OBJECT
private slots:
    void listsFiltersAndShowsValues();
};

namespace {

// item() gives null for a cell that was not set, so the column asked for needs an item in each
// row.
QStringList column(QTableWidget* grid, int c) {
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        out << grid->item(r, c)->text();
    return out;
}

} // namespace

void TestFormHistorie::listsFiltersAndShowsValues() {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QLatin1Char('/');
    testengine::prepareProgramDir(dir);
    ScriptedDialogs dialogs;
    RecordingInfoWindow info;
    NullEventPump pump;
    FixedClock clock(QDateTime(QDate(2008, 3, 5), QTime(10, 0)));
    TDM dm(dir, dialogs, info, pump, clock);
    dm.DMCreate();
    Database& db = *dm.database();

    // Two users over three days: a goods record, a deposit, an edit of the goods, a login.
    dm.CurrentUserName = QStringLiteral("Jan Novák");
    Table& sklad = *dm.tabSklad;
    sklad.insert();
    sklad.field(QStringLiteral("Kod")).setAsString(QStringLiteral("1"));
    sklad.field(QStringLiteral("Ev_cislo")).setAsString(QStringLiteral("7"));
    sklad.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtačka"));
    sklad.field(QStringLiteral("Poloha")).setAsString(QStringLiteral("Na skladě"));
    sklad.post();
    bookCashEntry(
        *dm.tabKasa,
        {QString(), QStringLiteral("Vklad"), QStringLiteral("100"), {}, QStringLiteral("0")},
        dm.CurrentUserName, clock.now());
    clock.set(QDateTime(QDate(2008, 3, 6), QTime(9, 0)));
    dm.CurrentUserName = QStringLiteral("Eva Malá");
    // The cursor still stands on the goods record posted above, so edit() changes that record and
    // the trail gets a change, not a second new record.
    sklad.edit();
    sklad.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Bruska"));
    sklad.post();
    clock.set(QDateTime(QDate(2008, 3, 8), QTime(9, 0)));
    auditEvent(db, audit::kLogin, QStringLiteral("Uzivatele"), QStringLiteral("eva"));

    TFormHistorie w(dm, dialogs, clock, nullptr);
    w.showAll();
    QCOMPARE(column(w.GridHistorie, 4), (QStringList{audit::kNewRecord, audit::kDeposit,
                                                     audit::kChangedRecord, audit::kLogin}));
    QCOMPARE(w.labPocet->text(), QStringLiteral("Záznamů: 4"));
    QCOMPARE(w.GridHistorie->item(2, 1)->text(), QStringLiteral("06.03.2008 09:00:00"));

    // The selected record's old and new values.
    w.GridHistorie->selectRow(2);
    // Popis is the one field assigned between edit() and post(), so the change has a single row:
    // field, old value, new value.
    QCOMPARE(w.GridZmeny->rowCount(), 1);
    QCOMPARE((QStringList{w.GridZmeny->item(0, 2)->text(), w.GridZmeny->item(0, 3)->text(),
                          w.GridZmeny->item(0, 4)->text()}),
             (QStringList{QStringLiteral("Popis"), QStringLiteral("Vrtačka"),
                          QStringLiteral("Bruska")}));

    // Filters: by user, by operation, by period; the user list comes from the trail.
    QCOMPARE(w.cbUzivatel->count(), 3);
    // The three choices are index 0, which filters nothing, and the two users. Eva Malá was the
    // current user when entries 3 and 4 were written.
    w.cbUzivatel->setCurrentText(QStringLiteral("Eva Malá"));
    w.tlZobrazit->click();
    QCOMPARE(column(w.GridHistorie, 0), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    // Back to no user filter, because the deposit looked for next was booked as Jan Novák.
    w.cbUzivatel->setCurrentIndex(0);
    w.cbOperace->setCurrentText(audit::kDeposit);
    w.tlZobrazit->click();
    QCOMPARE(column(w.GridHistorie, 0), QStringList{QStringLiteral("2")});
    w.cbOperace->setCurrentIndex(0);
    // Entries 1 and 2 are from 5 March, entry 3 from 6 March and entry 4 from 8 March, so the
    // period of 6 to 7 March leaves entry 3 alone.
    w.chObdobi->setChecked(true);
    w.edOd->setDate(QDate(2008, 3, 6));
    w.edDo->setDate(QDate(2008, 3, 7));
    w.tlZobrazit->click();
    QCOMPARE(column(w.GridHistorie, 0), QStringList{QStringLiteral("3")});

    // One document: the filters are cleared, only its records remain.
    auditEvent(db, audit::kCancel, QStringLiteral("Smlouvy"), QStringLiteral("050308/S001"));
    // The clock still stands at 8 March, outside the period ticked above, so the new entry can be
    // listed only if the period is dropped.
    w.showDocument(QStringLiteral("050308/S001"));
    QVERIFY(!w.chObdobi->isChecked());
    QCOMPARE(w.edDoklad->text(), QStringLiteral("050308/S001"));
    QCOMPARE(column(w.GridHistorie, 4), QStringList{audit::kCancel});

    // Scripted before the click, as the message comes up while click() runs. Five entries: the
    // four from the start and the cancellation.
    dialogs.expectMessage(MessageKind::Information,
                          QStringLiteral("Historie změn je neporušená (záznamů: 5)."));
    w.tlOverit->click();

    // Every control is named for assistive technology.
    for (QWidget* c : std::initializer_list<QWidget*>{
             w.chObdobi, w.edOd, w.edDo, w.cbUzivatel, w.cbOperace, w.edDoklad, w.tlZobrazit,
             w.tlOverit, w.tlZavrit, w.GridHistorie, w.GridZmeny})
        QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
    dialogs.verify();
}

QTEST_MAIN(TestFormHistorie)
#include "test_formhistorie.moc"
