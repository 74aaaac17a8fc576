#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vrn {

class AppWindows;
class InfoWindow;
class TFormInfo;
class Clock;
class Dialogs;
class TTiskoveSestavy;
class TZobrazeniReportu;
class TformOdesliReport;

// The print preview: shows one generated report, pages through it, zooms, prints it, exports
// it (text, HTML, spreadsheet, pictures, PDF) and sends it by e-mail. Created once and shown
// again by every ShowReport.
class TFormNahledSestavy : public QWidget {
    Q_OBJECT
public:
    TFormNahledSestavy(Dialogs& dialogs, const Clock& clock, const QString& programDir,
                       AppWindows* windows, QWidget* parent = nullptr);
    ~TFormNahledSestavy() override;

    // Generates the sheet's pages and shows the window (not modally). Generation errors are
    // reported to the user; false then.
    bool ShowReport(TTiskoveSestavy* sheet, const QString& title);

    TZobrazeniReportu* RV = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SBNastaveniTisku = nullptr;
    QPushButton* SBTisk = nullptr;
    QPushButton* SBExportTXT = nullptr;
    QPushButton* SBHtmlExport = nullptr;
    QPushButton* SBExcelExport = nullptr;
    QPushButton* SBPdfExport = nullptr;
    QPushButton* SBImage = nullptr;
    QPushButton* SBImages = nullptr;
    QPushButton* SBMailuj = nullptr;
    QPushButton* SBClose = nullptr;
    QPushButton* sbPrvniStrana = nullptr;
    QPushButton* sbMinulaStrana = nullptr;
    QPushButton* sbDalsiStrana = nullptr;
    QPushButton* sbPosledniStrana = nullptr;
    QPushButton* SPJdiNaStranu = nullptr;
    QLabel* CurPageLabel = nullptr;
    QLabel* ZoomLabel = nullptr;
    QProgressBar* Ukazatel = nullptr;
    QLabel* HintLabel = nullptr;

    const QString& programDir() const { return m_programDir; }
    Dialogs& dialogs() { return m_dialogs; }
    const QString& title() const { return m_title; }

    // Where a long generation shows how far it is, and after how long it starts to (a short
    // report shows nothing). By default an information window of its own after half a second.
    void setProgressWindow(InfoWindow* window, int delayMs);

    // The mail window; found in the window registry when not set.
    void setMailWindow(TformOdesliReport* window);

    // A document mailed beside the picture (an invoice's ISDOC): its file name in the program
    // directory and its bytes. Every ShowReport forgets it.
    void setMailDocument(const QString& fileName, const QByteArray& bytes);
    const QString& mailDocumentName() const { return m_mailDocumentName; }
    const QByteArray& mailDocument() const { return m_mailDocument; }

public slots:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void sbPrvniStranaClick();
    void sbMinulaStranaClick();
    void sbDalsiStranaClick();
    void sbPosledniStranaClick();
    void SPJdiNaStranuClick();
    void SBNastaveniTiskuClick();
    void SBTiskClick();
    void SBHtmlExportClick();
    void SBExportTXTClick();
    void SBExcelExportClick();
    void SBPdfExportClick();
    void SBImageClick();
    void SBImagesClick();
    void SBMailujClick();
    void SBCloseClick();

public:
    void RVPageChange(int newPage);
    void RVZoomChange(int zoom);
    void RVMouseDown(Qt::MouseButton button);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks for an export file; empty when cancelled. Sets the viewer's folder and name.
    QString chooseExport(const QString& filter);
    void imageExport(bool oneFile);
    void FormClose();

    Dialogs& m_dialogs;
    const Clock& m_clock;
    QString m_programDir;
    QString m_title;
    AppWindows* m_windows;
    QPointer<TformOdesliReport> m_mail;
    bool m_hintsInstalled = false;
    InfoWindow* m_progress = nullptr;
    QPointer<TFormInfo> m_ownProgress;
    int m_progressDelayMs = 500;
    QString m_mailDocumentName;
    QByteArray m_mailDocument;
};

} // namespace vrn
