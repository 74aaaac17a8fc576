#include "registers/ui/FormObory.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "data/Table.h"
#include "datamodule/DataModule.h"
#include "registers/Codes.h"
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
const QString kSection = QStringLiteral("Obory");
} // namespace

TFormObory::TFormObory(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                       AppWindows* windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_setup(setup), m_tools(tools),
      m_windows(windows) {
    setObjectName(QStringLiteral("FormObory"));
    setWindowTitle(QStringLiteral("Obory působnosti firem..."));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Zpracování kódů zboží"));
    Table& obory = *dm.tabObory;

    auto* layout = new QVBoxLayout(this);
    GridObory = new DBGrid(obory, {{QStringLiteral("Popis"), QStringLiteral("Popis")}},
                           dm.ProgramDir + QStringLiteral("GridObory.nas"), this);
    GridObory->setObjectName(QStringLiteral("GridObory"));
    GridObory->setAccessibleName(QStringLiteral("Obory působnosti firem"));
    GridObory->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(GridObory, 1);
    DBNavigator1 = new DBNavigator(obory, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    auto* row = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    tlNovyUzivatel = button("tlNovyUzivatel", QStringLiteral("Nový obor"));
    Button1 = button("Button1", QStringLiteral("Změna popisu oboru."));
    tlHledat = button("tlHledat", QStringLiteral("Hledání"));
    tlTiskSeznamu = button("tlTiskSeznamu", QStringLiteral("Tisk seznamu"));
    row->addStretch(1);
    tlZavrit = button("tlZavrit", QStringLiteral("Zavřít"));
    layout->addLayout(row);
    tlTiskSeznamu->setEnabled(m_windows != nullptr);

    connect(tlNovyUzivatel, &QPushButton::clicked, this, &TFormObory::tlNovyUzivatelClick);
    connect(Button1, &QPushButton::clicked, this, &TFormObory::Button1Click);
    connect(tlHledat, &QPushButton::clicked, this, &TFormObory::tlHledatClick);
    connect(tlTiskSeznamu, &QPushButton::clicked, this, &TFormObory::tlTiskSeznamuClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);

    resizeToContents(this, QSize(380, 420));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormObory::~TFormObory() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormObory::tlTiskSeznamuClick() {
    if (m_windows)
        print::fieldsOfActivity(*m_windows);
}

void TFormObory::tlNovyUzivatelClick() {
    QString value;
    for (;;) {
        if (!m_dialogs.inputBox(QStringLiteral("přidání nového oboru"),
                                QStringLiteral("Zadejte popis nového oboru:"), value))
            return;
        value = value.trimmed();
        if (value.size() <= kFieldOfActivityMax)
            break;
        m_dialogs.error(QStringLiteral("Je třeba zadat maximálně 30 znaků!"));
        value = value.left(kFieldOfActivityMax);
    }
    if (value.isEmpty())
        return;
    try {
        const CodeResult r = addFieldOfActivity(*m_dm.tabObory, value);
        if (!r.ok)
            m_dialogs.error(r.message);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormObory::Button1Click() {
    Table& obory = *m_dm.tabObory;
    if (!obory.isOpen() || obory.isEmpty())
        return;
    QString value = obory.field(QStringLiteral("Popis")).asString();
    if (!m_dialogs.inputBox(QStringLiteral("Změna popisu oboru..."),
                            QStringLiteral("Nový název oboru:"), value)) {
        m_dialogs.error(QStringLiteral("Popis nelze změnit!"));
        return;
    }
    try {
        renameCurrent(obory, value);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormObory::tlHledatClick() {
    if (m_tools)
        m_tools->searchTable(*m_dm.tabObory);
}

} // namespace vrn
