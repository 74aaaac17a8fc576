/*
 * Shows modal boxes with Qt widgets: messages, a one-line input, file choosers, print dialogs and
 * other windows run modally. Each box is shown under a FocusReturn object, which picks the owner
 * window before the box exists and hands activation and focus back when the function returns. The
 * owner serves both as parent and as the place to centre on. Two static pointers carry the last
 * owner over to the next box. The event pump at the end is separate and holds nothing but a count
 * of its wait cursors.
 */
#include "widgets/QtDialogs.h"

#include "widgets/FitToTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace vrn {

namespace {

// Remembers where the user was when a box opened. The box belongs to the window the user works
// in, not to the main window, and afterwards that window and its control get the focus back;
// otherwise the window system activates the box's parent and the user lands in the main window.
class FocusReturn {
public:
    // Has to be built before the box is shown; later, the active window would be the box itself.
    explicit FocusReturn(QWidget* fallback)
        : m_window(QApplication::activeWindow()), m_focus(QApplication::focusWidget()),
          m_fallback(fallback) {
        // Right after a dialog closes the window system has not yet given the activation back
        // (it is asynchronous on X11): a box shown then belongs to the window the dialog left.
        if (!m_window && s_returnedTo && s_returnedTo->isVisible()) {
            m_window = s_returnedTo;
            m_focus = s_returnedFocus;
        }
    }
    // A copy would run the destructor a second time and move the activation again.
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    ~FocusReturn() {
        // Stored even when null, so a box without a window also clears what an earlier box left
        // behind.
        s_returnedTo = m_window;
        s_returnedFocus = m_focus;
        if (m_window && m_window->isVisible())
            m_window->activateWindow();
        // The control may have been hidden or moved while the box was open; it gets the focus only
        // if it still sits in the remembered window.
        if (m_focus && m_focus->isVisible() && m_focus->window() == m_window)
            m_focus->setFocus(Qt::ActiveWindowFocusReason);
    }

    // Checked at each call, because the window can be closed or hidden after construction. The
    // result is null when the fallback is null too.
    QWidget* parent() const {
        return m_window && m_window->isVisible() ? m_window.data() : m_fallback.data();
    }

private:
    // Static, so they outlive one dialog and reach the next. A QPointer turns null when its widget
    // is destroyed, so a window deleted in between is not touched.
    static inline QPointer<QWidget> s_returnedTo;
    static inline QPointer<QWidget> s_returnedFocus;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_fallback;
};

// A message box placed over its window once its own layout has fixed its size.
class CentredMessageBox final : public QMessageBox {
public:
    explicit CentredMessageBox(QWidget* owner) : QMessageBox(owner), m_owner(owner) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        placeCentred(this, m_owner);
    }

private:
    QPointer<QWidget> m_owner;
};

