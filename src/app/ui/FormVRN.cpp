/*
 * Builds the program's main window, a low strip along the top of the screen with a menu above a
 * row of buttons, and turns each command into the opening of another window. Buttons and menu
 * items share the same click methods, which mostly fetch a window from AppWindows by type and pass
 * it to showWindow. The start-up code supplies hooks for logging in, for preparing the contracts
 * window and for the work done at closing. Each way of quitting through close() ends in
 * closeEvent, which asks, runs the closing steps in order and then emits closeAccepted.
 */
#include "app/ui/FormVRN.h"

#include "access/Login.h"
#include "access/ui/ApplyRights.h"
#include "access/ui/FormPrava.h"
#include "access/ui/FormUzivatele.h"
#include "app/EngineInfo.h"
#include "app/ui/FormAbout.h"
#include "audit/ui/FormHistorie.h"
#include "backup/ui/FormObnova.h"
#include "backup/ui/FormZaloha.h"
#include "base/Dialogs.h"
#include "cash/ui/FormPokladna.h"
#include "cash/ui/FormProdejZb.h"
#include "cash/ui/FormUzaverky.h"
#include "contracts/ui/FormSmlouvy.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormKody.h"
#include "registers/ui/FormObory.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "settings/ui/FormParametry.h"
#include "widgets/AppWindows.h"
#include "widgets/Hints.h"
#include "widgets/MenuDrawing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace vrn {

namespace {
// Size shared by the buttons of both panels. FormResize derives its positions from these two
// values, so a change here moves the whole row.
constexpr int kButtonWidth = 55;
constexpr int kButtonHeight = 30;
// The width is only a starting value, replaced by the screen's when there is a primary screen. The
// height leaves out the menu bar, which the constructor adds.
constexpr int kClientWidth = 876;
constexpr int kClientHeight = 50;
} // namespace

