/*
 * Lists the windows that start-up builds, each with a factory that connects it to the shared
 * services in AppContext. The shell runs the early rows before the splash and the others in list
 * order, and registers each new window in c.windows. A factory that looks up another window while
 * it runs therefore finds only those from rows above it, which makes the order of the rows part of
 * the logic. Factories return plain pointers; the shell keeps them in its creation list and
 * deletes them from last to first at shutdown.
 */
#include "app/ui/StartupWindows.h"

#include "access/ui/FormLogin.h"
#include "access/ui/FormPrava.h"
#include "access/ui/FormUzivatele.h"
#include "app/ui/FormAbout.h"
#include "app/ui/FormVRN.h"
#include "audit/ui/FormHistorie.h"
#include "backup/ui/FormObnova.h"
#include "backup/ui/FormZaloha.h"
#include "cash/ui/FormFiltrPokladny.h"
#include "cash/ui/FormPokladna.h"
#include "cash/ui/FormProdejZb.h"
#include "cash/ui/FormStavPokladny.h"
#include "cash/ui/FormUzaverky.h"
#include "contracts/ui/FormFiltrSmluv.h"
#include "contracts/ui/FormSmlouvy.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormKody.h"
#include "registers/ui/FormObory.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "reports/ui/FormNahledSestavy.h"
#include "reports/ui/FormOdesliReport.h"
#include "reports/ui/FormSestavy.h"
#include "settings/ui/FormParametry.h"
#include "tools/ui/FormFiltrDB.h"
#include "tools/ui/FormHledacDB.h"
#include "tools/ui/FormVybDatum.h"
#include "widgets/AppWindows.h"
#include "widgets/FormInfo.h"

