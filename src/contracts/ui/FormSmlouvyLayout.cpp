// The hand-built pages of the contract window: the register with its detail panel and the
// document page, each control named and wired to its handler.

#include "contracts/ui/FormSmlouvy.h"

#include "access/Login.h"
#include "access/ui/ApplyRights.h"
#include "base/Clock.h"
#include "base/Dialogs.h"
#include "contracts/ui/DateField.h"
#include "contracts/ui/ValueLabel.h"
#include "datamodule/DataModule.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vrn {

namespace {

// Marks the two final prices in the detail panel, the rows flagged as strong.
const QColor kRed(255, 0, 0);
// Besides being a colour, this is the sign by which the delegate recognises a link cell: drawCell
// sets it as background and initStyleOption compares against it. Both must keep using the same
// constant.
const QColor kLinkColour(255, 255, 128);

// The list is in lower case and the field is lowered before the search, so Cele_jmeno and
// cele_jmeno both match. A new entry here must be written in lower case as well.
bool isLinkColumn(const QString& field) {
    static const QStringList links = {QStringLiteral("cele_jmeno"),  QStringLiteral("rc"),
                                      QStringLiteral("nazev_firmy"), QStringLiteral("ic"),
                                      QStringLiteral("dic"),         QStringLiteral("kod"),
                                      QStringLiteral("ev_cislo"),    QStringLiteral("popis")};
    return links.contains(field.toLower());
}

// The name is read as Latin-1, which is enough for the plain field names it is compared with.
bool is(const QString& field, const char* name) {
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A selected cell takes the row's state colour as background; its text turns white, or light
// yellow in the link columns.
class ContractDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base class fills the option from the model first; the selection colours are then
    // replaced on top of that. Cells that are not selected keep what the model gave them.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        // These two roles carry the colours drawCell chose, so the state of the contract need not
        // be worked out a second time.
        const QVariant fg = index.data(Qt::ForegroundRole);
        const QVariant bg = index.data(Qt::BackgroundRole);
        const QColor state = fg.value<QColor>();
        const bool link = bg.value<QColor>() == kLinkColour;
        // With no valid state colour the usual highlight of the palette stays.
        if (state.isValid())
            option->palette.setColor(QPalette::Highlight, state);
        // The text colour of the row has just become the background, so the text needs another one
        // to remain readable.
        option->palette.setColor(QPalette::HighlightedText, link ? kLinkColour : QColor(Qt::white));
    }
};

} // namespace

// ---- Register page ------------------------------------------------------------------------

