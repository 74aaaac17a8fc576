#include "registers/ui/FormFirmy.h"

#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "registers/CzechIds.h"
#include "registers/RegisterRules.h"
#include "registers/ui/ClickLabel.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vrn {

namespace {

const QString kSection = QStringLiteral("Firmy");

struct EditSpec {
    TKVBLabelEdit* TFormFirmy::*member;
    const char* name;
    const char* caption;
    int limit;
    const char* field;
};

// The detail page's edits in the order of the table's fields.
const EditSpec kEdits[] = {
    {&TFormFirmy::EdNazevFirmy, "EdNazevFirmy", "Název:", 100, "Nazev"},
    {&TFormFirmy::EdIC, "EdIC", "IČ:", 8, "IC"},
    {&TFormFirmy::EdDIC, "EdDIC", "DIČ:", 12, "DIC"},
    {&TFormFirmy::EdUliceCP, "EdUliceCP", "Ulice a číslo popisné:", 40, "Ulice_CP"},
    {&TFormFirmy::EdObec, "EdObec", "Obec:", 40, "Obec"},
    {&TFormFirmy::EdPSC, "EdPSC", "PSČ:", 6, "PSC"},
    {&TFormFirmy::EdZapujcek, "EdZapujcek", "Zápůjček:", 6, "Zapujcek"},
    {&TFormFirmy::EdTrzba, "EdTrzba", "Tržba:", 7, "Trzba"},
    {&TFormFirmy::EdTelefon, "EdTelefon", "Telefon:", 9, "Telefon"},
    {&TFormFirmy::EdMobil, "EdMobil", "Mobil:", 9, "Mobil"},
    {&TFormFirmy::EdFax, "EdFax", "Fax:", 9, "Fax"},
    {&TFormFirmy::edEmail, "edEmail", "E-mail:", 30, "Email"},
    {&TFormFirmy::EdWWW, "EdWWW", "www:", 40, "www"},
    {&TFormFirmy::EdPoznamka, "EdPoznamka", "Poznámka:", 100, "Poznamka"},
    {&TFormFirmy::edSlevaPrirazka, "edSlevaPrirazka", "Sleva / přirážka:", 4, "Sleva_prirazka"},
};

const QColor kGreen(0, 160, 0);

} // namespace