// Keeps dialogs and windows as references, so both objects must outlive this window. The hint
// flags include no maximize button, in keeping with the fixed height set below. installedManual
// and openUrl get working defaults here but are public and can be replaced afterwards.
TFormVRN::TFormVRN(const QString& programDir, Dialogs& dialogs, AppWindows& windows,
                   QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowContextHelpButtonHint |
                              Qt::WindowCloseButtonHint),
      installedManual(QStringLiteral(VRN_INSTALL_DATADIR "/vrn/Návod/Návod.pdf")),
      openUrl([](const QUrl& u) { QDesktopServices::openUrl(u); }), m_programDir(programDir),
      m_dialogs(dialogs), m_windows(windows) {
    setObjectName(QStringLiteral("FormVRN"));
    setWindowTitle(QStringLiteral("Varnelka zboží..."));
    setToolTip(QStringLiteral("Hlavní formulář aplikace"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    // The two button panels get no layout; FormResize places them and their buttons by hand.
    PanelTlacitek = new QWidget(client);
    PanelTlacitek->setObjectName(QStringLiteral("PanelTlacitek"));
    prPanel = new QWidget(client);
    prPanel->setObjectName(QStringLiteral("prPanel"));

    // The last argument is the state at start-up. Only the About and exit buttons begin enabled,
    // and nothing in this class enables the others later.
    tlLogin = makeButton(PanelTlacitek, "tlLogin", QStringLiteral("Přihlásit"),
                         QStringLiteral("Přihlášení uživatele pro práci s programem"), false);
    tlLogin->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    tlLogin->setIconSize(QSize(10, 10));
    tlKody = makeButton(PanelTlacitek, "tlKody", QStringLiteral("Kódy"),
                        QStringLiteral("Zpracování kódů"), false);
    tlSklad = makeButton(PanelTlacitek, "tlSklad", QStringLiteral("Sklad"),
                         QStringLiteral("Práce se skladem zboží"), false);
    tlPokladna = makeButton(
        PanelTlacitek, "tlPokladna", QStringLiteral("Pokladna"),
        QStringLiteral("Pokladní transakce (vklad, výběr, prohlížení pokladny....)."), false);
    tlProdej = makeButton(PanelTlacitek, "tlProdej", QStringLiteral("Prodej"),
                          QStringLiteral("Prodej zboží..."), false);
    tlZakaznici = makeButton(PanelTlacitek, "tlZakaznici", QStringLiteral("Zákazníci"),
                             QStringLiteral("Zpracování zákazníků..."), false);
    tlFirmy = makeButton(PanelTlacitek, "tlFirmy", QStringLiteral("Firmy"),
                         QStringLiteral("Zpracování firem..."), false);
    tlSmlouvy = makeButton(PanelTlacitek, "tlSmlouvy", QStringLiteral("Smlouvy"),
                           QStringLiteral("Zpracování smluv a fakturace..."), false);
    tlZaloha = makeButton(PanelTlacitek, "tlZaloha", QStringLiteral("Záloha"),
                          QStringLiteral("Komprese a uložení dat"), false);
    tlObnova = makeButton(PanelTlacitek, "tlObnova", QStringLiteral("Obnova"),
                          QStringLiteral("Obnova dat ze záložního média"), false);
    tlOProgramu =
        makeButton(prPanel, "tlOProgramu", QStringLiteral("About..."),
                   QStringLiteral("Informace o verzi programu, změnách a autorovi..."), true);
    tlKonec = makeButton(prPanel, "tlKonec", QStringLiteral("Konec"),
                         QStringLiteral("Ukončení programu VRN"), true);

    connect(tlLogin, &QPushButton::clicked, this, &TFormVRN::tlLoginClick);
    connect(tlKody, &QPushButton::clicked, this, &TFormVRN::tlKodyClick);
    connect(tlSklad, &QPushButton::clicked, this, &TFormVRN::tlSkladClick);
    connect(tlPokladna, &QPushButton::clicked, this, &TFormVRN::tlPokladnaClick);
    connect(tlProdej, &QPushButton::clicked, this, &TFormVRN::tlProdejClick);
    connect(tlZakaznici, &QPushButton::clicked, this, &TFormVRN::tlZakazniciClick);
    connect(tlFirmy, &QPushButton::clicked, this, &TFormVRN::tlFirmyClick);
    connect(tlSmlouvy, &QPushButton::clicked, this, &TFormVRN::tlSmlouvyClick);
    connect(tlZaloha, &QPushButton::clicked, this, &TFormVRN::tlZalohaClick);
    connect(tlObnova, &QPushButton::clicked, this, &TFormVRN::tlObnovaClick);
    connect(tlOProgramu, &QPushButton::clicked, this, &TFormVRN::tlOProgramuClick);
    connect(tlKonec, &QPushButton::clicked, this, &TFormVRN::tlKonecClick);

    // Must exist before buildMenu, which hands it to each menu. QWidget::setStyle does not take
    // ownership, so the window is made the parent to have the style deleted with it.
    m_menuStyle = new SelfDrawnMenuStyle;
    m_menuStyle->setParent(this);
    buildMenu();

    // Comes after buildMenu because the menu bar's size hint depends on the menus it holds. Fixing
    // the height leaves only the width to change.
    setFixedHeight(kClientHeight + menuBar()->sizeHint().height());
    resize(kClientWidth, height());
    // Docked along the top of the screen, as wide as the screen.
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.topLeft());
        // Its frame included (not known before the window is mapped; window managers draw a few
        // pixels), so that it does not reach past the screen's edge.
        const int frame = 2 * qMax(4, style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
        // resize sets the size without the frame, hence the subtraction. With a frame metric of 4
        // or less, frame is 8, so a screen 1920 wide gives a window 1912 wide.
        resize(avail.width() - frame, height());
    }
    // Gives the buttons a first position before the window is shown; resizeEvent repeats the
    // placing whenever the size changes.
    FormResize();
}

// This has to happen in the destructor's body, since the base classes delete the children, style
// and menus among them, only after it. Setting a null style returns a menu to the application's
// style.
TFormVRN::~TFormVRN() {
    // The menus outlive the style among this window's children; let go of it first.
    for (QMenu* m : findChildren<QMenu*>())
        m->setStyle(nullptr);
}

// Makes a button of the common size, owned by its panel. It is not placed here: a new button also
// needs a place in FormResize and a connection in the constructor.
QPushButton* TFormVRN::makeButton(QWidget* panel, const char* name, const QString& caption,
                                  const QString& hint, bool enabled) {
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setEnabled(enabled);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->setFont(QFont(QStringLiteral("Arial"), 8));
    // The button can be reached with Tab, but a mouse click does not take the keyboard focus.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Creates the action as a child of the menu, which therefore deletes it, and appends it, so the
// order of the calls is the order on screen.
QAction* TFormVRN::makeItem(QMenu* menu, const char* name, const QString& caption,
                            const QString& hint, bool enabled) {
    auto* a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(name));
    // A caption of just a dash marks a separator; the N1 to N6 items are made this way.
    if (caption == QStringLiteral("-"))
        a->setSeparator(true);
    // Separators pass an empty hint and so get none.
    if (!hint.isEmpty())
        setHint(a, hint);
    a->setEnabled(enabled);
    menu->addAction(a);
    return a;
}

// Fills the menu bar menu by menu and connects the items at the end, once they all exist. The
// action members have no initial value in the class, so they must not be read before this has run.
void TFormVRN::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("HlavniMenu"));
    auto addMenu = [&](const QString& title, const char* name) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        // The style is set on each menu separately, so a menu added to the bar without this helper
        // would be drawn in the ordinary style.
        m->setStyle(m_menuStyle);
        m->setToolTipsVisible(false);
        return m;
    };
    const QString dash = QStringLiteral("-");
    mnuSoubor = addMenu(QStringLiteral("Soubor"), "Soubor1");
    mnuPrihlasUz = makeItem(mnuSoubor, "mnuPrihlasUz", QStringLiteral("Přihlásit uživatele"),
                            QStringLiteral("Přihlášení uživatele pro práci s programem"), false);
    N3 = makeItem(mnuSoubor, "N3", dash, {}, false);
    mnuUzivatele = makeItem(mnuSoubor, "mnuUzivatele", QStringLiteral("Práva uživatelů"),
                            QStringLiteral("Nastavení uživatelů a jejich práv"), false);
    mnuPrava =
        makeItem(mnuSoubor, "mnuPrava", QStringLiteral("Oprávnění oken"),
                 QStringLiteral("Nastavení povolených / zakázaných prvků podle práv"), false);
    mnuHistorie = makeItem(mnuSoubor, "mnuHistorie", QStringLiteral("Historie změn..."),
                           QStringLiteral("Historie změn v datech (kdo, kdy a co změnil)"), false);
    // The trail is the administrator's: a clerk gets it only when the rights window says so.
    setFirstRights(mnuHistorie, kAdministratorLevel - 1);
    N4 = makeItem(mnuSoubor, "N4", dash, {}, false);
    Nastavenprogramu1 =
        makeItem(mnuSoubor, "Nastavenprogramu1", QStringLiteral("Nastavení programu"),
                 QStringLiteral("Úprava parametrů a nastavení programu..."), false);
    N1 = makeItem(mnuSoubor, "N1", dash, {}, true);
    mnuKonec = makeItem(mnuSoubor, "mnuKonec", QStringLiteral("Konec"),
                        QStringLiteral("Ukončení programu VRN"), true);
    // The application-wide context lets Ctrl+X work while another of the program's windows is
    // active, not only this one. It still leads to the question in closeEvent.
    mnuKonec->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuKonec->setShortcutContext(Qt::ApplicationShortcut);

    mnuSklad = addMenu(QStringLiteral("Sklad"), "Sklad1");
    Kdy1 = makeItem(mnuSklad, "Kdy1", QStringLiteral("Kódy"), QStringLiteral("Zpracování kódů"),
                    false);
    Sklad2 = makeItem(mnuSklad, "Sklad2", QStringLiteral("Sklad"),
                      QStringLiteral("Práce se skladem zboží"), false);

    mnuZakaznici = addMenu(QStringLiteral("Zákazníci"), "Zkaznci1");
    Zkaznci2 = makeItem(mnuZakaznici, "Zkaznci2", QStringLiteral("Zákazníci"),
                        QStringLiteral("Zpracování zákazníků..."), false);
    Firmy1 = makeItem(mnuZakaznici, "Firmy1", QStringLiteral("Firmy"),
                      QStringLiteral("Zpracování firem..."), false);
    Oborypsobnostifirem1 =
        makeItem(mnuZakaznici, "Oborypsobnostifirem1", QStringLiteral("Obory působnosti firem"),
                 QStringLiteral("Zpracování oborů působnosti firem"), true);

    mnuSmlouvy = addMenu(QStringLiteral("Smlouvy"), "Smlouvy1");
    Seznamsmluv1 = makeItem(mnuSmlouvy, "Seznamsmluv1", QStringLiteral("Seznam smluv"),
                            QStringLiteral("Zpracování smluv a fakturace..."), false);

    mnuPokladna = addMenu(QStringLiteral("Pokladna"), "Pokladna1");
    Pokladna2 =
        makeItem(mnuPokladna, "Pokladna2", QStringLiteral("Pokladna"),
                 QStringLiteral("Práce s pokladnou (uzávěrka, vklad, výběr, tisk...)"), true);
    Uzvrky1 = makeItem(mnuPokladna, "Uzvrky1", QStringLiteral("Uzávěrky"),
                       QStringLiteral("Seznam pokladních uzávěrek..."), true);
    N5 = makeItem(mnuPokladna, "N5", dash, {}, true);
    Prodej1 = makeItem(mnuPokladna, "Prodej1", QStringLiteral("Prodej"),
                       QStringLiteral("Prodej zboží..."), true);
    N6 = makeItem(mnuPokladna, "N6", dash, {}, true);
    mnuVyber = makeItem(mnuPokladna, "mnuVyber", QStringLiteral("Výběr"),
                        QStringLiteral("Výběr zboží z pokladny..."), true);
    mnuVklad = makeItem(mnuPokladna, "mnuVklad", QStringLiteral("Vklad"),
                        QStringLiteral("Vklad zboží do pokladny..."), true);

    mnuArchivace = addMenu(QStringLiteral("Archivace"), "Archivace1");
    mnuZalohaDat = makeItem(mnuArchivace, "mnuZalohaDat", QStringLiteral("Záloha dat"),
                            QStringLiteral("Komprese a uložení dat"), false);
    mnuObnovaDat = makeItem(mnuArchivace, "mnuObnovaDat", QStringLiteral("Obnova dat"),
                            QStringLiteral("Obnova dat ze záložního média"), false);

    mnuNapoveda = addMenu(QStringLiteral("Nápověda..."), "Npovda1");
    setHint(mnuNapoveda->menuAction(), QStringLiteral("Zobrazení nápovědy k programu..."));
    Npovda2 = makeItem(mnuNapoveda, "Npovda2", QStringLiteral("Nápověda"),
                       QStringLiteral("Zobrazení nápovědy k programu..."), true);
    N2 = makeItem(mnuNapoveda, "N2", dash, {}, true);
    Oprogramu1 =
        makeItem(mnuNapoveda, "Oprogramu1", QStringLiteral("O programu..."),
                 QStringLiteral("Informace o verzi programu, změnách a autorovi..."), true);
    // Only the engine's name is needed for the hint, so no program directory is given; the click
    // method passes the real one to show the version and file.
    Odatabzovmstroji1 = makeItem(
        mnuNapoveda, "Odatabzovmstroji1", QStringLiteral("O databázovém stroji..."),
        QStringLiteral("Informace o databázovém stroji ") + databaseEngineInfo({}).name, true);

    // Items that have a button counterpart are connected to the button's own click method, so both
    // ways in behave alike. The separators get no connection.
    connect(mnuPrihlasUz, &QAction::triggered, this, &TFormVRN::tlLoginClick);
    connect(mnuUzivatele, &QAction::triggered, this, &TFormVRN::mnuUzivateleClick);
    connect(mnuPrava, &QAction::triggered, this, &TFormVRN::mnuPravaClick);
    connect(mnuHistorie, &QAction::triggered, this, &TFormVRN::mnuHistorieClick);
    connect(Nastavenprogramu1, &QAction::triggered, this, &TFormVRN::Nastavenprogramu1Click);
    connect(mnuKonec, &QAction::triggered, this, &TFormVRN::tlKonecClick);
    connect(Kdy1, &QAction::triggered, this, &TFormVRN::tlKodyClick);
    connect(Sklad2, &QAction::triggered, this, &TFormVRN::tlSkladClick);
    connect(Zkaznci2, &QAction::triggered, this, &TFormVRN::tlZakazniciClick);
    connect(Firmy1, &QAction::triggered, this, &TFormVRN::tlFirmyClick);
    connect(Oborypsobnostifirem1, &QAction::triggered, this, &TFormVRN::Oborypsobnostifirem1Click);
    connect(Seznamsmluv1, &QAction::triggered, this, &TFormVRN::tlSmlouvyClick);
    connect(Pokladna2, &QAction::triggered, this, &TFormVRN::tlPokladnaClick);
    connect(Uzvrky1, &QAction::triggered, this, &TFormVRN::Uzvrky1Click);
    connect(Prodej1, &QAction::triggered, this, &TFormVRN::tlProdejClick);
    connect(mnuVyber, &QAction::triggered, this, &TFormVRN::mnuVyberClick);
    connect(mnuVklad, &QAction::triggered, this, &TFormVRN::mnuVkladClick);
    connect(mnuZalohaDat, &QAction::triggered, this, &TFormVRN::tlZalohaClick);
    connect(mnuObnovaDat, &QAction::triggered, this, &TFormVRN::tlObnovaClick);
    connect(Npovda2, &QAction::triggered, this, &TFormVRN::Npovda2Click);
    connect(Oprogramu1, &QAction::triggered, this, &TFormVRN::tlOProgramuClick);
    connect(Odatabzovmstroji1, &QAction::triggered, this, &TFormVRN::Odatabzovmstroji1Click);
}

