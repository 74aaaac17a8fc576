#!/usr/bin/python3
"""Drives the register windows from the main window as a new user would: codes, fields of
activity, goods (with the code chooser and the date picker), customers, companies, the record
filter and the record search. Every window's controls must carry names; a new record is saved,
a duplicate is refused with its message. Run by hand: scripts/atspi/check_registers.py
(see DEVELOPERS.md). Screenshots land in /tmp/vrn-atspi/ (VRN_ATSPI_SHOTS)."""

import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vrnatspi as v  # noqa: E402

MAIN = "Varnelka průmyslového zboží..."


def cells(vrn, win, table_name):
    table = vrn.find(win, "table", table_name)
    return [v.name(c) for c in vrn.find_all(table, "table cell")]


def wait_cell(vrn, win, table_name, text, timeout=5):
    try:
        return v.wait_for(text, lambda: text in cells(vrn, win, table_name), timeout)
    except v.DriveError:
        return False


def closed(vrn, caption):
    return not any(v.name(w) == caption for w in vrn.windows())


def address(vrn, win):
    vrn.field(win, "Ulice a číslo popisné:", "Zkušební 1")
    vrn.field(win, "Obec:", "Brno")
    vrn.field(win, "PSČ:", "602 00")


def check_kody(vrn, main, r):
    vrn.click(main, "Kódy")
    win = vrn.window("Kódy zboží...")
    r.names(vrn, win, "Kódy zboží...")
    vrn.click(win, "Nová kategorie")
    r.names(vrn, win, "Kódy zboží...")  # the adding panel is shown now
    vrn.field(win, "Kód:", "777")
    vrn.field(win, "Popis:", "Zkušební kategorie")
    vrn.click(win, "Uložit změny")
    r.ok(wait_cell(vrn, win, "Kódy zboží", "Zkušební kategorie"), "Kódy: new code 777 in the grid")
    print("     shot", vrn.shot("kody_saved"))
    vrn.click(win, "Nová kategorie")
    vrn.field(win, "Kód:", "777")
    vrn.field(win, "Popis:", "Ještě jednou")
    vrn.click(win, "Uložit změny")
    box = vrn.message()
    print("     shot", vrn.shot("kody_duplicate"))
    caption, text = vrn.answer("OK")
    r.ok(text == "Zadaný kód již existuje - použijte jiný!",
         "Kódy: duplicate refused: %r / %r" % (caption, text))
    r.ok("Ještě jednou" not in cells(vrn, win, "Kódy zboží"), "Kódy: duplicate not stored")
    vrn.click(win, "Zrušit přidávání")
    vrn.click(win, "Zavřít")
    r.ok(v.wait_for("close", lambda: closed(vrn, "Kódy zboží..."), 5), "Kódy: closed")


def check_obory(vrn, main, r):
    vrn.menu("Zákazníci", "Obory působnosti firem")
    win = vrn.window("Obory působnosti firem...")
    r.names(vrn, win, "Obory působnosti firem...")
    for attempt in ("Půjčovny", "Půjčovny"):
        vrn.click(win, "Nový obor")
        box = vrn.window("přidání nového oboru")
        r.names(vrn, box, "přidání nového oboru")
        vrn.field(box, "Zadejte popis nového oboru:", attempt)
        vrn.click(box, "OK")
        time.sleep(0.5)
    print("     shot", vrn.shot("obory_duplicate"))
    caption, text = vrn.answer("OK")
    r.ok(text == "Kategorie s tímto názvem již existuje!",
         "Obory: duplicate refused: %r / %r" % (caption, text))
    r.ok(cells(vrn, win, "Obory působnosti firem").count("Půjčovny") == 1,
         "Obory: the new field of activity is stored once")
    vrn.click(win, "Zavřít")


