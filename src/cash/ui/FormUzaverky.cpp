#include "cash/ui/FormUzaverky.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Uzávěrky");
}

TFormUzaverky::TFormUzaverky(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                             AppWindows* windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_setup(setup), m_tools(tools),
      m_windows(windows) {
    setObjectName(QStringLiteral("FormUzaverky"));
    setWindowTitle(QStringLiteral("Seznam uzávěrek...."));
    setAccessibleName(windowTitle());
    Table& closings = *dm.tabUzaverky;

    auto* layout = new QVBoxLayout(this);
    QList<TableModel::Column> columns;
    for (const char* name : {"Datum_cas", "Poc_stav", "Transakci", "Vysledek", "Vytvoril", "Smluv",
                             "Kauce_pr", "Faktur", "Kauce_vr", "Trzby", "Vkladu", "Vklady",
                             "Vyberu", "Vybery", "Prodeju", "Prodeje", "Poznamka"})
        columns.append({QString::fromLatin1(name), {}});
    GridUzaverky =
        new DBGrid(closings, columns, dm.ProgramDir + QStringLiteral("GridUzaverky.nas"), this);
    GridUzaverky->setObjectName(QStringLiteral("GridUzaverky"));
    GridUzaverky->setAccessibleName(QStringLiteral("Seznam uzávěrek"));
    GridUzaverky->setIndexOnTitleClick(false);
    layout->addWidget(GridUzaverky, 1);
    DBNavigator1 = new DBNavigator(closings, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    tlFiltruj = button("tlFiltruj", QStringLiteral("Filtr..."));
    tlHledat = button("tlHledat", QStringLiteral("Hledání"));
    tlTiskSeznamu = button("tlTiskSeznamu", QStringLiteral("Tisk seznamu"));
    tlTiskSeznamu->setToolTip(QStringLiteral("Tisk seznamu uzávěrek"));
    buttons->addStretch(1);
    tlZavrit = button("tlZavrit", QStringLiteral("Zavřít"));
    layout->addLayout(buttons);
    // Printing needs the catalogue and the preview; filter and search the record tools.
    tlTiskSeznamu->setEnabled(m_windows != nullptr);
    tlFiltruj->setEnabled(m_tools != nullptr);
    tlHledat->setEnabled(m_tools != nullptr);

    connect(tlFiltruj, &QPushButton::clicked, this, &TFormUzaverky::tlFiltrujClick);
    connect(tlHledat, &QPushButton::clicked, this, &TFormUzaverky::tlHledatClick);
    connect(tlTiskSeznamu, &QPushButton::clicked, this, &TFormUzaverky::tlTiskSeznamuClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
    connect(GridUzaverky, &DBGrid::titleClicked, this,
            [this](int, const QString& field) { sortByColumn(field); });

    resizeToContents(this, QSize(900, 420));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormUzaverky::~TFormUzaverky() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormUzaverky::sortByColumn(const QString& field) {
    QString index;
    for (const char* name : {"Transakci", "Vysledek"})
        if (field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            index = QString::fromLatin1(name);
    try {
        m_dm.tabUzaverky->setIndexName(index);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormUzaverky::tlFiltrujClick() {
    if (m_tools)
        m_tools->filterTable(*m_dm.tabUzaverky);
}

void TFormUzaverky::tlHledatClick() {
    if (m_tools)
        m_tools->searchTable(*m_dm.tabUzaverky);
}

void TFormUzaverky::tlTiskSeznamuClick() {
    if (m_windows)
        print::closings(*m_windows);
}

} // namespace vrn