namespace vrn {

// A window that is built elsewhere plugs in by giving its row a factory, e.g.
//   {QStringLiteral("Sklad..."), QStringLiteral("FormSklad"),
//    [](AppContext& c) { return new TFormSklad(c); }},
// Rows without a factory only show their step text.

std::vector<StartupRow> earlyWindows() {
    // No splash exists yet when these rows run, so both leave the step text empty. The shell skips
    // them when the data module could not connect.
    return {
        {{},
         QStringLiteral("FormAbout"),
         [](AppContext& c) { return new TFormAbout(c.programDir, c.programFile); }},
        {{},
         QStringLiteral("FormFiltrSmluv"),
         [](AppContext& c) {
             // c.tools has to be set by now; the shell assigns it right after it builds the
             // context and before it runs these rows.
             return new TFormFiltrSmluv(*c.dm, c.dialogs, c.clock, &c.setup, c.tools);
         }},
    };
}

// For each row the shell first puts the text on the splash, if there is one, and then calls the
// factory. The row's name is copied to the window only when its constructor left objectName empty.
// The FormInfo row is recognised by that name, so the string has to stay equal to the one the
// shell compares.
std::vector<StartupRow> startupWindows() {
    // The first row has neither text nor factory, so the shell passes over it without effect.
    return {
        {{}, QStringLiteral("FormUkazKod"), {}},
        {QStringLiteral("Parametry programu..."), QStringLiteral("FormParametry"),
         [](AppContext& c) { return new TFormParametry(*c.dm, c.dialogs, c.clock, &c.setup); }},
        {QStringLiteral("Login..."), QStringLiteral("FormLogin"),
         [](AppContext& c) { return new TFormLogin(*c.dm, c.dialogs, c.pump, c.builtin, c.main); }},
        {QStringLiteral("Uživatelé..."), QStringLiteral("FormUzivatele"),
         [](AppContext& c) {
             auto* users = new TFormUzivatele(*c.dm, c.dialogs, &c.setup);
             users->builtin = &c.builtin;
             // The lambda runs long after this factory has returned, so it keeps the registry's
             // address and looks the login window up on each call. The level is thus the current
             // one, not the one at start-up.
             AppWindows* windows = &c.windows;
             users->currentLevel = [windows] {
                 auto* login = windows->get<TFormLogin>();
                 // Without a login window the level is 0, the same level the shell sets at
                 // log-out. Before the first log-in it can also be -1, which the shell sets when
                 // it first shows the login.
                 return login ? login->state.level : 0;
             };
             return users;
         }},
        {QStringLiteral("Práva..."), QStringLiteral("FormPrava"),
         [](AppContext& c) { return new TFormPrava(*c.dm, c.dialogs, &c.setup, c.tools); }},
        {QStringLiteral("Sklad..."), QStringLiteral("FormSklad"),
         [](AppContext& c) {
             // The shell looks this window up by its type at log-out to hide its prices.
             return new TFormSklad(*c.dm, c.dialogs, c.clock, &c.setup, c.tools, &c.windows);
         }},
        {QStringLiteral("Kódy..."), QStringLiteral("FormKody"),
         [](AppContext& c) {
             return new TFormKody(*c.dm, c.dialogs, &c.setup, c.tools, &c.windows);
         }},
        {QStringLiteral("Výběr data..."), QStringLiteral("FormVybDatum"),
         [](AppContext& c) { return new TFormVybDatum(c.dialogs, c.clock, &c.setup); }},
        {QStringLiteral("Pokladna..."), QStringLiteral("FormPokladna"),
         [](AppContext& c) {
             // This row has to stay above FormSmlouvy, whose factory sets a callback on the cash
             // window.
             return new TFormPokladna(*c.dm, c.dialogs, c.clock, c.pump, &c.setup, &c.windows,
                                      c.tools);
         }},
        {QStringLiteral("Uzávěrky pokladny..."), QStringLiteral("FormUzaverky"),
         [](AppContext& c) {
             return new TFormUzaverky(*c.dm, c.dialogs, &c.setup, c.tools, &c.windows);
         }},
        // The information window is made by the shell itself: the data module needs it first.
        {QStringLiteral("Informační okno..."), QStringLiteral("FormInfo"), {}},
        {QStringLiteral("Stav pokladny..."), QStringLiteral("FormStavPokladny"),
         [](AppContext& c) { return new TFormStavPokladny(&c.setup, &c.windows); }},
        {QStringLiteral("Filtrování pokladny..."), QStringLiteral("FormFiltrPokladny"),
         [](AppContext& c) {
             // The FormObnova row runs this window's filter again after a restore.
             return new TFormFiltrPokladny(*c.dm, c.dialogs, c.clock, &c.setup, &c.windows,
                                           c.tools);
         }},
        {QStringLiteral("Náhled sestav..."), QStringLiteral("FormNahledSestavy"),
         [](AppContext& c) {
             return new TFormNahledSestavy(c.dialogs, c.clock, c.programDir, &c.windows);
         }},
        {QStringLiteral("Sestavy e-mailem..."), QStringLiteral("formOdesliReport"),
         [](AppContext& c) { return new TformOdesliReport(c.dialogs, &c.setup); }},
        {QStringLiteral("Sestavy..."), QStringLiteral("FormSestavy"),
         [](AppContext& c) { return new TFormSestavy(*c.dm, &c.clock); }},
        {QStringLiteral("Zákazníci..."), QStringLiteral("FormZakaznici"),
         [](AppContext& c) {
             return new TFormZakaznici(*c.dm, c.dialogs, &c.setup, c.tools, &c.windows);
         }},
        {QStringLiteral("Firmy..."), QStringLiteral("FormFirmy"),
         [](AppContext& c) {
             return new TFormFirmy(*c.dm, c.dialogs, &c.setup, c.tools, &c.windows);
         }},
        {QStringLiteral("Smlouvy..."), QStringLiteral("FormSmlouvy"),
         [](AppContext& c) {
             // If this row stood above FormPokladna, the lookup below would find no cash window
             // and the jump to a contract would stay unset.
             auto* w = new TFormSmlouvy(*c.dm, c.dialogs, c.clock, &c.setup, &c.windows, c.tools);
             // The cash book's jump to a contract opens it here.
             if (auto* cash = c.windows.get<TFormPokladna>())
                 cash->showContractWindow = [w] { w->showOnCurrentContract(); };
             return w;
         }},
        {QStringLiteral("Obory firem..."), QStringLiteral("FormObory"),
         [](AppContext& c) {
             return new TFormObory(*c.dm, c.dialogs, &c.setup, c.tools, &c.windows);
         }},
        {QStringLiteral("Filtr databází..."), QStringLiteral("FormFiltrDB"),
         [](AppContext& c) { return new TFormFiltrDB(c.dialogs, &c.setup); }},
        {QStringLiteral("Prohledávač databází..."), QStringLiteral("FormHledacDB"),
         [](AppContext& c) { return new TFormHledacDB(c.programDir, c.dialogs); }},
        {QStringLiteral("Zálohování dat..."), QStringLiteral("FormZaloha"),
         [](AppContext& c) {
             // The parameters window is looked up here and not later, so its row has to stay above
             // this one. The shell adds this window's closeQueryBackups to the main window's close
             // steps once all rows have run.
             return new TFormZaloha(*c.dm, c.dialogs, c.clock, c.pump, &c.setup,
                                    c.windows.get<TFormParametry>());
         }},
        {QStringLiteral("Obnova dat..."), QStringLiteral("FormObnova"),
         [](AppContext& c) {
             // This factory too takes the parameters window as it stands now, so that row has to
             // come first.
             auto* w = new TFormObnova(*c.dm, c.dialogs, c.clock, c.pump, &c.setup,
                                       c.windows.get<TFormParametry>());
             // The grids re-read their reopened tables themselves; the cash window's last
             // closing and the view that starts at it come from the restored data too.
             AppWindows* windows = &c.windows;
             // The third argument ties the connection to w, so it ends when w is destroyed. The
             // two windows are looked up at each restore, and one that is absent is skipped.
             QObject::connect(w, &TFormObnova::restored, w, [windows] {
                 if (auto* cash = windows->get<TFormPokladna>())
                     cash->loadLastClosing();
                 // The filter is applied after the last closing has been loaded, because the view
                 // starts at that closing.
                 if (auto* filter = windows->get<TFormFiltrPokladny>())
                     filter->tlAplikujFiltrClick();
             });
             return w;
         }},
        {QStringLiteral("Prodej zboží..."), QStringLiteral("FormProdejZb"),
         [](AppContext& c) { return new TFormProdejZb(*c.dm, c.dialogs, c.clock, &c.setup); }},
        // The audit trail's window came later than the start-up's steps: it shows no step.
        {{},
         QStringLiteral("FormHistorie"),
         [](AppContext& c) {
             // The contracts window has to exist by now, or its showHistory stays unset; this row
             // therefore comes after FormSmlouvy.
             auto* w = new TFormHistorie(*c.dm, c.dialogs, c.clock, &c.setup);
             // The contract register shows one document's history here.
             if (auto* contracts = c.windows.get<TFormSmlouvy>())
                 contracts->showHistory = [w](const QString& number) { w->showDocument(number); };
             return w;
         }},
    };
}

} // namespace vrn
