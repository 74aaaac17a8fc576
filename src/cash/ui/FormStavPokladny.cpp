#include "cash/ui/FormStavPokladny.h"

#include "base/IniFile.h"
#include "cash/CashBook.h"
#include "cash/CashState.h"
#include "reports/ui/PrintCalls.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/WindowPlacementUi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Stav pokladny");

void paint(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}
} // namespace

TFormStavPokladny::TFormStavPokladny(IniFile* setup, AppWindows* windows, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_setup(setup), m_windows(windows) {
    setObjectName(QStringLiteral("FormStavPokladny"));
    setWindowTitle(QStringLiteral("Informace o stavu pokladny...."));
    setAccessibleName(windowTitle());

    auto* layout = new QVBoxLayout(this);
    LObdobi = new QLabel(this);
    LObdobi->setObjectName(QStringLiteral("LObdobi"));
    QFont bold = LObdobi->font();
    bold.setBold(true);
    LObdobi->setFont(bold);
    layout->addWidget(LObdobi);

    auto* grid = new QGridLayout;
    int row = 0;
    // One line: caption, amount and (when given) count; a screen reader reads each value as its
    // text and finds the caption in its description.
    auto line = [&](const QString& caption, const char* amountName, QLabel*& amount,
                    const char* countName, QLabel** count) {
        auto* c = new QLabel(caption, this);
        grid->addWidget(c, row, 0);
        amount = new QLabel(this);
        amount->setObjectName(QString::fromLatin1(amountName));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setAccessibleDescription(caption);
        amount->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        grid->addWidget(amount, row, 1);
        if (count) {
            *count = new QLabel(this);
            (*count)->setObjectName(QString::fromLatin1(countName));
            (*count)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            (*count)->setAccessibleDescription(caption + QStringLiteral(" počet"));
            grid->addWidget(*count, row, 2);
        }
        ++row;
        return c;
    };
    line(QStringLiteral("Vklady:"), "LVklady", LVklady, "LPVklady", &LPVklady);
    line(QStringLiteral("Výběry:"), "LVybery", LVybery, "LPVybery", &LPVybery);
    line(QStringLiteral("Tržby:"), "LTrzby", LTrzby, "LPTrzby", &LPTrzby);
    line(QStringLiteral("Prodeje:"), "LProdeje", LProdeje, "LPProdeje", &LPProdeje);
    line(QStringLiteral("Přijaté kauce:"), "LPrijKauce", LPrijKauce, "LPPkauce", &LPPkauce);
    line(QStringLiteral("Vrácené kauce:"), "LVydKauce", LVydKauce, "LPVKauce", &LPVKauce);
    line(QStringLiteral("Mezisoučet kaucí:"), "LMezKauce", LMezKauce, nullptr, nullptr);
    line(QStringLiteral("Počáteční stav:"), "labPocStav", labPocStav, nullptr, nullptr);
    QLabel* total = line(QStringLiteral("STAV POKLADNY:"), "LCelkem", LCelkem, nullptr, nullptr);
    total->setFont(bold);
    LCelkem->setFont(bold);
    layout->addLayout(grid);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    tlTiskni = new QPushButton(QStringLiteral("Tisk..."), this);
    tlTiskni->setObjectName(QStringLiteral("tlTiskni"));
    tlTiskni->setEnabled(m_windows != nullptr);
    Button1 = new QPushButton(QStringLiteral("Zavřít"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(tlTiskni);
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(tlTiskni, &QPushButton::clicked, this, &TFormStavPokladny::tlTiskniClick);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);

    resizeToContents(this, QSize(360, 320));
    centerOnScreen(this);
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
}

TFormStavPokladny::~TFormStavPokladny() {
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormStavPokladny::showTotals(const CashTotals& t, const QString& period,
                                   const QString& initial) {
    const CashStateFigures f = cashStateFigures(t, period, initial);
    LObdobi->setText(f.period);
    labPocStav->setText(f.initial);
    auto count = [](QLabel* l, qint64 n) { l->setText(QString::number(n)); };
    LVklady->setText(f.deposits);
    count(LPVklady, t.nDeposits);
    LVybery->setText(f.withdrawals);
    count(LPVybery, t.nWithdrawals);
    LTrzby->setText(f.revenue);
    count(LPTrzby, t.nRevenue);
    LProdeje->setText(f.sales);
    count(LPProdeje, t.nSales);
    LPrijKauce->setText(f.received);
    count(LPPkauce, t.nReceived);
    LVydKauce->setText(f.returned);
    count(LPVKauce, t.nReturned);
    LMezKauce->setText(f.depositBalance);
    LCelkem->setText(f.state);
    paint(LMezKauce, t.depositBalance() >= Money() ? QColor(Qt::black) : QColor(Qt::red));
    paint(LCelkem, t.state >= Money() ? QColor(Qt::darkGreen) : QColor(Qt::red));
}

void TFormStavPokladny::tlTiskniClick() {
    if (!m_windows)
        return;
    // The counts and the initial state are not printed.
    CashStateFigures f;
    f.period = LObdobi->text();
    f.deposits = LVklady->text();
    f.withdrawals = LVybery->text();
    f.revenue = LTrzby->text();
    f.sales = LProdeje->text();
    f.received = LPrijKauce->text();
    f.returned = LVydKauce->text();
    f.depositBalance = LMezKauce->text();
    f.state = LCelkem->text();
    print::cashState(*m_windows, f);
}

} // namespace vrn