// Places both panels from the central widget's current size. In a client area 876 by 50 the right
// panel is 113 wide and starts at 761, the left one takes the 761 before it, and the buttons sit
// 10 from the top.
void TFormVRN::FormResize() {
    QWidget* client = centralWidget();
    const int w = client->width();
    // Never less than a button's height, so top cannot become negative in a very low window.
    const int h = qMax(client->height(), kButtonHeight);
    const int top = (h - kButtonHeight) / 2;
    // Two buttons, the gap of 2 between them and 1 spare: 55 + 2 + 55 + 1 = 113.
    const int rightWidth = 2 * kButtonWidth + 3;
    prPanel->setGeometry(qMax(0, w - rightWidth - 2), 0, rightWidth, h);
    tlOProgramu->move(0, top);
    tlKonec->move(kButtonWidth + 2, top);
    // The left panel ends where the right one begins. In a narrow window it cuts off its last
    // buttons instead of running under the right panel, and its width stops at 0.
    PanelTlacitek->setGeometry(0, 0, qMax(0, w - rightWidth - 2), h);
    // Each button starts 56 after the previous one: 2, 58, 114 and so on up to 506 for the tenth,
    // which ends at 561. The list fixes the order on screen, hidden buttons included.
    int x = 2;
    for (QPushButton* b : {tlLogin, tlKody, tlSklad, tlPokladna, tlProdej, tlZakaznici, tlFirmy,
                           tlSmlouvy, tlZaloha, tlObnova}) {
        b->move(x, top);
        x += kButtonWidth + 1;
    }
}

