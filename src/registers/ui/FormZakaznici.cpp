#include "registers/ui/FormZakaznici.h"

#include "data/DataModule.h"
#include "data/Dialogs.h"
#include "data/Error.h"
#include "registers/CzechIds.h"
#include "registers/RegisterRules.h"
#include "registers/ui/ClickLabel.h"
#include "registers/ui/FormFirmy.h"
#include "reports/ui/PrintCalls.h"
#include "settings/IniFile.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vrn {

namespace {

const QString kSection = QStringLiteral("Zákazníci");

struct EditSpec {
    TKVBLabelEdit* TFormZakaznici::*member;
    const char* name;
    const char* caption;
    int limit;
    const char* field;
};

const EditSpec kEdits[] = {
    {&TFormZakaznici::edTitul, "edTitul", "Titul:", 10, "Titul"},
    {&TFormZakaznici::EdJmeno, "EdJmeno", "Jméno:", 20, "Jmeno"},
    {&TFormZakaznici::EdPrijmeni, "EdPrijmeni", "Příjmení:", 30, "Prijmeni"},
    {&TFormZakaznici::EdRodCis, "EdRodCis", "Rodné číslo:", 11, "Rodne_c"},
    {&TFormZakaznici::EdCisloOP, "EdCisloOP", "Číslo OP:", 20, "Cislo_OP"},
    {&TFormZakaznici::EdUliceCP, "EdUliceCP", "Ulice a číslo popisné:", 40, "Ulice_CP"},
    {&TFormZakaznici::EdObec, "EdObec", "Obec:", 40, "Obec"},
    {&TFormZakaznici::EdPSC, "EdPSC", "PSČ:", 6, "PSC"},
    {&TFormZakaznici::EdIDFirmy, "EdIDFirmy", "ID Firmy:", 10, "ID_firmy"},
    {&TFormZakaznici::EdTelefon, "EdTelefon", "Telefon:", 9, "Telefon"},
    {&TFormZakaznici::EdMobil, "EdMobil", "Mobil:", 9, "Mobil"},
    {&TFormZakaznici::edEmail, "edEmail", "E-mail:", 30, "Email"},
    {&TFormZakaznici::EdWWW, "EdWWW", "www:", 40, "www"},
    {&TFormZakaznici::EdZapujcek, "EdZapujcek", "Zápůjček:", 6, "Zapujcek"},
    {&TFormZakaznici::EdTrzba, "EdTrzba", "Tržba:", 7, "Trzba"},
    {&TFormZakaznici::EdPoznamka, "EdPoznamka", "Poznámka:", 100, "Poznamka"},
    {&TFormZakaznici::edSlevaPrirazka, "edSlevaPrirazka", "Sleva / přirážka:", 4, "Sleva_prirazka"},
};

const QColor kGreen(0, 160, 0);
const QColor kCompanyColumn(255, 255, 128);

} // namespace