TFormFirmy::TFormFirmy(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                       AppWindows* windows, QWidget* parent)
    : QWidget(parent, Qt::Window), openUrl([](const QUrl& u) { QDesktopServices::openUrl(u); }),
      m_dm(dm), m_dialogs(dialogs), m_setup(setup), m_tools(tools), m_windows(windows) {
    setObjectName(QStringLiteral("FormFirmy"));
    setWindowTitle(QStringLiteral("Firmy..."));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Seznam firem"));
    Table& t = *dm.tabFirmy;

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    // The list page.
    TabSeznam = new QWidget(PageControl1);
    TabSeznam->setObjectName(QStringLiteral("TabSeznam"));
    PageControl1->addTab(TabSeznam, QStringLiteral("Přehled firem..."));
    auto* lv = new QVBoxLayout(TabSeznam);
    QList<TableModel::Column> columns;
    for (const char* f :
         {"Obor", "Nazev", "IC", "DIC", "Ulice_CP", "Obec", "PSC", "Zapujcek", "Trzba", "Telefon",
          "Mobil", "Fax", "Email", "www", "Oznacena", "Poznamka", "Sleva_prirazka"})
        columns.append({QString::fromLatin1(f), {}});
    GridFirmy = new DBGrid(t, columns, dm.ProgramDir + QStringLiteral("GridFirmy.nas"), TabSeznam);
    GridFirmy->setObjectName(QStringLiteral("GridFirmy"));
    GridFirmy->setAccessibleName(QStringLiteral("Seznam firem"));
    GridFirmy->setIndexOnTitleClick(false);
    GridFirmy->tableModel()->onDrawCell = [this](const TableRow& row, const QString& field,
                                                 CellStyle& style) { drawCell(row, field, style); };
    connect(GridFirmy, &DBGrid::titleClicked, this,
            [this](int, const QString& field) { titleClicked(field); });
    lv->addWidget(GridFirmy, 1);
    DBNavigator1 = new DBNavigator(t, TabSeznam);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    lv->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    auto* lb = new QHBoxLayout;
    auto button = [&](QWidget* page, QHBoxLayout* row, const char* name, const QString& caption,
                      const QString& hint) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            b->setToolTip(hint);
        row->addWidget(b);
        return b;
    };
    tlNove1 = button(TabSeznam, lb, "tlNove1", QStringLiteral("Nová firma"), {});
    TlOdstr1 = button(TabSeznam, lb, "TlOdstr1", QStringLiteral("Odstranit firmu"),
                      QStringLiteral("Nenávratné odstranění firmy ze seznamu"));
    Button2 = button(TabSeznam, lb, "Button2", QStringLiteral("Filtrování"),
                     QStringLiteral("Filtrování dat..."));
    tlHledat = button(TabSeznam, lb, "tlHledat", QStringLiteral("Hledání"), {});
    tlTisk = button(TabSeznam, lb, "tlTisk", QStringLiteral("Tisk..."), {});
    lb->addStretch(1);
    tlVybrat = button(TabSeznam, lb, "tlVybrat", QStringLiteral("Vybrat"), {});
    tlVybrat->hide();
    connect(tlVybrat, &QPushButton::clicked, this, &QWidget::close);
    Button1 = button(TabSeznam, lb, "Button1", QStringLiteral("Zavřít"), {});
    lv->addLayout(lb);
    tlTisk->setEnabled(m_windows != nullptr);
    Button2->setEnabled(m_tools != nullptr);
    tlHledat->setEnabled(m_tools != nullptr);

    // The detail page.
    TabDetail = new QWidget(PageControl1);
    TabDetail->setObjectName(QStringLiteral("TabDetail"));
    PageControl1->addTab(TabDetail, QStringLiteral("Detaily"));
    auto* dv = new QVBoxLayout(TabDetail);
    auto* grid = new QGridLayout;
    dv->addLayout(grid);
    auto* oborCaption = new QLabel(QStringLiteral("Obor působnosti:"), TabDetail);
    LabOborPus = new ClickLabel({}, TabDetail);
    LabOborPus->setObjectName(QStringLiteral("LabOborPus"));
    LabOborPus->setAccessibleName(oborCaption->text());
    LabOborPus->setAccessibleDescription(QStringLiteral("Výběr oboru působnosti"));
    oborCaption->setBuddy(LabOborPus);
    LabOborPus->setMinimumHeight(oborCaption->sizeHint().height() + 6);
    oborCaption->setFixedWidth(154);
    auto* oborRow = new QHBoxLayout;
    oborRow->addWidget(oborCaption);
    oborRow->addWidget(LabOborPus, 1);
    grid->addLayout(oborRow, 0, 0, 1, 2);
    int row = 1;
    for (const EditSpec& s : kEdits) {
        auto* e = new TKVBLabelEdit(QString::fromUtf8(s.caption), TabDetail);
        e->setObjectName(QString::fromLatin1(s.name));
        e->setLabelWidth(150);
        e->setMaxLength(s.limit);
        this->*(s.member) = e;
        grid->addWidget(e, row++, 0, 1, 2);
        connect(e, &TKVBLabelEdit::changed, this, &TFormFirmy::markChanged);
    }
    tlEmail = new QPushButton(QStringLiteral("Odeslat e-mail"), TabDetail);
    tlEmail->setObjectName(QStringLiteral("tlEmail"));
    tlEmail->setToolTip(QStringLiteral("Odeslat e-mail firmě"));
    tlWWW = new QPushButton(QStringLiteral("Otevřít web"), TabDetail);
    tlWWW->setObjectName(QStringLiteral("tlWWW"));
    tlWWW->setToolTip(QStringLiteral("Navštívit webovou prezentaci firmy"));
    grid->addWidget(tlEmail, 12, 2);
    grid->addWidget(tlWWW, 13, 2);
    LabOznacen = new ClickLabel({}, TabDetail);
    LabOznacen->setObjectName(QStringLiteral("LabOznacen"));
    grid->addWidget(LabOznacen, row, 0, 1, 2);
    showMarked(false);

    auto* db = new QHBoxLayout;
    DBNavigator2 = new DBNavigator(t, TabDetail);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    db->addWidget(DBNavigator2);
    db->addStretch(1);
    tlNove = button(TabDetail, db, "tlNove", QStringLiteral("Nová firma"), {});
    tlZrusZbozi = button(TabDetail, db, "tlZrusZbozi", QStringLiteral("Odstranit firmu"), {});
    tlZavrit = button(TabDetail, db, "tlZavrit", QStringLiteral("Zavřít"), {});
    dv->addLayout(db);
    dv->addStretch(1);

    connect(tlNove1, &QPushButton::clicked, this, &TFormFirmy::tlNove1Click);
    connect(TlOdstr1, &QPushButton::clicked, this, &TFormFirmy::tlZrusZboziClick);
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->filterTable(*m_dm.tabFirmy);
    });
    connect(tlHledat, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->searchTable(*m_dm.tabFirmy);
    });
    connect(tlTisk, &QPushButton::clicked, this, [this] {
        if (m_windows)
            print::companies(*m_windows);
    });
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(tlNove, &QPushButton::clicked, this, &TFormFirmy::tlNoveClick);
    connect(tlZrusZbozi, &QPushButton::clicked, this, &TFormFirmy::tlZrusZboziClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
    connect(tlEmail, &QPushButton::clicked, this, &TFormFirmy::tlEmailClick);
    connect(tlWWW, &QPushButton::clicked, this, &TFormFirmy::tlWWWClick);
    connect(LabOborPus, &ClickLabel::clicked, this, &TFormFirmy::LabOborPusClick);
    connect(LabOznacen, &ClickLabel::clicked, this, &TFormFirmy::LabOznacenClick);
    connect(edSlevaPrirazka, &TKVBLabelEdit::keyPressed, this, [this](int key, const QString&) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_mode.pending())
            tlNove->setFocus();
    });

    resizeToContents(this, QSize(760, 560));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
    m_scrollHandler = t.addAfterScroll([this](Table&) { tabFirmyAfterScroll(); });
}

