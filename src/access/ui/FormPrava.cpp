/*
 * Shows the permission rows in a grid and lets the level of the current row be changed. The data
 * module calls PravaAfterScroll through a hook, which copies the row's level into edPrava;
 * tlUlozZmenyClick writes the edited number back to the row. The save button is enabled while the
 * field differs in time from the last load, that is, after any edit since then. Saving here
 * changes the table alone; the elements of open windows follow at the next ApplyRights.
 */
#include "access/ui/FormPrava.h"

#include "data/DataModule.h"
#include "data/Dialogs.h"
#include "data/Error.h"
#include "settings/IniFile.h"
#include "widgets/DBGrid.h"
#include "widgets/FitToTexts.h"
#include "widgets/FormInfo.h"
#include "widgets/LabelEdit.h"
#include "widgets/RecordTools.h"
#include "widgets/WindowPlacementUi.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vrn {

namespace {
const QString kSection = QStringLiteral("Nastavení práv");
}

// dm.tabPrava is dereferenced at once, so it must exist before this window is built. setup and
// tools may be null: the placement is then neither restored nor saved, and the filter button does
// nothing.
TFormPrava::TFormPrava(TDM& dm, Dialogs& dialogs, IniFile* setup, RecordTools* tools,
                       QWidget* parent)
    : QWidget(parent, Qt::Tool), m_dm(dm), m_dialogs(dialogs), m_setup(setup), m_tools(tools) {
    setObjectName(QStringLiteral("FormPrava"));
    setWindowTitle(QStringLiteral("Nastavení práv"));
    setToolTip(QStringLiteral("Nastavení uživatelských práv"));
    Table& prava = *dm.tabPrava;

    auto* layout = new QVBoxLayout(this);
    GridPrava = new DBGrid(prava,
                           {{QStringLiteral("Okno"), QStringLiteral("Okno:")},
                            {QStringLiteral("Prvek"), QStringLiteral("Ovládací prvek:")},
                            {QStringLiteral("Prava"), QStringLiteral("Práva:")}},
                           dm.ProgramDir + QStringLiteral("GridPrava.nas"), this);
    GridPrava->setObjectName(QStringLiteral("GridPrava"));
    // The grid's own sorting is switched off because GridPravaTitleClick chooses the index.
    GridPrava->setIndexOnTitleClick(false);
    // The default widths apply just when no saved column layout was loaded; otherwise they would
    // overwrite the user's.
    if (!GridPrava->layoutLoaded()) {
        GridPrava->setColumnWidth(0, 220);
        GridPrava->setColumnWidth(1, 300);
        GridPrava->setColumnWidth(2, 60);
    }
    layout->addWidget(GridPrava, 1);

    panelTlacitek = new QWidget(this);
    panelTlacitek->setObjectName(QStringLiteral("panelTlacitek"));
    auto* row = new QHBoxLayout(panelTlacitek);
    row->setContentsMargins(0, 4, 0, 0);
    labPrava = new QLabel(QStringLiteral("Práva:"), panelTlacitek);
    edPrava = makeDigitsField(3, panelTlacitek);
    edPrava->setObjectName(QStringLiteral("edPrava"));
    labPrava->setBuddy(edPrava);
    tlUlozZmeny = new QPushButton(QStringLiteral("Uložit změny"), panelTlacitek);
    tlUlozZmeny->setObjectName(QStringLiteral("tlUlozZmeny"));
    tlUlozZmeny->setToolTip(QStringLiteral("Uložení změn v nastavení práv"));
    tlUlozZmeny->setEnabled(false);
    Button1 = new QPushButton(QStringLiteral("Filtr..."), panelTlacitek);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Filtrování dat..."));
    DBNavigator2 = new DBNavigator(prava, panelTlacitek);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    tlZavrit = new QPushButton(QStringLiteral("Zavřít"), panelTlacitek);
    tlZavrit->setObjectName(QStringLiteral("tlZavrit"));
    tlZavrit->setToolTip(QStringLiteral("Ukončení práce s nastavením práv"));
    row->addWidget(labPrava);
    row->addWidget(edPrava);
    row->addWidget(tlUlozZmeny);
    row->addWidget(Button1);
    row->addWidget(DBNavigator2);
    row->addStretch(1);
    row->addWidget(tlZavrit);
    layout->addWidget(panelTlacitek);
    panelTlacitek->installEventFilter(this);

    // This also fires when PravaAfterScroll fills the field from code, which is why that method
    // disables the button as its last step.
    connect(edPrava, &QLineEdit::textChanged, this, [this] { tlUlozZmeny->setEnabled(true); });
    connect(tlUlozZmeny, &QPushButton::clicked, this, &TFormPrava::tlUlozZmenyClick);
    connect(Button1, &QPushButton::clicked, this, &TFormPrava::Button1Click);
    connect(tlZavrit, &QPushButton::clicked, this, &QWidget::close);
    connect(GridPrava, &DBGrid::titleClicked, this,
            [this](int, const QString& field) { GridPravaTitleClick(field); });

    resizeToContents(this, QSize(680, 420));
    centerOnScreen(this);
    // Comes after the default size and centring, so that a stored placement can replace them.
    if (m_setup)
        restoreWindowPlacement(this, *m_setup, kSection);
    // Installed last, since the handler uses the edit field and the save button. The lambda
    // captures this, so the destructor has to remove it.
    m_dm.rightsWindowAfterScroll = [this](Table& t) { PravaAfterScroll(t); };
}