TFormZakaznici::TFormZakaznici(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                               AppWindows* windows, QWidget* parent)
    : QWidget(parent, Qt::Window), openUrl([](const QUrl& u) { QDesktopServices::openUrl(u); }),
      m_dm(dm), m_dialogs(dialogs), m_setup(setup), m_tools(tools), m_windows(windows) {
    setObjectName(QStringLiteral("FormZakaznici"));
    setWindowTitle(QStringLiteral("Zákazníci..."));
    setAccessibleName(windowTitle());
    setToolTip(QStringLiteral("Seznam zákazníků"));
    Table& t = *dm.tabZakaznici;

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    TabSeznam = new QWidget(PageControl1);
    TabSeznam->setObjectName(QStringLiteral("TabSeznam"));
    PageControl1->addTab(TabSeznam, QStringLiteral("Přehled zákazníků..."));
    auto* lv = new QVBoxLayout(TabSeznam);
    QList<TableModel::Column> columns;
    for (const char* f : {"Jmeno", "Prijmeni", "Rodne_c", "Cislo_OP", "Ulice_CP", "Obec", "PSC",
                          "ID_firmy", "Telefon", "Mobil", "Email", "www", "Zapujcek", "Trzba",
                          "Oznacen", "Poznamka", "Sleva_prirazka", "Titul"})
        columns.append({QString::fromLatin1(f), {}});
    GridZakaznici =
        new DBGrid(t, columns, dm.ProgramDir + QStringLiteral("GridZakaznici.nas"), TabSeznam);
    GridZakaznici->setObjectName(QStringLiteral("GridZakaznici"));
    GridZakaznici->setAccessibleName(QStringLiteral("Seznam zákazníků"));
    GridZakaznici->setIndexOnTitleClick(false);
    GridZakaznici->tableModel()->onDrawCell = [this](const TableRow& row, const QString& field,
                                                     CellStyle& style) {
        drawCell(row, field, style);
    };
    connect(GridZakaznici, &DBGrid::titleClicked, this,
            [this](int, const QString& field) { titleClicked(field); });
    connect(GridZakaznici, &DBGrid::cellClicked, this,
            [this](int, const QString& field) { cellClicked(field); });
    lv->addWidget(GridZakaznici, 1);
    DBNavigator1 = new DBNavigator(t, TabSeznam);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    lv->addWidget(DBNavigator1, 0, Qt::AlignLeft);
    auto* lb = new QHBoxLayout;
    auto button = [&](QWidget* page, QBoxLayout* row, const char* name, const QString& caption,
                      const QString& hint) {
        auto* b = new QPushButton(caption, page);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty())
            b->setToolTip(hint);
        if (row)
            row->addWidget(b);
        return b;
    };
    tlNove1 = button(TabSeznam, lb, "tlNove1", QStringLiteral("Nový zákazník"), {});
    TlOdstr1 = button(TabSeznam, lb, "TlOdstr1", QStringLiteral("Odstranit zákazníka"),
                      QStringLiteral("Nenávratné odstranění zákazníka ze seznamu"));
    Button2 = button(TabSeznam, lb, "Button2", QStringLiteral("Filtr..."), {});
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

    TabDetail = new QWidget(PageControl1);
    TabDetail->setObjectName(QStringLiteral("TabDetail"));
    PageControl1->addTab(TabDetail, QStringLiteral("Detaily"));
    auto* dv = new QVBoxLayout(TabDetail);
    auto* grid = new QGridLayout;
    dv->addLayout(grid);
    int row = 0;
    for (const EditSpec& s : kEdits) {
        auto* e = new TKVBLabelEdit(QString::fromUtf8(s.caption), TabDetail);
        e->setObjectName(QString::fromLatin1(s.name));
        e->setLabelWidth(150);
        e->setMaxLength(s.limit);
        this->*(s.member) = e;
        grid->addWidget(e, row++, 0);
        connect(e, &TKVBLabelEdit::changed, this, &TFormZakaznici::markChanged);
    }
    EdIDFirmy->setReadOnly(true);
    EdIDFirmy->edit()->installEventFilter(this);
    auto* companyRow = new QHBoxLayout;
    SpeedButton1 =
        button(TabDetail, companyRow, "SpeedButton1", QStringLiteral("přiřadit firmu"), {});
    SpeedButton2 = button(TabDetail, companyRow, "SpeedButton2", QStringLiteral("..."), {});
    SpeedButton2->setAccessibleDescription(QStringLiteral("Zobrazit firmu zákazníka"));
    SpeedButton3 =
        button(TabDetail, companyRow, "SpeedButton3", QStringLiteral("odstranit firmu"), {});
    companyRow->addStretch(1);
    grid->addLayout(companyRow, 8, 1);
    tlEmail = button(TabDetail, nullptr, "tlEmail", QStringLiteral("Odeslat e-mail"),
                     QStringLiteral("Odeslat e-mail zákazníkovi"));
    tlWWW = button(TabDetail, nullptr, "tlWWW", QStringLiteral("Otevřít web"),
                   QStringLiteral("Navštívit webovou prezentaci zákazníka."));
    grid->addWidget(tlEmail, 11, 1, Qt::AlignLeft);
    grid->addWidget(tlWWW, 12, 1, Qt::AlignLeft);
    LabOznacen = new ClickLabel({}, TabDetail);
    LabOznacen->setObjectName(QStringLiteral("LabOznacen"));
    grid->addWidget(LabOznacen, row, 0);
    showMarked(false);

    auto* db = new QHBoxLayout;
    DBNavigator2 = new DBNavigator(t, TabDetail);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    db->addWidget(DBNavigator2);
    db->addStretch(1);
    tlNove = button(TabDetail, db, "tlNove", QStringLiteral("Nový zákazník"), {});
    tlZrusZbozi = button(TabDetail, db, "tlZrusZbozi", QStringLiteral("Odstranit zákazníka"), {});
    tlZavrit = button(TabDetail, db, "tlZavrit", QStringLiteral("Zavřít"), {});
    dv->addLayout(db);
    dv->addStretch(1);

    connect(tlNove1, &QPushButton::clicked, this, &TFormZakaznici::tlNove1Click);
    connect(TlOdstr1, &QPushButton::clicked, this, &TFormZakaznici::tlZrusZboziClick);
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->filterTable(*m_dm.tabZakaznici);
    });
    connect(tlHledat, &QPushButton::clicked, this, [this] {
        if (m_tools)
            m_tools->searchTable(*m_dm.tabZakaznici);
    });
    connect(tlTisk, &QPushButton::clicked, this, [this] {
        if (m_windows)
            print::customers(*m_windows);
    });
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
    connect(tlNove, &QPushButton::clicked, this, &TFormZakaznici::tlNoveClick);
    connect(tlZrusZbozi, &QPushButton::clicked, this, &TFormZakaznici::tlZrusZboziClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
    connect(tlEmail, &QPushButton::clicked, this, &TFormZakaznici::tlEmailClick);
    connect(tlWWW, &QPushButton::clicked, this, &TFormZakaznici::tlWWWClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TFormZakaznici::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFormZakaznici::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TFormZakaznici::SpeedButton3Click);
    connect(LabOznacen, &ClickLabel::clicked, this, &TFormZakaznici::LabOznacenClick);
    connect(EdIDFirmy, &TKVBLabelEdit::keyPressed, this, [this](int, const QString& text) {
        if (!text.isEmpty() && text.at(0).isPrint())
            SpeedButton1Click();
    });
    connect(edSlevaPrirazka, &TKVBLabelEdit::keyPressed, this, [this](int key, const QString&) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_mode.pending())
            tlNove->setFocus();
    });

    resizeToContents(this, QSize(760, 600));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
    m_scrollHandler = t.addAfterScroll([this](Table&) { tabZakazniciAfterScroll(); });
}