void TFormVRN::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

// The one place where a missing window is tolerated, so callers can pass the result of get
// straight in.
void TFormVRN::showWindow(QWidget* w) {
    if (!w)
        return;
    w->show();
    // show alone does nothing for a window that is already visible but covered, so it is also
    // raised and given the focus.
    w->raise();
    w->activateWindow();
}

// The window knows nothing about logging in; without a hook the command does nothing.
void TFormVRN::tlLoginClick() {
    if (onLogin)
        onLogin();
}

void TFormVRN::tlKodyClick() {
    auto* kody = m_windows.get<TFormKody>();
    // Tested here as well as in showWindow, because the window's button is touched before it is
    // shown.
    if (!kody)
        return;
    // Opened from here it is the register, not the goods window's code chooser.
    kody->tlVybrat->setEnabled(false);
    showWindow(m_windows.get<TFormKody>());
}

void TFormVRN::tlSkladClick() {
    showWindow(m_windows.get<TFormSklad>());
}
void TFormVRN::tlPokladnaClick() {
    showWindow(m_windows.get<TFormPokladna>());
}

// Unlike the other windows, the sale is shown modally through Dialogs, so showWindow and its null
// test are not used.
void TFormVRN::tlProdejClick() {
    if (auto* w = m_windows.get<TFormProdejZb>())
        m_dialogs.showModal(w);
}