TFormPrava::~TFormPrava() {
    // Cleared first, so that a later scroll of the table cannot call into a destroyed window.
    m_dm.rightsWindowAfterScroll = nullptr;
    if (m_setup)
        saveWindowPlacement(this, *m_setup, kSection);
}

void TFormPrava::PravaAfterScroll(Table& t) {
    try {
        // The level is padded with zeros to three digits: 5 becomes "005" and 100 stays "100".
        // With a bookmark of 0 the old text remains. An Error while reading is swallowed, and the
        // button is disabled in either case.
        if (t.isOpen() && t.bookmark() != 0)
            edPrava->setText(QStringLiteral("%1").arg(t.field(QStringLiteral("Prava")).asInteger(),
                                                      3, 10, QLatin1Char('0')));
    } catch (const Error&) {
    }
    tlUlozZmeny->setEnabled(false);
}

void TFormPrava::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The hook reports scrolling, not the row that is already current when the window appears, so
    // that row is loaded here.
    PravaAfterScroll(*m_dm.tabPrava);
}

void TFormPrava::tlUlozZmenyClick() {
    Table& prava = *m_dm.tabPrava;
    if (!prava.isOpen() || prava.isEmpty())
        return;
    try {
        // The row enters edit state before the text is parsed; if that fails, the typed level is
        // left in the field and the table is not written.
        prava.edit();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        return;
    }
    bool ok = false;
    // toInt reads base 10, so the padded "010" is ten and not an octal eight. An empty field fails
    // the conversion and is reported.
    const int level = edPrava->text().trimmed().toInt(&ok);
    if (!ok) {
        m_dialogs.error(QStringLiteral("Chybně zadaná práva!"));
        edPrava->setFocus();
        return; // the row stays in edit state
    }
    try {
        prava.field(QStringLiteral("Prava")).setValue(level);
        prava.post();
    } catch (const Error& e) {
        m_dialogs.error(e.message());
        // The save button stays enabled after a failed write, so the user can try again.
        return;
    }
    tlUlozZmeny->setEnabled(false);
}

void TFormPrava::Button1Click() {
    // The generic record filter window, when the program has it.
    if (m_tools && m_dm.tabPrava)
        m_tools->filterTable(*m_dm.tabPrava);
}

// A click on the level column orders the rows by level; a click on either of the other columns
// selects the "Abecedne" index. The name is compared without regard to case.
void TFormPrava::GridPravaTitleClick(const QString& field) {
    Table& prava = *m_dm.tabPrava;
    if (!prava.isOpen())
        return;
    prava.setIndexName(field.compare(QStringLiteral("Prava"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("Prava")
                           : QStringLiteral("Abecedne"));
}

// A press on the button panel puts the number of the current grid row, counted from 1, in the
// window title: row 0 shows 1, and no current row (-1) shows 0. The event is passed on, not
// consumed.
bool TFormPrava::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panelTlacitek && event->type() == QEvent::MouseButtonPress) {
        const int row = GridPrava->currentIndex().row();
        setWindowTitle(QString::number(row + 1));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vrn
