/*
 * Checks the labelled edit control and the digits-only field. The first test sets properties on
 * the control and reads their effect from the inner label and line edit. The second counts signals
 * to separate typing, which reports both keys and changes, from a text set by the program, which
 * reports a change only. The last types into a field limited to three digits.
 */
#include "widgets/LabelEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using namespace vrn;

class TestLabelEdit : public QObject {
    Q_OBJECT
private slots:
    void propertiesShapeTheControl();
    void eventsOnChangeAndKey();
    void digitsField_data();
    void digitsField();
};

void TestLabelEdit::propertiesShapeTheControl() {
    TKVBLabelEdit e(QStringLiteral("Heslo:"));
    e.setLabelWidth(80);
    e.setGap(6);
    e.setMaxLength(15);
    e.setPasswordChar(QLatin1Char('X'));
    e.setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e.setLabelColor(Qt::blue);
    e.resize(300, 22);
    e.show();
    QCOMPARE(e.caption(), QStringLiteral("Heslo:"));
    QCOMPARE(e.label()->geometry().width(), 80);
    // The edit starts after the label and the gap: 80 + 6 = 86.
    QCOMPARE(e.edit()->geometry().left(), 86);
    QCOMPARE(e.edit()->echoMode(), QLineEdit::Password);
    QCOMPARE(e.label()->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(e.label()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    e.setText(QStringLiteral("0123456789abcdefgh"));
    // The 18 characters given are cut to the maximum of 15, also when the text is set by the
    // program.
    QCOMPARE(e.text(), QStringLiteral("0123456789abcde"));
    QCOMPARE(e.maxLength(), 15);
    // A null character switches the masking off again.
    e.setPasswordChar(QChar());
    QCOMPARE(e.edit()->echoMode(), QLineEdit::Normal);
}

void TestLabelEdit::eventsOnChangeAndKey() {
    TKVBLabelEdit e(QStringLiteral("Příjmení:"));
    QSignalSpy changed(&e, &TKVBLabelEdit::changed);
    QSignalSpy keys(&e, &TKVBLabelEdit::keyPressed);
    e.show();
    QTest::keyClicks(e.edit(), QStringLiteral("Nov"));
    QCOMPARE(keys.count(), 3);
    // Argument 1 of keyPressed carries the text of the key.
    QCOMPARE(keys.at(0).at(1).toString(), QStringLiteral("N"));
    QCOMPARE(changed.count(), 3);
    e.setText(QStringLiteral("Novák")); // a text set by the program is a change too
    // Replacing the whole text counts as one change, so 3 becomes 4, however many characters
    // differ.
    QCOMPARE(changed.count(), 4);
    QCOMPARE(keys.count(), 3);
}

void TestLabelEdit::digitsField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    // The leading zero must stay: the field holds text, not a number.
    QTest::newRow("three digits") << "050"
                                  << "050";
    // Each refused letter is dropped by itself and the digits after it still go in, so "a1b2"
    // leaves "12".
    QTest::newRow("letters refused") << "a1b2"
                                     << "12";
    QTest::newRow("fourth digit refused") << "1234"
                                          << "123";
}

void TestLabelEdit::digitsField() {
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QWidget parent;
    QLineEdit* e = makeDigitsField(3, &parent);
    parent.show();
    e->setFocus();
    e->clear();
    e->setCursorPosition(0);
    QTest::keyClicks(e, typed);
    QCOMPARE(e->text(), text);
}

QTEST_MAIN(TestLabelEdit)
#include "test_labeledit.moc"
