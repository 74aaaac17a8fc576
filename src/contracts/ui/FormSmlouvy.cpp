#include "contracts/ui/FormSmlouvy.h"

#include "contracts/ui/DateField.h"
#include "contracts/ui/FormFiltrSmluv.h"
#include "contracts/ui/ValueLabel.h"
#include "data/Clock.h"
#include "data/DataModule.h"
#include "data/DateTimeText.h"
#include "data/Dialogs.h"
#include "data/Error.h"
#include "data/ErrorReport.h"
#include "data/InputRules.h"
#include "data/MoneyRules.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "reports/ui/PrintCalls.h"
#include "settings/IniFile.h"
#include "widgets/AppWindows.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vrn {

namespace {

const QString kSection = QStringLiteral("Smlouvy a faktury");
const QString kWindowHint = QStringLiteral("Zpracování smluv a faktur");

const QColor kRed(255, 0, 0);
const QColor kLinkColour(255, 255, 128);

bool isLinkColumn(const QString& field) {
    static const QStringList links = {QStringLiteral("cele_jmeno"),  QStringLiteral("rc"),
                                      QStringLiteral("nazev_firmy"), QStringLiteral("ic"),
                                      QStringLiteral("dic"),         QStringLiteral("kod"),
                                      QStringLiteral("ev_cislo"),    QStringLiteral("popis")};
    return links.contains(field.toLower());
}

bool is(const QString& field, const char* name) {
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A selected cell takes the row's state colour as background; its text turns white, or light
// yellow in the link columns.
class ContractDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        const QVariant fg = index.data(Qt::ForegroundRole);
        const QVariant bg = index.data(Qt::BackgroundRole);
        const QColor state = fg.value<QColor>();
        const bool link = bg.value<QColor>() == kLinkColour;
        if (state.isValid())
            option->palette.setColor(QPalette::Highlight, state);
        option->palette.setColor(QPalette::HighlightedText, link ? kLinkColour : QColor(Qt::white));
    }
};

QString trimmedText(Table& t, const char* field) {
    return t.field(QString::fromLatin1(field)).asString().trimmed();
}

} // namespace

