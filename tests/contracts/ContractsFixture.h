/*
 * Builds a complete rental environment for tests of the contract windows: a database in a
 * temporary directory, a fixed clock, scripted dialogs and the windows themselves, wired to one
 * data module. The constructor creates the data module first, then the register windows, then the
 * contract window, and a shared window list links them. Tests add records through the data
 * module's tables and read results back through separate tables, so the windows' cursors stay
 * where they are. Dialog calls pass through a forwarding class to the script, whose recorded
 * problems can be read at the end.
 */
#pragma once

#include "base/DateTimeText.h"
#include "base/Dialogs.h"
#include "base/UiHooks.h"
#include "contracts/Contracts.h"
#include "contracts/ui/FormFiltrSmluv.h"
#include "contracts/ui/FormSmlouvy.h"
#include "datamodule/DataModule.h"
#include "registers/ScriptedRecordTools.h"
#include "registers/ui/FormFirmy.h"
#include "registers/ui/FormSklad.h"
#include "registers/ui/FormZakaznici.h"
#include "support/FixedClock.h"
#include "support/ScriptedDialogs.h"
#include "widgets/AppWindows.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// The scripted dialogs, plus a step run while a window is shown modally: the user moving a
// chooser's table to the record they pick.
class ChoosingDialogs final : public vrn::Dialogs {
public:
    // Holds a reference, not a copy: the script must outlive this object, and changes made to it
    // later are seen here too.
    explicit ChoosingDialogs(vrn::ScriptedDialogs& script) : m_script(script) {}
    // Receives the object name of the window being shown, so one step can serve several windows by
    // checking the name. Left unset, modal windows are answered by the script alone.
    std::function<void(const QString&)> duringModal;

    vrn::Button message(vrn::MessageKind kind, const QString& text, vrn::Buttons buttons,
                        const QString& caption = {}) override {
        return m_script.message(kind, text, buttons, caption);
    }
    bool inputBox(const QString& caption, const QString& prompt, QString& value) override {
        return m_script.inputBox(caption, prompt, value);
    }
    QString openFileName(const QString& c, const QString& d, const QString& f) override {
        return m_script.openFileName(c, d, f);
    }
    QString saveFileName(const QString& c, const QString& d, const QString& f) override {
        return m_script.saveFileName(c, d, f);
    }
    QString directory(const QString& c, const QString& d) override {
        return m_script.directory(c, d);
    }
    // The step runs before the script gives its result, so the picked record is already current
    // when the caller gets the answer. A null window skips the step but still reaches the script.
    int showModal(QObject* window) override {
        if (duringModal && window)
            duringModal(window->objectName());
        return m_script.showModal(window);
    }
    bool printDialog(QPrinter* printer, bool setupOnly) override {
        return m_script.printDialog(printer, setupOnly);
    }

private:
    vrn::ScriptedDialogs& m_script;
};

// A data module over a fresh database with the contract window and the register windows it
// chooses from, on Wednesday 5 March 2008 at 10:00.
struct ContractsFixture {
    // Members are destroyed in reverse order, so the windows go before the data module and the
    // temporary directory goes last. A new member has to be placed so that this order holds.
    QTemporaryDir tmp;
    // Computed from tmp, so it must stay declared after it.
    QString dir = tmp.path() + QLatin1Char('/');
    vrn::ScriptedDialogs script;
    ChoosingDialogs dialogs{script};
    vrn::RecordingInfoWindow info;
    vrn::NullEventPump pump;
    vrn::FixedClock clock{QDateTime(QDate(2008, 3, 5), QTime(10, 0))};
    vrn::ScriptedRecordTools tools;
    std::unique_ptr<vrn::TDM> dm;
    vrn::AppWindows windows;
    std::unique_ptr<vrn::TFormSklad> sklad;
    std::unique_ptr<vrn::TFormZakaznici> zakaznici;
    std::unique_ptr<vrn::TFormFirmy> firmy;
    std::unique_ptr<vrn::TFormFiltrSmluv> filtr;
    std::unique_ptr<vrn::TFormSmlouvy> w;

    ContractsFixture() {
        dm = std::make_unique<vrn::TDM>(dir, dialogs, info, pump, clock);
        // Runs before the windows are built, because each of them is handed this data module in
        // its constructor.
        dm->DMCreate();
        dm->CurrentUserName = QStringLiteral("Jan Novák");
        dm->DefaultDueDays = 14;
        sklad = std::make_unique<vrn::TFormSklad>(*dm, dialogs, clock, nullptr, nullptr);
        zakaznici = std::make_unique<vrn::TFormZakaznici>(*dm, dialogs, nullptr, nullptr, &windows);
        firmy = std::make_unique<vrn::TFormFirmy>(*dm, dialogs, nullptr, nullptr);
        filtr = std::make_unique<vrn::TFormFiltrSmluv>(*dm, dialogs, clock, nullptr, &tools);
        // The contract window gets the list by pointer, so the windows it chooses from are added
        // before it is built, and it joins the list itself afterwards. The list type is spelled
        // out because the four pointers have different types and could not be deduced as one.
        for (QWidget* x : std::initializer_list<QWidget*>{sklad.get(), zakaznici.get(), firmy.get(),
                                                          filtr.get()})
            windows.add(x);
        w = std::make_unique<vrn::TFormSmlouvy>(*dm, dialogs, clock, nullptr, &windows, &tools);
        windows.add(w.get());
    }

    vrn::Database& db() { return *dm->database(); }

