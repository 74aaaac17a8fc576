#include "access/Fixture.h"

#include "tools/ui/FormVybDatum.h"

#include <QCalendarWidget>
#include <QPushButton>

using namespace vrn;

class TestFormVybDatum : public QObject {
    Q_OBJECT
private slots:
    void presetAndResult();
    void buttonsAndFrameEndTheShowing();
};

void TestFormVybDatum::presetAndResult() {
    Fixture fx;
    TFormVybDatum form(fx.dialogs, fx.clock, nullptr);
    QCOMPARE(form.accessibleName(), QStringLiteral("Výběr data..."));
    // The empty date of the registers opens on that day.
    fx.dialogs.expectModal(QStringLiteral("FormVybDatum"), 1);
    QCOMPARE(form.pick(QDate(1900, 1, 1)), std::optional<QDate>(QDate(1900, 1, 1)));
    QCOMPARE(form.Datum->yearShown(), 1900);
    // No readable date: today of the clock; Cancel gives nothing.
    fx.dialogs.expectModal(QStringLiteral("FormVybDatum"), 0);
    QCOMPARE(form.pick(QDate()), std::optional<QDate>());
    QCOMPARE(form.Datum->selectedDate(), fx.clock.today());
    QVERIFY2(fx.problems().isEmpty(), qPrintable(fx.problems()));
}

void TestFormVybDatum::buttonsAndFrameEndTheShowing() {
    Fixture fx;
    TFormVybDatum form(fx.dialogs, fx.clock, nullptr);
    form.show();
    form.tlVybrat->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.property("modalResult").toInt(), 1);
    form.show();
    form.tlStorno->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.property("modalResult").toInt(), 0);
    form.show();
    form.setProperty("modalResult", 1);
    form.close();
    QCOMPARE(form.property("modalResult").toInt(), 0);
}

QTEST_MAIN(TestFormVybDatum)
#include "test_formvybdatum.moc"