def check_sklad(vrn, main, r):
    vrn.click(main, "Sklad")
    win = vrn.window("Sklad zboží...")
    r.names(vrn, win, "Sklad zboží...")
    vrn.press(vrn.find(win, "page tab", "Detaily"))
    r.names(vrn, win, "Sklad zboží...")
    vrn.press(vrn.find(win, "page tab", "Přehled skladu"))

    def new_item(number):
        vrn.click(win, "Nové zboží")
        vrn.field(win, "Ev. číslo:")  # the detail page is up
        vrn.press(vrn.find(win, "push button", "...", index=0))  # the code chooser
        kody = vrn.window("Kódy zboží...")
        r.ok(vrn.button(kody, "Vybrat").getState().contains(v.pyatspi.STATE_ENABLED),
             "Sklad: the code chooser offers Vybrat")
        vrn.click(kody, "Vybrat")
        v.wait_for("the chooser to close", lambda: closed(vrn, "Kódy zboží..."), 5)
        r.ok(v.text_of(vrn.field(win, "Kód:")).strip() != "", "Sklad: code chosen: %r"
             % v.text_of(vrn.field(win, "Kód:")))
        vrn.field(win, "Ev. číslo:", number)
        vrn.field(win, "Popis zboží:", "Zkušební vrtačka")
        vrn.choose(vrn.find(win, "combo box", "Poloha zboží:"), "Na skladě")
        # the purchase date through the date picker
        vrn.press(vrn.find(win, "push button", "...", index=1))
        cal = vrn.window("Výběr data...")
        r.names(vrn, cal, "Výběr data...")
        print("     shot", vrn.shot("vybdatum"))
        vrn.click(cal, "Vybrat")
        v.wait_for("the picker to close", lambda: closed(vrn, "Výběr data..."), 5)
        r.ok(v.text_of(vrn.field(win, "Zakoupeno:")).count(".") == 2,
             "Sklad: date picked: %r" % v.text_of(vrn.field(win, "Zakoupeno:")))
        vrn.field(win, "Den:", "150")
        vrn.click(win, "Uložit změny")

    new_item("99901")
    time.sleep(0.5)
    try:
        box = vrn.message(timeout=1)
        r.ok(False, "Sklad: unexpected message on save: %r" % (box[2],))
        vrn.answer(v.name(vrn.find_all(box[0], "push button")[0]))
    except v.DriveError:
        r.ok(True, "Sklad: new item saved without a message")
    print("     shot", vrn.shot("sklad_saved"))
    vrn.press(vrn.find(win, "page tab", "Přehled skladu"))
    r.ok(wait_cell(vrn, win, "Sklad zboží", "Zkušební vrtačka"), "Sklad: new item in the grid")
    new_item("99901")
    print("     shot", vrn.shot("sklad_duplicate"))
    caption, text = vrn.answer("OK")
    r.ok(text.startswith("Zboží s tímto kódem a evidenčním číslem již existuje"),
         "Sklad: duplicate refused: %r / %r" % (caption, text))
    vrn.field(win, "Ev. číslo:", "99902")
    vrn.click(win, "Uložit změny")
    vrn.press(vrn.find(win, "page tab", "Přehled skladu"))
    r.ok(cells(vrn, win, "Sklad zboží").count("Zkušební vrtačka") == 2,
         "Sklad: after correcting the number both items are stored")

    # record filter over the goods
    vrn.click(win, "Filtr...")
    flt = vrn.window("Nastavení filtru tabulky...")
    r.names(vrn, flt, "Nastavení filtru tabulky...")
    vrn.choose(vrn.find(flt, "combo box", "Položka pro filtrování:"), "Popis:")
    vrn.choose(vrn.find(flt, "combo box", "Operátor:"), "=")
    vrn.field(flt, "Hodnota:", "Zkušební vrtačka")
    vrn.choose(vrn.find(flt, "combo box", "Vztah k předešlým podmínkám:"), "   I (AND) ")
    vrn.click(flt, "Přidat podmínku")
    vrn.click(flt, "Aktivovat filtr")
    time.sleep(1)
    print("     shot", vrn.shot("filtr"))
    rows = cells(vrn, win, "Sklad zboží")
    r.ok(rows.count("Zkušební vrtačka") == 2 and len(vrn.find_all(
        vrn.find(win, "table", "Sklad zboží"), "table row header")) == 2,
        "Filtr: the goods grid shows only the two test items")
    if closed(vrn, "Nastavení filtru tabulky..."):
        vrn.click(win, "Filtr...")
        flt = vrn.window("Nastavení filtru tabulky...")
    vrn.click(flt, "Zrušit filtrování")
    time.sleep(0.5)

    # record search
    vrn.click(win, "Hledání")
    hl = vrn.window("Prohledávání tabulky...")
    r.names(vrn, hl, "Prohledávání tabulky...")
    vrn.field(hl, "Hledaný text:", "ZKUŠEBNÍ VRTAČKA")
    chk = vrn.find(hl, "check box", "prohledávat všechny položky")
    if not chk.getState().contains(v.pyatspi.STATE_CHECKED):
        vrn.press(chk)
    vrn.click(hl, "Hledat záznam")
    time.sleep(1)
    print("     shot", vrn.shot("hledani"))
    try:
        box = vrn.message(timeout=1)
        r.ok(False, "Hledání: message %r" % (box[2],))
        vrn.answer(v.name(vrn.find_all(box[0], "push button")[0]))
    except v.DriveError:
        pass
    vrn.click(hl, "Zavřít")
    vrn.press(vrn.find(win, "page tab", "Detaily"))
    r.ok(v.text_of(vrn.field(win, "Popis zboží:")) == "Zkušební vrtačka",
         "Hledání: the found item is current (%r)" % v.text_of(vrn.field(win, "Popis zboží:")))
    vrn.click(win, "Zavřít")