void TFormVRN::tlZakazniciClick() {
    showWindow(m_windows.get<TFormZakaznici>());
}
void TFormVRN::tlFirmyClick() {
    showWindow(m_windows.get<TFormFirmy>());
}

// The hook runs before the window is even fetched, so it runs also when there turns out to be no
// window to show.
void TFormVRN::tlSmlouvyClick() {
    if (beforeContracts)
        beforeContracts();
    showWindow(m_windows.get<TFormSmlouvy>());
}

void TFormVRN::tlZalohaClick() {
    showWindow(m_windows.get<TFormZaloha>());
}
void TFormVRN::tlObnovaClick() {
    showWindow(m_windows.get<TFormObnova>());
}
void TFormVRN::tlOProgramuClick() {
    showWindow(m_windows.get<TFormAbout>());
}
// Only asks for closing. The decision is made in closeEvent, as it is for the title bar's close
// button.
void TFormVRN::tlKonecClick() {
    close();
}
void TFormVRN::mnuUzivateleClick() {
    showWindow(m_windows.get<TFormUzivatele>());
}
void TFormVRN::mnuPravaClick() {
    showWindow(m_windows.get<TFormPrava>());
}
// Calls the window's own showAll in place of showWindow, so showing it is left to that method.
void TFormVRN::mnuHistorieClick() {
    if (auto* w = m_windows.get<TFormHistorie>())
        w->showAll();
}
void TFormVRN::Nastavenprogramu1Click() {
    showWindow(m_windows.get<TFormParametry>());
}
void TFormVRN::Oborypsobnostifirem1Click() {
    showWindow(m_windows.get<TFormObory>());
}
void TFormVRN::Uzvrky1Click() {
    showWindow(m_windows.get<TFormUzaverky>());
}

