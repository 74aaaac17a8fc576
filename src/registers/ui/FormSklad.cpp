#include "registers/ui/FormSklad.h"

#include "base/Clock.h"
#include "base/DateTimeText.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/InputRules.h"
#include "base/MoneyRules.h"
#include "datamodule/DataModule.h"
#include "registers/GoodsBarcode.h"
#include "reports/ui/PrintCalls.h"
#include "settings/BarcodeSettings.h"
#include "widgets/DBGrid.h"
#include "widgets/EnterPressesButton.h"
#include "widgets/Hints.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"
#include "widgets/ScanDetector.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace vrn {

namespace {

const RegisterTexts kTexts{
    .window = QStringLiteral("FormSklad"),
    .title = QStringLiteral("Sklad zboží..."),
    .hint = QStringLiteral("Sklad zboží"),
    .section = QStringLiteral("Sklad zboží"),
    .list = QStringLiteral("Přehled skladu"),
    .grid = QStringLiteral("GridSklad"),
    .gridName = QStringLiteral("Sklad zboží"),
    .newRecord = QStringLiteral("Nové zboží"),
    .remove = QStringLiteral("Odstranit zboží"),
    .removeHint = QStringLiteral("Nenávratné odstranění zboží ze skladu"),
};
const QString kEmptyDate = QStringLiteral("01.01.1900");
const QString kEmptyTime = QStringLiteral("00:00");
const QColor kCodeColumn(255, 255, 128);
// The purchase price and what the item earned: hidden unless prices are shown.
const QStringList kPriceFields{QStringLiteral("Por_cena"), QStringLiteral("Pujcek"),
                               QStringLiteral("Zisk")};
// Items due for revision stand out from the white rows.
const QColor kRevisionDue(255, 176, 176);

QString F(const char* name) {
    return QString::fromLatin1(name);
}

// A masked field's text without the mask's separators tells whether anything was typed.
bool maskEmpty(const QString& text) {
    QString s = text;
    s.remove(QLatin1Char('.')).remove(QLatin1Char(':'));
    return s.trimmed().isEmpty();
}

// The little borderless window with one code and its description; a click closes it.
class TFormUkazKod final : public QLabel {
public:
    explicit TFormUkazKod(QWidget* parent) : QLabel(parent, Qt::ToolTip | Qt::FramelessWindowHint) {
        setObjectName(QStringLiteral("FormUkazKod"));
        setAccessibleName(QStringLiteral("Kód zboží"));
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAutoFillBackground(true);
        auto* lab = new QLabel(this);
        lab->setObjectName(QStringLiteral("LabInfo"));
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(lab);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        QLabel::mousePressEvent(event);
        hide();
    }
};

} // namespace

TFormSklad::TFormSklad(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup, RecordTools* tools,
                       AppWindows* windows, QWidget* parent)
    : RegisterWindow(dm, &TDM::tabSklad, dialogs, setup, tools, windows, kTexts, parent),
      m_clock(clock) {
    labPoRevizi = new QLabel(this);
    labPoRevizi->setObjectName(QStringLiteral("labPoRevizi"));
    layout()->addWidget(labPoRevizi);
    buildListPage();
    buildDetailPage();
    bindDetail();
    setSortIndexes(
        {{"Kod", "Kod_evc"}, {"Ev_cislo", "Kod_evc"}, {"Poloha", "Poloha"}, {"Popis", "Popis"}});

    finishBuilding(QSize(900, 620));
    m_scanner = new ScanDetector(this);
    m_scanner->setInterval(BarcodeSettings::load(dm.ProgramDir).scanInterval);
    m_scanner->setCodeForm(
        [](const QString& code) { return GoodsBarcode::parse(code).has_value(); });
    connect(m_scanner, &ScanDetector::scanned, this, &TFormSklad::scanned);
    m_codesHandler = dm.tabKody->addAfterScroll([this](Table&) {
        // Browsing the codes browses the goods of each code.
        if (FiltrPodleKodu->isChecked() && !choosing())
            FiltrPodleKoduClick();
    });
}

TFormSklad::~TFormSklad() {
    m_dm.tabKody->removeAfterScroll(m_codesHandler);
}

