#pragma once

#include "base/Money.h"
#include "report/ReportModel.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vrn {

class Clock;
struct CashStateFigures;
class Field;
class ReportDataSet;
class TDM;
class Table;
class TableDataSet;

// The seven running totals of the cash list and the contract list; the summaries print them as
// Money::totalText.
struct RunningTotals {
    Money grandTotal;
    Money receivedDeposits;
    Money returnedDeposits;
    Money revenue;
    Money sales;
    Money cashDeposits;
    Money cashWithdrawals;
    void reset() { *this = RunningTotals(); }
};

// The four lines of the opening-hours block of the contract and invoices.
struct OpeningHours {
    QString title = QStringLiteral("Otevírací doba:");
    QString line1 = QStringLiteral("Po - Pá: 8:00-12:00 13:00-16:30");
    QString line2 = QStringLiteral("So     : Zavřeno");
    QString line3;
    // Reads the settings file; a missing or unreadable file leaves the defaults.
    static OpeningHours read(const QString& iniPath);
};

// What the catalogue knows of each sheet besides its layout.
struct SheetInfo {
    QString name;       // component name, e.g. "Sest_Smlouva"
    QString tabCaption; // caption of its tab in the catalogue
    QString master;     // master data source, empty for none
    QString title;      // title the printing windows pass with it
    QString nadpis;     // print-job and export title
};

// The report catalogue: the sixteen sheets with their layouts, the data sources they read,
// the running totals and the generation handlers. It needs no window; the preview, the
// printing windows and the command-line tool all generate from it.
class ReportCatalogue {
public:
    // Builds every sheet over the data module's tables and reads "OtDoba.INI" from its
    // program directory.
    explicit ReportCatalogue(TDM& dm);
    ~ReportCatalogue();
    ReportCatalogue(const ReportCatalogue&) = delete;
    ReportCatalogue& operator=(const ReportCatalogue&) = delete;

    static const std::vector<SheetInfo>& sheetInfos();
    static const SheetInfo* info(const QString& sheetName);
    static QStringList sheetNames();

    // The sheet of that component name; nullptr when there is none.
    TTiskoveSestavy* sheet(const QString& name) const;
    // The data source of that name (DSSmlouvy, DSKasa, ...); nullptr when there is none.
    ReportDataSet* dataSource(const QString& name) const;
    // The table behind a data source; nullptr when there is none.
    Table* table(const QString& sourceName) const { return m_tableByName.value(sourceName); }

    // Writes the four texts into the opening-hours block of the contract and invoices.
    void setOpeningHours(const OpeningHours& hours);
    const OpeningHours& openingHours() const { return m_hours; }
    // The opening-hours labels of a document sheet (title and three lines); empty otherwise.
    static QStringList openingHoursLabels(const QString& sheetName);

    // Sets the caption of a named label on a sheet (the cash state's figures); false when the
    // sheet has no such label.
    bool setLabel(const QString& sheetName, const QString& labelName, const QString& text);

    // The cash-state sheet's figures, from the cash-state window or the command line.
    void fillCashState(const CashStateFigures& figures);
    // The labels of a sheet whose figures only its caller can give (the cash state) while none
    // were given; empty when the sheet can be generated from the tables alone.
    QStringList missingFigures(const QString& sheetName) const;

    // Margins of the goods label sheet in millimetres: the labels move down and right by them
    // and keep their 70 × 37 mm.
    void setLabelMargins(int top, int left);

    RunningTotals totals;
    void resetTotals();

    // Generation handlers.
    void PruhReportu15Generate(TPruhReportu* sender, ReportItem* item, bool fast);
    void PruhReportu20Generate(TPruhReportu* sender, ReportItem* item, bool fast);
    void Detaily_SeznamSmluvGenerate(TPruhReportu* sender, ReportItem* item, bool fast);
    void PruhReportu26Generate(TPruhReportu* sender, ReportItem* item, bool fast);
    // The invoices' "Základ DPH XX%:" with the rate the printed invoice is charged at.
    void InvoiceVatGenerate(TPruhReportu* sender, ReportItem* item, bool fast);
    static QString vatBaseCaption(const Field& vatRate);

    static const QString& printedByLine();

    // The clock that dates notes in Error.log; without one they carry no time.
    void setClock(const Clock* clock) { m_clock = clock; }
    // The payment text for the QR code of the current contract's transfer invoice, the invoice
    // data inside it; empty when the invoice gets no code (nothing to pay, or an own account that
    // is not a valid Czech one, which is noted in Error.log).
    QString currentQrPayment();
    // The invoice data alone for the code of the current contract's cash invoice; empty when
    // its invoice cannot be read.
    QString currentQrInvoice();

private:
    void build();
    void attachHandlers();
    void attachQrPayment();
    void buildGoodsLabels();

    TDM& m_dm;
    OpeningHours m_hours;
    std::vector<std::unique_ptr<ReportDataSet>> m_sources;
    QHash<QString, ReportDataSet*> m_sourceByName;
    QHash<QString, Table*> m_tableByName;
    std::vector<std::unique_ptr<TTiskoveSestavy>> m_sheets;
    // Items a failed read turned red, with their own colour, put back after the summary.
    QHash<TextItem*, QColor> m_marked;
    const Clock* m_clock = nullptr;
    QString m_noted; // the invalid account last noted in Error.log
    bool m_cashStateFilled = false;
};

} // namespace vrn
