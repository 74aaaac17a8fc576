#include "contracts/ui/FormFiltrSmluv.h"

#include "base/Clock.h"
#include "base/Dialogs.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "datamodule/DataModule.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Filtr smluv");
const QString kMask = QStringLiteral("00.00.0000 00:00:00;_");
} // namespace

TFormFiltrSmluv::TFormFiltrSmluv(TDM& dm, Dialogs& dialogs, Clock& clock, IniFile* setup,
                                 RecordTools* tools, QWidget* parent)
    : QWidget(parent, Qt::Dialog), m_dm(dm), m_dialogs(dialogs), m_clock(clock), m_setup(setup),
      m_tools(tools) {
    setObjectName(QStringLiteral("FormFiltrSmluv"));
    setWindowTitle(QStringLiteral("FormFiltrSmluv"));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages, 1);

    tabCasFiltr = new QWidget(pages);
    tabCasFiltr->setObjectName(QStringLiteral("tabCasFiltr"));
    auto* quick = new QHBoxLayout(tabCasFiltr);
    auto radio = [](QWidget* parentWidget, QLayout* into, const char* name,
                    const QString& caption) {
        auto* r = new QRadioButton(caption, parentWidget);
        r->setObjectName(QString::fromLatin1(name));
        into->addWidget(r);
        return r;
    };

    auto* periodBox = new QGroupBox(QStringLiteral("Datum"), tabCasFiltr);
    auto* periods = new QVBoxLayout(periodBox);
    DaDnesniDen = radio(periodBox, periods, "DaDnesniDen", QStringLiteral("Pouze dnešek"));
    DaMinPracDen = radio(periodBox, periods, "DaMinPracDen", QStringLiteral("Minulý pracovní den"));
    DaTentoMesic = radio(periodBox, periods, "DaTentoMesic", QStringLiteral("Tento měsíc"));
    DaRozsahDni = radio(periodBox, periods, "DaRozsahDni", QStringLiteral("Zadaný rozsah"));
    DaNefiltrovat = radio(periodBox, periods, "DaNefiltrovat", QStringLiteral("Nefiltrovat datum"));
    DaNefiltrovat->setChecked(true);
    const std::pair<QRadioButton*, ContractPeriod> periodButtons[] = {
        {DaDnesniDen, ContractPeriod::Today},
        {DaMinPracDen, ContractPeriod::LastWorkingDay},
        {DaTentoMesic, ContractPeriod::ThisMonth},
        {DaRozsahDni, ContractPeriod::Typed},
        {DaNefiltrovat, ContractPeriod::NoDate}};
    // A click, and also a toggle through the accessibility interface (which emits no click).
    for (const auto& [button, value] : periodButtons) {
        connect(button, &QRadioButton::clicked, this, [this, p = value] { periodChosen(p); });
        connect(button, &QRadioButton::toggled, this, [this, p = value](bool on) {
            if (on)
                periodChosen(p);
        });
    }

    auto* range = new QFormLayout;
    daOd = new QLineEdit(periodBox);
    daOd->setObjectName(QStringLiteral("daOd"));
    daDo = new QLineEdit(periodBox);
    daDo->setObjectName(QStringLiteral("daDo"));
    const QString hint = QStringLiteral("Tvar zadání: DD.MM.RRRR HH:MM:SS!");
    for (const auto& [edit, caption] : {std::pair{daOd, QStringLiteral("Od data:")},
                                        std::pair{daDo, QStringLiteral("Do data:")}}) {
        edit->setInputMask(kMask);
        edit->setToolTip(hint);
        auto* label = new QLabel(caption, periodBox);
        label->setBuddy(edit);
        edit->setAccessibleName(caption);
        edit->setAccessibleDescription(hint);
        range->addRow(label, edit);
    }
    periods->addLayout(range);
    periods->addStretch(1);
    quick->addWidget(periodBox);

    auto* right = new QVBoxLayout;
    auto* basisBox = new QGroupBox(QStringLiteral("Datum podle"), tabCasFiltr);
    auto* bases = new QVBoxLayout(basisBox);
    chPodleSmlouvy =
        radio(basisBox, bases, "chPodleSmlouvy", QStringLiteral("Podle data uzavření smlouvy"));
    chPodleFaktury =
        radio(basisBox, bases, "chPodleFaktury", QStringLiteral("Podle data vystavení faktury"));
    chPodleOboji =
        radio(basisBox, bases, "chPodleOboji", QStringLiteral("Podle data smlouvy i faktury"));
    chPodleOboji->setChecked(true);
    right->addWidget(basisBox);

    auto* kindBox = new QGroupBox(QStringLiteral("Doklady"), tabCasFiltr);
    auto* kinds = new QVBoxLayout(kindBox);
    chSmlouvy = radio(kindBox, kinds, "chSmlouvy", QStringLiteral("jen smlouvy"));
    chFaktury = radio(kindBox, kinds, "chFaktury", QStringLiteral("jen faktury"));
    chSmlFakt = radio(kindBox, kinds, "chSmlFakt", QStringLiteral("smlouvy i faktury"));
    RadioButton1 = radio(kindBox, kinds, "RadioButton1", QStringLiteral("nezaplacené faktury"));
    RadioButton2 = radio(kindBox, kinds, "RadioButton2", QStringLiteral("faktury po splatnosti"));
    chSmlFakt->setChecked(true);
    right->addWidget(kindBox);
    right->addStretch(1);
    quick->addLayout(right);

    // The date bases share the kinds' handlers: a contract date means contracts, an invoice
    // date invoices.
    const std::pair<QRadioButton*, ContractKind> kindButtons[] = {
        {chSmlouvy, ContractKind::Contracts}, {chPodleSmlouvy, ContractKind::Contracts},
        {chFaktury, ContractKind::Invoices},  {chPodleFaktury, ContractKind::Invoices},
        {chSmlFakt, ContractKind::All},       {chPodleOboji, ContractKind::All},
        {RadioButton1, ContractKind::Unpaid}, {RadioButton2, ContractKind::Overdue}};
    for (const auto& [button, value] : kindButtons) {
        connect(button, &QRadioButton::clicked, this, [this, k = value] { kindChosen(k); });
        connect(button, &QRadioButton::toggled, this, [this, k = value](bool on) {
            if (on)
                kindChosen(k);
        });
    }
    pages->addTab(tabCasFiltr, QStringLiteral("Zrychlené filtrování"));

    TabObFiltr = new QWidget(pages);
    TabObFiltr->setObjectName(QStringLiteral("TabObFiltr"));
    pages->addTab(TabObFiltr, QStringLiteral("Obecné filtrování"));
    connect(pages, &QTabWidget::currentChanged, this, &TFormFiltrSmluv::pageChosen);

    auto* buttons = new QHBoxLayout;
    tlFiltrujSmlouvy = new QPushButton(QStringLiteral("Aktivovat výběr"), this);
    tlFiltrujSmlouvy->setObjectName(QStringLiteral("tlFiltrujSmlouvy"));
    tlFiltrujSmlouvy->setToolTip(QStringLiteral("Aktivace nastavených filtrů pokladny"));
    tlFiltrujSmlouvy->setDefault(true);
    tlNefiltrovatPokl = new QPushButton(QStringLiteral("Nefiltrovat pokladnu"), this);
    tlNefiltrovatPokl->setObjectName(QStringLiteral("tlNefiltrovatPokl"));
    tlNefiltrovatPokl->setToolTip(QStringLiteral("Zrušení veškerého filtrování pokladny"));
    for (QPushButton* b : {tlFiltrujSmlouvy, tlNefiltrovatPokl})
        b->setAccessibleDescription(b->toolTip());
    buttons->addWidget(tlFiltrujSmlouvy);
    buttons->addStretch(1);
    buttons->addWidget(tlNefiltrovatPokl);
    layout->addLayout(buttons);
    connect(tlFiltrujSmlouvy, &QPushButton::clicked, this, [this] { tlFiltrujSmlouvyClick(); });
    connect(tlNefiltrovatPokl, &QPushButton::clicked, this,
            &TFormFiltrSmluv::tlNefiltrovatPoklClick);

    resizeToContents(this, QSize(520, 330));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormFiltrSmluv::~TFormFiltrSmluv() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