void TFormSklad::buildListPage() {
    QVBoxLayout* v = buildList({"Kod",
                                "Ev_cislo",
                                "Popis",
                                "Zakoupeno",
                                "Por_cena",
                                "Pujcek",
                                "Zisk",
                                "Oprav",
                                "Naklady_opr",
                                "Poloha",
                                "Sazba_den",
                                "Sazba_vikend",
                                "Sazba_3d",
                                "Sazba_5d",
                                "Sazba_special",
                                "Sazba_special1",
                                "Kauce",
                                "Doplnek",
                                "Sazba_doplnek",
                                "Pujceno_od",
                                "Pujceno_do",
                                "Posledni_revize",
                                "Interval_revize",
                                "Pristi_revize",
                                "RIzolace",
                                "RNulV",
                                "Pozn_rev",
                                "Blokovano",
                                "Blokovano_do",
                                "Info_blok",
                                "Poznamka",
                                "DobaPron",
                                "DobaPronR"});
    GridSklad = m_grid;
    GridSklad->tableModel()->setHiddenFields(kPriceFields);

    auto* row = new QHBoxLayout;
    row->addWidget(DBNavigator1);
    FiltrPodleKodu = new QCheckBox(QStringLiteral(" filtrovat podle kódu"), TabSeznam);
    FiltrPodleKodu->setObjectName(QStringLiteral("FiltrPodleKodu"));
    connect(FiltrPodleKodu, &QCheckBox::clicked, this, &TFormSklad::FiltrPodleKoduClick);
    row->addWidget(FiltrPodleKodu);
    row->addStretch(1);
    v->addLayout(row);

    buildListButtons(
        v,
        [this](QHBoxLayout* buttons) {
            tlFiltr = addButton(TabSeznam, buttons, "tlFiltr", QStringLiteral("Filtr..."));
        },
        [this](QHBoxLayout* buttons) {
            tlStitky = addButton(TabSeznam, buttons, "tlStitky", QStringLiteral("Štítky..."));
            tlStitky->setEnabled(m_windows != nullptr);
            connect(tlStitky, &QPushButton::clicked, this, &TFormSklad::tlStitkyClick);
            tlZobrCeny =
                addButton(TabSeznam, buttons, "tlZobrCeny", QStringLiteral("Zobrazit ceny"),
                          QStringLiteral("Zobrazit nákup, zisk..."));
        });

    MnuFiltr = new QMenu(this);
    MnuFiltr->setObjectName(QStringLiteral("MnuFiltr"));
    auto item = [&](const char* name, const QString& caption, const QString& hint) {
        QAction* a = MnuFiltr->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        setHint(a, hint);
        return a;
    };
    mnuSkladem = item("mnuSkladem", QStringLiteral("Zboží na skladě"),
                      QStringLiteral("Zobrazit pouze zboží na skladě..."));
    mnuZapujcene = item("mnuZapujcene", QStringLiteral("Zapůjčené zboží"),
                        QStringLiteral("Zobrazit pouze zapůjčené zboží"));
    mnuOprava = item("mnuOprava", QStringLiteral("Zboží v opravě"),
                     QStringLiteral("Zobrazit pouze zboží, které je v opravě"));
    mnuVyrazeno1 = item("mnuVyrazeno1", QStringLiteral("Vyřazené zboží"),
                        QStringLiteral("Zobrazit pouze vyřazené zboží"));
    mnuVeskere =
        item("mnuVeskere", QStringLiteral("Veškeré zboží"), QStringLiteral("Zboží nefiltrovat"));
    mnuVlastni =
        item("mnuVlastni", QStringLiteral("Vlastní"), QStringLiteral("Definovat vlastní filtr..."));
    connect(mnuSkladem, &QAction::triggered, this,
            [this] { setView(QStringLiteral("Poloha='Na skladě'")); });
    connect(mnuZapujcene, &QAction::triggered, this,
            [this] { setView(QStringLiteral("Poloha='Zapůjčeno'")); });
    connect(mnuOprava, &QAction::triggered, this,
            [this] { setView(QStringLiteral("Poloha='V opravě'")); });
    connect(mnuVyrazeno1, &QAction::triggered, this,
            [this] { setView(QStringLiteral("Poloha='Vyřazeno'")); });
    connect(mnuVeskere, &QAction::triggered, this, [this] { setView({}); });
    connect(mnuVlastni, &QAction::triggered, this, &TFormSklad::tlFiltrClick);
    tlFiltr->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tlFiltr, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MnuFiltr->popup(tlFiltr->mapToGlobal(p)); });

    connect(tlFiltr, &QPushButton::clicked, this, &TFormSklad::tlFiltrClick);
    connect(tlZobrCeny, &QPushButton::clicked, this, &TFormSklad::tlZobrCenyClick);
    tlFiltr->setEnabled(m_tools != nullptr);
    mnuVlastni->setEnabled(m_tools != nullptr);
}

