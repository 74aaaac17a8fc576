// Every window at its default size, filled with the sample data, shows its texts whole: no
// label, value, field, grid title or first-screen grid cell is cut.
#include "app/ui/FormVRN.h"
#include "app/ui/Shell.h"
#include "contracts/ui/ValueLabel.h"
#include "data/Database.h"
#include "data/DemoData.h"
#include "data/Table.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "widgets/DBGrid.h"
#include "widgets/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace vrn;

namespace {

// The screen of a small office monitor; the offscreen platform's own is smaller than any shop
// would use.
constexpr int kScreenWidth = 1366;
// Both main(), which builds the screen from these numbers, and initTestCase(), which checks it,
// use them, so a change here reaches both.
constexpr int kScreenHeight = 768;

// Measures the widest single line, since a text with line breaks needs only the room of its
// longest line. An empty text needs 0 pixels.
int textWidth(const QFont& font, const QString& text) {
    const QFontMetrics fm(font);
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = qMax(w, fm.horizontalAdvance(line));
    return w;
}

// A doubled ampersand stands for a visible one, so it is parked as a control character while the
// single ones go: "A && &B" loses only the mnemonic mark and comes out as "A & B".
QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Falls back on the class name, so that a widget without an object name still starts its report
// line with a word to group by.
QString nameOf(const QWidget* w) {
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return name;
}

// defaultSizeShowsTextsWhole() takes this line apart again: the widget is what stands before the
// first space, the needed width what follows the last ": ". Keep the format in step with that
// code, and keep spaces out of where.
void cut(QStringList& out, const QString& where, const QString& text, int need, int has) {
    out << QStringLiteral("%1 „%2“: %3 px > %4 px").arg(where, text).arg(need).arg(has);
}

void cut(QStringList& out, const QWidget* w, const QString& text, int need, int has) {
    cut(out, nameOf(w), text, need, has);
}

// What is cut among the widgets of window that are visible now.
QStringList cutTexts(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets on a tab page that is not in front count as invisible here, so the caller has to
        // switch to each page and call again.
        if (!w->isVisibleTo(window) || w->width() <= 0)
            continue;
        // The first matching type decides how a widget is measured, so the order of these branches
        // matters.
        if (auto* v = qobject_cast<ValueLabel*>(w)) {
            const int need = textWidth(v->font(), v->value());
            if (need > v->contentsRect().width())
                cut(out, w, v->value(), need, v->contentsRect().width());
        } else if (auto* b = qobject_cast<ValueButton*>(w)) {
            const int need = textWidth(b->font(), b->value()) + 10; // the button's padding
            if (need > b->width())
                cut(out, w, b->value(), need, b->width());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A wrapping label may break its text into more lines, and the tags of a rich text
            // would be measured as if they were shown.
            if (l->wordWrap() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
                continue;
            // QLabel reads an ampersand as a mnemonic only when it has a buddy; without one the
            // sign is drawn and takes up room.
            const QString text = l->buddy() ? withoutMnemonic(l->text()) : l->text();
            const int need = textWidth(l->font(), text) + 2 * l->margin() + l->indent();
            if (need > l->contentsRect().width())
                cut(out, w, text, need, l->contentsRect().width());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Other echo modes do not show the typed text as it is, so its width says nothing.
            if (e->echoMode() != QLineEdit::Normal)
                continue;
            // The frame and the field's own margins on both sides.
            const int frame = 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4;
            const QString text = e->displayText();
            const int need = textWidth(e->font(), text) + frame;
            if (need > e->width())
                cut(out, w, text, need, e->width());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // The size hint already counts the indicator and its gap as well as the text. Both
            // types derive from QAbstractButton, which makes the static cast valid.
            auto* box = static_cast<QAbstractButton*>(w);
            if (box->width() < box->sizeHint().width())
                cut(out, w, withoutMnemonic(box->text()), box->sizeHint().width(), box->width());
        } else if (auto* g = qobject_cast<QTableView*>(w)) {
            QHeaderView* h = g->horizontalHeader();
            QAbstractItemModel* m = g->model();
            if (!m)
                continue;
            // The margin of a cell's text, the focus frame's plus one pixel on each side: a style
            // margin of 2 gives 2 * (2 + 1) = 6.
            const int padding = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
            // Only rows on the first screen are measured, a partly visible last one included. When
            // the rows end above the bottom edge, rowAt() gives -1 and the model's last row is
            // taken instead.
            int lastRow = g->rowAt(g->viewport()->height() - 1);
            if (lastRow < 0)
                lastRow = m->rowCount() - 1;
            for (int c = 0; c < m->columnCount(); ++c) {
                if (h->isSectionHidden(c))
                    continue;
                const QString title = m->headerData(c, Qt::Horizontal).toString();
                // A title may hold spaces and line breaks; both are removed here because the
                // report line is later cut at its first space.
                const QString where =
                    nameOf(w) + QLatin1Char('/') + title.simplified().remove(QLatin1Char(' '));
                const int has = h->sectionSize(c);
                const int titleNeed = textWidth(h->font(), title) + padding;
                if (titleNeed > has)
                    cut(out, where, title, titleNeed, has);
                // In an empty grid rowAt(0) is -1, so the loop does not run and only the titles
                // are checked.
                for (int r = g->rowAt(0); r >= 0 && r <= lastRow; ++r) {
                    const QModelIndex i = m->index(r, c);
                    const QString text = i.data().toString();
                    // The model may give a cell its own font, and a bold one, say, is wider than
                    // the grid's.
                    const QVariant f = i.data(Qt::FontRole);
                    const QFont font = f.isValid() ? f.value<QFont>() : g->font();
                    const int need = textWidth(font, text) + padding;
                    if (need > has)
                        cut(out, where, text, need, has);
                }
            }
        }
    }
    return out;
}

} // namespace