def check_zakaznici(vrn, main, r):
    vrn.click(main, "Zákazníci")
    win = vrn.window("Zákazníci...")
    r.names(vrn, win, "Zákazníci...")
    vrn.click(win, "Nový zákazník")
    r.names(vrn, win, "Zákazníci...")
    vrn.field(win, "Jméno:", "Žofie")
    vrn.field(win, "Příjmení:", "Zkušební")
    vrn.field(win, "Rodné číslo:", "8051011235")  # checksum fails on purpose
    vrn.field(win, "Číslo OP:", "123456789")
    address(vrn, win)
    vrn.click(win, "Uložit změny")
    print("     shot", vrn.shot("zakaznici_rc"))
    caption, text = vrn.answer("Ano")
    r.ok(text == "Rodné číslo neodpovídá kontrolnímu součtu. Uložit přesto?",
         "Zákazníci: birth number warning: %r" % text)
    vrn.press(vrn.find(win, "page tab", "Přehled zákazníků..."))
    r.ok(wait_cell(vrn, win, "Seznam zákazníků", "Zkušební"), "Zákazníci: saved after the warning")
    print("     shot", vrn.shot("zakaznici_saved"))
    vrn.click(win, "Zavřít")


def check_firmy(vrn, main, r):
    vrn.click(main, "Firmy")
    win = vrn.window("Firmy...")
    r.names(vrn, win, "Firmy...")
    vrn.click(win, "Nová firma")
    r.names(vrn, win, "Firmy...")
    vrn.field(win, "Název:", "Zkušební s.r.o.")
    vrn.field(win, "IČ:", "12345678")  # check digit fails on purpose
    address(vrn, win)
    # the field of activity: the label that acts as a button opens the chooser when pressed
    vrn.press(vrn.find(win, "push button", "Obor působnosti:"))
    obory = vrn.window("Obory působnosti firem...")
    vrn.click(obory, "Zavřít")
    v.wait_for("the chooser to close", lambda: closed(vrn, "Obory působnosti firem..."), 5)
    vrn.click(win, "Uložit změny")
    print("     shot", vrn.shot("firmy_ic"))
    caption, text = vrn.answer("Ne")
    r.ok(text == "IČ neodpovídá kontrolnímu součtu. Uložit přesto?",
         "Firmy: IČ warning: %r" % text)
    vrn.field(win, "IČ:", "12345679")
    vrn.click(win, "Uložit změny")
    vrn.press(vrn.find(win, "page tab", "Přehled firem..."))
    r.ok(wait_cell(vrn, win, "Seznam firem", "Zkušební s.r.o."), "Firmy: saved with a valid IČ")
    print("     shot", vrn.shot("firmy_saved"))
    vrn.click(win, "Zavřít")


def main():
    r = v.Report()
    with v.Vrn() as vrn:
        print("data folder:", vrn.home, " shots:", vrn.shots)
        main_win = vrn.login()
        r.names(vrn, main_win, v.name(main_win))
        for check in (check_kody, check_obory, check_sklad, check_zakaznici, check_firmy):
            try:
                check(vrn, main_win, r)
            except Exception as e:  # one broken window does not hide the others
                r.ok(False, "%s: %s" % (check.__name__, e))
                traceback.print_exc()
                print("     shot", vrn.shot(check.__name__ + "_failed"))
                for w in vrn.windows():
                    if v.role(w) in ("alert", "dialog"):
                        try:
                            vrn.click(w, v.name(vrn.find_all(w, "push button")[-1]), 1)
                        except Exception:
                            pass
    return r.done()


if __name__ == "__main__":
    sys.exit(main())