// Runs the cash window's own command without showing that window from here. mnuVkladClick does the
// same for deposits.
void TFormVRN::mnuVyberClick() {
    if (auto* w = m_windows.get<TFormPokladna>())
        w->tlVyberClick();
}

void TFormVRN::mnuVkladClick() {
    if (auto* w = m_windows.get<TFormPokladna>())
        w->tlVkladClick();
}

// Looks on disk at each call, so a manual added while the program runs is found. isFile turns down
// a directory of that name as well as a missing file.
QString TFormVRN::manualPath() const {
    QString beside = QDir(m_programDir).filePath(QStringLiteral("Návod/Návod.pdf"));
    if (QFileInfo(beside).isFile())
        return beside;
    // installedManual is public and may be set empty, which switches this second place off.
    if (!installedManual.isEmpty() && QFileInfo(installedManual).isFile())
        return installedManual;
    return {};
}

void TFormVRN::Npovda2Click() {
    const QString path = manualPath();
    if (path.isEmpty()) {
        // Names both places searched, the program directory's first, as in manualPath. Passing
        // both to one arg call replaces them in a single pass, so a percent sign in the first path
        // cannot be taken for the second marker.
        m_dialogs.warning(
            QStringLiteral("Návod k programu není nainstalován.\n\nProgram ho hledal v souborech:"
                           "\n%1\n%2")
                .arg(QDir(m_programDir).filePath(QStringLiteral("Návod/Návod.pdf")),
                     installedManual));
        return;
    }
    // As before, a desktop without a PDF viewer is not reported.
    if (openUrl)
        openUrl(QUrl::fromLocalFile(path));
}

// Asks for the engine's data at each click and builds a fresh box from it, so nothing is kept
// between two showings.
void TFormVRN::Odatabzovmstroji1Click() {
    const EngineInfo info = databaseEngineInfo(m_programDir);
    // The box lives on the stack and takes its labels and layouts with it when the method returns.
    // This relies on showModal returning only after the box is closed.
    QDialog box(this);
    box.setObjectName(QStringLiteral("EngineInfoBox"));
    box.setWindowTitle(QStringLiteral("Databázový stroj ") + info.name);
    auto* layout = new QVBoxLayout(&box);
    auto* title = new QLabel(QStringLiteral("Vestavěný databázový server ") + info.name, &box);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    // Created without a parent; addLayout below hands it over to the box.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Název:"), new QLabel(info.name, &box));
    form->addRow(QStringLiteral("Verze:"), new QLabel(info.version, &box));
    auto* file = new QLabel(info.file, &box);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(QStringLiteral("Soubor databáze:"), file);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&box);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    layout->addWidget(buttons);
    m_dialogs.showModal(&box);
}

// Order matters: the question first, then the steps, and only after the last one the acceptance
// and the signal. Any answer but Ok leaves the window open with no step run.
void TFormVRN::closeEvent(QCloseEvent* event) {
    if (m_dialogs.confirm(QStringLiteral("Chcete opravdu ukočit program VRN?"), Ok | Cancel) !=
        Ok) {
        event->ignore();
        return;
    }
    // Steps run in the order they were added, and empty ones are skipped. If the second of three
    // throws, the first stays done and the third does not run; the next attempt to close begins
    // again with the first.
    try {
        for (const auto& step : closeSteps)
            if (step)
                step();
    } catch (...) {
        // The program keeps running; the error goes to the exception dialog.
        event->ignore();
        // Called inside the catch block, while the exception is still the current one, so the hook
        // can get at it with std::current_exception. Moved below the block, it would find none.
        if (reportError)
            reportError();
        return;
    }
    // Reached only when no step has thrown, so a receiver of closeAccepted can count on the
    // closing steps being finished.
    event->accept();
    emit closeAccepted();
}

} // namespace vrn