TFormZakaznici::~TFormZakaznici() {
    m_dm.tabZakaznici->removeAfterScroll(m_scrollHandler);
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

TFormFirmy* TFormZakaznici::companies() const {
    return m_windows ? m_windows->get<TFormFirmy>() : nullptr;
}

void TFormZakaznici::markChanged() {
    if (m_filling)
        return;
    m_mode.markChanged();
    tlNove->setText(m_mode.caption());
}

void TFormZakaznici::showMarked(bool marked) {
    m_marked = marked;
    LabOznacen->setText(marked ? QStringLiteral("Označený zákazník!!")
                               : QStringLiteral("Zákazník neoznačen..."));
    LabOznacen->setColors(marked ? QColor(Qt::red) : kGreen, Qt::white);
}

void TFormZakaznici::tabZakazniciAfterScroll() {
    if (m_storing)
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    Table& t = *m_dm.tabZakaznici;
    const bool any = t.isOpen() && t.bookmark() != 0;
    for (const EditSpec& s : kEdits)
        (this->*(s.member))
            ->setText(any ? t.field(QString::fromLatin1(s.field)).asString() : QString());
    showMarked(any && t.field(QStringLiteral("Oznacen")).asBoolean());
    m_mode.reset();
    tlNove->setText(m_mode.caption());
}

void TFormZakaznici::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tabZakazniciAfterScroll();
}

bool TFormZakaznici::eventFilter(QObject* watched, QEvent* event) {
    // A click into the company ID shows the company; a missing one is not reported here.
    if (watched == EdIDFirmy->edit() && event->type() == QEvent::MouseButtonRelease)
        showLinkedCompany(EdIDFirmy->text());
    return QWidget::eventFilter(watched, event);
}

void TFormZakaznici::writeRecord(Table& t) {
    for (const EditSpec& s : kEdits)
        t.field(QString::fromLatin1(s.field)).setAsString((this->*(s.member))->text());
    t.field(QStringLiteral("Oznacen")).setValue(m_marked);
}

void TFormZakaznici::tlNoveClick() {
    if (!m_mode.pending()) {
        const QScopedValueRollback<bool> filling(m_filling, true);
        for (const EditSpec& s : kEdits)
            (this->*(s.member))->setText(QString());
        edSlevaPrirazka->setText(QStringLiteral("0"));
        m_mode.startNew();
        tlNove->setText(m_mode.caption());
        EdJmeno->setFocus();
        return;
    }
    Table& t = *m_dm.tabZakaznici;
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
    const QString birth = EdRodCis->text().trimmed();
    const bool birthChanged = m_mode.isNew() || t.bookmark() == 0 ||
                              t.field(QStringLiteral("Rodne_c")).asString().trimmed() != birth;
    if (!birth.isEmpty() && birthChanged && !isValidBirthNumber(birth) &&
        m_dialogs.confirm(
            QStringLiteral("Rodné číslo neodpovídá kontrolnímu součtu. Uložit přesto?")) != Yes) {
        EdRodCis->setFocus();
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
                tabZakazniciAfterScroll();
                m_mode = mode;
                tlNove->setText(m_mode.caption());
            }
            if (t.state() == Table::State::Insert || t.state() == Table::State::Edit)
                t.cancel();
            m_dialogs.error(e.message());
            return;
        }
    }
    tabZakazniciAfterScroll();
}