// Runs one data row for each window against a single shell, which initTestCase() starts and
// cleanupTestCase() shuts down. The rows share its windows and the recorded dialogs, so each row
// hides its window and clears the messages before it can fail.
class TestWindowsFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaultSizeShowsTextsWhole_data();
    void defaultSizeShowsTextsWhole();

private:
    // Declared first and so destroyed last: the directory outlives the shell working in it. The
    // shell, declared last, goes before the dialogs, clock and pump it was built with.
    QTemporaryDir m_tmp;
    QString m_dir;
    ScriptedDialogs m_dialogs;
    FixedClock m_clock;
    QtEventPump m_pump;
    std::unique_ptr<VrnShell> m_shell;
};

void TestWindowsFit::initTestCase() {
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    // Proves that the screen set up in main() is really in use; on another size the screen check
    // of each window would mean something else.
    QCOMPARE(screen->geometry().size(), QSize(kScreenWidth, kScreenHeight));
    m_dir = m_tmp.path() + QLatin1Char('/');
    {
        // The inner block destroys this Database object before the shell is built on the same
        // directory.
        Database db(m_dir + QStringLiteral("DATA/"));
        DemoOptions o;
        o.goods = 40;
        o.customers = 60;
        o.companies = 15;
        o.contracts = 120;
        o.cash = 400;
        o.today = QDate(2008, 12, 30);
        generateDemoData(db, o);
    }
    // The same day as the sample data's today, so that the windows open on a date the data
    // reaches.
    m_clock.set(QDateTime(QDate(2008, 12, 30), QTime(10, 0)));
    m_shell = std::make_unique<VrnShell>(m_dir, m_dir + QStringLiteral("vrn"), m_dialogs, m_clock,
                                         m_pump);
    QVERIFY(m_shell->start());
    // Windows shown during the start are put away, so that each row brings up its own.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    QVERIFY2(m_dialogs.problems().isEmpty(), qPrintable(m_dialogs.problems().join('\n')));
}

void TestWindowsFit::cleanupTestCase() {
    // Still null when initTestCase() failed before it built the shell.
    if (m_shell)
        m_shell->shutdown();
}