void TFormSklad::buildDetailPage() {
    QGridLayout* grid = buildDetail();
    auto edit = [&](const char* name, const QString& caption, int limit, int row, int col) {
        return addEdit(grid, name, caption, limit, row, col);
    };
    auto dots = [&](const char* name, const QString& description) {
        auto* b = new QPushButton(QStringLiteral("..."), TabDetail);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleDescription(description);
        b->setFixedWidth(28);
        return b;
    };
    auto withButton = [&](TKVBLabelEdit* e, QWidget* extra1, QWidget* extra2, int row, int col) {
        grid->removeWidget(e);
        auto* h = new QHBoxLayout;
        h->setSpacing(2);
        h->addWidget(e, 1);
        if (extra1)
            h->addWidget(extra1);
        if (extra2)
            h->addWidget(extra2);
        grid->addLayout(h, row, col);
    };
    auto timeField = [&](const char* name, const QString& accessible) {
        auto* e = new QLineEdit(TabDetail);
        e->setObjectName(QString::fromLatin1(name));
        e->setInputMask(QStringLiteral("00:00"));
        e->setAccessibleName(accessible);
        e->setFixedWidth(60);
        connect(e, &QLineEdit::textChanged, this, &TFormSklad::markChanged);
        return e;
    };

    // Left column: the item.
    EdKod = edit("EdKod", QStringLiteral("Kód:"), 0, 0, 0);
    EdKod->setReadOnly(true);
    tlVyberKod = dots("tlVyberKod", QStringLiteral("Výběr kódu zboží"));
    withButton(EdKod, tlVyberKod, nullptr, 0, 0);
    edEvCislo = edit("edEvCislo", QStringLiteral("Ev. číslo:"), 6, 1, 0);
    EdPopis = edit("EdPopis", QStringLiteral("Popis zboží:"), 50, 2, 0);
    {
        auto* h = new QHBoxLayout;
        auto* lab = new QLabel(QStringLiteral("Poloha zboží:"), TabDetail);
        lab->setFixedWidth(154);
        EdPoloha = new QComboBox(TabDetail);
        EdPoloha->setObjectName(QStringLiteral("EdPoloha"));
        EdPoloha->addItems(goodsPositions());
        lab->setBuddy(EdPoloha);
        EdPoloha->setAccessibleName(lab->text());
        h->addWidget(lab);
        h->addWidget(EdPoloha, 1);
        grid->addLayout(h, 3, 0);
        connect(EdPoloha, &QComboBox::activated, this, &TFormSklad::markChanged);
    }
    EdZakoupeno = edit("EdZakoupeno", QStringLiteral("Zakoupeno:"), 0, 4, 0);
    tlVybZakoupeno = dots("tlVybZakoupeno", QStringLiteral("Výběr data nákupu"));
    withButton(EdZakoupeno, tlVybZakoupeno, nullptr, 4, 0);
    EdPorCena = edit("EdPorCena", QStringLiteral("Pořizovací cena:"), 7, 5, 0);
    EdPocOprav = edit("EdPocOprav", QStringLiteral("Počet oprav:"), 5, 6, 0);
    EdNaklOpr = edit("EdNaklOpr", QStringLiteral("Náklady na opr.:"), 7, 7, 0);
    EdPocPujcek = edit("EdPocPujcek", QStringLiteral("Počet zápůjček:"), 5, 8, 0);
    EdZiskZbozi = edit("EdZiskZbozi", QStringLiteral("Zisk ze zboží:"), 7, 9, 0);
    EdPoznamka = edit("EdPoznamka", QStringLiteral("Poznámka:"), 100, 10, 0);
    EdZapujcenoOdD = edit("EdZapujcenoOdD", QStringLiteral("Zapůjčeno od:"), 0, 11, 0);
    EdZapujcenoOdC = timeField("EdZapujcenoOdC", QStringLiteral("Zapůjčeno od, čas:"));
    tlVybZapujcenoOd = dots("tlVybZapujcenoOd", QStringLiteral("Výběr data zapůjčení"));
    withButton(EdZapujcenoOdD, EdZapujcenoOdC, tlVybZapujcenoOd, 11, 0);
    EdZapujcenoDoD = edit("EdZapujcenoDoD", QStringLiteral("Zapůjčeno do:"), 0, 12, 0);
    EdZapujcenoDoC = timeField("EdZapujcenoDoC", QStringLiteral("Zapůjčeno do, čas:"));
    tlVybZapujcenoDo = dots("tlVybZapujcenoDo", QStringLiteral("Výběr data vrácení"));
    withButton(EdZapujcenoDoD, EdZapujcenoDoC, tlVybZapujcenoDo, 12, 0);
    {
        auto* h = new QHBoxLayout;
        auto* lab = new QLabel(QStringLiteral("Doba pronájmu:"), TabDetail);
        lab->setFixedWidth(154);
        DBDobaPron = new QLabel(TabDetail);
        DBDobaPron->setObjectName(QStringLiteral("DBDobaPron"));
        LabDobaPrR = new QLabel(TabDetail);
        LabDobaPrR->setObjectName(QStringLiteral("LabDobaPrR"));
        h->addWidget(lab);
        h->addWidget(DBDobaPron);
        h->addSpacing(5);
        h->addWidget(LabDobaPrR);
        h->addStretch(1);
        grid->addLayout(h, 13, 0);
    }
    EdBlokovano = new QCheckBox(QStringLiteral("Blok:"), TabDetail);
    EdBlokovano->setObjectName(QStringLiteral("EdBlokovano"));
    grid->addWidget(EdBlokovano, 14, 0);
    connect(EdBlokovano, &QCheckBox::clicked, this, &TFormSklad::markChanged);
    EdBlokovanoDoD = edit("EdBlokovanoDoD", QStringLiteral("Blokováno do:"), 0, 15, 0);
    EdBlokovanoDoC = timeField("EdBlokovanoDoC", QStringLiteral("Blokováno do, čas:"));
    tlVybBlokovanoDo = dots("tlVybBlokovanoDo", QStringLiteral("Výběr data konce blokování"));
    withButton(EdBlokovanoDoD, EdBlokovanoDoC, tlVybBlokovanoDo, 15, 0);
    EdInfoOBlokovani = edit("EdInfoOBlokovani", QStringLiteral("Poznámka k blokování:"), 30, 16, 0);

    // Right column: rates and revision.
    auto* sazby = new QLabel(QStringLiteral("Sazby:"), TabDetail);
    grid->addWidget(sazby, 0, 1);
    EdSazbaDen = edit("EdSazbaDen", QStringLiteral("Den:"), 7, 1, 1);
    EdSazbaVikend = edit("EdSazbaVikend", QStringLiteral("Víkend:"), 7, 2, 1);
    EdSazba3D = edit("EdSazba3D", QStringLiteral("3. den:"), 7, 3, 1);
    EdSazba5D = edit("EdSazba5D", QStringLiteral("5. den:"), 7, 4, 1);
    EdSpecSazba = edit("EdSpecSazba", QStringLiteral("Speciální 1:"), 7, 5, 1);
    EdSpecSazba1 = edit("EdSpecSazba1", QStringLiteral("Speciální 2:"), 7, 6, 1);
    EdKauce = edit("EdKauce", QStringLiteral("Kauce:"), 7, 7, 1);
    EdSazbaDop = edit("EdSazbaDop", QStringLiteral("Za doplněk:"), 7, 8, 1);
    EdPopisDop = edit("EdPopisDop", QStringLiteral("Popis doplňku:"), 40, 9, 1);
    auto* revize = new QLabel(QStringLiteral("Revize:"), TabDetail);
    grid->addWidget(revize, 10, 1);
    EdRevInt = edit("EdRevInt", QStringLiteral("Interval:"), 5, 11, 1);
    EdPoslRev = edit("EdPoslRev", QStringLiteral("Poslední:"), 0, 12, 1);
    tlPosledniRevize = dots("tlPosledniRevize", QStringLiteral("Výběr data poslední revize"));
    withButton(EdPoslRev, tlPosledniRevize, nullptr, 12, 1);
    EdPristiRev = edit("EdPristiRev", QStringLiteral("Příští:"), 0, 13, 1);
    EdPristiRev->setReadOnly(true);
    EdRIzol = edit("EdRIzol", QStringLiteral("Odpor izolace:"), 12, 14, 1);
    EdRNulV = edit("EdRNulV", QStringLiteral("Odpor nulového vodiče:"), 12, 15, 1);
    EdPoznRev = edit("EdPoznRev", QStringLiteral("Poznámka:"), 100, 16, 1);
    // Two fields share the caption "Poznámka:"; the revision one says which it is.
    EdPoznRev->edit()->setAccessibleDescription(QStringLiteral("Poznámka k revizi"));

    for (TKVBLabelEdit* e :
         {EdZakoupeno, EdZapujcenoOdD, EdZapujcenoDoD, EdBlokovanoDoD, EdPoslRev})
        e->edit()->setInputMask(QStringLiteral("00.00.0000"));
    connect(EdRevInt, &TKVBLabelEdit::changed, this, &TFormSklad::revisionInputChanged);
    connect(EdPoslRev, &TKVBLabelEdit::changed, this, &TFormSklad::revisionInputChanged);
    enterMovesToSave(EdPoznRev);
    setNewRecordFocus(EdKod);
    buildDetailButtons();

    connect(tlVyberKod, &QPushButton::clicked, this, &TFormSklad::tlVyberKodClick);
    connect(tlVybZakoupeno, &QPushButton::clicked, this, [this] { pickDate(EdZakoupeno); });
    connect(tlVybZapujcenoOd, &QPushButton::clicked, this, [this] { pickDate(EdZapujcenoOdD); });
    connect(tlVybZapujcenoDo, &QPushButton::clicked, this, [this] { pickDate(EdZapujcenoDoD); });
    connect(tlVybBlokovanoDo, &QPushButton::clicked, this, [this] { pickDate(EdBlokovanoDoD); });
    connect(tlPosledniRevize, &QPushButton::clicked, this, [this] { pickDate(EdPoslRev); });
    for (QPushButton* b : {tlVyberKod, tlVybZakoupeno, tlVybZapujcenoOd, tlVybZapujcenoDo,
                           tlVybBlokovanoDo, tlPosledniRevize})
        b->setEnabled(m_tools != nullptr);
    for (TKVBLabelEdit* e : {EdPorCena, EdPocPujcek, EdZiskZbozi})
        e->setVisible(false);
    QList<QWidget*> moveOn{EdPoloha, EdZapujcenoOdC, EdZapujcenoDoC, EdBlokovanoDoC};
    for (TKVBLabelEdit* e :
         {EdZakoupeno, EdZapujcenoOdD, EdZapujcenoDoD, EdBlokovanoDoD, EdPoslRev})
        moveOn << e->edit();
    for (QPushButton* b : {tlVyberKod, tlVybZakoupeno, tlVybZapujcenoOd, tlVybZapujcenoDo,
                           tlVybBlokovanoDo, tlPosledniRevize}) {
        b->setProperty(kEnterMovesFocus, true);
        moveOn << b;
    }
    for (QWidget* w : moveOn)
        w->installEventFilter(this);
}