void TFormZakaznici::tlNove1Click() {
    PageControl1->setCurrentWidget(TabDetail);
    tlNoveClick();
}

void TFormZakaznici::tlZrusZboziClick() {
    Table& t = *m_dm.tabZakaznici;
    if (!t.isOpen() || t.bookmark() == 0)
        return;
    const QString question =
        QStringLiteral("Opravdu vymazat \"") +
        t.field(QStringLiteral("Jmeno")).asString().trimmed() + QLatin1Char(' ') +
        t.field(QStringLiteral("Prijmeni")).asString().trimmed() + QStringLiteral("\" ze seznamu?");
    if (m_dialogs.message(MessageKind::Warning, question, Ok | Cancel) != Ok)
        return;
    if (m_dialogs.message(
            MessageKind::Warning,
            QStringLiteral("POZOR!! VYMAZÁNÍ ZÁKAZNÍKA ZNEMOŽNÍ TISK KOPIÍ JEMU DŘÍVE VYSTAVENÝCH "
                           "DOKLADŮ (SMLOUVA/FAKTURA)!!!\nOpravdu nenávratně vymazat zákazníka "
                           "z tabulky?"),
            Ok | Cancel) != Ok)
        return;
    try {
        t.remove();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormZakaznici::LabOznacenClick() {
    markChanged();
    showMarked(!m_marked);
}

void TFormZakaznici::SpeedButton1Click() {
    TFormFirmy* firmy = companies();
    if (!firmy)
        return;
    if (const std::optional<qint64> id = firmy->chooseCompany()) {
        EdIDFirmy->setText(QString::number(*id));
        markChanged();
    }
}

void TFormZakaznici::SpeedButton2Click() {
    if (EdIDFirmy->text().trimmed().isEmpty())
        return;
    if (!showLinkedCompany(EdIDFirmy->text()))
        m_dialogs.error(QStringLiteral("Firma nebyla nalezena v tabulce, zřejmě byla odstraněna!"));
}

void TFormZakaznici::SpeedButton3Click() {
    EdIDFirmy->setText(QString());
    markChanged();
}

bool TFormZakaznici::showLinkedCompany(const QString& id) {
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    TFormFirmy* firmy = companies();
    return ok && firmy && firmy->showCompany(value);
}

void TFormZakaznici::tlEmailClick() {
    const QUrl url = mailLink(edEmail->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

void TFormZakaznici::tlWWWClick() {
    const QUrl url = webLink(EdWWW->text());
    if (!url.isEmpty() && openUrl)
        openUrl(url);
}

void TFormZakaznici::titleClicked(const QString& field) {
    static const std::pair<const char*, const char*> kIndexes[] = {
        {"Jmeno", "Jmeno"}, {"Prijmeni", "Prijmeni"}, {"Cislo_OP", "OP"}, {"Rodne_c", "RC"}};
    QString index;
    for (const auto& [column, name] : kIndexes)
        if (field.compare(QString::fromLatin1(column), Qt::CaseInsensitive) == 0)
            index = QString::fromLatin1(name);
    try {
        m_dm.tabZakaznici->setIndexName(index);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormZakaznici::cellClicked(const QString& field) {
    Table& t = *m_dm.tabZakaznici;
    if (field.compare(QStringLiteral("ID_firmy"), Qt::CaseInsensitive) != 0 || t.bookmark() == 0)
        return;
    showLinkedCompany(t.field(QStringLiteral("ID_firmy")).asString());
}

void TFormZakaznici::drawCell(const TableRow& row, const QString& field, CellStyle& style) const {
    const int flag = m_dm.tabZakaznici->def().fieldIndex(QStringLiteral("Oznacen"));
    const bool marked = flag >= 0 && flag < row.values.size() && row.values.at(flag).toBool();
    const bool companyColumn = field.compare(QStringLiteral("ID_firmy"), Qt::CaseInsensitive) == 0;
    style.background = companyColumn ? kCompanyColumn : QColor(Qt::white);
    style.foreground = marked ? QColor(Qt::red) : QColor(Qt::black);
    QFont font = GridZakaznici->font();
    font.setBold(marked);
    style.font = font;
}

std::optional<qint64> TFormZakaznici::chooseCustomer() {
    if (isVisible())
        hide();
    // The list with the current record in view, whichever page the window was left on.
    PageControl1->setCurrentWidget(TabSeznam);
    tlVybrat->show();
    GridZakaznici->setFocus();
    m_dialogs.showModal(this);
    tlVybrat->hide();
    Table& t = *m_dm.tabZakaznici;
    if (!t.isOpen() || t.bookmark() == 0)
        return std::nullopt;
    return t.field(QStringLiteral("ID")).asInteger();
}

} // namespace vrn