TFormSmlouvy::TFormSmlouvy(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                           AppWindows* windows, RecordTools* tools, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_setup(setup),
      m_windows(windows), m_tools(tools) {
    setObjectName(QStringLiteral("FormSmlouvy"));
    setWindowTitle(QStringLiteral("Smlouvy a faktury..."));
    setAccessibleName(windowTitle());
    setToolTip(kWindowHint);

    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    buildRegister();
    buildDocument();
    showPage(TabSmlouvy);

    m_scrollHandler = dm.tabSmlouvy->addAfterScroll([this](Table&) { fillDetail(); });

    resizeToContents(this, QSize(736, 485));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormSmlouvy::~TFormSmlouvy() {
    if (m_dm.tabSmlouvy)
        m_dm.tabSmlouvy->removeAfterScroll(m_scrollHandler);
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

// ---- Register page ------------------------------------------------------------------------

void TFormSmlouvy::buildRegister() {
    Table& t = *m_dm.tabSmlouvy;
    TabSmlouvy = new QWidget(PageControl1);
    TabSmlouvy->setObjectName(QStringLiteral("TabSmlouvy"));
    auto* v = new QVBoxLayout(TabSmlouvy);

    labPoTerminu = new QLabel(TabSmlouvy);
    labPoTerminu->setObjectName(QStringLiteral("labPoTerminu"));
    QFont bold = labPoTerminu->font();
    bold.setBold(true);
    labPoTerminu->setFont(bold);
    QPalette overduePalette = labPoTerminu->palette();
    overduePalette.setColor(QPalette::WindowText, overdueColour());
    labPoTerminu->setPalette(overduePalette);
    v->addWidget(labPoTerminu);

    QList<TableModel::Column> columns;
    for (const QString& name : contractRegisterColumns())
        columns.append({name, {}});
    GridSmluv =
        new DBGrid(t, columns, m_dm.ProgramDir + QStringLiteral("GridSmlouvy.nas"), TabSmlouvy);
    GridSmluv->setObjectName(QStringLiteral("GridSmluv"));
    GridSmluv->setAccessibleName(QStringLiteral("Smlouvy a faktury"));
    GridSmluv->setIndexOnTitleClick(false);
    GridSmluv->setItemDelegate(new ContractDelegate(GridSmluv));
    GridSmluv->tableModel()->onDrawCell = [this](const TableRow& row, const QString& field,
                                                 CellStyle& style) { drawCell(row, field, style); };
    connect(GridSmluv, &DBGrid::titleClicked, this,
            [this](int, const QString& field) { GridSmluvTitleClick(field); });
    connect(GridSmluv, &DBGrid::cellClicked, this,
            [this](int, const QString& field) { GridSmluvCellClick(field); });
    v->addWidget(GridSmluv, 1);

    // The detail panel under the grid.
    auto* panel = new QGroupBox(TabSmlouvy);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(0);
    enum Click { None, Customer, Company, Goods };
    struct Row {
        const char* caption;
        const char* field;
        Click click;
        int row, column;
        bool strong;
    };
    static const Row rows[] = {
        {"Smlouva:", "Cislo_smlouvy", None, 0, 0, false},
        {"Faktura:", "Cislo_faktury", None, 0, 1, false},
        {"Začátek:", "Pocatek", None, 0, 2, false},
        {"Konec:", "Konec", None, 0, 3, false},
        {"Zákazník:", "Cele_jmeno", Customer, 1, 0, false},
        {"RČ:", "RC", Customer, 1, 1, false},
        {"Účtovaná doba [dní]:", "Doba_pron", None, 1, 3, false},
        {"Firma:", "Nazev_firmy", Company, 2, 0, false},
        {"IČ:", "IC", Company, 2, 1, false},
        {"DIČ:", "DIC", Company, 2, 2, false},
        {"Kód:", "Kod", Goods, 3, 0, false},
        {"Ev. číslo:", "Ev_cislo", Goods, 3, 1, false},
        {"Popis:", "Popis", Goods, 3, 2, false},
        {"Víkend:", "Sazba_vikend", Goods, 4, 0, false},
        {"Den:", "Sazba_den", Goods, 4, 1, false},
        {"3. den:", "Sazba_3D", Goods, 4, 2, false},
        {"5. den:", "Sazba_5D", Goods, 4, 3, false},
        {"Speciál:", "Sazba_special", Goods, 5, 0, false},
        {"Speciál 1:", "Sazba_special1", Goods, 5, 1, false},
        {"Kauce:", "Kauce", Goods, 5, 2, false},
        {"Doplněk:", "Doplnek", Goods, 6, 0, false},
        {"Sazba:", "Sazba_doplnek", Goods, 6, 1, false},
        {"Poznámka:", "Poznamka", None, 6, 2, false},
        {"Poznámka:", "Poznamka_fakt", None, 6, 3, false},
        {"Celkem:", "Castka", None, 7, 0, false},
        {"Sleva/přirážka:", "Sleva", None, 7, 1, false},
        {"Konečná:", "Kon_castka", None, 7, 2, true},
        {"DPH:", "DPH", None, 8, 0, false},
        {"Zaokrouhlení:", "Zaokrouhleni", None, 8, 1, false},
        {"Konečná vč. DPH:", "Kon_Castka_VC_DPH", None, 8, 2, true},
        {"Splatná/uhrazena:", "Splatna_dne", None, 7, 3, false},
        {"Splatná/uhrazena:", "Zaplacena_dne", None, 8, 3, false},
    };
    for (const Row& r : rows) {
        const QString caption = QString::fromUtf8(r.caption);
        auto* label = new QLabel(caption, panel);
        QWidget* value = nullptr;
        if (r.click == None) {
            auto* l = new ValueLabel(caption, panel);
            if (r.strong) {
                QFont f = l->font();
                f.setBold(true);
                l->setFont(f);
                QPalette p = l->palette();
                p.setColor(QPalette::WindowText, kRed);
                l->setPalette(p);
            }
            value = l;
        } else {
            auto* b = new ValueButton(caption, panel);
            if (r.click == Customer)
                connect(b, &QPushButton::clicked, this, &TFormSmlouvy::DBText5Click);
            else if (r.click == Company)
                connect(b, &QPushButton::clicked, this, &TFormSmlouvy::DBText7Click);
            else
                connect(b, &QPushButton::clicked, this, &TFormSmlouvy::DBText10Click);
            value = b;
        }
        if (r.strong) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
        }
        label->setBuddy(value);
        value->setObjectName(QStringLiteral("DB") + QString::fromLatin1(r.field));
        value->setMinimumWidth(60);
        const int index = t.def().fieldIndex(QString::fromLatin1(r.field));
        const QString widest =
            index >= 0 ? widestText(t.def().fields.at(index)) : QStringLiteral("-99 999,99 Kč");
        if (auto* l = qobject_cast<ValueLabel*>(value))
            l->setReserve(widest);
        else if (auto* b = qobject_cast<ValueButton*>(value))
            b->setReserve(widest);
        grid->addWidget(label, r.row, r.column * 2, Qt::AlignRight);
        // The buttons that change the customer or the company stand right beside the birth
        // number and the VAT number, however wide the window.
        QPushButton* change = nullptr;
        if (is(QString::fromLatin1(r.field), "RC")) {
            tlZMZakaznika = new QPushButton(QStringLiteral("..."), panel);
            tlZMZakaznika->setObjectName(QStringLiteral("tlZMZakaznika"));
            tlZMZakaznika->setAccessibleDescription(
                QStringLiteral("Změna zákazníka uložené smlouvy"));
            change = tlZMZakaznika;
        } else if (is(QString::fromLatin1(r.field), "DIC")) {
            tlZMFirmu = new QPushButton(QStringLiteral("..."), panel);
            tlZMFirmu->setObjectName(QStringLiteral("tlZMFirmu"));
            tlZMFirmu->setAccessibleDescription(QStringLiteral("Změna firmy uložené smlouvy"));
            change = tlZMFirmu;
        }
        if (change) {
            change->setMaximumWidth(28);
            auto* cell = new QHBoxLayout;
            cell->setSpacing(2);
            cell->addWidget(value);
            cell->addWidget(change);
            cell->addStretch(1);
            grid->addLayout(cell, r.row, r.column * 2 + 1);
        } else {
            grid->addWidget(value, r.row, r.column * 2 + 1);
        }
        m_detail.insert(QString::fromLatin1(r.field).toLower(), value);
    }
    // A wider window widens the empty column after the last one: the values and their captions
    // stay together.
    grid->setColumnStretch(8, 1);
    connect(tlZMZakaznika, &QPushButton::clicked, this, &TFormSmlouvy::tlZMZakaznikaClick);
    connect(tlZMFirmu, &QPushButton::clicked, this, &TFormSmlouvy::tlZMFirmuClick);
    v->addWidget(panel);

    auto* buttons = new QGridLayout;
    auto button = [&](const char* name, const QString& caption, const QString& hint, int row,
                      int column) {
        auto* b = new QPushButton(caption, TabSmlouvy);
        b->setObjectName(QString::fromLatin1(name));
        if (!hint.isEmpty()) {
            b->setToolTip(hint);
            b->setAccessibleDescription(hint);
        }
        buttons->addWidget(b, row, column);
        return b;
    };
    tlNovaSml1 = button("tlNovaSml1", QStringLiteral("Nová smlouva"),
                        QStringLiteral("Založení nové smlouvy"), 0, 0);
    tlKopieSmlouvy = button("tlKopieSmlouvy", QStringLiteral("Kopie..."),
                            QStringLiteral("Tisk kopie smlouvy"), 1, 0);
    tlUtvorFakturu = button("tlUtvorFakturu", QStringLiteral("Nová faktura"),
                            QStringLiteral("Ukončení smlouvy - tisk faktury"), 0, 1);
    tlKopieFaktury = button("tlKopieFaktury", QStringLiteral("Kopie..."),
                            QStringLiteral("Tisk kopie faktury"), 1, 1);
    tlZaplacena = button("tlZaplacena", QStringLiteral("Zaplacena"),
                         QStringLiteral("Nastavení faktury jako uhrazená"), 0, 2);
    tlStorno = button("tlStorno", QStringLiteral("STORNO!!!"),
                      QStringLiteral("Stornovat doklad..."), 1, 2);
    tlFiltrovani = button("tlFiltrovani", QStringLiteral("Filtrování..."),
                          QStringLiteral("Filtrování smluv a faktur"), 0, 3);
    tlHledat =
        button("tlHledat", QStringLiteral("Hledání"), QStringLiteral("Vyhledávání položek"), 1, 3);
    tlSeznamSmluv = button("tlSeznamSmluv", QStringLiteral("Seznam smluv"),
                           QStringLiteral("Tisk seznamu smluv a faktur"), 0, 4);
    tlZavrit = button("tlZavrit", QStringLiteral("Zavřít"),
                      QStringLiteral("Ukončit práci s fakturami a smlouvami"), 1, 5);
    DBNavigator2 = new DBNavigator(t, TabSmlouvy);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    buttons->addWidget(DBNavigator2, 0, 5);
    chZaokrCasy = new QCheckBox(QStringLiteral("zaokrouhlovat na 15 minut"), TabSmlouvy);
    chZaokrCasy->setObjectName(QStringLiteral("chZaokrCasy"));
    chZaokrCasy->setChecked(true);
    buttons->addWidget(chZaokrCasy, 1, 4);
    v->addLayout(buttons);
    tlHledat->setEnabled(m_tools != nullptr);

    connect(tlNovaSml1, &QPushButton::clicked, this, &TFormSmlouvy::tlNovaSml1Click);
    connect(tlUtvorFakturu, &QPushButton::clicked, this, &TFormSmlouvy::tlUtvorFakturuClick);
    connect(tlZaplacena, &QPushButton::clicked, this, &TFormSmlouvy::tlZaplacenaClick);
    connect(tlKopieSmlouvy, &QPushButton::clicked, this, &TFormSmlouvy::tlKopieSmlouvyClick);
    connect(tlKopieFaktury, &QPushButton::clicked, this, &TFormSmlouvy::tlKopieFakturyClick);
    connect(tlFiltrovani, &QPushButton::clicked, this, &TFormSmlouvy::tlFiltrovaniClick);
    connect(tlHledat, &QPushButton::clicked, this, &TFormSmlouvy::tlHledatClick);
    connect(tlSeznamSmluv, &QPushButton::clicked, this, &TFormSmlouvy::tlSeznamSmluvClick);
    connect(tlStorno, &QPushButton::clicked, this, &TFormSmlouvy::tlStornoClick);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
}

void TFormSmlouvy::drawCell(const TableRow& row, const QString& field, CellStyle& style) const {
    const ContractLook look = contractLook(*m_dm.tabSmlouvy, row, m_clock.now());
    style.foreground = contractColour(look);
    style.background = isLinkColumn(field) ? kLinkColour : QColor(Qt::white);
    QFont font;
    font.setBold(true);
    font.setStrikeOut(look.cancelled);
    style.font = font;
}

QString TFormSmlouvy::detailText(const QString& field) const {
    QWidget* w = detailOf(field);
    if (auto* l = qobject_cast<ValueLabel*>(w))
        return l->value();
    if (auto* b = qobject_cast<ValueButton*>(w))
        return b->value();
    return {};
}

void TFormSmlouvy::fillDetail() {
    Table& t = *m_dm.tabSmlouvy;
    const bool has = t.isOpen() && t.bookmark() != 0;
    for (auto it = m_detail.cbegin(); it != m_detail.cend(); ++it) {
        QString text;
        if (has)
            if (Field* f = t.findField(it.key()))
                text = f->displayText();
        if (auto* l = qobject_cast<ValueLabel*>(it.value()))
            l->setValue(text);
        else if (auto* b = qobject_cast<ValueButton*>(it.value()))
            b->setValue(text);
    }
}

void TFormSmlouvy::updateOverdue() {
    qint64 overdue = 0;
    try {
        if (Database* db = m_dm.database())
            overdue = countOverdueContracts(*db, m_clock.now());
    } catch (const Error&) {
        labPoTerminu->clear();
        return;
    }
    labPoTerminu->setText(QStringLiteral("Po termínu: %1").arg(overdue));
    labPoTerminu->setAccessibleName(labPoTerminu->text());
}

void TFormSmlouvy::refreshContracts(const QString& currentNumber) {
    Table& t = *m_dm.tabSmlouvy;
    try {
        t.refresh();
        if (!currentNumber.isEmpty() && !t.locate(QStringLiteral("Cislo_smlouvy"), currentNumber)) {
            // A filter may hide it now; the register then starts at the top.
            t.first();
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    GridSmluv->tableModel()->reload();
    fillDetail();
    updateOverdue();
}

void TFormSmlouvy::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Restoring a minimised window is no new showing: a document being written stays open.
    if (event->spontaneous())
        return;
    showPage(TabSmlouvy);
    openInCreationOrder();
    fillDetail();
    updateOverdue();
}

void TFormSmlouvy::openInCreationOrder() {
    // The data module keeps Smlouvy on the index of the numbers; the register shows the order
    // of creation, so its last record is the newest contract. The current record stays.
    Table& t = *m_dm.tabSmlouvy;
    try {
        if (t.isOpen())
            t.setIndexName(contractRegisterIndex(QStringLiteral("Cislo_smlouvy")));
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSmlouvy::showOnCurrentContract() {
    showPage(TabSmlouvy);
    show();
    raise();
    activateWindow();
    fillDetail();
}

void TFormSmlouvy::showPage(QWidget* page) {
    // Only the tab of the page in use is shown.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSmlouvy), page == TabSmlouvy);
    PageControl1->setTabVisible(PageControl1->indexOf(TabZalSmlouvu), page == TabZalSmlouvu);
    PageControl1->setCurrentWidget(page);
}

void TFormSmlouvy::GridSmluvTitleClick(const QString& field) {
    try {
        m_dm.tabSmlouvy->setIndexName(contractRegisterIndex(field));
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

bool TFormSmlouvy::showCustomerDetail(const QVariant& id, bool unfilter) {
    auto* w = m_windows ? m_windows->get<TFormZakaznici>(QStringLiteral("FormZakaznici")) : nullptr;
    Table& z = *m_dm.tabZakaznici;
    try {
        if (unfilter)
            z.setFiltered(false);
        if (!w || id.toString().trimmed().isEmpty() || !z.locate(QStringLiteral("ID"), id))
            return false;
    } catch (const Error&) {
        return false;
    }
    w->PageControl1->setCurrentWidget(w->TabDetail);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool TFormSmlouvy::showCompanyDetail(const QVariant& id) {
    auto* w = m_windows ? m_windows->get<TFormFirmy>(QStringLiteral("FormFirmy")) : nullptr;
    bool ok = false;
    const qint64 value = id.toString().trimmed().toLongLong(&ok);
    return w && ok && w->showCompany(value);
}

bool TFormSmlouvy::showGoodsDetail(const QString& code, const QString& evNo, bool unfilter) {
    auto* w = m_windows ? m_windows->get<TFormSklad>(QStringLiteral("FormSklad")) : nullptr;
    Table& s = *m_dm.tabSklad;
    try {
        if (unfilter) {
            s.setFiltered(false);
            s.first();
        }
        if (!w || code.trimmed().isEmpty() ||
            !s.locate({QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                      {code.trimmed(), evNo.trimmed()}))
            return false;
    } catch (const Error&) {
        return false;
    }
    w->PageControl1->setCurrentWidget(w->TabDetail);
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

void TFormSmlouvy::GridSmluvCellClick(const QString& field) {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() == 0)
        return;
    if (is(field, "Kod") || is(field, "Ev_cislo") || is(field, "Popis")) {
        showGoodsDetail(t.field(QStringLiteral("Kod")).asString(),
                        t.field(QStringLiteral("Ev_cislo")).asString(), true);
    } else if (is(field, "RC") || is(field, "Cele_jmeno")) {
        showCustomerDetail(t.field(QStringLiteral("ID_zakaznika")).value(), true);
    } else if (is(field, "IC") || is(field, "DIC") || is(field, "Nazev_firmy")) {
        if (t.field(QStringLiteral("ID_firmy")).asString().trimmed().isEmpty()) {
            m_dialogs.information(QStringLiteral("Firma nebyla do smlouvy zadána!\rBude možno ji "
                                                 "dodefinovat při tvorbě faktury."));
            return;
        }
        showCompanyDetail(t.field(QStringLiteral("ID_firmy")).value());
    }
}

void TFormSmlouvy::DBText5Click() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() != 0)
        showCustomerDetail(t.field(QStringLiteral("ID_zakaznika")).value(), false);
}

void TFormSmlouvy::DBText7Click() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() == 0)
        return;
    // The company texts keep the companies' filter: look it up in the view as it stands.
    auto* w = m_windows ? m_windows->get<TFormFirmy>(QStringLiteral("FormFirmy")) : nullptr;
    const QString id = t.field(QStringLiteral("ID_firmy")).asString().trimmed();
    Table& f = *m_dm.tabFirmy;
    try {
        if (!w || id.isEmpty() || !f.locate(QStringLiteral("ID"), id))
            return;
    } catch (const Error&) {
        return;
    }
    w->PageControl1->setCurrentWidget(w->TabDetail);
    w->show();
    w->raise();
    w->activateWindow();
}

void TFormSmlouvy::DBText10Click() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() != 0)
        showGoodsDetail(t.field(QStringLiteral("Kod")).asString(),
                        t.field(QStringLiteral("Ev_cislo")).asString(), false);
}

void TFormSmlouvy::tlHledatClick() {
    if (m_tools)
        m_tools->searchTable(*m_dm.tabSmlouvy);
}

void TFormSmlouvy::tlSeznamSmluvClick() {
    if (m_windows)
        print::contractList(*m_windows);
}

void TFormSmlouvy::tlFiltrovaniClick() {
    auto* w =
        m_windows ? m_windows->get<TFormFiltrSmluv>(QStringLiteral("FormFiltrSmluv")) : nullptr;
    if (!w)
        return;
    w->openFromRegister();
    refreshContracts();
}

void TFormSmlouvy::tlKopieSmlouvyClick() {
    if (m_windows)
        print::contractCopy(*m_windows);
    refreshContracts();
}

void TFormSmlouvy::tlKopieFakturyClick() {
    if (m_windows)
        print::invoiceCopy(*m_windows);
    refreshContracts();
}

// ---- Document page ------------------------------------------------------------------------

void TFormSmlouvy::buildDocument() {
    TabZalSmlouvu = new QWidget(PageControl1);
    TabZalSmlouvu->setObjectName(QStringLiteral("TabZalSmlouvu"));
    auto* v = new QVBoxLayout(TabZalSmlouvu);

    auto addValue = [this](QGridLayout* grid, int row, int column, const char* name,
                           const QString& caption) {
        auto* label = new QLabel(caption, TabZalSmlouvu);
        auto* value = new ValueButton(caption, TabZalSmlouvu);
        value->setObjectName(QString::fromLatin1(name));
        value->setMinimumWidth(80);
        label->setBuddy(value);
        grid->addWidget(label, row, column * 2, Qt::AlignRight);
        grid->addWidget(value, row, column * 2 + 1);
        return value;
    };
    auto addResult = [this](QGridLayout* grid, int row, int column, const char* name,
                            const QString& caption) {
        auto* label = new QLabel(caption, TabZalSmlouvu);
        auto* value = new ValueLabel(caption, TabZalSmlouvu);
        value->setObjectName(QString::fromLatin1(name));
        label->setBuddy(value);
        grid->addWidget(label, row, column * 2, Qt::AlignRight);
        grid->addWidget(value, row, column * 2 + 1);
        return value;
    };
    auto addButton = [this](QLayout* into, const char* name, const QString& caption,
                            const QString& hint) {
        auto* b = new QPushButton(caption, TabZalSmlouvu);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAccessibleDescription(hint);
        b->setAutoDefault(false);
        into->addWidget(b);
        return b;
    };

    auto* parties = new QGridLayout;
    labJmenoZakaznika =
        addValue(parties, 0, 0, "labJmenoZakaznika", QStringLiteral("Jméno a příjmení:"));
    labRCZakaznika = addValue(parties, 0, 1, "labRCZakaznika", QStringLiteral("Rodné číslo:"));
    labIDZakaznika = addValue(parties, 0, 2, "labIDZakaznika", QStringLiteral("ID zákazníka:"));
    auto* customerButtons = new QHBoxLayout;
    tlVyberZakaznika = addButton(customerButtons, "tlVyberZakaznika", QStringLiteral("Zákazník"),
                                 QStringLiteral("Výběr zákazníka do smlouvy"));
    tlZrusVybZakaznika = addButton(customerButtons, "tlZrusVybZakaznika", QStringLiteral("Vymazat"),
                                   QStringLiteral("Vymazání vybraného zákazníka z nové smlouvy"));
    parties->addLayout(customerButtons, 0, 6);
    LabNazevFirmy = addValue(parties, 1, 0, "LabNazevFirmy", QStringLiteral("Název firmy:"));
    LabICFirmy = addValue(parties, 1, 1, "LabICFirmy", QStringLiteral("IČ firmy:"));
    labDicFirmy = addValue(parties, 1, 2, "labDicFirmy", QStringLiteral("DIČ firmy:"));
    labIDFirmy = addValue(parties, 2, 2, "labIDFirmy", QStringLiteral("ID firmy:"));
    auto* companyButtons = new QHBoxLayout;
    tlVyberFirmu = addButton(companyButtons, "tlVyberFirmu", QStringLiteral("Firma"),
                             QStringLiteral("Výběr firmy do smlouvy"));
    tlZrusVybFirmu = addButton(companyButtons, "tlZrusVybFirmu", QStringLiteral("Vymazat"),
                               QStringLiteral("Vymazání vybrané firmy z nové smlouvy"));
    parties->addLayout(companyButtons, 1, 6);
    labPopisZbozi = addValue(parties, 3, 0, "labPopisZbozi", QStringLiteral("Popis zboží:"));
    labKodZbozi = addValue(parties, 3, 1, "labKodZbozi", QStringLiteral("Kód:"));
    labEvCislo = addValue(parties, 3, 2, "labEvCislo", QStringLiteral("Ev. číslo:"));
    auto* goodsButtons = new QHBoxLayout;
    tlVyberZbozi = addButton(goodsButtons, "tlVyberZbozi", QStringLiteral("Zboží"),
                             QStringLiteral("Výběr zboží do smlouvy"));
    tlZrusVybZbozi = addButton(goodsButtons, "tlZrusVybZbozi", QStringLiteral("Vymazat"),
                               QStringLiteral("Vymazání vybraného zboží z nové smlouvy"));
    parties->addLayout(goodsButtons, 3, 6);
    v->addLayout(parties);

    auto* prices = new QGridLayout;
    labSazbaDen = addValue(prices, 0, 0, "labSazbaDen", QStringLiteral("Sazba/den:"));
    labSazbaVikend = addValue(prices, 0, 1, "labSazbaVikend", QStringLiteral("Sazba/víkend:"));
    labKauce = addValue(prices, 0, 2, "labKauce", QStringLiteral("Kauce:"));
    labSazba3D = addValue(prices, 1, 0, "labSazba3D", QStringLiteral("Sazba od 3. dne:"));
    labSazba5D = addValue(prices, 1, 1, "labSazba5D", QStringLiteral("Sazba od 5. dne:"));
    labSlevaPrirazka =
        addValue(prices, 1, 2, "labSlevaPrirazka", QStringLiteral("Sleva / přirážka:"));
    labSazbaSpec1 = addValue(prices, 2, 0, "labSazbaSpec1", QStringLiteral("Speciál 1:"));
    labSazbaSpec2 = addValue(prices, 2, 1, "labSazbaSpec2", QStringLiteral("Speciál 2:"));
    labTypUct = addValue(prices, 2, 2, "labTypUct", QStringLiteral("Způsob účtování:"));
    labPopisDop = addValue(prices, 3, 0, "labPopisDop", QStringLiteral("Doplněk:"));
    labCenaDoplnku = addValue(prices, 3, 1, "labCenaDoplnku", QStringLiteral("Sazba doplněk:"));
    auto* vatLabel = new QLabel(QStringLiteral("DPH:"), TabZalSmlouvu);
    EdSazbaDPH = new QComboBox(TabZalSmlouvu);
    EdSazbaDPH->setObjectName(QStringLiteral("EdSazbaDPH"));
    EdSazbaDPH->setEditable(true);
    EdSazbaDPH->setAccessibleName(vatLabel->text());
    // Screen readers reach the typed rate through the box's own text field.
    EdSazbaDPH->lineEdit()->setAccessibleName(vatLabel->text());
    vatLabel->setBuddy(EdSazbaDPH);
    prices->addWidget(vatLabel, 3, 4, Qt::AlignRight);
    prices->addWidget(EdSazbaDPH, 3, 5);

    auto picker = [](QWidget* edit, const char* name, const QString& caption, const QString& part) {
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(caption);
        edit->setAccessibleDescription(part);
    };
    const QString startCaption = QStringLiteral("Začátek pronájmu:");
    const QString endCaption = QStringLiteral("Konec pronájmu:");
    edDatZacPron = new DateField(TabZalSmlouvu);
    picker(edDatZacPron, "edDatZacPron", startCaption, QStringLiteral("datum"));
    edCasZacPron = new QTimeEdit(TabZalSmlouvu);
    picker(edCasZacPron, "edCasZacPron", startCaption, QStringLiteral("čas"));
    edDatKonPron = new DateField(TabZalSmlouvu);
    picker(edDatKonPron, "edDatKonPron", endCaption, QStringLiteral("datum"));
    edCasKonPron = new QTimeEdit(TabZalSmlouvu);
    picker(edCasKonPron, "edCasKonPron", endCaption, QStringLiteral("čas"));
    for (DateField* d : {edDatZacPron, edDatKonPron}) {
        connect(d, &DateField::dateChanged, this, &TFormSmlouvy::edDatZacPronChange);
        connect(d, &DateField::refused, this, [this](const QString& typed, const QDate& kept) {
            m_dialogs.error(QStringLiteral("Nesprávně zadané datum „%1“ - platí dál %2!")
                                .arg(typed, kept.toString(QStringLiteral("dd.MM.yyyy"))));
        });
    }
    for (QTimeEdit* t : {edCasZacPron, edCasKonPron}) {
        t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(t, &QTimeEdit::timeChanged, this, &TFormSmlouvy::edDatZacPronChange);
    }
    // The date picker beside each date field, as the other date fields have it.
    const auto dots = [this](const char* name, DateField* field, const QString& description) {
        auto* b = new QPushButton(QStringLiteral("..."), TabZalSmlouvu);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(description);
        b->setAutoDefault(false);
        b->setFixedWidth(28);
        b->setEnabled(m_tools != nullptr);
        connect(b, &QPushButton::clicked, this, [this, field] {
            if (!m_tools || !field->isEnabled())
                return;
            if (const std::optional<QDate> d = m_tools->pickDate(field->date()))
                field->setDate(*d);
        });
        return b;
    };
    tlVybDatZac = dots("tlVybDatZac", edDatZacPron, QStringLiteral("Výběr data začátku pronájmu"));
    tlVybDatKon = dots("tlVybDatKon", edDatKonPron, QStringLiteral("Výběr data konce pronájmu"));
    auto* startLabel = new QLabel(startCaption, TabZalSmlouvu);
    startLabel->setBuddy(edDatZacPron);
    auto* endLabel = new QLabel(endCaption, TabZalSmlouvu);
    endLabel->setBuddy(edDatKonPron);
    const auto withDots = [](DateField* field, QPushButton* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(field, 1);
        h->addWidget(button);
        return h;
    };
    prices->addWidget(startLabel, 4, 0, Qt::AlignRight);
    prices->addLayout(withDots(edDatZacPron, tlVybDatZac), 4, 1);
    prices->addWidget(edCasZacPron, 4, 2);
    prices->addWidget(endLabel, 4, 3, Qt::AlignRight);
    prices->addLayout(withDots(edDatKonPron, tlVybDatKon), 4, 4);
    prices->addWidget(edCasKonPron, 4, 5);
    v->addLayout(prices);

    auto* results = new QGridLayout;
    labDobaPron = addResult(results, 0, 0, "labDobaPron", QStringLiteral("Délka pronájmu: "));
    labUctDelka = addResult(results, 0, 1, "labUctDelka", QStringLiteral("Účtovaná délka:"));
    LabCenaPronNorm =
        addResult(results, 1, 0, "LabCenaPronNorm", QStringLiteral("Cena pronájmu: "));
    LabZaokrouhleni = addResult(results, 1, 1, "LabZaokrouhleni", QStringLiteral("Zaokrouhlení:"));
    labCenaPron = addResult(results, 2, 0, "labCenaPron", QStringLiteral("Konečná cena: "));
    labVcDPH = addResult(results, 2, 1, "labVcDPH", QStringLiteral("Včetně DPH:"));
    QFont bold = labCenaPron->font();
    bold.setBold(true);
    labCenaPron->setFont(bold);
    labVcDPH->setFont(bold);
    v->addLayout(results);

    edPoznamka = new TKVBLabelEdit(QStringLiteral("Poznámka:  "), TabZalSmlouvu);
    edPoznamka->setObjectName(QStringLiteral("edPoznamka"));
    edPoznamka->setMaxLength(100);
    edPoznamkaFakt = new TKVBLabelEdit(QStringLiteral("Poznámka na fakturu:  "), TabZalSmlouvu);
    edPoznamkaFakt->setObjectName(QStringLiteral("edPoznamkaFakt"));
    edPoznamkaFakt->setMaxLength(100);
    for (TKVBLabelEdit* e : {edPoznamka, edPoznamkaFakt}) {
        e->setLabelWidth(150);
        e->edit()->setAccessibleName(e->caption());
        v->addWidget(e);
    }

    auto* bottom = new QHBoxLayout;
    tlTiskNoveSmlouvy =
        addButton(bottom, "tlTiskNoveSmlouvy", QStringLiteral("Hotovo - tisk dokladu"),
                  QStringLiteral("Tisk smlouvy, nebo faktury"));
    bottom->addStretch(1);
    tlZrusSml = addButton(bottom, "tlZrusSml", QStringLiteral("Zrušit tvorbu dokladu"),
                          QStringLiteral("Zrušit tvorbu faktury, nebo smlouvy"));
    v->addStretch(1);
    v->addLayout(bottom);

    PageControl1->addTab(TabSmlouvy, QStringLiteral("Přehled smluv"));
    PageControl1->addTab(TabZalSmlouvu, QStringLiteral("Založení smlouvy"));

    const auto pick = [this](ValueButton* b, void (TFormSmlouvy::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    for (ValueButton* b : {labJmenoZakaznika, labRCZakaznika, labIDZakaznika})
        pick(b, &TFormSmlouvy::tlVyberZakaznikaClick);
    for (ValueButton* b : {LabNazevFirmy, LabICFirmy, labDicFirmy, labIDFirmy})
        pick(b, &TFormSmlouvy::tlVyberFirmuClick);
    for (ValueButton* b : {labPopisZbozi, labKodZbozi, labEvCislo})
        pick(b, &TFormSmlouvy::tlVyberZboziClick);
    connect(tlVyberZakaznika, &QPushButton::clicked, this, &TFormSmlouvy::tlVyberZakaznikaClick);
    connect(tlZrusVybZakaznika, &QPushButton::clicked, this,
            &TFormSmlouvy::tlZrusVybZakaznikaClick);
    connect(tlVyberFirmu, &QPushButton::clicked, this, &TFormSmlouvy::tlVyberFirmuClick);
    connect(tlZrusVybFirmu, &QPushButton::clicked, this, &TFormSmlouvy::tlZrusVybFirmuClick);
    connect(tlVyberZbozi, &QPushButton::clicked, this, &TFormSmlouvy::tlVyberZboziClick);
    connect(tlZrusVybZbozi, &QPushButton::clicked, this, &TFormSmlouvy::tlZrusVybZboziClick);
    connect(tlTiskNoveSmlouvy, &QPushButton::clicked, this, &TFormSmlouvy::tlTiskNoveSmlouvyClick);
    connect(tlZrusSml, &QPushButton::clicked, this, &TFormSmlouvy::tlZrusSmlClick);
    connect(labTypUct, &QPushButton::clicked, this, &TFormSmlouvy::labTypUctClick);
    connect(EdSazbaDPH, &QComboBox::currentTextChanged, this, &TFormSmlouvy::EdSazbaDPHChange);

    struct Editor {
        ValueButton* label;
        const char* caption;
        const char* prompt;
        bool number;
        bool recompute;
    };
    const Editor editors[] = {
        {labSazbaDen, "Změna dení sazby...", "Nová sazba / den:", true, true},
        {labSazbaVikend, "Změna víkendové sazby...", "Nová sazba / víkend:", true, true},
        {labSazba3D, "Změna sazby od 3. dne...", "Nová sazba od 3. dne:", true, true},
        {labSazba5D, "Změna sazby od 5. dne...", "Nová sazba od 5. dne:", true, true},
        {labSazbaSpec1, "Změna speciální sazby 1...", "Nová speciální sazba 1:", true, true},
        {labSazbaSpec2, "Změna speciální sazby 2...", "Nová speciální sazba 2:", true, true},
        {labCenaDoplnku, "Změna ceny doplňku...", "Nová cena doplňku:", true, true},
        {labSlevaPrirazka, "Změna slevy / přirážky...",
         "Zadejte slevu / přirážku (+ přirážka, - sleva):", true, true},
        {labKauce, "Změna kauce...", "Nová kauce:", true, false},
        {labPopisDop, "Změna popisu doplňku...", "Nový popis doplňku:", false, false},
    };
    for (const Editor& e : editors)
        connect(e.label, &QPushButton::clicked, this, [this, e] {
            // The deposit of a contract being invoiced stays as it was paid.
            if (e.label == labKauce && InvoiceMode)
                return;
            editValue(e.label, QString::fromUtf8(e.caption), QString::fromUtf8(e.prompt), e.number,
                      e.recompute);
        });
}

void TFormSmlouvy::editValue(ValueButton* label, const QString& caption, const QString& prompt,
                             bool number, bool recompute) {
    QString answer = label->value();
    if (!m_dialogs.inputBox(caption, prompt, answer))
        return;
    if (number) {
        const qsizetype dot = answer.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            answer[dot] = QLatin1Char(',');
        double value = 0;
        // Rates and the deposit are amounts in Kč, never negative; the discount stays within
        // the customers' and companies' range.
        QString name = label->accessibleName();
        if (name.endsWith(u':'))
            name.chop(1);
        QString why;
        if (ParseAmount(answer, value))
            why = label == labSlevaPrirazka ? checkDiscount(name, answer, true)
                                            : checkMoney(name, answer, Sign::NotNegative);
        if (!ParseAmount(answer, value) || !why.isEmpty()) {
            m_dialogs.error(QStringLiteral("Nesprávně zadané číslo - zadání bude ignorováno!") +
                            (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
            return;
        }
        answer = answer.trimmed();
    }
    label->setValue(answer);
    if (recompute)
        RecalculatePrice();
}

QChar TFormSmlouvy::BillingModeCode() const {
    return vrn::BillingModeCode(labTypUct->value());
}

QDateTime TFormSmlouvy::startMoment() const {
    return QDateTime(edDatZacPron->date(), edCasZacPron->time());
}

QDateTime TFormSmlouvy::endMoment() const {
    return QDateTime(edDatKonPron->date(), edCasKonPron->time());
}

void TFormSmlouvy::setStart(const QDateTime& moment) {
    edDatZacPron->setDate(moment.date());
    edCasZacPron->setTime(moment.time());
}

void TFormSmlouvy::setEnd(const QDateTime& moment) {
    edDatKonPron->setDate(moment.date());
    edCasKonPron->setTime(moment.time());
}

QDateTime TFormSmlouvy::roundedNow() const {
    const QDateTime now = m_clock.now();
    if (chZaokrCasy->isChecked())
        return roundUpToQuarter(now);
    const QTime t = now.time();
    return QDateTime(now.date(), QTime(t.hour(), t.minute(), t.second()));
}

void TFormSmlouvy::RecalculatePrice() {
    try {
        const TCena price = documentPrice(document());
        labCenaPron->setValue(price.PriceText);
        labVcDPH->setValue(price.PriceWithVatText);
        LabCenaPronNorm->setValue(
            priceBeforeDiscountText(price.PriceText, labSlevaPrirazka->value()));
        LabZaokrouhleni->setValue(price.RoundingText);
    } catch (const Error&) {
        // A rate the billing mode needs is empty or not a number: saving names it.
        for (ValueLabel* l : {labCenaPron, LabCenaPronNorm, LabZaokrouhleni, labVcDPH})
            l->setValue(QStringLiteral("0"));
    }
}

void TFormSmlouvy::edDatZacPronChange() {
    if (m_loading)
        return;
    const QDateTime start = startMoment();
    const QDateTime end = endMoment();
    const double s = toDayNumber(start);
    const double e = toDayNumber(end);
    labDobaPron->setValue(FormatDays(e - s) + QStringLiteral(" dní, (") + FormatDuration(e - s) +
                          QStringLiteral(")."));
    labUctDelka->setValue(FormatFixed(CountRentalDays(s, e), 1));
    labTypUct->setValue(billingModeForDates(start, end));
    RecalculatePrice();
}

void TFormSmlouvy::labTypUctClick() {
    labTypUct->setValue(nextBillingMode(labTypUct->value()));
    RecalculatePrice();
}

void TFormSmlouvy::EdSazbaDPHChange() {
    if (!m_loading)
        RecalculatePrice();
}

void TFormSmlouvy::fillVatBox() {
    int lower = m_dm.LowVatRate;
    int higher = m_dm.HighVatRate;
    QString defaultText;
    Table* system = m_dm.tabSystem;
    try {
        if (system && system->isOpen() && !system->isEmpty()) {
            system->first();
            bool ok = false;
            int r = system->field(QStringLiteral("Nizsi_DPH")).asString().trimmed().toInt(&ok);
            if (ok)
                lower = r;
            r = system->field(QStringLiteral("Vyzsi_DPH")).asString().trimmed().toInt(&ok);
            if (ok)
                higher = r;
            defaultText = system->field(QStringLiteral("Vych_DPH")).asString().trimmed();
        }
    } catch (const Error&) {
    }
    const QSignalBlocker quiet(EdSazbaDPH);
    EdSazbaDPH->clear();
    EdSazbaDPH->addItem(QString::number(lower));
    EdSazbaDPH->addItem(QString::number(higher));
    EdSazbaDPH->setCurrentIndex(defaultText == QString::number(higher) ? 1 : 0);
}

// ---- New contract -------------------------------------------------------------------------

void TFormSmlouvy::tlNovaSml1Click() {
    InvoiceMode = false;
    m_invoiceContract.clear();
    PageControl1->setTabText(PageControl1->indexOf(TabZalSmlouvu),
                             QStringLiteral("Založení smlouvy"));
    edDatZacPron->setEnabled(true);
    edCasZacPron->setEnabled(true);
    tlVybDatZac->setEnabled(m_tools != nullptr);
    m_loading = true;
    fillVatBox();
    clearCustomer();
    clearCompany();
    clearGoods();
    labSlevaPrirazka->setValue(QStringLiteral("0"));
    // The notes keep the previous document's text on purpose.
    const QDateTime start = roundedNow();
    setStart(start);
    setEnd(QDateTime(plannedEndDate(start.date()), start.time()));
    labTypUct->setValue(QString());
    m_loading = false;
    edDatZacPronChange();
    showPage(TabZalSmlouvu);
}

void TFormSmlouvy::clearCustomer() {
    for (ValueButton* b : {labJmenoZakaznika, labRCZakaznika, labIDZakaznika})
        b->setValue(QString());
}

void TFormSmlouvy::clearCompany() {
    for (ValueButton* b : {LabNazevFirmy, LabICFirmy, labDicFirmy, labIDFirmy})
        b->setValue(QString());
}

void TFormSmlouvy::clearGoods() {
    for (ValueButton* b :
         {labPopisZbozi, labKodZbozi, labEvCislo, labPopisDop, labSazbaDen, labSazbaVikend,
          labSazba3D, labSazba5D, labSazbaSpec1, labSazbaSpec2, labKauce})
        b->setValue(QString());
    labCenaDoplnku->setValue(QStringLiteral("0"));
}

void TFormSmlouvy::fillCustomer(Table& z) {
    labJmenoZakaznika->setValue(trimmedText(z, "Jmeno") + QLatin1Char(' ') +
                                trimmedText(z, "Prijmeni"));
    labRCZakaznika->setValue(trimmedText(z, "Rodne_c"));
    labIDZakaznika->setValue(trimmedText(z, "ID"));
}

void TFormSmlouvy::fillCompany(Table& f) {
    LabNazevFirmy->setValue(trimmedText(f, "Nazev"));
    LabICFirmy->setValue(trimmedText(f, "IC"));
    labDicFirmy->setValue(trimmedText(f, "DIC"));
    labIDFirmy->setValue(trimmedText(f, "ID"));
}

void TFormSmlouvy::tlVyberZakaznikaClick() {
    if (InvoiceMode && m_dialogs.confirm(documentQuestion(
                           QStringLiteral("Opravdu chcete změnit zákazníka již uzavřené smlouvy?!"),
                           m_invoiceContract)) != Yes)
        return;
    auto* w = m_windows ? m_windows->get<TFormZakaznici>(QStringLiteral("FormZakaznici")) : nullptr;
    if (!w)
        return;
    Table& z = *m_dm.tabZakaznici;
    try {
        z.setFiltered(false);
        if (!w->chooseCustomer())
            return;
        fillCustomer(z);
        if (labSlevaPrirazka->value() == QStringLiteral("0")) {
            const QString discount = trimmedText(z, "Sleva_prirazka");
            labSlevaPrirazka->setValue(discount.isEmpty() ? QStringLiteral("0") : discount);
        }
        const QString companyId = trimmedText(z, "ID_firmy");
        if (!companyId.isEmpty()) {
            Table& f = *m_dm.tabFirmy;
            f.setFiltered(false);
            if (f.locate(QStringLiteral("ID"), companyId) &&
                m_dialogs.confirm(linkedCompanyQuestion(trimmedText(f, "Nazev"))) == Yes) {
                fillCompany(f);
                const QString discount = trimmedText(f, "Sleva_prirazka");
                labSlevaPrirazka->setValue(discount.isEmpty() ? QStringLiteral("0") : discount);
            }
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    RecalculatePrice();
}

void TFormSmlouvy::tlZrusVybZakaznikaClick() {
    if (InvoiceMode && m_dialogs.confirm(documentQuestion(
                           QStringLiteral("Opravdu chcete zrušit zákazníka již uzavřené smlouvy?!"),
                           m_invoiceContract)) != Yes)
        return;
    clearCustomer();
}

void TFormSmlouvy::tlVyberFirmuClick() {
    if (InvoiceMode && m_dialogs.confirm(documentQuestion(
                           QStringLiteral("Opravdu chcete změnit firmu již uzavřené smlouvy?!"),
                           m_invoiceContract)) != Yes)
        return;
    auto* w = m_windows ? m_windows->get<TFormFirmy>(QStringLiteral("FormFirmy")) : nullptr;
    if (!w)
        return;
    Table& f = *m_dm.tabFirmy;
    try {
        f.setFiltered(false);
        if (!w->chooseCompany())
            return;
        fillCompany(f);
        const QString discount = trimmedText(f, "Sleva_prirazka");
        labSlevaPrirazka->setValue(discount.isEmpty() ? QStringLiteral("0") : discount);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    RecalculatePrice();
}

void TFormSmlouvy::tlZrusVybFirmuClick() {
    if (InvoiceMode && m_dialogs.confirm(documentQuestion(
                           QStringLiteral("Opravdu chcete zrušit firmu již uzavřené smlouvy?!"),
                           m_invoiceContract)) != Yes)
        return;
    clearCompany();
    labSlevaPrirazka->setValue(QStringLiteral("0"));
    RecalculatePrice();
}

void TFormSmlouvy::tlVyberZboziClick() {
    if (InvoiceMode)
        return;
    auto* w = m_windows ? m_windows->get<TFormSklad>(QStringLiteral("FormSklad")) : nullptr;
    if (!w)
        return;
    // The goods window refuses an item that is not on stock and tells why.
    if (!w->chooseGoods())
        return;
    Table& s = *m_dm.tabSklad;
    try {
        labPopisZbozi->setValue(s.field(QStringLiteral("Popis")).asString());
        labKodZbozi->setValue(s.field(QStringLiteral("Kod")).asString());
        labEvCislo->setValue(s.field(QStringLiteral("Ev_cislo")).asString());
        labPopisDop->setValue(s.field(QStringLiteral("Doplnek")).asString());
        const QString accessory = trimmedText(s, "Sazba_doplnek");
        labCenaDoplnku->setValue(accessory.isEmpty() ? QStringLiteral("0") : accessory);
        labSazbaDen->setValue(s.field(QStringLiteral("Sazba_den")).asString());
        labSazbaVikend->setValue(s.field(QStringLiteral("Sazba_vikend")).asString());
        labSazba3D->setValue(s.field(QStringLiteral("Sazba_3d")).asString());
        labSazba5D->setValue(s.field(QStringLiteral("Sazba_5d")).asString());
        labKauce->setValue(s.field(QStringLiteral("Kauce")).asString());
        labSazbaSpec1->setValue(s.field(QStringLiteral("Sazba_special")).asString());
        labSazbaSpec2->setValue(s.field(QStringLiteral("Sazba_special1")).asString());
        s.setFiltered(false);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    RecalculatePrice();
}

void TFormSmlouvy::tlZrusVybZboziClick() {
    if (InvoiceMode)
        return;
    clearGoods();
    RecalculatePrice();
}

ContractDocument TFormSmlouvy::document() const {
    ContractDocument d;
    d.customerId = labIDZakaznika->value().trimmed();
    d.customerName = labJmenoZakaznika->value().trimmed();
    d.customerRc = labRCZakaznika->value().trimmed();
    d.companyId = labIDFirmy->value().trimmed();
    d.companyName = LabNazevFirmy->value().trimmed();
    d.companyIc = LabICFirmy->value().trimmed();
    d.companyDic = labDicFirmy->value().trimmed();
    d.goodsCode = labKodZbozi->value().trimmed();
    d.goodsEvNo = labEvCislo->value().trimmed();
    d.goodsDescription = labPopisZbozi->value();
    d.rateDay = labSazbaDen->value();
    d.rateWeekend = labSazbaVikend->value();
    d.rate3d = labSazba3D->value();
    d.rate5d = labSazba5D->value();
    d.rateSpecial1 = labSazbaSpec1->value();
    d.rateSpecial2 = labSazbaSpec2->value();
    d.accessory = labPopisDop->value();
    d.accessoryRate = labCenaDoplnku->value();
    d.deposit = labKauce->value();
    d.discount = labSlevaPrirazka->value();
    d.vatRate = EdSazbaDPH->currentText().trimmed();
    d.start = startMoment();
    d.end = endMoment();
    d.note = edPoznamka->text();
    d.invoiceNote = edPoznamkaFakt->text();
    d.billingMode = BillingModeCode();
    d.billableDays = labUctDelka->value();
    d.price = labCenaPron->value();
    d.priceBeforeDiscount = LabCenaPronNorm->value();
    return d;
}

void TFormSmlouvy::reportFailure(const QString& message, const Error& e) {
    if (!e.detail().isEmpty())
        appendErrorLog(m_dm.ProgramDir,
                       message + QLatin1Char('\n') + e.message() + QLatin1Char('\n') + e.detail());
    // The operations head their own failures with the same words; say them once.
    m_dialogs.error(e.message().startsWith(message) ? e.message()
                                                    : message + QLatin1Char('\r') + e.message());
}

void TFormSmlouvy::removeDocumentFilters() {
    for (Table* t : {m_dm.tabSmlouvy, m_dm.tabSklad, m_dm.tabZakaznici, m_dm.tabFirmy})
        if (t && t->isOpen())
            t->setFiltered(false);
}

namespace {
// Everything the contract operations wrote went past these cursors: they read afresh.
void refreshTables(TDM& dm) {
    for (Table* t : {dm.tabSmlouvy, dm.tabSklad, dm.tabKasa, dm.tabZakaznici, dm.tabFirmy}) {
        try {
            if (t && t->isOpen())
                t->refresh();
        } catch (const Error&) {
            // A table another window is editing shows the new data once that edit ends.
        }
    }
}

bool showContractOnly(Table& smlouvy, const QString& number) {
    smlouvy.setFiltered(false);
    smlouvy.setFilter(QStringLiteral("Cislo_smlouvy='%1'").arg(number));
    smlouvy.setFiltered(true);
    smlouvy.first();
    return smlouvy.bookmark() != 0;
}
} // namespace

void TFormSmlouvy::tlTiskNoveSmlouvyClick() {
    if (InvoiceMode)
        IssueInvoice();
    else
        storeContract();
}

bool TFormSmlouvy::commitDates() {
    return edDatZacPron->commit() && edDatKonPron->commit();
}

void TFormSmlouvy::storeContract() {
    if (!commitDates())
        return;
    if (labKodZbozi->value().trimmed().isEmpty()) {
        m_dialogs.error(QStringLiteral("Není vybráno žádné zboží!"));
        return;
    }
    if (labJmenoZakaznika->value().trimmed().isEmpty() &&
        LabNazevFirmy->value().trimmed().isEmpty()) {
        m_dialogs.error(QStringLiteral("Není zadán zákazník ani firma!!"));
        return;
    }
    const ContractDocument doc = document();
    const QString refusal = checkNewContract(doc);
    if (!refusal.isEmpty()) {
        m_dialogs.error(refusal);
        return;
    }
    if (m_dialogs.confirm(QStringLiteral("Opravdu uložit a tisknout smlouvu?")) != Yes)
        return;
    Database* db = m_dm.database();
    const QString number = db ? m_dm.NextContractNumber() : QString();
    if (number.isEmpty()) {
        m_dialogs.error(
            QStringLiteral("Nelze zjistit nové číslo smlouvy, nebude se pokračovat v tisku!"));
        removeDocumentFilters();
        return;
    }
    try {
        storeNewContract(*db, number, doc, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        // The number was issued and is never issued again: say so, so nobody looks for it.
        reportFailure(QStringLiteral("Chyba při ukládání smlouvy do databáze!"), e);
        m_dialogs.information(QStringLiteral("Číslo smlouvy %1 zůstává nevyužité a nebude znovu "
                                             "přiděleno.")
                                  .arg(number));
        removeDocumentFilters();
        refreshTables(m_dm);
        return;
    }
    try {
        refreshTables(m_dm);
        if (showContractOnly(*m_dm.tabSmlouvy, number) && m_windows)
            print::contract(*m_windows);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    removeDocumentFilters();
    showPage(TabSmlouvy);
    refreshContracts(number);
}

void TFormSmlouvy::tlZrusSmlClick() {
    InvoiceMode = false;
    showPage(TabSmlouvy);
}

// ---- Invoice ------------------------------------------------------------------------------

void TFormSmlouvy::tlUtvorFakturuClick() {
    Table& t = *m_dm.tabSmlouvy;
    if (t.bookmark() == 0)
        return;
    if (t.field(QStringLiteral("DPH")).asInteger() < 0) {
        m_dialogs.error(QStringLiteral("Tato smlouva byla stornována - nelze vystavit fakturu!"));
        return;
    }
    if (t.field(QStringLiteral("Ukoncena")).asBoolean()) {
        if (m_dialogs.message(MessageKind::Warning,
                              QStringLiteral("Tato smlouva již byla ukončena - vyfiltrovat "
                                             "neukončené?"),
                              Yes | No) == Yes) {
            t.setFilter(QStringLiteral("Ukoncena=False"));
            t.setFiltered(true);
            refreshContracts();
        }
        return;
    }
    // A rental that has not begun yet has nothing to invoice: say so before anything else.
    const QDateTime start = fromDayNumber(t.field(QStringLiteral("Pocatek")).asDateTime());
    const QString early = checkInvoiceStart(trimmedText(t, "Cislo_smlouvy"), start, roundedNow());
    if (!early.isEmpty()) {
        m_dialogs.error(early);
        return;
    }
    InvoiceMode = true;
    m_invoiceContract = trimmedText(t, "Cislo_smlouvy");
    PageControl1->setTabText(PageControl1->indexOf(TabZalSmlouvu),
                             QStringLiteral("Tvorba faktury..."));
    edDatZacPron->setEnabled(false);
    edCasZacPron->setEnabled(false);
    tlVybDatZac->setEnabled(false);

    const QString companyId = trimmedText(t, "ID_firmy");
    const QString customerId = trimmedText(t, "ID_zakaznika");
    bool companyFound = false;
    bool customerFound = false;
    try {
        Table& f = *m_dm.tabFirmy;
        f.setFiltered(false);
        f.first();
        if (!companyId.isEmpty()) {
            companyFound = f.locate(QStringLiteral("ID"), companyId);
            if (!companyFound)
                m_dialogs.error(QStringLiteral("Nelze nalézt firmu pro vytvoření faktury, zřejmě "
                                               "byla odstraněna z databáze firem!"));
        }
        Table& z = *m_dm.tabZakaznici;
        z.setFiltered(false);
        z.first();
        if (!customerId.isEmpty()) {
            customerFound = z.locate(QStringLiteral("ID"), customerId);
            if (!customerFound)
                m_dialogs.error(QStringLiteral("Nelze nalézt zákazníka pro vytvoření faktury, "
                                               "zřejmě byl odstraněn z databáze zákazníků!"));
        }
        Table& s = *m_dm.tabSklad;
        s.setFiltered(false);
        if (!s.locate({QStringLiteral("Kod"), QStringLiteral("Ev_cislo")},
                      {trimmedText(t, "Kod"), trimmedText(t, "Ev_cislo")}))
            m_dialogs.error(QStringLiteral("Zapůjčené zboží není ve skladu! Zřejmě bylo "
                                           "odstraněno z databáze skladu!"));
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }

    m_loading = true;
    setStart(start);
    setEnd(roundedNow());
    // A customer or company missing from its register keeps what the contract recorded.
    if (customerFound) {
        fillCustomer(*m_dm.tabZakaznici);
    } else if (!customerId.isEmpty()) {
        labJmenoZakaznika->setValue(trimmedText(t, "Cele_jmeno"));
        labRCZakaznika->setValue(trimmedText(t, "RC"));
        labIDZakaznika->setValue(customerId);
    } else {
        clearCustomer();
    }
    if (companyFound) {
        fillCompany(*m_dm.tabFirmy);
    } else if (!companyId.isEmpty()) {
        LabNazevFirmy->setValue(trimmedText(t, "Nazev_firmy"));
        LabICFirmy->setValue(trimmedText(t, "IC"));
        labDicFirmy->setValue(trimmedText(t, "DIC"));
        labIDFirmy->setValue(companyId);
    } else {
        clearCompany();
    }
    const QString discount = trimmedText(t, "Sleva");
    labSlevaPrirazka->setValue(discount.isEmpty() ? QStringLiteral("0") : discount);
    labPopisZbozi->setValue(t.field(QStringLiteral("Popis")).asString());
    labKodZbozi->setValue(t.field(QStringLiteral("Kod")).asString());
    labEvCislo->setValue(t.field(QStringLiteral("Ev_cislo")).asString());
    labPopisDop->setValue(t.field(QStringLiteral("Doplnek")).asString());
    const QString accessory = trimmedText(t, "Sazba_doplnek");
    labCenaDoplnku->setValue(accessory.isEmpty() ? QStringLiteral("0") : accessory);
    labSazbaDen->setValue(t.field(QStringLiteral("Sazba_den")).asString());
    labSazbaVikend->setValue(t.field(QStringLiteral("Sazba_vikend")).asString());
    labSazba3D->setValue(t.field(QStringLiteral("Sazba_3D")).asString());
    labSazba5D->setValue(t.field(QStringLiteral("Sazba_5D")).asString());
    labKauce->setValue(t.field(QStringLiteral("Kauce")).asString());
    labSazbaSpec1->setValue(t.field(QStringLiteral("Sazba_special")).asString());
    labSazbaSpec2->setValue(t.field(QStringLiteral("Sazba_special1")).asString());
    edPoznamka->setText(t.field(QStringLiteral("Poznamka")).asString());
    edPoznamkaFakt->setText(t.field(QStringLiteral("Poznamka_fakt")).asString());
    EdSazbaDPH->setCurrentText(t.field(QStringLiteral("DPH")).asString());
    m_loading = false;
    edDatZacPronChange();
    showPage(TabZalSmlouvu);
}

void TFormSmlouvy::IssueInvoice() {
    const auto finish = [this](const QString& number) {
        InvoiceMode = false;
        removeDocumentFilters();
        showPage(TabSmlouvy);
        refreshContracts(number);
    };
    // The document is checked before any question; the page stays open to mend it.
    if (!commitDates())
        return;
    if (const QString problem = checkInvoice(document()); !problem.isEmpty()) {
        m_dialogs.error(problem);
        return;
    }
    if (m_dialogs.confirm(documentQuestion(QStringLiteral("Opravdu uložit a tisknout fakturu?"),
                                           m_invoiceContract,
                                           invoiceNumberFor(m_invoiceContract))) != Yes) {
        finish(m_invoiceContract);
        return;
    }
    int dueDays = 0;
    for (;;) {
        QString answer = QString::number(m_dm.DefaultDueDays);
        if (!m_dialogs.inputBox(QStringLiteral("Splatnost faktury..."),
                                QStringLiteral("Zadejte splatnost faktury (0 hotově):"), answer))
            answer = QStringLiteral("0");
        if (const std::optional<int> days = parseDueDays(answer)) {
            dueDays = *days;
            break;
        }
        m_dialogs.error(QStringLiteral("Je třeba zadat platné celé číslo v rozsahu 0-999 dní!"));
    }
    const QString number = m_invoiceContract;
    if (number.isEmpty()) {
        m_dialogs.error(
            QStringLiteral("Nelze zjistit nové číslo faktury, nebude se pokračovat v tisku!"));
        finish(number);
        return;
    }
    if (invoiceNumberFor(number).isEmpty()) {
        m_dialogs.error(
            QStringLiteral("Chyba při úpravě čísla faktury, nebude se pokračovat v tisku!"));
        finish(number);
        return;
    }
    Database* db = m_dm.database();
    InvoiceResult result;
    try {
        if (!db)
            throw Error(QStringLiteral("Databáze není připojena."));
        result =
            issueInvoice(*db, number, document(), dueDays, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        reportFailure(
            QStringLiteral("Chyba při ukládání změn ve smlouvě (při ukončování faktury)!"), e);
        refreshTables(m_dm);
        finish(number);
        return;
    }
    for (const QString& warning : result.warnings)
        m_dialogs.error(warning);
    try {
        refreshTables(m_dm);
        if (showContractOnly(*m_dm.tabSmlouvy, number) && m_windows)
            print::invoice(*m_windows);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    finish(number);
}

// ---- Payment, storno, changes -------------------------------------------------------------

bool TFormSmlouvy::currentContract(QString& number) {
    Table& t = *m_dm.tabSmlouvy;
    if (!t.isOpen() || t.bookmark() == 0)
        return false;
    number = trimmedText(t, "Cislo_smlouvy");
    return true;
}

QString TFormSmlouvy::currentDocumentQuestion(const QString& question) {
    Table& t = *m_dm.tabSmlouvy;
    return documentQuestion(question, trimmedText(t, "Cislo_smlouvy"),
                            trimmedText(t, "Cislo_faktury"));
}

void TFormSmlouvy::tlZaplacenaClick() {
    QString number;
    if (!currentContract(number))
        return;
    Table& t = *m_dm.tabSmlouvy;
    const auto offerUnpaid = [this, &t](const QString& question) {
        if (m_dialogs.message(MessageKind::Warning, question, Yes | No) != Yes)
            return;
        t.setFilter(QStringLiteral("Ukoncena=True AND Zaplacena=False"));
        t.setFiltered(true);
        refreshContracts();
    };
    if (!t.field(QStringLiteral("Ukoncena")).asBoolean()) {
        offerUnpaid(QStringLiteral("Tato smlouva ještě nebyla ukončena - vyfiltrovat ukončené a "
                                   "nezaplacené?"));
        return;
    }
    if (t.field(QStringLiteral("Zaplacena")).asBoolean()) {
        offerUnpaid(QStringLiteral("Tato faktura již byla zaplacena - vyfiltrovat ukončené a "
                                   "nezaplacené?"));
        return;
    }
    if (m_dialogs.confirm(currentDocumentQuestion(
            QStringLiteral("Opravdu byla vybraná faktura zaplacena?"))) != Yes)
        return;
    try {
        markInvoicePaid(*m_dm.database(), number, m_dm.CurrentUserName, m_clock.now());
    } catch (const Error& e) {
        reportFailure(QStringLiteral("Chyba při zápisu tržby do pokladny!"), e);
    }
    refreshTables(m_dm);
    refreshContracts(number);
}

void TFormSmlouvy::tlStornoClick() {
    QString number;
    if (!currentContract(number))
        return;
    Table& t = *m_dm.tabSmlouvy;
    if (t.field(QStringLiteral("DPH")).asInteger() < 0) {
        m_dialogs.error(QStringLiteral("Tato smlouva již byla stornována!"));
        return;
    }
    if (m_dialogs.message(
            MessageKind::Warning,
            currentDocumentQuestion(QStringLiteral("Opravdu stornovat vybraný doklad?")),
            Yes | No) != Yes)
        return;
    bool done = true;
    try {
        cancelContract(*m_dm.database(), number, m_dm.CurrentUserName);
    } catch (const Error& e) {
        done = false;
        reportFailure(
            QStringLiteral("Chyba při stornování smlouvy - opakujte operaci později prosím!"), e);
    }
    refreshTables(m_dm);
    refreshContracts(number);
    if (done)
        m_dialogs.information(QStringLiteral("Storno dokladu bylo dokončeno!"));
}

void TFormSmlouvy::tlZMZakaznikaClick() {
    QString number;
    if (!currentContract(number))
        return;
    auto* w = m_windows ? m_windows->get<TFormZakaznici>(QStringLiteral("FormZakaznici")) : nullptr;
    if (!w)
        return;
    Table& t = *m_dm.tabSmlouvy;
    Table& z = *m_dm.tabZakaznici;
    const QString oldName = t.field(QStringLiteral("Cele_jmeno")).asString();
    std::optional<qint64> customer;
    std::optional<qint64> company;
    try {
        z.setFiltered(false);
        const QString id = trimmedText(t, "ID_zakaznika");
        if (!id.isEmpty())
            z.locate(QStringLiteral("ID"), id);
        customer = w->chooseCustomer();
        if (!customer)
            return;
        const QString question =
            QStringLiteral("Změnit zákazníka \"%1\" za \"%2 %3\"?")
                .arg(oldName, trimmedText(z, "Jmeno"), trimmedText(z, "Prijmeni"));
        if (m_dialogs.message(MessageKind::Warning, currentDocumentQuestion(question), Yes | No) !=
            Yes)
            return;
        const QString companyId = trimmedText(z, "ID_firmy");
        if (!companyId.isEmpty()) {
            Table& f = *m_dm.tabFirmy;
            f.setFiltered(false);
            if (f.locate(QStringLiteral("ID"), companyId) &&
                m_dialogs.confirm(
                    currentDocumentQuestion(linkedCompanyQuestion(trimmedText(f, "Nazev")))) == Yes)
                company = f.field(QStringLiteral("ID")).asInteger();
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    try {
        changeContractCustomer(*m_dm.database(), number, *customer, company);
    } catch (const Error& e) {
        reportFailure(QStringLiteral("Chyba při změně zákazníka!"), e);
    }
    refreshTables(m_dm);
    refreshContracts(number);
}

void TFormSmlouvy::tlZMFirmuClick() {
    QString number;
    if (!currentContract(number))
        return;
    if (m_dialogs.confirm(currentDocumentQuestion(
            QStringLiteral("Opravdu změnit firmu u vybrané smlouvy (faktury)?"))) != Yes)
        return;
    auto* w = m_windows ? m_windows->get<TFormFirmy>(QStringLiteral("FormFirmy")) : nullptr;
    if (!w)
        return;
    Table& t = *m_dm.tabSmlouvy;
    Table& f = *m_dm.tabFirmy;
    std::optional<qint64> company;
    try {
        f.setFiltered(false);
        const QString id = trimmedText(t, "ID_firmy");
        if (!id.isEmpty())
            f.locate(QStringLiteral("ID"), id);
        company = w->chooseCompany();
        if (!company)
            return;
        const QString question =
            QStringLiteral("Změnit firmu \"%1\" za \"%2\"?")
                .arg(t.field(QStringLiteral("Nazev_firmy")).asString(), trimmedText(f, "Nazev"));
        if (m_dialogs.message(MessageKind::Warning, currentDocumentQuestion(question), Yes | No) !=
            Yes)
            return;
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    try {
        changeContractCompany(*m_dm.database(), number, *company);
    } catch (const Error& e) {
        reportFailure(QStringLiteral("Chyba při změně zákazníka!"), e);
    }
    refreshTables(m_dm);
    refreshContracts(number);
}

} // namespace vrn