void TestWindowsFit::defaultSizeShowsTextsWhole_data() {
    QTest::addColumn<QString>("window");
    // Every window a user opens, in the order the program creates them.
    for (const char* name :
         {"FormVRN",          "FormAbout",        "FormFiltrSmluv",    "FormParametry",
          "FormLogin",        "FormUzivatele",    "FormPrava",         "FormSklad",
          "FormKody",         "FormVybDatum",     "FormPokladna",      "FormUzaverky",
          "FormInfo",         "FormStavPokladny", "FormFiltrPokladny", "FormNahledSestavy",
          "formOdesliReport", "FormZakaznici",    "FormFirmy",         "FormSmlouvy",
          "FormObory",        "FormFiltrDB",      "FormHledacDB",      "FormZaloha",
          "FormObnova",       "FormProdejZb"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestWindowsFit::defaultSizeShowsTextsWhole() {
    QFETCH(QString, window);
    QWidget* w = nullptr;
    // Names are compared exactly, case included, and a name that matches no window fails the row
    // just below.
    for (QWidget* candidate : m_shell->windows().all())
        if (candidate->objectName() == window)
            w = candidate;
    QVERIFY(w);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();

    // Wholly on the screen.
    const QRect avail = w->screen()->availableGeometry();
    QVERIFY2(avail.contains(w->frameGeometry()), qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                                                                .arg(w->frameGeometry().width())
                                                                .arg(w->frameGeometry().height())
                                                                .arg(w->frameGeometry().x())
                                                                .arg(w->frameGeometry().y())));

    // Each page a user can switch to, with each record of the window's own table on it.
    QList<std::pair<QTabWidget*, int>> pages = {{nullptr, -1}};
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                pages.append({tabs, i});
    Table* table = nullptr;
    // Only the first grid found gives the table to step through; a window without a grid is
    // checked once for each page.
    if (auto* grid = w->findChild<DBGrid*>())
        table = &grid->tableModel()->table();
    QStringList problems;
    for (const auto& [tabs, index] : pages) {
        if (tabs)
            tabs->setCurrentIndex(index);
        if (table && table->isOpen()) {
            table->first();
            // Moving through the records changes what the bound fields show, so each record gets
            // its own check. Events are processed first to let pending updates reach the widgets.
            while (!table->eof()) {
                QCoreApplication::processEvents();
                problems << cutTexts(w);
                table->next();
            }
            // Back on the first record, so that the next page starts from the same place. The
            // check below also covers an empty or closed table.
            table->first();
        }
        QCoreApplication::processEvents();
        problems << cutTexts(w);
    }
    w->hide();
    // One line for each cut widget, with its widest example.
    QMap<QString, std::pair<int, QString>> worst;
    for (const QString& p : problems) {
        // A line such as "Obec „Brno“: 80 px > 60 px" gives the key "Obec" and the need 80.
        const QString widget = p.section(QLatin1Char(' '), 0, 0);
        const int need =
            p.section(QStringLiteral(": "), -1).section(QLatin1Char(' '), 0, 0).toInt();
        if (!worst.contains(widget) || worst[widget].first < need)
            worst[widget] = {need, p};
    }
    problems.clear();
    for (const auto& [need, line] : std::as_const(worst))
        problems << line;
    // A filter window's page of the general filter opens the record filter; any message is
    // a fault.
    QStringList dialogs = m_dialogs.problems();
    dialogs.removeIf(
        [](const QString& p) { return p.startsWith(QStringLiteral("unexpected modal")); });
    // Cleared before the checks, because a failing QVERIFY2 leaves the function and the messages
    // would then fail the next window too.
    m_dialogs.clear();
    QVERIFY2(dialogs.isEmpty(), qPrintable(dialogs.join('\n')));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

int main(int argc, char** argv) {
    // An offscreen screen of a known size, whatever the environment asks for.
    QTemporaryDir config;
    const QString path = config.path() + QStringLiteral("/screen.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    // Equal logical and base resolution with a pixel ratio of 1 keeps Qt from scaling, so the
    // widths are plain pixels.
    f.write(QStringLiteral("{\"screens\": [{\"name\": \"VRN\", \"x\": 0, \"y\": 0, \"width\": %1, "
                           "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                           "\"dpr\": 1}]}")
                .arg(kScreenWidth)
                .arg(kScreenHeight)
                .toUtf8());
    f.close();
    // Has to be set before QApplication is constructed, which is when Qt chooses and loads its
    // platform plugin. The file must be closed by then, so that its text is on the disk.
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(path).toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowsFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_windowsfit.moc"