void TFormSmlouvy::buildRegister() {
    // The contracts table must exist when the page is built: the grid, the navigator and the field
    // widths below all use it.
    Table& t = *m_dm.tabSmlouvy;
    TabSmlouvy = new QWidget(PageControl1);
    TabSmlouvy->setObjectName(QStringLiteral("TabSmlouvy"));
    auto* v = new QVBoxLayout(TabSmlouvy);

    // Just the place for the overdue count is prepared here; the text is set by updateOverdue.
    labPoTerminu = new QLabel(TabSmlouvy);
    labPoTerminu->setObjectName(QStringLiteral("labPoTerminu"));
    QFont bold = labPoTerminu->font();
    bold.setBold(true);
    labPoTerminu->setFont(bold);
    QPalette overduePalette = labPoTerminu->palette();
    overduePalette.setColor(QPalette::WindowText, overdueColour());
    labPoTerminu->setPalette(overduePalette);
    v->addWidget(labPoTerminu);

    // The columns and their order come from contractRegisterColumns, so a column is added or moved
    // there and not here.
    QList<TableModel::Column> columns;
    for (const QString& name : contractRegisterColumns())
        columns.append({name, {}});
    GridSmluv =
        new DBGrid(t, columns, m_dm.ProgramDir + QStringLiteral("GridSmlouvy.nas"), TabSmlouvy);
    GridSmluv->setObjectName(QStringLiteral("GridSmluv"));
    GridSmluv->setAccessibleName(QStringLiteral("Smlouvy a faktury"));
    // A click on a title is handled by GridSmluvTitleClick, so the grid's own handling is switched
    // off to keep the two from both acting.
    GridSmluv->setIndexOnTitleClick(false);
    // A view does not take ownership of its delegate; the grid is given as parent so that the
    // delegate is deleted with it.
    GridSmluv->setItemDelegate(new ContractDelegate(GridSmluv));
    GridSmluv->tableModel()->onDrawCell = [this](const TableRow& row, const QString& field,
                                                 CellStyle& style) { drawCell(row, field, style); };
    // The handlers go by field name and drop the column number, so they do not depend on the order
    // of the columns.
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
    // Tells which register a click on the value opens. None makes a plain label, the other three
    // make a button.
    enum Click { None, Customer, Company, Goods };
    // One caption and value of the panel. The column counts such pairs, not columns of the grid
    // layout, and strong marks a final price.
    struct Row {
        const char* caption;
        const char* field;
        Click click;
        int row, column;
        bool strong;
    };
    // The order of the rows sets the order in which widgets are created, while the numbers set the
    // place on the panel. Two entries must not share a row and column; the due date and the
    // payment date share a caption but stand in rows 7 and 8.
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
        // Captions hold Czech letters and are decoded as UTF-8; the field names are plain ASCII,
        // so Latin-1 does for them.
        const QString caption = QString::fromUtf8(r.caption);
        auto* label = new QLabel(caption, panel);
        QWidget* value = nullptr;
        // Label and button are different classes, so the value is kept as a plain QWidget for the
        // steps the two have in common.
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
            // All fields of one party share one handler: clicking the name or the birth number
            // opens the same customer.
            if (r.click == Customer)
                connect(b, &QPushButton::clicked, this, &TFormSmlouvy::DBText5Click);
            else if (r.click == Company)
                connect(b, &QPushButton::clicked, this, &TFormSmlouvy::DBText7Click);
            else
                connect(b, &QPushButton::clicked, this, &TFormSmlouvy::DBText10Click);
            value = b;
        }
        // The caption of a strong row turns bold but not red; the colour is kept for the value.
        if (r.strong) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
        }
        label->setBuddy(value);
        // The prefix and the field give the name, so the value of Konec is called DBKonec.
        value->setObjectName(QStringLiteral("DB") + QString::fromLatin1(r.field));
        value->setMinimumWidth(60);
        // The index is negative when the table has no such field. Then a sample amount stands in
        // for the widest text, so the value still gets a sensible width.
        const int index = t.def().fieldIndex(QString::fromLatin1(r.field));
        const QString widest =
            index >= 0 ? widestText(t.def().fields.at(index)) : QStringLiteral("-99 999,99 Kč");
        // The reserve is set through the concrete class, since QWidget does not have it. A third
        // kind of value widget would need its own branch here.
        if (auto* l = qobject_cast<ValueLabel*>(value))
            l->setReserve(widest);
        else if (auto* b = qobject_cast<ValueButton*>(value))
            b->setReserve(widest);
        // A pair takes two columns of the layout: pair 3, such as Konec, has its caption in column
        // 6 and its value in column 7.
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
            // Keeps the three dots narrow; the spare width of the cell goes to the stretch behind
            // the button, not into the button or a gap before it.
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
        // Keyed in lower case because detailOf lowers the name it is asked for; an entry stored as
        // written would not be found.
        m_detail.insert(QString::fromLatin1(r.field).toLower(), value);
    }
    // A wider window widens the empty column after the last one: the values and their captions
    // stay together.
    grid->setColumnStretch(8, 1);
    // Both buttons are created inside the loop, in the rows of RC and DIC. Removing one of these
    // rows from the table would leave its pointer null here.
    connect(tlZMZakaznika, &QPushButton::clicked, this, &TFormSmlouvy::tlZMZakaznikaClick);
    connect(tlZMFirmu, &QPushButton::clicked, this, &TFormSmlouvy::tlZMFirmuClick);
    v->addWidget(panel);

    auto* buttons = new QGridLayout;
    // Creates a button, places it in the grid and returns it for its member. The hint serves as
    // both tooltip and description for screen readers, and an empty one leaves both unset.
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
    tlIsdoc = button("tlIsdoc", QStringLiteral("ISDOC"),
                     QStringLiteral("Uložení faktury pro účetní program (ISDOC)"), 0, 6);
    tlIsdoc->setAccessibleName(QStringLiteral("ISDOC"));
    tlZavrit = button("tlZavrit", QStringLiteral("Zavřít"),
                      QStringLiteral("Ukončit práci s fakturami a smlouvami"), 1, 5);
    tlHistorie = button("tlHistorie", QStringLiteral("Historie..."),
                        QStringLiteral("Historie změn vybraného dokladu"), 1, 6);
    // The trail is the administrator's, as its window in the main menu.
    setFirstRights(tlHistorie, kAdministratorLevel - 1);
    // Works on the same table as the grid, so moving with the navigator and choosing a row in the
    // grid change one current contract.
    DBNavigator2 = new DBNavigator(t, TabSmlouvy);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    // The navigator and the check box take the two places the buttons leave free: row 0 above
    // Zavřít and row 1 under the list of contracts.
    buttons->addWidget(DBNavigator2, 0, 5);
    chZaokrCasy = new QCheckBox(QStringLiteral("zaokrouhlovat na 15 minut"), TabSmlouvy);
    chZaokrCasy->setObjectName(QStringLiteral("chZaokrCasy"));
    // Rounding is on from the start; roundedNow reads the box at the moment a document is begun,
    // so a later click does not move dates already filled in.
    chZaokrCasy->setChecked(true);
    buttons->addWidget(chZaokrCasy, 1, 4);
    v->addLayout(buttons);
    // The search needs the record tools, which may be null. The button is greyed then instead of
    // being left out, so the layout stays the same.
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
    connect(tlIsdoc, &QPushButton::clicked, this, &TFormSmlouvy::tlIsdocClick);
    connect(tlHistorie, &QPushButton::clicked, this, &TFormSmlouvy::tlHistorieClick);
    // Closes this widget directly, without a handler of its own.
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
}