    // Amounts go in as text with a decimal comma, counts as numbers. The caller sets the place, so
    // a test can start from an item that is on stock or elsewhere.
    void addGoods(int kod, int ev, const QString& poloha,
                  const QString& kauce = QStringLiteral("500")) {
        vrn::Table& t = *dm->tabSklad;
        t.insert();
        t.field(QStringLiteral("Kod")).setValue(kod);
        t.field(QStringLiteral("Ev_cislo")).setValue(ev);
        t.field(QStringLiteral("Popis")).setAsString(QStringLiteral("Vrtací kladivo"));
        t.field(QStringLiteral("Poloha")).setAsString(poloha);
        t.field(QStringLiteral("Sazba_den")).setAsString(QStringLiteral("200,65"));
        t.field(QStringLiteral("Sazba_vikend")).setAsString(QStringLiteral("450"));
        t.field(QStringLiteral("Sazba_3d")).setAsString(QStringLiteral("150"));
        t.field(QStringLiteral("Sazba_5d")).setAsString(QStringLiteral("100"));
        t.field(QStringLiteral("Sazba_special")).setAsString(QStringLiteral("120"));
        t.field(QStringLiteral("Sazba_special1")).setAsString(QStringLiteral("90"));
        t.field(QStringLiteral("Kauce")).setAsString(kauce);
        t.field(QStringLiteral("Doplnek")).setAsString(QStringLiteral("Sada sekáčů"));
        t.field(QStringLiteral("Sazba_doplnek")).setAsString(QStringLiteral("20"));
        t.field(QStringLiteral("Pujcek")).setValue(3);
        t.field(QStringLiteral("Zisk")).setAsString(QStringLiteral("1000"));
        t.post();
    }

    // An idFirmy as returned by addCompany(), turned to text, ties the customer to that company;
    // left out, the customer belongs to none.
    qint64 addCustomer(const QString& jmeno, const QString& prijmeni, const QString& rc,
                       const QString& idFirmy = {}, const QString& sleva = {}) {
        vrn::Table& t = *dm->tabZakaznici;
        t.insert();
        t.field(QStringLiteral("Jmeno")).setAsString(jmeno);
        t.field(QStringLiteral("Prijmeni")).setAsString(prijmeni);
        t.field(QStringLiteral("Rodne_c")).setAsString(rc);
        t.field(QStringLiteral("Cislo_OP")).setAsString(QStringLiteral("123456"));
        t.field(QStringLiteral("Ulice_CP")).setAsString(QStringLiteral("Hlavní 1"));
        t.field(QStringLiteral("Obec")).setAsString(QStringLiteral("Brno"));
        t.field(QStringLiteral("PSC")).setAsString(QStringLiteral("60200"));
        t.field(QStringLiteral("ID_firmy")).setAsString(idFirmy);
        t.field(QStringLiteral("Sleva_prirazka")).setAsString(sleva);
        t.post();
        return t.field(QStringLiteral("ID")).asInteger();
    }

    qint64 addCompany(const QString& nazev, const QString& ic, const QString& sleva = {}) {
        vrn::Table& t = *dm->tabFirmy;
        t.insert();
        t.field(QStringLiteral("Nazev")).setAsString(nazev);
        t.field(QStringLiteral("IC")).setAsString(ic);
        // Derived from the first number: 12345678 gives CZ12345678.
        t.field(QStringLiteral("DIC")).setAsString(QStringLiteral("CZ") + ic);
        t.field(QStringLiteral("Ulice_CP")).setAsString(QStringLiteral("Průmyslová 5"));
        t.field(QStringLiteral("Obec")).setAsString(QStringLiteral("Brno"));
        t.field(QStringLiteral("PSC")).setAsString(QStringLiteral("61200"));
        t.field(QStringLiteral("Sleva_prirazka")).setAsString(sleva);
        t.post();
        return t.field(QStringLiteral("ID")).asInteger();
    }

    // One field of the record whose key field holds key, read through a table of its own.
    QString stored(const QString& table, const QString& keyField, const QVariant& key,
                   const QString& field) {
        vrn::Table t(db(), *vrn::findTableDef(table));
        t.open();
        if (!t.locate(keyField, key))
            return QStringLiteral("<none>");
        return t.field(field).asString();
    }

    // Every cash-book line in the order written: "type|document|amount|VAT|note".
    QStringList cashLines() {
        vrn::Table t(db(), *vrn::findTableDef(QStringLiteral("Pokladna")));
        t.open();
        t.setIndexName(QString());
        QStringList out;
        for (t.first(); !t.eof(); t.next()) {
            QStringList parts;
            for (const char* f : {"Typ_transakce", "Smlouva", "Suma", "DPH", "Poznamka"})
                parts << t.field(QString::fromLatin1(f)).asString();
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }

    qint64 contractCount() {
        // Counted through a separate table, so a filter set on the window's table does not lower
        // the number.
        vrn::Table t(db(), *vrn::findTableDef(QStringLiteral("Smlouvy")));
        t.open();
        return t.recordCount();
    }

    // Makes the contract with this number current in the window's table.
    void select(const QString& number) {
        // The filter is lifted first, since it could hide the contract, and the refresh brings in
        // rows written through other tables. A failed QVERIFY leaves only this helper: the calling
        // test is marked failed but runs on.
        vrn::Table& t = *dm->tabSmlouvy;
        t.setFiltered(false);
        t.refresh();
        QVERIFY(t.locate(QStringLiteral("Cislo_smlouvy"), number));
    }

    // Empty when the script recorded nothing; compared with an empty string, a failure prints the
    // problems themselves.
    QString problems() const { return script.problems().join(QLatin1Char('\n')); }
};