TFormFirmy::~TFormFirmy() {
    m_dm.tabFirmy->removeAfterScroll(m_scrollHandler);
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormFirmy::markChanged() {
    if (m_filling)
        return;
    m_mode.markChanged();
    tlNove->setText(m_mode.caption());
}

void TFormFirmy::showMarked(bool marked) {
    m_marked = marked;
    LabOznacen->setText(marked ? QStringLiteral("Označená firma!!")
                               : QStringLiteral("Firma neoznačena..."));
    LabOznacen->setColors(marked ? QColor(Qt::red) : kGreen, Qt::white);
}

void TFormFirmy::tabFirmyAfterScroll() {
    if (m_storing)
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    Table& t = *m_dm.tabFirmy;
    const bool any = t.isOpen() && t.bookmark() != 0;
    LabOborPus->setText(any ? t.field(QStringLiteral("Obor")).asString() : QString());
    for (const EditSpec& s : kEdits)
        (this->*(s.member))
            ->setText(any ? t.field(QString::fromLatin1(s.field)).asString() : QString());
    showMarked(any && t.field(QStringLiteral("Oznacena")).asBoolean());
    m_mode.reset();
    tlNove->setText(m_mode.caption());
}

void TFormFirmy::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tabFirmyAfterScroll();
}

void TFormFirmy::writeRecord(Table& t) {
    t.field(QStringLiteral("Obor")).setAsString(LabOborPus->text());
    for (const EditSpec& s : kEdits)
        t.field(QString::fromLatin1(s.field)).setAsString((this->*(s.member))->text());
    t.field(QStringLiteral("Oznacena")).setValue(m_marked);
}

void TFormFirmy::tlNoveClick() {
    if (!m_mode.pending()) {
        const QScopedValueRollback<bool> filling(m_filling, true);
        LabOborPus->clear();
        for (const EditSpec& s : kEdits)
            (this->*(s.member))->setText(QString());
        edSlevaPrirazka->setText(QStringLiteral("0"));
        m_mode.startNew();
        tlNove->setText(m_mode.caption());
        EdNazevFirmy->setFocus();
        return;
    }
    Table& t = *m_dm.tabFirmy;
    // Postcode, counters, revenue and discount by their rules; a stored value the user did not
    // touch is left as it is.
    for (const EditSpec& s : kEdits) {
        TKVBLabelEdit* e = this->*(s.member);
        const QString field = QString::fromLatin1(s.field);
        if (!m_mode.isNew() && t.bookmark() != 0 &&
            t.field(field).asString().trimmed() == e->text().trimmed())
            continue;
        const QString caption = QString::fromUtf8(s.caption).chopped(1).trimmed();
        if (const QString why = checkPartyField(field, caption, e->text()); !why.isEmpty()) {
            m_dialogs.error(why);
            e->setFocus();
            return;
        }
    }
    const QString ic = EdIC->text().trimmed();
    const bool icChanged = m_mode.isNew() || t.bookmark() == 0 ||
                           t.field(QStringLiteral("IC")).asString().trimmed() != ic;
    if (!ic.isEmpty() && icChanged && !isValidCompanyNumber(ic) &&
        m_dialogs.confirm(QStringLiteral("IČ neodpovídá kontrolnímu součtu. Uložit přesto?")) !=
            Yes) {
        EdIC->setFocus();
        return;
    }
    {
        const QScopedValueRollback<bool> storing(m_storing, true);
        try {
            if (m_mode.isNew())
                t.insert();
            else if (t.bookmark() != 0)
                t.edit();
            else
                return;
            writeRecord(t);
            t.post();
        } catch (const Error& e) {
            // Changed meanwhile: the page shows the other user's values where this user changed
            // nothing, so a repeated save writes only this user's changes.
            if (dynamic_cast<const RecordChangedError*>(&e)) {
                const DetailMode mode = m_mode;
                const QScopedValueRollback<bool> showing(m_storing, false);
                tabFirmyAfterScroll();
                m_mode = mode;
                tlNove->setText(m_mode.caption());
            }
            if (t.state() == Table::State::Insert || t.state() == Table::State::Edit)
                t.cancel();
            m_dialogs.error(e.message());
            return;
        }
    }
    tabFirmyAfterScroll();
}

