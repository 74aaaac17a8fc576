#include "registers/ui/FormKody.h"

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
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Kódy zboží");
const QString kNew = QStringLiteral("Nová kategorie");
const QString kCancelNew = QStringLiteral("Zrušit přidávání");
} // namespace

TFormKody::TFormKody(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                     AppWindows* windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_setup(setup), m_tools(tools),
      m_windows(windows) {
    setObjectName(QStringLiteral("FormKody"));
    setWindowTitle(QStringLiteral("Kódy zboží..."));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Zpracování kódů zboží"));
    Table& kody = *dm.tabKody;

    auto* layout = new QVBoxLayout(this);
    GridKody = new DBGrid(kody, {{QStringLiteral("Kod"), {}}, {QStringLiteral("Popis"), {}}},
                          dm.ProgramDir + QStringLiteral("GridKody.nas"), this);
    GridKody->setObjectName(QStringLiteral("GridKody"));
    GridKody->setAccessibleName(QStringLiteral("Kódy zboží"));
    GridKody->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(GridKody, 1);
    DBNavigator1 = new DBNavigator(kody, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    layout->addWidget(DBNavigator1, 0, Qt::AlignLeft);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    auto* panel = new QVBoxLayout(Panel3);
    EdKod = new TKVBLabelEdit(QStringLiteral("Kód:"), Panel3);
    EdKod->setObjectName(QStringLiteral("EdKod"));
    EdKod->setLabelWidth(60);
    EdKod->setMaxLength(6);
    // Digits only; the table's conversion still judges what arrives.
    EdKod->edit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), EdKod));
    EdPopis = new TKVBLabelEdit(QStringLiteral("Popis:"), Panel3);
    EdPopis->setObjectName(QStringLiteral("EdPopis"));
    EdPopis->setLabelWidth(60);
    EdPopis->setMaxLength(50);
    panel->addWidget(EdKod);
    panel->addWidget(EdPopis);
    layout->addWidget(Panel3);
    Panel3->hide();

    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    auto button = [this](QHBoxLayout* row, const char* name, const QString& caption,
                         const QString& hint) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        row->addWidget(b);
        return b;
    };
    tlNovyUzivatel =
        button(row1, "tlNovyUzivatel", kNew, QStringLiteral("Založení nové kategorie zboží"));
    tlUlozit = button(row1, "tlUlozit", QStringLiteral("Uložit změny"),
                      QStringLiteral("Uložení změn v kategoriích zboží"));
    Button1 = button(row1, "Button1", QStringLiteral("Změna popisu kat."),
                     QStringLiteral("Změna popisu kategorie"));
    tlSmazKat = button(row1, "tlSmazKat", QStringLiteral("Vymazat kategorii"),
                       QStringLiteral("Vymazání vybrané kategorie"));
    tlHledat = button(row2, "tlHledat", QStringLiteral("Hledání"), {});
    tlTiskSeznamu = button(row2, "tlTiskSeznamu", QStringLiteral("Tisk seznamu"),
                           QStringLiteral("Tisk seznamu kategorií zboží"));
    tlVybrat =
        button(row2, "tlVybrat", QStringLiteral("Vybrat"), QStringLiteral("Výběr aktuálního kódu"));
    row2->addStretch(1);
    tlZavrit = button(row2, "tlZavrit", QStringLiteral("Zavřít"), {});
    layout->addLayout(row1);
    layout->addLayout(row2);
    tlUlozit->setEnabled(false);
    tlVybrat->setEnabled(false);
    tlTiskSeznamu->setEnabled(m_windows != nullptr);

    connect(tlNovyUzivatel, &QPushButton::clicked, this, &TFormKody::tlNovyUzivatelClick);
    connect(tlUlozit, &QPushButton::clicked, this, &TFormKody::tlUlozitClick);
    connect(Button1, &QPushButton::clicked, this, &TFormKody::Button1Click);
    connect(tlSmazKat, &QPushButton::clicked, this, &TFormKody::tlSmazKatClick);
    connect(tlHledat, &QPushButton::clicked, this, &TFormKody::tlHledatClick);
    connect(tlTiskSeznamu, &QPushButton::clicked, this, &TFormKody::tlTiskSeznamuClick);
    connect(tlVybrat, &QPushButton::clicked, this, &TFormKody::tlVybratClick);
    connect(tlZavrit, &QPushButton::clicked, this, &TFormKody::tlZavritClick);
    connect(EdPopis->edit(), &QLineEdit::returnPressed, tlUlozit, [this] { tlUlozit->setFocus(); });

    m_afterScroll = kody.addAfterScroll([this](Table&) { emit currentCodeChanged(currentCode()); });

    resizeToContents(this, QSize(420, 460));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormKody::~TFormKody() {
    if (m_dm.tabKody)
        m_dm.tabKody->removeAfterScroll(m_afterScroll);
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

bool TFormKody::addingMode() const {
    return !Panel3->isHidden();
}

QVariant TFormKody::currentCode() const {
    Table& kody = *m_dm.tabKody;
    if (!kody.isOpen() || kody.bookmark() == 0)
        return {};
    return kody.field(QStringLiteral("Kod")).value();
}

void TFormKody::endAdding() {
    tlNovyUzivatel->setText(kNew);
    tlUlozit->setEnabled(false);
    Panel3->hide();
    GridKody->setFocus();
}

void TFormKody::tlNovyUzivatelClick() {
    if (addingMode()) {
        endAdding();
        return;
    }
    tlNovyUzivatel->setText(kCancelNew);
    Panel3->show();
    tlUlozit->setEnabled(true);
    EdKod->setText(QString());
    EdPopis->setText(QString());
    EdKod->edit()->setFocus();
}

void TFormKody::tlUlozitClick() {
    try {
        const CodeResult r = addCode(*m_dm.tabKody, EdKod->text(), EdPopis->text());
        if (!r.ok) {
            m_dialogs.error(r.message);
            EdKod->edit()->setFocus();
            return;
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        EdKod->edit()->setFocus();
        return;
    }
    endAdding();
}

void TFormKody::Button1Click() {
    Table& kody = *m_dm.tabKody;
    if (!kody.isOpen() || kody.isEmpty())
        return;
    QString value = kody.field(QStringLiteral("Popis")).asString();
    if (!m_dialogs.inputBox(QStringLiteral("Změna popisu kategorie..."),
                            QStringLiteral("Nový název kategorie:"), value))
        return;
    try {
        renameCurrent(kody, value);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormKody::tlSmazKatClick() {
    Table& kody = *m_dm.tabKody;
    if (!kody.isOpen() || kody.isEmpty())
        return;
    const QString question = QStringLiteral("Opravdu chcete vymazat kategorii \"") +
                             kody.field(QStringLiteral("Popis")).asString() + QStringLiteral("\"?");
    if (m_dialogs.confirm(question, Yes | No) != Yes)
        return;
    try {
        const CodeResult r = deleteCurrentCode(kody);
        if (!r.ok && !r.message.isEmpty())
            m_dialogs.error(r.message);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormKody::tlHledatClick() {
    if (m_tools)
        m_tools->searchTable(*m_dm.tabKody);
}

void TFormKody::tlVybratClick() {
    setProperty("modalResult", 1);
    close();
}

void TFormKody::tlZavritClick() {
    tlVybrat->setEnabled(false);
    close();
}

void TFormKody::tlTiskSeznamuClick() {
    if (m_windows)
        print::goodsCodes(*m_windows);
}

void TFormKody::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tlNovyUzivatel->setText(kNew);
    tlUlozit->setEnabled(false);
    Panel3->hide();
}

void TFormKody::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The selection state ends with every closing.
    tlVybrat->setEnabled(false);
}

} // namespace vrn