ContractPeriod TFormFiltrSmluv::period() const {
    if (DaDnesniDen->isChecked())
        return ContractPeriod::Today;
    if (DaMinPracDen->isChecked())
        return ContractPeriod::LastWorkingDay;
    if (DaTentoMesic->isChecked())
        return ContractPeriod::ThisMonth;
    if (DaRozsahDni->isChecked())
        return ContractPeriod::Typed;
    return ContractPeriod::NoDate;
}

ContractDateBasis TFormFiltrSmluv::basis() const {
    if (chPodleSmlouvy->isChecked())
        return ContractDateBasis::Start;
    if (chPodleFaktury->isChecked())
        return ContractDateBasis::End;
    return ContractDateBasis::Both;
}

void TFormFiltrSmluv::openFromRegister() {
    chSmlFakt->setChecked(true);
    DaNefiltrovat->setChecked(true);
    chPodleOboji->setChecked(true);
    kindChosen(ContractKind::All);
    {
        const QSignalBlocker quiet(pages);
        pages->setCurrentWidget(tabCasFiltr);
    }
    m_dialogs.showModal(this);
}

void TFormFiltrSmluv::periodChosen(ContractPeriod p) {
    if (const auto range = contractPeriodRange(p, m_clock.today())) {
        daOd->setText(range->from);
        daDo->setText(range->to);
    }
}

void TFormFiltrSmluv::kindChosen(ContractKind kind) {
    m_typeCondition = contractTypeCondition(kind, m_clock.today());
}

bool TFormFiltrSmluv::tlFiltrujSmlouvyClick() {
    Table& t = *m_dm.tabSmlouvy;
    if (chSmlFakt->isChecked() && DaNefiltrovat->isChecked()) {
        t.setFiltered(false);
        close();
        return true;
    }
    QString text;
    try {
        text = contractFilterText(period(), basis(), m_typeCondition, daOd->text(), daDo->text());
    } catch (const Error& e) {
        // The table keeps the records it showed.
        m_dialogs.error(e.message());
        return false;
    }
    const QString before = t.filter();
    const bool wasFiltered = t.filtered();
    try {
        t.setFiltered(false);
        t.setFilter(text);
        t.setFiltered(!text.isEmpty());
    } catch (const Error& e) {
        try {
            t.setFilter(before);
            t.setFiltered(wasFiltered);
        } catch (const Error&) {
            t.setFiltered(false);
        }
        m_dialogs.error(e.message());
        return false;
    }
    close();
    return true;
}

void TFormFiltrSmluv::tlNefiltrovatPoklClick() {
    m_dm.tabSmlouvy->setFiltered(false);
    close();
}

void TFormFiltrSmluv::pageChosen(int index) {
    if (pages->widget(index) != TabObFiltr)
        return;
    {
        const QSignalBlocker quiet(pages);
        pages->setCurrentWidget(tabCasFiltr);
    }
    if (!m_tools) {
        m_dialogs.information(QStringLiteral("Obecný filtr záznamů zatím není k dispozici."));
        return;
    }
    close();
    m_tools->filterTable(*m_dm.tabSmlouvy);
}

} // namespace vrn