bool TFormSklad::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFormSklad::pricesShown() const {
    return tlZobrCeny->text() == QStringLiteral("Skrýt ceny");
}

void TFormSklad::hidePrices() {
    if (pricesShown())
        tlZobrCenyClick();
}

QWidget* TFormSklad::codeInfo() const {
    return m_codeInfo && m_codeInfo->isVisible() ? m_codeInfo : nullptr;
}

void TFormSklad::revisionInputChanged() {
    EdPristiRev->setText(nextRevisionText(EdRevInt->text(), EdPoslRev->text(), m_clock.today()));
}

void TFormSklad::bindDetail() {
    // In the order the record is written; what is only shown comes last, the next revision
    // after the two it is computed from (typing into those recomputes it).
    const auto text = [](const Field* f) { return f ? f->asString() : QString(); };
    const auto date = [](const Field* f) {
        return f && !f->isNull() ? formatCzechDate(f->asFloat()) : QString();
    };
    const auto time = [](const Field* f) {
        return f && !f->isNull()
                   ? fromDayNumber(f->asFloat()).time().toString(QStringLiteral("hh:mm"))
                   : QString();
    };
    const auto trimmed = [&](TKVBLabelEdit* e, const char* field) {
        bind({F(field), [e, text](const Field* f) { e->setText(text(f)); },
              [e](Field& f) { f.setAsString(e->text().trimmed()); }});
    };
    const auto day = [&](TKVBLabelEdit* e, const char* field) {
        bind({F(field), [e, date](const Field* f) { e->setText(date(f)); },
              [e](Field& f) { f.setAsString(e->text()); }});
    };
    // A date edit beside a time edit, stored as one value.
    const auto moment = [&](TKVBLabelEdit* d, QLineEdit* c, const char* field) {
        bind({F(field),
              [d, c, date, time](const Field* f) {
                  d->setText(date(f));
                  c->setText(time(f));
              },
              [d, c](Field& f) { f.setAsString(d->text() + QLatin1Char(' ') + c->text()); }});
    };
    // A long note shows whole in its tool tip.
    const auto note = [&](TKVBLabelEdit* e, const char* field) {
        bind({F(field),
              [e, text](const Field* f) {
                  e->setText(text(f));
                  e->edit()->setToolTip(e->text());
              },
              [e](Field& f) { f.setAsString(e->text()); }});
    };
    trimmed(EdKod, "Kod");
    trimmed(edEvCislo, "Ev_cislo");
    bindText(EdPopis, "Popis");
    day(EdZakoupeno, "Zakoupeno");
    bindText(EdPorCena, "Por_cena");
    bindText(EdPocPujcek, "Pujcek");
    bindText(EdZiskZbozi, "Zisk");
    bindText(EdPocOprav, "Oprav");
    bindText(EdNaklOpr, "Naklady_opr");
    bind({QStringLiteral("Poloha"),
          [this, text](const Field* f) {
              EdPoloha->setCurrentIndex(f ? EdPoloha->findText(text(f).trimmed()) : -1);
          },
          [this](Field& f) { f.setAsString(EdPoloha->currentText()); }});
    bindText(EdSazbaDen, "Sazba_den");
    bindText(EdSazbaVikend, "Sazba_vikend");
    bindText(EdSazba3D, "Sazba_3d");
    bindText(EdSazba5D, "Sazba_5d");
    bindText(EdSpecSazba, "Sazba_special");
    bindText(EdSpecSazba1, "Sazba_special1");
    bindText(EdKauce, "Kauce");
    bindText(EdPopisDop, "Doplnek");
    bindText(EdSazbaDop, "Sazba_doplnek");
    moment(EdZapujcenoOdD, EdZapujcenoOdC, "Pujceno_od");
    moment(EdZapujcenoDoD, EdZapujcenoDoC, "Pujceno_do");
    day(EdPoslRev, "Posledni_revize");
    bindText(EdRevInt, "Interval_revize");
    bindText(EdRIzol, "RIzolace");
    bindText(EdRNulV, "RNulV");
    note(EdPoznRev, "Pozn_rev");
    // A new item keeps the block shown.
    bind({QStringLiteral("Blokovano"),
          [this](const Field* f) { EdBlokovano->setChecked(f && f->asBoolean()); },
          [this](Field& f) { f.setValue(EdBlokovano->isChecked()); }, true});
    moment(EdBlokovanoDoD, EdBlokovanoDoC, "Blokovano_do");
    bindText(EdInfoOBlokovani, "Info_blok");
    note(EdPoznamka, "Poznamka");
    bind({QStringLiteral("Pristi_revize"),
          [this, date](const Field* f) { EdPristiRev->setText(date(f)); },
          {}});
    bind({QStringLiteral("DobaPron"),
          [this, text](const Field* f) { DBDobaPron->setText(text(f)); },
          {}});
    bind({QStringLiteral("DobaPronR"),
          [this, text](const Field* f) {
              LabDobaPrR->setText(f ? QStringLiteral("= ") + text(f) + QStringLiteral(" dní.")
                                    : QString());
          },
          {}});
}

