/*
 * Shows a small frameless panel with a message and a progress bar while the caller goes on working
 * in the same thread. Since that work may keep the event loop from running, showMessage() waits
 * for the panel to be exposed and paints it, and the later updates repaint their own part at once.
 * The two free functions centre a window and give it its raised border.
 */
#include "widgets/FormInfo.h"

#include "widgets/FitToTexts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace vrn {

void centerOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // On a 1920 x 1080 area at 0,0 the centre is 959,539, so a 420 x 90 window goes to 749,494.
    window->move(avail.center() - QPoint(size.width() / 2, size.height() / 2));
}

// The window must not have a layout yet. It owns the returned frame, and the caller puts its own
// layout inside.
QFrame* makeRaisedPanel(QWidget* window) {
    auto* frame = new QFrame(window);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return frame;
}

TFormInfo::TFormInfo(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral("Informace...."));
    setToolTip(QStringLiteral("Informační okno"));
    QFrame* frame = makeRaisedPanel(this);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 14, 16, 14);
    IL = new QLabel(QStringLiteral("-"), frame);
    IL->setObjectName(QStringLiteral("IL"));
    IL->setAlignment(Qt::AlignCenter);
    IL->setWordWrap(true);
    UK = new QProgressBar(frame);
    UK->setObjectName(QStringLiteral("UK"));
    UK->setTextVisible(false);
    layout->addWidget(IL);
    layout->addWidget(UK);
    // Comes after the children are in the layout, because their size hints can enlarge the 420 x
    // 90.
    resizeToContents(this, QSize(420, 90));
}

void TFormInfo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    centerOnScreen(this);
}

void TFormInfo::showMessage(const QString& text) {
    setMessage(text);
    show();
    raise();
    // The work starts right after this call: on X11 the panel would stay blank unless it is
    // mapped and painted first. User input waits, so nothing else starts meanwhile.
    QElapsedTimer waited;
    waited.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Gives up after about 300 ms, so a window that is never exposed cannot hold up the work.
    // Timers and other non-input events still run in here.
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 300) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    repaint();
}

void TFormInfo::setMessage(const QString& text) {
    IL->setText(text);
    if (QWidget::isVisible())
        IL->repaint();
}

void TFormInfo::setProgress(int minimum, int maximum, int position) {
    // The range goes first: QProgressBar ignores a value outside it, so 150 would be lost while
    // the maximum was still 100.
    UK->setRange(minimum, maximum);
    UK->setValue(position);
    if (QWidget::isVisible())
        UK->repaint();
}

// Keeps the range; just the position goes back.
void TFormInfo::resetProgress() {
    UK->setValue(UK->minimum());
}

} // namespace vrn
