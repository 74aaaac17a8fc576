#pragma once

#include "backup/BackupJobs.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace vrn {

class EventPump;

// What the backup and the restore window share: the log filling the window, the file and the
// total progress bars with their labels, and the two buttons at the foot.
class TBackupWindow : public QWidget, public BackupView {
    Q_OBJECT
public:
    TBackupWindow(EventPump& pump, const QString& actionText, const QString& actionHint,
                  const QString& closeHint, QWidget* parent = nullptr);

    QPlainTextEdit* Log = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* Ukazatel1 = nullptr;
    QLabel* Label2 = nullptr;
    QProgressBar* Ukazatel2 = nullptr;
    QPushButton* Button1 = nullptr;

    void clearLog() override;
    void addLog(const QString& line) override;
    void setFileLabel(const QString& text) override;
    void setFileBar(qint64 maximum, qint64 position) override;
    void setTotalBar(qint64 maximum, qint64 position) override;
    void processEvents() override;

    // True while a backup or restore of this window runs.
    bool isBusy() const { return m_busy; }

protected:
    // Marks the window busy for its lifetime: both buttons off and the window stays open, so
    // a click that arrives while the work lets events through cannot start it a second time.
    class Busy {
    public:
        explicit Busy(TBackupWindow& window);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TBackupWindow& m_window;
    };

    // The window's own command button, placed left of "Zavřít".
    QPushButton* actionButton() const { return m_action; }
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_busy = false;
    EventPump& m_pump;
    QPushButton* m_action = nullptr;
    bool m_leadingBlank = false;
    qint64 m_fileMaximum = 10001;
    qint64 m_totalMaximum = 10001;
};

} // namespace vrn