bool TFormSklad::amountsAcceptable() {
    // Amounts in Kč with at most two decimals; what a rental charges or takes as a deposit, and
    // counts and the revision interval, are never negative. A text that is no number at all is
    // left to the table's own message; hidden prices are not the user's input while hidden.
    const bool prices = pricesShown();
    Table& t = table();
    const auto caption = [&](const char* field) { return t.field(F(field)).def().caption(); };
    const auto money = [&](TKVBLabelEdit* e, const char* field, Sign sign) {
        return std::pair{e, checkMoney(caption(field), e->text(), sign)};
    };
    const auto count = [&](TKVBLabelEdit* e, const char* field) {
        return std::pair{e, checkWholeNumber(caption(field), e->text(), 0, 99999)};
    };
    const std::pair<TKVBLabelEdit*, QString> checks[] = {
        money(EdPorCena, "Por_cena", Sign::NotNegative),
        count(EdPocOprav, "Oprav"),
        money(EdNaklOpr, "Naklady_opr", Sign::NotNegative),
        count(EdPocPujcek, "Pujcek"),
        money(EdZiskZbozi, "Zisk", Sign::Any),
        money(EdSazbaDen, "Sazba_den", Sign::NotNegative),
        money(EdSazbaVikend, "Sazba_vikend", Sign::NotNegative),
        money(EdSazba3D, "Sazba_3d", Sign::NotNegative),
        money(EdSazba5D, "Sazba_5d", Sign::NotNegative),
        money(EdSpecSazba, "Sazba_special", Sign::NotNegative),
        money(EdSpecSazba1, "Sazba_special1", Sign::NotNegative),
        money(EdKauce, "Kauce", Sign::NotNegative),
        money(EdSazbaDop, "Sazba_doplnek", Sign::NotNegative),
        count(EdRevInt, "Interval_revize"),
    };
    for (const auto& [edit, problem] : checks) {
        double number = 0;
        const bool hiddenPrice =
            !prices && (edit == EdPorCena || edit == EdPocPujcek || edit == EdZiskZbozi);
        if (problem.isEmpty() || hiddenPrice || !ParseAmount(edit->text(), number))
            continue;
        m_dialogs.error(problem);
        edit->edit()->setFocus();
        return false;
    }
    return true;
}

