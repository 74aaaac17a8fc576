#include "app/ui/AppRecordTools.h"

#include "data/Dialogs.h"
#include "data/Error.h"
#include "data/Table.h"
#include "registers/ui/FormKody.h"
#include "registers/ui/FormObory.h"
#include "tools/ui/FormFiltrDB.h"
#include "tools/ui/FormHledacDB.h"
#include "tools/ui/FormVybDatum.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"

#include <QApplication>
#include <QPushButton>

namespace vrn {

namespace {

// The grid that shows the table in the window asking: the active window's grid first, then
// any visible one, then any at all.
DBGrid* gridOf(const AppWindows& windows, const Table& table) {
    DBGrid* visible = nullptr;
    DBGrid* any = nullptr;
    for (QWidget* w : windows.all())
        for (DBGrid* g : w->findChildren<DBGrid*>()) {
            if (&g->tableModel()->table() != &table)
                continue;
            if (w == QApplication::activeWindow())
                return g;
            if (!visible && g->isVisible())
                visible = g;
            if (!any)
                any = g;
        }
    return visible ? visible : any;
}

// Makes `value` of `field` current when it exists; a failure leaves the record as it is.
void locateCurrent(Table& table, const QString& field, const QString& value) {
    if (value.trimmed().isEmpty() || !table.isOpen())
        return;
    try {
        LocateOptions o;
        o.caseInsensitive = true;
        table.locate(field, value.trimmed(), o);
    } catch (const Error&) {
    }
}

} // namespace

void AppRecordTools::filterTable(Table& table) {
    if (auto* w = m_windows.get<TFormFiltrDB>())
        w->Open(table);
}

void AppRecordTools::searchTable(Table& table) {
    if (auto* w = m_windows.get<TFormHledacDB>())
        w->Open(gridOf(m_windows, table), table);
}

std::optional<QDate> AppRecordTools::pickDate(const QDate& current) {
    if (auto* w = m_windows.get<TFormVybDatum>())
        return w->pick(current);
    return std::nullopt;
}

std::optional<QString> AppRecordTools::chooseCode(const QString& current) {
    auto* w = m_windows.get<TFormKody>();
    if (!w)
        return std::nullopt;
    Table& kody = w->GridKody->tableModel()->table();
    if (w->isVisible())
        w->hide();
    locateCurrent(kody, QStringLiteral("Kod"), current);
    w->tlVybrat->setEnabled(true);
    w->setProperty("modalResult", 0);
    const int result = m_dialogs.showModal(w);
    w->tlVybrat->setEnabled(false);
    if (result != 1 || !kody.isOpen() || kody.bookmark() == 0)
        return std::nullopt;
    return kody.field(QStringLiteral("Kod")).asString();
}

std::optional<QString> AppRecordTools::chooseField(const QString& current) {
    auto* w = m_windows.get<TFormObory>();
    if (!w)
        return std::nullopt;
    Table& obory = w->GridObory->tableModel()->table();
    if (w->isVisible())
        w->hide();
    locateCurrent(obory, QStringLiteral("Popis"), current);
    m_dialogs.showModal(w);
    // The window has no cancel: the current field when it closes is the choice.
    if (!obory.isOpen() || obory.bookmark() == 0)
        return std::nullopt;
    return obory.field(QStringLiteral("Popis")).asString();
}

} // namespace vrn