// Called by the grid's model for a cell of the register. The state is judged against the current
// time, so the same record can look different later without having been edited.
void TFormSmlouvy::drawCell(const TableRow& row, const QString& field, CellStyle& style) const {
    const ContractLook look = contractLook(*m_dm.tabSmlouvy, row, m_clock.now());
    style.foreground = contractColour(look);
    // Plain cells get an explicit white, which also tells the delegate that they are not links.
    style.background = isLinkColumn(field) ? kLinkColour : QColor(Qt::white);
    QFont font;
    font.setBold(true);
    // A cancelled contract is struck through in addition to its colour, so it can be told apart
    // without relying on colour.
    font.setStrikeOut(look.cancelled);
    style.font = font;
}

// ---- Document page ------------------------------------------------------------------------

void TFormSmlouvy::buildDocument() {
    // Creates the widgets and wires the handlers that ask and choose. Copying between the widgets
    // and the draft is the work of bindDraft, which needs these widgets to exist first.
    TabZalSmlouvu = new QWidget(PageControl1);
    TabZalSmlouvu->setObjectName(QStringLiteral("TabZalSmlouvu"));
    auto* v = new QVBoxLayout(TabZalSmlouvu);

    // Adds a caption with a clickable value and returns the value for its member. As on the
    // register, the column counts pairs: pair 2 fills layout columns 4 and 5.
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
    // The same placing as addValue, but with a label instead of a button, for results that are
    // computed and cannot be clicked.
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
    // Takes a general layout, so the same helper fills the rows beside the parties and the bottom
    // bar. It adds at the end, which makes the order of calls the order on the screen.
    auto addButton = [this](QLayout* into, const char* name, const QString& caption,
                            const QString& hint) {
        auto* b = new QPushButton(caption, TabZalSmlouvu);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAccessibleDescription(hint);
        // Inside a dialog, Enter could otherwise press one of these buttons while a value is being
        // typed.
        b->setAutoDefault(false);
        into->addWidget(b);
        return b;
    };

    // Customer, company and goods lie in one grid so that their columns line up. Three pairs fill
    // columns 0 to 5, which is why the buttons go to column 6.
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
    // The three pairs of row 1 are used up, so the company ID goes below the VAT number, and the
    // goods start in row 3.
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
    // An editable box needs a different widget from the other values, so it is placed by hand.
    // Columns 4 and 5 are those of pair 2, under the billing mode.
    EdSazbaDPH = new QComboBox(TabZalSmlouvu);
    EdSazbaDPH->setObjectName(QStringLiteral("EdSazbaDPH"));
    // The list offers the lower and the higher rate, filled in when a new contract is started.
    // Being editable, it also shows a rate outside the list, such as one a loaded contract
    // carries.
    EdSazbaDPH->setEditable(true);
    EdSazbaDPH->setAccessibleName(vatLabel->text());
    // Screen readers reach the typed rate through the box's own text field.
    EdSazbaDPH->lineEdit()->setAccessibleName(vatLabel->text());
    vatLabel->setBuddy(EdSazbaDPH);
    prices->addWidget(vatLabel, 3, 4, Qt::AlignRight);
    prices->addWidget(EdSazbaDPH, 3, 5);

    // The date and the time of one end share a single visible caption. They get the same
    // accessible name and are told apart by the description, date or time.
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
        // Both dates and, below, both times lead to one slot, which reads all four widgets. That
        // is why it makes no difference which of them changed.
        connect(d, &DateField::dateChanged, this, &TFormSmlouvy::edDatZacPronChange);
        // The field keeps its last good date and reports what was typed. If 31.2.2023 is refused
        // while 28 February is kept, the message names the typed text and then 28.02.2023. Both
        // parts are filled in one pass, so a percent sign in the typed text is not taken for a
        // placeholder.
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
            // Checked again at the click because the field may have been locked since, as the
            // start is while an invoice is being made.
            if (!m_tools || !field->isEnabled())
                return;
            // No value means the picker was left without a choice, and the field keeps its date. A
            // chosen date goes into the field and not straight into the draft.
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
    // Puts the field and its button into one cell. The field takes the spare width, while the
    // button keeps its fixed 28 pixels.
    const auto withDots = [](DateField* field, QPushButton* button) {
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(field, 1);
        h->addWidget(button);
        return h;
    };
    // This row leaves the pattern of pairs: caption, date and time take three columns for the
    // start, 0 to 2, and three for the end, 3 to 5.
    prices->addWidget(startLabel, 4, 0, Qt::AlignRight);
    prices->addLayout(withDots(edDatZacPron, tlVybDatZac), 4, 1);
    prices->addWidget(edCasZacPron, 4, 2);
    prices->addWidget(endLabel, 4, 3, Qt::AlignRight);
    prices->addLayout(withDots(edDatKonPron, tlVybDatKon), 4, 4);
    prices->addWidget(edCasKonPron, 4, 5);
    v->addLayout(prices);

    // Apart from the inputs stand the values showDraft fills from the draft: lengths first, then
    // the price before discount, rounding and final prices.
    auto* results = new QGridLayout;
    labDobaPron = addResult(results, 0, 0, "labDobaPron", QStringLiteral("Délka pronájmu: "));
    labUctDelka = addResult(results, 0, 1, "labUctDelka", QStringLiteral("Účtovaná délka:"));
    LabCenaPronNorm =
        addResult(results, 1, 0, "LabCenaPronNorm", QStringLiteral("Cena pronájmu: "));
    LabZaokrouhleni = addResult(results, 1, 1, "LabZaokrouhleni", QStringLiteral("Zaokrouhlení:"));
    labCenaPron = addResult(results, 2, 0, "labCenaPron", QStringLiteral("Konečná cena: "));
    labVcDPH = addResult(results, 2, 1, "labVcDPH", QStringLiteral("Včetně DPH:"));
    // The font is read from one label and set on both, so the price without VAT and the price with
    // it stand out equally.
    QFont bold = labCenaPron->font();
    bold.setBold(true);
    labCenaPron->setFont(bold);
    labVcDPH->setFont(bold);
    v->addLayout(results);

    edPoznamka = new TKVBLabelEdit(QStringLiteral("Poznámka:  "), TabZalSmlouvu);
    edPoznamka->setObjectName(QStringLiteral("edPoznamka"));
    // Longer text is stopped while typing. The limit is the same for the contract note and the
    // invoice note.
    edPoznamka->setMaxLength(100);
    edPoznamkaFakt = new TKVBLabelEdit(QStringLiteral("Poznámka na fakturu:  "), TabZalSmlouvu);
    edPoznamkaFakt->setObjectName(QStringLiteral("edPoznamkaFakt"));
    edPoznamkaFakt->setMaxLength(100);
    for (TKVBLabelEdit* e : {edPoznamka, edPoznamkaFakt}) {
        // One width for both captions lines the two edits up under each other.
        e->setLabelWidth(150);
        // The text is typed into the inner edit, so that is the widget a screen reader has to find
        // named.
        e->edit()->setAccessibleName(e->caption());
        v->addWidget(e);
    }

    auto* bottom = new QHBoxLayout;
    // One button finishes either document. Its caption stays neutral because
    // tlTiskNoveSmlouvyClick decides between contract and invoice by the mode of the draft.
    tlTiskNoveSmlouvy =
        addButton(bottom, "tlTiskNoveSmlouvy", QStringLiteral("Hotovo - tisk dokladu"),
                  QStringLiteral("Tisk smlouvy, nebo faktury"));
    // The stretch pushes the two buttons to opposite edges, which makes it harder to cancel a
    // document by a near miss.
    bottom->addStretch(1);
    tlZrusSml = addButton(bottom, "tlZrusSml", QStringLiteral("Zrušit tvorbu dokladu"),
                          QStringLiteral("Zrušit tvorbu faktury, nebo smlouvy"));
    v->addStretch(1);
    v->addLayout(bottom);

    // Both pages are added here, so buildRegister must have run before. The order puts the
    // register first, and the title of the second page is later changed by showDocumentPage.
    PageControl1->addTab(TabSmlouvy, QStringLiteral("Přehled smluv"));
    PageControl1->addTab(TabZalSmlouvu, QStringLiteral("Založení smlouvy"));

    // Connects a value to one of the choosing handlers, which ask their usual questions before
    // anything changes.
    const auto pick = [this](ValueButton* b, void (TFormSmlouvy::*handler)()) {
        connect(b, &QPushButton::clicked, this, handler);
    };
    // Party and goods values are chosen, not typed: a click on any of them does the same as the
    // button at the end of the row. So name, number and ID come from one record.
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
    // A click moves on to the next billing mode without a dialog, and the new text comes back
    // through showDraft.
    connect(labTypUct, &QPushButton::clicked, this, &TFormSmlouvy::labTypUctClick);
    // This signal comes for a rate picked from the list and for typed text alike, so the price can
    // follow while the rate is being written.
    connect(EdSazbaDPH, &QComboBox::currentTextChanged, this, &TFormSmlouvy::EdSazbaDPHChange);

    // The value editors: an amount, or the accessory's description (no amount).
    using A = ContractDraft::Amount;
    // Describes one input box: where it starts from, its title, its prompt and the amount it
    // changes. The amount is optional because the accessory's description is plain text.
    struct Editor {
        ValueButton* label;
        const char* caption;
        const char* prompt;
        std::optional<A> amount;
    };
    // Each label listed here opens a box through editValue. A new amount needs a row here and, to
    // be shown at all, a row in kTexts as well.
    const Editor editors[] = {
        {labSazbaDen, "Změna dení sazby...", "Nová sazba / den:", A::RateDay},
        {labSazbaVikend, "Změna víkendové sazby...", "Nová sazba / víkend:", A::RateWeekend},
        {labSazba3D, "Změna sazby od 3. dne...", "Nová sazba od 3. dne:", A::Rate3d},
        {labSazba5D, "Změna sazby od 5. dne...", "Nová sazba od 5. dne:", A::Rate5d},
        {labSazbaSpec1, "Změna speciální sazby 1...", "Nová speciální sazba 1:", A::RateSpecial1},
        {labSazbaSpec2, "Změna speciální sazby 2...", "Nová speciální sazba 2:", A::RateSpecial2},
        {labCenaDoplnku, "Změna ceny doplňku...", "Nová cena doplňku:", A::AccessoryRate},
        {labSlevaPrirazka, "Změna slevy / přirážky...",
         "Zadejte slevu / přirážku (+ přirážka, - sleva):", A::Discount},
        {labKauce, "Změna kauce...", "Nová kauce:", A::Deposit},
        {labPopisDop, "Změna popisu doplňku...", "Nový popis doplňku:", std::nullopt},
    };
    // The entry is captured by copy, since the array ends with this function while the handler
    // lives on. The copied text pointers stay valid because they point to string literals.
    for (const Editor& e : editors)
        connect(e.label, &QPushButton::clicked, this, [this, e] {
            editValue(e.label, QString::fromUtf8(e.caption), QString::fromUtf8(e.prompt), e.amount);
        });
}

} // namespace vrn