bool TFormSklad::inputAcceptable() {
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        for (TKVBLabelEdit* e :
             {EdZakoupeno, EdPoslRev, EdZapujcenoOdD, EdZapujcenoDoD, EdBlokovanoDoD})
            if (maskEmpty(e->text()))
                e->setText(kEmptyDate);
        for (QLineEdit* e : {EdZapujcenoOdC, EdZapujcenoDoC, EdBlokovanoDoC})
            if (maskEmpty(e->text()))
                e->setText(kEmptyTime);
    }
    if (!amountsAcceptable())
        return false;
    if (!mode().isNew())
        return true;
    bool codeOk = false;
    bool numberOk = false;
    const qint64 code = EdKod->text().trimmed().toLongLong(&codeOk);
    const qint64 number = edEvCislo->text().trimmed().toLongLong(&numberOk);
    try {
        if (codeOk && numberOk && goodsExists(*m_dm.database(), code, number)) {
            m_dialogs.warning(
                QStringLiteral("Zboží s tímto kódem a evidenčním číslem již existuje - použijte "
                               "jiné evidenční císlo!"));
            edEvCislo->setFocus();
            return false;
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return false;
    }
    return true;
}

QList<RegisterWindow::Question> TFormSklad::deletionQuestions() const {
    Table& t = table();
    return {{MessageKind::Warning,
             QStringLiteral("Opravdu vymazat zboží \"") +
                 t.field(QStringLiteral("Kod")).asString() + QLatin1Char('/') +
                 t.field(QStringLiteral("Ev_cislo")).asString() + QLatin1Char('/') +
                 t.field(QStringLiteral("Popis")).asString() + QStringLiteral("\" ze skladu?")}};
}

