#include "app/ui/StartupWindows.h"

#include "access/ui/FormLogin.h"
#include "access/ui/FormPrava.h"
#include "access/ui/FormUzivatele.h"
#include "app/ui/FormAbout.h"
#include "app/ui/FormVRN.h"
#include "reports/ui/FormNahledSestavy.h"
#include "reports/ui/FormOdesliReport.h"
#include "reports/ui/FormSestavy.h"
#include "widgets/FormInfo.h"

namespace vrn {

// A window that is built elsewhere plugs in by giving its row a factory, e.g.
//   {QStringLiteral("Sklad..."), QStringLiteral("FormSklad"),
//    [](AppContext& c) { return new TFormSklad(c); }},
// Rows without a factory only show their step text.

std::vector<StartupRow> earlyWindows() {
    return {
        {{},
         QStringLiteral("FormAbout"),
         [](AppContext& c) { return new TFormAbout(c.programDir, c.programFile); }},
        {{}, QStringLiteral("FormFiltrSmluv"), {}},
    };
}

std::vector<StartupRow> startupWindows() {
    return {
        {{}, QStringLiteral("FormUkazKod"), {}},
        {QStringLiteral("Parametry programu..."), QStringLiteral("FormParametry"), {}},
        {QStringLiteral("Login..."), QStringLiteral("FormLogin"),
         [](AppContext& c) { return new TFormLogin(*c.dm, c.dialogs, c.pump, c.builtin, c.main); }},
        {QStringLiteral("Uživatelé..."), QStringLiteral("FormUzivatele"),
         [](AppContext& c) { return new TFormUzivatele(*c.dm, c.dialogs, &c.setup); }},
        {QStringLiteral("Práva..."), QStringLiteral("FormPrava"),
         [](AppContext& c) { return new TFormPrava(*c.dm, c.dialogs, &c.setup, &c.windows); }},
        {QStringLiteral("Sklad..."), QStringLiteral("FormSklad"), {}},
        {QStringLiteral("Kódy..."), QStringLiteral("FormKody"), {}},
        {QStringLiteral("Výběr data..."), QStringLiteral("FormVybDatum"), {}},
        {QStringLiteral("Pokladna..."), QStringLiteral("FormPokladna"), {}},
        {QStringLiteral("Uzávěrky pokladny..."), QStringLiteral("FormUzaverky"), {}},
        // The information window is made by the shell itself: the data module needs it first.
        {QStringLiteral("Informační okno..."), QStringLiteral("FormInfo"), {}},
        {QStringLiteral("Stav pokladny..."), QStringLiteral("FormStavPokladny"), {}},
        {QStringLiteral("Filtrování pokladny..."), QStringLiteral("FormFiltrPokladny"), {}},
        {QStringLiteral("Náhled sestav..."), QStringLiteral("FormNahledSestavy"),
         [](AppContext& c) {
             return new TFormNahledSestavy(c.dialogs, c.clock, c.programDir, &c.windows);
         }},
        {QStringLiteral("Sestavy e-mailem..."), QStringLiteral("formOdesliReport"),
         [](AppContext& c) { return new TformOdesliReport(c.dialogs, &c.setup); }},
        {QStringLiteral("Sestavy..."), QStringLiteral("FormSestavy"),
         [](AppContext& c) { return new TFormSestavy(*c.dm); }},
        {QStringLiteral("Zákazníci..."), QStringLiteral("FormZakaznici"), {}},
        {QStringLiteral("Firmy..."), QStringLiteral("FormFirmy"), {}},
        {QStringLiteral("Smlouvy..."), QStringLiteral("FormSmlouvy"), {}},
        {QStringLiteral("Obory firem..."), QStringLiteral("FormObory"), {}},
        {QStringLiteral("Filtr databází..."), QStringLiteral("FormFiltrDB"), {}},
        {QStringLiteral("Prohledávač databází..."), QStringLiteral("FormHledacDB"), {}},
        {QStringLiteral("Zálohování dat..."), QStringLiteral("FormZaloha"), {}},
        {QStringLiteral("Obnova dat..."), QStringLiteral("FormObnova"), {}},
        {QStringLiteral("Prodej zboží..."), QStringLiteral("FormProdejZb"), {}},
    };
}

} // namespace vrn
