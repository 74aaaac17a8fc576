/*
 * Builds the widgets shared by the backup and restore windows and shows a running job's progress
 * in them. The job writes through the BackupView overrides: log lines go to the text box, and byte
 * counts pass through setBar, which scales them to the int range of the bars. A Busy guard held by
 * the derived window's click handler disables both buttons and makes closeEvent refuse to close
 * until the handler returns.
 */
#include "backup/ui/BackupWindow.h"

#include "base/UiHooks.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <limits>

namespace vrn {

namespace {

// Progress bars count in int; byte counts of large files are scaled to fit.
int barValue(qint64 value, qint64 maximum) {
    // The divisor is rounded up so that the result fits: a maximum of 3000000000 gives 3000000000
    // / 2147483647 + 1 = 2, so the bar runs to 1500000000.
    constexpr qint64 limit = std::numeric_limits<int>::max();
    if (maximum <= limit)
        return static_cast<int>(value);
    return static_cast<int>(value / (maximum / limit + 1));
}

// A negative maximum or position leaves that part of the bar as it is. The unscaled maximum is
// kept in fullMaximum because later calls may pass only a position, which must be divided by the
// same factor as the range.
void setBar(QProgressBar* bar, qint64 maximum, qint64 position, qint64& fullMaximum) {
    if (maximum >= 0) {
        fullMaximum = maximum;
        bar->setRange(0, barValue(maximum, maximum));
    }
    // QProgressBar ignores a value outside its range, so a position past the end is clamped to
    // still fill the bar.
    if (position >= 0)
        bar->setValue(std::clamp(barValue(position, fullMaximum), bar->minimum(), bar->maximum()));
}

QProgressBar* makeBar(QWidget* parent, const char* name, const QString& label) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    // The upper end matches the initial m_fileMaximum and m_totalMaximum, so a position set before
    // any maximum is scaled correctly.
    bar->setRange(1, 10001);
    bar->setValue(1);
    bar->setAccessibleName(label);
    return bar;
}

} // namespace

TBackupWindow::TBackupWindow(EventPump& pump, const QString& actionText, const QString& actionHint,
                             const QString& closeHint, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_pump(pump) {
    auto* layout = new QVBoxLayout(this);
    Log = new QPlainTextEdit(this);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Log, 1);
    Label1 = new QLabel(QStringLiteral("Zpracování souboru:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Ukazatel1 = makeBar(this, "Ukazatel1", Label1->text());
    Label1->setBuddy(Ukazatel1);
    Label2 = new QLabel(QStringLiteral("Celkový průběh komprimace dat:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Ukazatel2 = makeBar(this, "Ukazatel2", Label2->text());
    Label2->setBuddy(Ukazatel2);
    layout->addWidget(Label1);
    layout->addWidget(Ukazatel1);
    layout->addWidget(Label2);
    layout->addWidget(Ukazatel2);
    auto* buttons = new QHBoxLayout;
    m_action = new QPushButton(actionText, this);
    m_action->setToolTip(actionHint);
    Button1 = new QPushButton(QStringLiteral("Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(closeHint);
    buttons->addWidget(m_action);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    resizeToContents(this, QSize(480, 420));
    centerOnScreen(this);
}

void TBackupWindow::clearLog() {
    Log->clear();
    // A held blank must go too, or it would appear above the first line of the next run.
    m_leadingBlank = false;
}

void TBackupWindow::addLog(const QString& line) {
    // Appending to an empty log reuses its one empty line, which would swallow a leading blank.
    if (Log->document()->isEmpty() && !m_leadingBlank && line.isEmpty()) {
        // The blank is only held here and becomes visible with the next line, which is set
        // together with a newline in front of it.
        m_leadingBlank = true;
        return;
    }
    if (m_leadingBlank) {
        m_leadingBlank = false;
        Log->setPlainText(u'\n' + line);
    } else {
        Log->appendPlainText(line);
    }
    Log->verticalScrollBar()->setValue(Log->verticalScrollBar()->maximum());
}

void TBackupWindow::setFileLabel(const QString& text) {
    Label1->setText(text);
}

void TBackupWindow::setFileBar(qint64 maximum, qint64 position) {
    setBar(Ukazatel1, maximum, position, m_fileMaximum);
}

void TBackupWindow::setTotalBar(qint64 maximum, qint64 position) {
    setBar(Ukazatel2, maximum, position, m_totalMaximum);
}

void TBackupWindow::processEvents() {
    m_pump.processEvents();
}

// The flag is not counted, so guards must not be nested: the end of an inner one would enable the
// buttons while the outer work still runs.
TBackupWindow::Busy::Busy(TBackupWindow& window) : m_window(window) {
    m_window.m_busy = true;
    m_window.m_action->setEnabled(false);
    m_window.Button1->setEnabled(false);
}

TBackupWindow::Busy::~Busy() {
    m_window.m_busy = false;
    m_window.m_action->setEnabled(true);
    m_window.Button1->setEnabled(true);
}

void TBackupWindow::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TBackupWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Showing the window empties the log, so it has to be shown before a job starts logging.
    clearLog();
}

} // namespace vrn