void TFormSklad::afterWrite() {
    updateRevisionStatus();
}

void TFormSklad::tlZobrCenyClick() {
    const bool show = !pricesShown();
    tlZobrCeny->setText(show ? QStringLiteral("Skrýt ceny") : QStringLiteral("Zobrazit ceny"));
    for (TKVBLabelEdit* e : {EdPorCena, EdPocPujcek, EdZiskZbozi})
        e->setVisible(show);
    // Hidden in every row, the selected one too: colours alone give way to the selection's.
    GridSklad->tableModel()->setHiddenFields(show ? QStringList() : kPriceFields);
    GridSklad->viewport()->update();
}

void TFormSklad::tlVyberKodClick() {
    if (!m_tools)
        return;
    if (const std::optional<QString> code = m_tools->chooseCode(EdKod->text())) {
        EdKod->setText(*code);
        markChanged();
        edEvCislo->setFocus();
    }
}

void TFormSklad::pickDate(TKVBLabelEdit* edit) {
    if (!m_tools)
        return;
    QDate start = QDate::fromString(edit->text(), QStringLiteral("dd.MM.yyyy"));
    if (!start.isValid())
        start = m_clock.today();
    if (const std::optional<QDate> d = m_tools->pickDate(start)) {
        edit->setText(d->toString(QStringLiteral("dd.MM.yyyy")));
        markChanged();
    }
}

void TFormSklad::tlFiltrClick() {
    if (m_tools)
        m_tools->filterTable(table());
}

void TFormSklad::printList(AppWindows& windows) {
    print::goodsList(windows, FiltrPodleKodu->isChecked());
}

void TFormSklad::tlStitkyClick() {
    if (m_windows)
        print::goodsLabels(*m_windows);
}