void TFormFirmy::tlNove1Click() {
    PageControl1->setCurrentWidget(TabDetail);
    tlNoveClick();
}

void TFormFirmy::tlZrusZboziClick() {
    Table& t = *m_dm.tabFirmy;
    if (!t.isOpen() || t.bookmark() == 0)
        return;
    const QString question = QStringLiteral("Opravdu vymazat \"") +
                             t.field(QStringLiteral("Nazev")).asString().trimmed() +
                             QStringLiteral("\" ze seznamu?");
    if (m_dialogs.message(MessageKind::Confirmation, question, Ok | Cancel) != Ok)
        return;
    if (m_dialogs.message(MessageKind::Warning,
                          QStringLiteral("POZOR!! VYMAZÁNÍ FIRMY ZNEMOŽNÍ TISK KOPIÍ DOKLADŮ TÉTO "
                                         "FIRMĚ!!!\nOpravdu nenávratně vymazat firmu z tabulky?"),
                          Ok | Cancel) != Ok)
        return;
    try {
        t.remove();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormFirmy::LabOborPusClick() {
    if (!m_tools)
        return;
    if (const std::optional<QString> field = m_tools->chooseField(LabOborPus->text())) {
        LabOborPus->setText(*field);
        markChanged();
    }
}

void TFormFirmy::LabOznacenClick() {
    markChanged();
    showMarked(!m_marked);
}

void TFormFirmy::tlEmailClick() {
    const QUrl url = mailLink(edEmail->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

void TFormFirmy::tlWWWClick() {
    const QUrl url = webLink(EdWWW->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

void TFormFirmy::titleClicked(const QString& field) {
    Table& t = *m_dm.tabFirmy;
    QString index;
    for (const char* name : {"Nazev", "IC", "DIC", "Trzba", "Zapujcek", "Obor"})
        if (field.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            index = QString::fromLatin1(name);
    try {
        t.setIndexName(index);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormFirmy::drawCell(const TableRow& row, const QString&, CellStyle& style) const {
    const int flag = m_dm.tabFirmy->def().fieldIndex(QStringLiteral("Oznacena"));
    const bool marked = flag >= 0 && flag < row.values.size() && row.values.at(flag).toBool();
    style.background = QColor(Qt::white);
    style.foreground = marked ? QColor(Qt::red) : QColor(Qt::black);
    QFont font = GridFirmy->font();
    font.setBold(marked);
    style.font = font;
}

std::optional<qint64> TFormFirmy::chooseCompany() {
    if (isVisible())
        hide();
    // The list with the current record in view, whichever page the window was left on.
    PageControl1->setCurrentWidget(TabSeznam);
    tlVybrat->show();
    GridFirmy->setFocus();
    m_dialogs.showModal(this);
    tlVybrat->hide();
    Table& t = *m_dm.tabFirmy;
    if (!t.isOpen() || t.bookmark() == 0)
        return std::nullopt;
    return t.field(QStringLiteral("ID")).asInteger();
}

bool TFormFirmy::showCompany(qint64 id) {
    Table& t = *m_dm.tabFirmy;
    try {
        t.setFiltered(false);
        t.first();
        if (!t.locate(QStringLiteral("ID"), id))
            return false;
    } catch (const Error&) {
        return false;
    }
    PageControl1->setCurrentWidget(TabDetail);
    show();
    raise();
    activateWindow();
    return true;
}

} // namespace vrn
