// The scanner detector: a fast burst of keys ended by Enter is a scan and never reaches the
// focused field; typing by hand reaches it unchanged. The test owns the clock: every key
// event reads it once and it moves on by the step between keys.
#include "widgets/ScanDetector.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace vrn;

namespace {

struct Window {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    ScanDetector detector{&window};
    qint64 now = 1000;
    qint64 step = 5;

    Window() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        detector.setInterval(30);
        detector.setClock([this](const QKeyEvent&) {
            now += step;
            return now;
        });
        window.show();
        field->setFocus();
    }
    // Each character as a keyboard with that layout sends it: the key and its text.
    void type(const QString& text) {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void enter() { QTest::keyClick(field, Qt::Key_Return); }
};

} // namespace

class TestScanDetector : public QObject {
    Q_OBJECT
private slots:
    void scanIsTakenFromEitherLayout_data();
    void scanIsTakenFromEitherLayout();
    void typingByHandIsTyping_data();
    void typingByHandIsTyping();
    void pauseBeforeEnterIsTyping();
    void heldKeysLeaveAfterThePause();
    void keysWithoutTimePassAtOnce();
    void onlyTheCodeFormIsAScan();
    void otherWindowsAreNotWatched();
};

void TestScanDetector::scanIsTakenFromEitherLayout_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("code");
    QTest::newRow("US layout") << QStringLiteral("12-345") << QStringLiteral("12-345");
    // The same keys on the Czech layout: the number row and the minus key.
    QTest::newRow("Czech layout") << QStringLiteral("+ě=ščř") << QStringLiteral("12-345");
    QTest::newRow("every Czech digit")
        << QStringLiteral("+ěščřžýáíé=+") << QStringLiteral("1234567890-1");
    QTest::newRow("letters untouched") << QStringLiteral("AB-7") << QStringLiteral("AB-7");
}

void TestScanDetector::scanIsTakenFromEitherLayout() {
    QFETCH(QString, typed);
    QFETCH(QString, code);
    Window w;
    w.field->setText(QStringLiteral("hledám"));
    QSignalSpy returns(w.field, &QLineEdit::returnPressed);
    QSignalSpy scans(&w.detector, &ScanDetector::scanned);
    w.type(typed);
    w.enter();
    QCOMPARE(scans.size(), 1);
    QCOMPARE(scans.at(0).at(0).toString(), code);
    // Neither the characters nor the Enter reached the field.
    QCOMPARE(w.field->text(), QStringLiteral("hledám"));
    QCOMPARE(returns.size(), 0);
    w.detector.flush();
    QCOMPARE(w.field->text(), QStringLiteral("hledám"));
}

void TestScanDetector::typingByHandIsTyping_data() {
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QString>("typed");
    // A quick typist still leaves more than the interval between most keys.
    QTest::newRow("slow keys") << qint64(120) << QStringLiteral("12-345");
    QTest::newRow("just over the interval") << qint64(31) << QStringLiteral("ěš");
    // Two keys are a quick double press, not a code.
    QTest::newRow("too short for a code") << qint64(5) << QStringLiteral("12");
}

void TestScanDetector::typingByHandIsTyping() {
    QFETCH(qint64, step);
    QFETCH(QString, typed);
    Window w;
    w.step = step;
    QSignalSpy returns(w.field, &QLineEdit::returnPressed);
    QSignalSpy scans(&w.detector, &ScanDetector::scanned);
    w.type(typed);
    w.enter();
    QCOMPARE(scans.size(), 0);
    // What was typed arrives as typed (no digit mapping) and before the Enter.
    QCOMPARE(w.field->text(), typed);
    QCOMPARE(returns.size(), 1);
}

// A burst that is fast but ends with a late Enter is a person pasting or a rollover: typed.
void TestScanDetector::pauseBeforeEnterIsTyping() {
    Window w;
    QSignalSpy scans(&w.detector, &ScanDetector::scanned);
    w.type(QStringLiteral("12-345"));
    w.step = 200;
    w.enter();
    QCOMPARE(scans.size(), 0);
    QCOMPARE(w.field->text(), QStringLiteral("12-345"));
    // Backspace and other keys pass at once and hand on what is held first.
    w.step = 5;
    w.type(QStringLiteral("67"));
    QTest::keyClick(w.field, Qt::Key_Backspace);
    QCOMPARE(w.field->text(), QStringLiteral("12-3456"));
}

// Without a following key the held keys go to their field when the interval is over.
void TestScanDetector::heldKeysLeaveAfterThePause() {
    Window w;
    w.detector.setClock([](const QKeyEvent&) { return qint64(1); });
    w.type(QStringLiteral("ab"));
    QCOMPARE(w.field->text(), QString());
    QTRY_COMPARE(w.field->text(), QStringLiteral("ab"));
}

// Keys the program or a test sends carry no time: they are never held.
void TestScanDetector::keysWithoutTimePassAtOnce() {
    QWidget window;
    auto* field = new QLineEdit(&window);
    ScanDetector detector(&window);
    window.show();
    QSignalSpy returns(field, &QLineEdit::returnPressed);
    QSignalSpy scans(&detector, &ScanDetector::scanned);
    QTest::keyClicks(field, QStringLiteral("12-345"));
    QCOMPARE(field->text(), QStringLiteral("12-345"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(returns.size(), 1);
    QCOMPARE(scans.size(), 0);
}

// A tool typing a date fast and pressing Enter is typing when the window knows its codes.
void TestScanDetector::onlyTheCodeFormIsAScan() {
    Window w;
    w.detector.setCodeForm([](const QString& code) { return code.contains(QLatin1Char('-')); });
    QSignalSpy returns(w.field, &QLineEdit::returnPressed);
    QSignalSpy scans(&w.detector, &ScanDetector::scanned);
    w.type(QStringLiteral("31.02.2027"));
    w.enter();
    QCOMPARE(w.field->text(), QStringLiteral("31.02.2027"));
    QCOMPARE(returns.size(), 1);
    QCOMPARE(scans.size(), 0);
    w.field->clear();
    w.type(QStringLiteral("+ě=ščř"));
    w.enter();
    QCOMPARE(scans.size(), 1);
    QCOMPARE(w.field->text(), QString());
}

void TestScanDetector::otherWindowsAreNotWatched() {
    Window w;
    QLineEdit elsewhere;
    elsewhere.show();
    QSignalSpy scans(&w.detector, &ScanDetector::scanned);
    QTest::keyClicks(&elsewhere, QStringLiteral("12-345"));
    QTest::keyClick(&elsewhere, Qt::Key_Return);
    QCOMPARE(scans.size(), 0);
    QCOMPARE(elsewhere.text(), QStringLiteral("12-345"));
}

QTEST_MAIN(TestScanDetector)
#include "test_scandetector.moc"