void TFormSklad::scanned(const QString& code) {
    Table& t = table();
    const std::optional<GoodsBarcode> key = GoodsBarcode::parse(code);
    bool exists = false;
    try {
        exists =
            key && m_dm.database() && goodsExists(*m_dm.database(), key->code, key->evidenceNumber);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    if (!exists)
        return refuseScannedCode(m_dialogs, code);
    if (choosing()) {
        // The chooser lists the goods on stock only.
        if (key->locate(t))
            tlVybrat->click();
        else
            refuseScan(m_dialogs,
                       QStringLiteral("Zboží %1 není na skladě - nelze je tedy zapůjčit!")
                           .arg(key->text()));
        return;
    }
    if (mode().pending())
        return refuseScan(m_dialogs, QStringLiteral("Zboží %1 nelze vyhledat: nejprve uložte "
                                                    "nebo zrušte rozepsané změny.")
                                         .arg(key->text()));
    if (!key->locate(t)) {
        // Hidden by the filter: the whole inventory is shown.
        FiltrPodleKodu->setChecked(false);
        setView(QString());
        key->locate(t);
    }
}

void TFormSklad::setView(const QString& filter) {
    Table& t = table();
    try {
        t.setFiltered(false);
        if (filter.isEmpty())
            return;
        t.setFilter(filter);
        t.setFiltered(true);
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSklad::FiltrPodleKoduClick() {
    Table& t = table();
    Table& codes = *m_dm.tabKody;
    try {
        if (FiltrPodleKodu->isChecked()) {
            if (!codes.isOpen() || codes.isEmpty() || codes.bookmark() == 0) {
                m_dialogs.warning(QStringLiteral(
                    "Filtrování podle kódu lze zapnout až bude v seznamu kódů alespoň 1!"));
                FiltrPodleKodu->setChecked(false);
            } else {
                t.setFiltered(false);
                t.setFilter(QStringLiteral("KOD=") + codes.field(QStringLiteral("Kod")).asString());
                t.setFiltered(true);
            }
        } else {
            t.setFiltered(false);
        }
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
    tlFiltr->setEnabled(!FiltrPodleKodu->isChecked() && m_tools != nullptr && !choosing());
}

void TFormSklad::cellClicked(const QString& field) {
    if (field.compare(QStringLiteral("Kod"), Qt::CaseInsensitive) != 0)
        return;
    Table& t = table();
    if (t.bookmark() == 0)
        return;
    const QString code = t.field(QStringLiteral("Kod")).asString();
    if (FiltrPodleKodu->isChecked()) {
        // The codes window re-filters the goods as the user browses it.
        if (m_tools)
            m_tools->chooseCode(code);
        return;
    }
    Table& codes = *m_dm.tabKody;
    try {
        codes.setFiltered(false);
        codes.first();
        if (codes.locate(QStringLiteral("Kod"), code))
            showCodeInfo(QStringLiteral("   ") + code + QStringLiteral(" - ") +
                         codes.field(QStringLiteral("Popis")).asString() + QStringLiteral("   "));
    } catch (const Error& e) {
        m_dialogs.error(e.message());
    }
}

void TFormSklad::showCodeInfo(const QString& text) {
    if (!m_codeInfo)
        m_codeInfo = new TFormUkazKod(this);
    m_codeInfo->findChild<QLabel*>(QStringLiteral("LabInfo"))->setText(text);
    m_codeInfo->adjustSize();
    m_codeInfo->move(QCursor::pos());
    m_codeInfo->show();
}

void TFormSklad::drawCell(const TableRow& row, const QString& field, CellStyle& style) const {
    const bool codeColumn = field.compare(QStringLiteral("Kod"), Qt::CaseInsensitive) == 0;
    QColor background = Qt::white;
    if (codeColumn)
        background = kCodeColumn;
    else if (isRevisionDue(table().def(), row, m_clock.today()))
        background = kRevisionDue;
    style.background = background;
    const bool priceColumn = field.compare(QStringLiteral("Zisk"), Qt::CaseInsensitive) == 0 ||
                             field.compare(QStringLiteral("Por_cena"), Qt::CaseInsensitive) == 0 ||
                             field.compare(QStringLiteral("Pujcek"), Qt::CaseInsensitive) == 0;
    // Hidden prices are drawn in the background colour.
    if (priceColumn && !pricesShown())
        style.foreground = background;
}

void TFormSklad::updateRevisionStatus() {
    qint64 due = 0;
    try {
        if (m_dm.database())
            due = countRevisionDue(*m_dm.database(), m_clock.today());
    } catch (const Error&) {
        labPoRevizi->clear();
        return;
    }
    labPoRevizi->setText(QStringLiteral("Po revizi: %1").arg(due));
}

std::optional<ChosenGoods> TFormSklad::chooseGoods() {
    Table& t = table();
    runChooser([&] {
        const qint64 current = t.isOpen() ? t.bookmark() : 0;
        // Unchecking switches the table filter off; the position filter comes after it.
        FiltrPodleKodu->setChecked(false);
        FiltrPodleKoduClick();
        FiltrPodleKodu->setEnabled(false);
        tlFiltr->setEnabled(false);
        try {
            t.setFilter(QStringLiteral("Poloha='Na skladě'"));
            t.setFiltered(true);
            // The item the clerk stood on stays current when it is on stock.
            if (current != 0)
                t.gotoBookmark(current);
        } catch (const Error& e) {
            m_dialogs.error(e.message());
        }
    });
    FiltrPodleKodu->setEnabled(true);
    tlFiltr->setEnabled(!FiltrPodleKodu->isChecked() && m_tools != nullptr);

    std::optional<ChosenGoods> chosen;
    if (t.bookmark() != 0 &&
        t.field(QStringLiteral("Poloha")).asString().trimmed() == positionOnStock())
        chosen = ChosenGoods{t.field(QStringLiteral("Kod")).asInteger(),
                             t.field(QStringLiteral("Ev_cislo")).asInteger(), t.bookmark()};
    else
        m_dialogs.error(QStringLiteral("Zboží není na skladě - nelze je tedy zapůjčit!"));
    t.setFiltered(false);
    if (chosen)
        t.gotoBookmark(chosen->bookmark);
    return chosen;
}

void TFormSklad::showEvent(QShowEvent* event) {
    if (!choosing())
        FiltrPodleKoduClick();
    RegisterWindow::showEvent(event);
    updateRevisionStatus();
}

void TFormSklad::hideEvent(QHideEvent* event) {
    if (m_codeInfo)
        m_codeInfo->hide();
    QWidget::hideEvent(event);
}

} // namespace vrn
