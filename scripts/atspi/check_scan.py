#!/usr/bin/python3
"""Drives a return by scan in the real program: the register of the contract window gets the
key burst a barcode scanner in keyboard mode types for the label of a rented item (once as a
scanner set to the US layout types it on a Czech keyboard), and must offer the invoice of the
item's open contract; a code of no item must be refused. Run by hand:
scripts/atspi/check_scan.py (see DEVELOPERS.md). Screenshots land in /tmp/vrn-atspi-scan/
(VRN_ATSPI_SHOTS)."""

import os
import sqlite3
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vrnatspi as v  # noqa: E402

WINDOW = "Smlouvy a faktury..."
CZECH = {str(d): "é+ěščřžýáí"[d] for d in range(10)}


def scan(text, gap=0.004):
    """Keys as a scanner types them: a few milliseconds apart, then Return."""
    for ch in text:
        cp = ord(ch)
        sym = cp if cp < 0x100 else 0x01000000 + cp
        v.pyatspi.Registry.generateKeyboardEvent(sym, None, v.pyatspi.KEY_SYM)
        time.sleep(gap)
    v.pyatspi.Registry.generateKeyboardEvent(v.KEYSYMS["Return"], None, v.pyatspi.KEY_SYM)
    time.sleep(0.5)


def open_rentals(home):
    db = sqlite3.connect(os.path.join(home, "DATA", "vrn.db"))
    # The program's Czech collation only orders here; plain order will do for reading.
    db.create_collation("CZ", lambda a, b: (a > b) - (a < b))
    rows = db.execute('SELECT "Kod", "Ev_cislo", "Cislo_smlouvy" FROM "Smlouvy" '
                      'WHERE "Ukoncena" = 0 ORDER BY "Cislo_smlouvy"').fetchall()
    db.close()
    return [(str(k).strip(), str(e).strip(), str(n).strip()) for k, e, n in rows]


def main():
    failures = []

    def ok(cond, what):
        print(("ok   " if cond else "FAIL ") + what)
        if not cond:
            failures.append(what)

    with v.Vrn(shots=os.environ.get("VRN_ATSPI_SHOTS", "/tmp/vrn-atspi-scan")) as vrn:
        rentals = open_rentals(vrn.home)
        ok(len(rentals) >= 1, "the demo data has open contracts: %d" % len(rentals))
        main_win = vrn.login()
        vrn.click(main_win, "Smlouvy")
        win = vrn.window(WINDOW)
        table = vrn.find(win, "table", "Smlouvy a faktury")

        # The same item twice: the Czech layout's keys answered No, then US keys answered Yes.
        for layout, (code, number, contract) in (("Czech", rentals[0]), ("US", rentals[0])):
            text = "%s-%s" % (code, number)
            typed = text if layout == "US" else "".join(CZECH.get(c, "=") for c in text)
            vrn.focus(table)
            scan(typed)
            box, caption, body = vrn.message(5)
            print("     message (%s layout, keys %r): %s" % (layout, typed,
                                                           body.replace("\n", " | ")))
            ok(("Zboží %s " % text) in body and contract in body
               and "Vytvořit novou fakturu (vrácení zboží)?" in body,
               "%s layout: the scan of %s offers the return of contract %s"
               % (layout, text, contract))
            print("     shot", vrn.shot("scan_%s_question" % layout.lower()))
            vrn.answer("Ano" if layout == "US" else "Ne")
            if layout == "US":
                ok(vrn.find(win, "page tab", "Tvorba faktury...", timeout=5) is not None,
                   "the invoice page 'Tvorba faktury...' is open for the return")
                print("     shot", vrn.shot("scan_invoice_page"))
                vrn.click(win, "Zrušit tvorbu dokladu")
                try:
                    vrn.answer("Ano", timeout=3)
                except v.DriveError:
                    pass
                time.sleep(0.5)

        vrn.focus(vrn.find(win, "table", "Smlouvy a faktury"))
        scan("999-999")
        box, caption, body = vrn.message(5)
        print("     message:", body)
        ok("Čárový kód „999-999“ nepatří žádnému zboží." in body,
           "a code of no item is refused in Czech")
        print("     shot", vrn.shot("scan_unknown"))
        vrn.answer("OK")

        # Typed by hand (slower than the scanner interval) the keys are typing: no question.
        vrn.focus(vrn.find(win, "table", "Smlouvy a faktury"))
        v.type_text("999-999")
        time.sleep(0.2)
        try:
            vrn.message(2)
            ok(False, "typing by hand asks nothing")
        except v.DriveError:
            ok(True, "typing by hand asks nothing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