// Runs the chooser as an object of its own, which lets it be centred over the owner. The file
// modes passed here allow one entry, so the first selected name is the whole answer; Cancel gives
// an empty string.
QString chooseFile(QWidget* owner, const QString& caption, const QString& dir,
                   const QString& filter, QFileDialog::AcceptMode mode,
                   QFileDialog::FileMode fileMode) {
    QFileDialog dialog(owner, caption, dir, filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(fileMode);
    if (fileMode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    centreWhenShown(&dialog, owner);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

// The ampersand marks the letter that works as the keyboard shortcut. NoButton has no text and
// gives an empty string.
QString QtDialogs::buttonText(Button b) {
    switch (b) {
    case Ok:
        return QStringLiteral("OK");
    case Cancel:
        return QStringLiteral("Zrušit");
    case Yes:
        return QStringLiteral("&Ano");
    case No:
        return QStringLiteral("&Ne");
    case Abort:
        return QStringLiteral("&Přerušit");
    case Retry:
        return QStringLiteral("&Opakovat");
    case Ignore:
        return QStringLiteral("&Ignorovat");
    case YesToAll:
        return QStringLiteral("Ano &všem");
    case NoButton:
        break;
    }
    return {};
}

// A plain message has no title of its own and takes the application's display name, or its plain
// name when the display name is empty.
QString QtDialogs::captionFor(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QStringLiteral("Varování");
    case MessageKind::Error:
        return QStringLiteral("Chyba");
    case MessageKind::Confirmation:
        return QStringLiteral("Potvrzení");
    case MessageKind::Information:
        return QStringLiteral("Informace");
    case MessageKind::Plain:
        break;
    }
    return QApplication::applicationDisplayName().isEmpty()
               ? QApplication::applicationName()
               : QApplication::applicationDisplayName();
}

// Shows the box and translates the pressed push button back through the list of buttons made here.
// These are custom buttons, so the return value of exec() does not tell which one it was.
Button QtDialogs::message(MessageKind kind, const QString& text, Buttons buttons,
                          const QString& caption) {
    const FocusReturn focus(m_parent);
    CentredMessageBox box(focus.parent());
    box.setWindowTitle(caption.isEmpty() ? captionFor(kind) : caption);
    // Messages break lines with CR as well as LF; a label only breaks on LF.
    QString shown = text;
    // The pair goes first; the other order would turn each CR LF into two breaks. "a\r\nb\rc"
    // becomes "a\nb\nc".
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    // Plain text keeps a "<" in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    // The exchange empties the member while reading it, so the detail belongs to this box and a
    // later message does not repeat it.
    if (!m_detail.isEmpty())
        box.setDetailedText(std::exchange(m_detail, {}));
    switch (kind) {
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // With no button at all QMessageBox would add an OK of its own, which the list below would not
    // know.
    if (buttons == NoButton)
        buttons = Ok;
    // The first flag found in this order becomes the default button: Cancel with Yes makes Yes the
    // default. Where the buttons stand on screen follows from their roles and the platform.
    static const Button order[] = {Yes, No, Ok, Cancel, Abort, Retry, Ignore, YesToAll};
    QList<QPair<QAbstractButton*, Button>> made;
    for (Button b : order) {
        if (!(buttons & b))
            continue;
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (b == No)
            role = QMessageBox::NoRole;
        else if (b == Cancel || b == Abort)
            role = QMessageBox::RejectRole;
        else if (b == Yes || b == YesToAll)
            role = QMessageBox::YesRole;
        QPushButton* pb = box.addButton(buttonText(b), role);
        made.append({pb, b});
        if (made.size() == 1)
            box.setDefaultButton(pb);
    }
    // The close box answers like Cancel, or No, or the only button.
    for (const auto& m : made)
        if (m.second == Cancel)
            box.setEscapeButton(m.first);
    // For Yes, No and Cancel the escape button is already Cancel; for Yes and No it becomes No
    // here. A single button is taken by QMessageBox itself.
    if (!box.escapeButton())
        for (const auto& m : made)
            if (m.second == No)
                box.setEscapeButton(m.first);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const auto& m : made)
        if (m.first == clicked)
            return m.second;
    // Reached when no button of the list was pressed. Cancel is preferred, then No, then the first
    // button made.
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    return made.isEmpty() ? Ok : made.first().second;
}

// Passes the detail through m_detail. message() takes it out before the box runs, so a message
// opened while this box is up does not inherit it.
Button QtDialogs::detailedMessage(MessageKind kind, const QString& text, const QString& detail,
                                  Buttons buttons) {
    m_detail = detail;
    return message(kind, text, buttons);
}

// The value is both the preset text and the result. It is written only after OK, so Cancel leaves
// it as it was; an empty text confirmed with OK still returns true.
bool QtDialogs::inputBox(const QString& caption, const QString& prompt, QString& value) {
    const FocusReturn focus(m_parent);
    QDialog dlg(focus.parent());
    dlg.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel(prompt, &dlg);
    auto* edit = new QLineEdit(value, &dlg);
    // An "&" in the prompt then gives a shortcut that moves the focus to the edit.
    label->setBuddy(edit);
    auto* box = new QDialogButtonBox(&dlg);
    box->addButton(buttonText(Ok), QDialogButtonBox::AcceptRole);
    box->addButton(buttonText(Cancel), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(box);
    edit->selectAll();
    fitWidthToTitle(&dlg);
    centreWhenShown(&dlg, focus.parent());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}

QString QtDialogs::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    const FocusReturn focus(m_parent);
    return chooseFile(focus.parent(), caption, dir, filter, QFileDialog::AcceptOpen,
                      QFileDialog::ExistingFile);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    const FocusReturn focus(m_parent);
    return chooseFile(focus.parent(), caption, dir, filter, QFileDialog::AcceptSave,
                      QFileDialog::AnyFile);
}

QString QtDialogs::directory(const QString& caption, const QString& dir) {
    const FocusReturn focus(m_parent);
    return chooseFile(focus.parent(), caption, dir, {}, QFileDialog::AcceptOpen,
                      QFileDialog::Directory);
}

// A QDialog runs its own exec() and returns its result code. Any other widget is run by the loop
// below, and an object that is no widget, null included, gives 0.
int QtDialogs::showModal(QObject* window) {
    const FocusReturn focus(m_parent);
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        centreWhenShown(dialog, focus.parent());
        return dialog->exec();
    }
    auto* widget = qobject_cast<QWidget*>(window);
    if (!widget)
        return 0;
    // A plain window: modal until it hides; its "modalResult" property carries the answer.
    const Qt::WindowModality before = widget->windowModality();
    const bool wasVisible = widget->isVisible();
    // Qt ignores a change of modality while a window is visible, so it is hidden first and shown
    // again below.
    if (wasVisible)
        widget->hide();
    widget->setWindowModality(Qt::ApplicationModal);
    // Cleared so that the answer of an earlier run is not returned; a window that hides without
    // setting it gives 0.
    widget->setProperty("modalResult", 0);
    placeCentred(widget, focus.parent());
    widget->show();
    widget->raise();
    widget->activateWindow();
    // A handler run by the loop may delete the window. The guard is null then, and the widget must
    // not be used any more.
    QPointer<QWidget> guard(widget);
    QEventLoop loop;
    // Sleeps until events arrive and tests the window again after each batch, so waiting costs no
    // processor time.
    while (guard && guard->isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (!guard)
        return 0;
    widget->setWindowModality(before);
    return widget->property("modalResult").toInt();
}

// Both dialogs work on the caller's printer, so the choices are read from it afterwards. False
// means the user did not confirm.
bool QtDialogs::printDialog(QPrinter* printer, bool setupOnly) {
    const FocusReturn focus(m_parent);
    if (setupOnly) {
        QPageSetupDialog dlg(printer, focus.parent());
        centreWhenShown(&dlg, focus.parent());
        return dlg.exec() == QDialog::Accepted;
    }
    QPrintDialog dlg(printer, focus.parent());
    centreWhenShown(&dlg, focus.parent());
    // These options offer the ranges that a caller later tells apart by printRange().
    dlg.setOption(QAbstractPrintDialog::PrintSelection, true);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dlg.exec() == QDialog::Accepted;
}

// Input left out here is not lost; Qt delivers it when events are next processed without this
// flag.
void QtEventPump::processEvents() {
    // Long work repaints its windows here, but a click or key that arrives meanwhile must not
    // start a second action inside the first one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Qt stacks override cursors, so each "on" needs its own "off": after on, on, off the depth is 1
// and the hourglass stays. At depth 0 an extra "off" does nothing, which protects a cursor set by
// other code.
void QtEventPump::setWaitCursor(bool on) {
    if (on) {
        ++m_depth;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_depth > 0) {
        --m_depth;
        QApplication::restoreOverrideCursor();
    }
}

} // namespace vrn
