#include "reports/ui/PrintCalls.h"

#include "base/Dialogs.h"
#include "cash/CashState.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "reports/Catalogue.h"
#include "reports/Documents.h"
#include "reports/Isdoc.h"
#include "reports/ui/FormNahledSestavy.h"
#include "reports/ui/FormSestavy.h"
#include "settings/BarcodeSettings.h"
#include "widgets/AppWindows.h"

#include <QScopeGuard>

namespace vrn::print {

namespace {

struct Printing {
    TFormSestavy* holder = nullptr;
    TFormNahledSestavy* preview = nullptr;
    bool ok() const { return holder && preview; }
    ReportCatalogue& catalogue() const { return holder->catalogue(); }
    TDM& dm() const { return holder->dm(); }
    Dialogs& dialogs() const { return preview->dialogs(); }
};

Printing find(AppWindows& windows) {
    return {windows.get<TFormSestavy>(), windows.get<TFormNahledSestavy>()};
}

bool show(const Printing& p, const QString& sheetName) {
    const SheetInfo* info = ReportCatalogue::info(sheetName);
    TTiskoveSestavy* sheet = p.catalogue().sheet(sheetName);
    return info && sheet && p.preview->ShowReport(sheet, info->title);
}

// An invoice form; its ISDOC document waits in the preview for an e-mail. An invoice whose
// document cannot be made (cancelled, a party missing) is mailed as the picture alone.
bool showInvoice(const Printing& p, const QString& sheetName) {
    if (!show(p, sheetName))
        return false;
    QString error;
    QString number;
    const QByteArray document = currentIsdoc(p.dm(), error, &number);
    if (!document.isEmpty())
        p.preview->setMailDocument(isdocFileName(number), document);
    return true;
}

bool list(AppWindows& windows, const QString& sheetName, bool resetTotals = false) {
    const Printing p = find(windows);
    if (!p.ok())
        return false;
    if (resetTotals)
        p.catalogue().resetTotals();
    return show(p, sheetName);
}

// Customer and company of the current contract for a copy: each named one must be found
// exactly once, and so must the goods.
bool prepareCopy(const Printing& p) {
    TDM& dm = p.dm();
    const PartyRecords r = narrowToContractParties(dm);
    if (r.companyNamed && r.companies != 1) {
        p.dialogs().error(QStringLiteral("Nenalezena firma - nelze tisknout kopii!"));
        return false;
    }
    if (r.customerNamed && r.customers != 1) {
        p.dialogs().error(QStringLiteral("Nenalezena zákazník - nelze tisknout kopii!"));
        return false;
    }
    if (narrowToContractGoods(dm) != 1) {
        p.dialogs().error(QStringLiteral("Nenalezeno zboží - nelze tisknout kopii!"));
        return false;
    }
    return true;
}

} // namespace

bool goodsList(AppWindows& windows, bool byCode) {
    return list(windows,
                byCode ? QStringLiteral("Sest_SeznamZB") : QStringLiteral("Sest_SeznamZB1"));
}

bool goodsLabels(AppWindows& windows) {
    const Printing p = find(windows);
    if (!p.ok())
        return false;
    const BarcodeSettings settings = BarcodeSettings::load(p.dm().ProgramDir);
    p.catalogue().setLabelMargins(settings.topMargin, settings.leftMargin);
    return show(p, QStringLiteral("Sest_StitkyZbozi"));
}

bool goodsCodes(AppWindows& windows) {
    return list(windows, QStringLiteral("Sest_kategorieZb"));
}

bool fieldsOfActivity(AppWindows& windows) {
    return list(windows, QStringLiteral("Sest_Obory"));
}

bool customers(AppWindows& windows) {
    return list(windows, QStringLiteral("Sest_Zakaznici"));
}

bool companies(AppWindows& windows) {
    return list(windows, QStringLiteral("Sest_SeznamFirem"));
}

bool cashTransactions(AppWindows& windows) {
    return list(windows, QStringLiteral("Sest_SeznamTransakci"), true);
}

bool closings(AppWindows& windows) {
    return list(windows, QStringLiteral("Sest_SeznamUzaverek"));
}

bool cashState(AppWindows& windows, const CashStateFigures& figures) {
    const Printing p = find(windows);
    if (!p.ok())
        return false;
    p.catalogue().fillCashState(figures);
    return show(p, QStringLiteral("Sest_StavKasy"));
}

bool contractList(AppWindows& windows) {
    return list(windows, QStringLiteral("Sest_SeznamSmluv"), true);
}

bool contract(AppWindows& windows) {
    const Printing p = find(windows);
    if (!p.ok())
        return false;
    TDM& dm = p.dm();
    const auto cleanup = qScopeGuard([&dm] { clearDocumentFilters(dm); });
    const PartyRecords r = narrowToContractParties(dm);
    if (r.companyNamed && r.companies != 1) {
        p.dialogs().error(QStringLiteral("Nelze dohledat firmu pro tisk smlouvy!!!"));
        dm.tabFirmy->setFilter(noRecordFilter());
    }
    if (r.customerNamed && r.customers != 1) {
        p.dialogs().error(QStringLiteral("Nelze dohledat zákazníka pro tisk smlouvy!!!"));
        dm.tabZakaznici->setFilter(noRecordFilter());
    }
    dm.tabSystem->first();
    return show(p, QStringLiteral("Sest_Smlouva"));
}

bool invoice(AppWindows& windows) {
    const Printing p = find(windows);
    if (!p.ok())
        return false;
    TDM& dm = p.dm();
    const auto cleanup = qScopeGuard([&dm] { clearDocumentFilters(dm); });
    narrowToContractParties(dm);
    dm.tabSystem->first();
    return showInvoice(p, invoiceSheetName(*dm.tabSmlouvy));
}

bool contractCopy(AppWindows& windows) {
    const Printing p = find(windows);
    if (!p.ok())
        return false;
    TDM& dm = p.dm();
    Table& c = *dm.tabSmlouvy;
    if (c.isEmpty()) {
        p.dialogs().error(QStringLiteral("V seznamu není žádná smlouva pro zkopírování!"));
        return false;
    }
    if (c.field(QStringLiteral("Ukoncena")).asBoolean() &&
        p.dialogs().message(MessageKind::Warning,
                            QStringLiteral("Tato smlouva již byla ukončena - opravdu tisknout "
                                           "kopii?"),
                            Yes | No) != Yes)
        return false;
    const auto cleanup = qScopeGuard([&dm] { clearDocumentFilters(dm); });
    if (!prepareCopy(p))
        return false;
    dm.tabSystem->first();
    return show(p, QStringLiteral("Sest_Smlouva"));
}

bool invoiceCopy(AppWindows& windows) {
    const Printing p = find(windows);
    if (!p.ok())
        return false;
    TDM& dm = p.dm();
    Table& c = *dm.tabSmlouvy;
    if (c.isEmpty()) {
        p.dialogs().error(QStringLiteral("Není žádná faktura pro zkopírování!"));
        return false;
    }
    if (!c.field(QStringLiteral("Ukoncena")).asBoolean()) {
        if (p.dialogs().message(MessageKind::Warning,
                                QStringLiteral("Tato smlouva ještě nebyla ukončena - "
                                               "vyfiltrovat ukončené?"),
                                Yes | No) == Yes) {
            c.setFilter(QStringLiteral("Ukoncena=True"));
            c.setFiltered(true);
        }
        return false;
    }
    // The form is chosen before the goods filter moves anything.
    const QString form = invoiceSheetName(c);
    const auto cleanup = qScopeGuard([&dm] { clearDocumentFilters(dm); });
    if (!prepareCopy(p))
        return false;
    dm.tabSystem->first();
    return showInvoice(p, form);
}

} // namespace vrn::print
