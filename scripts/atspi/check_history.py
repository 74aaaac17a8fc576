#!/usr/bin/python3
"""Drives the audit trail's window: the administrator opens "Historie změn..." from the main
menu (the login is already in the trail), filters by operation, then shows one contract's
history from the contract register after cancelling it. Every control must carry a name and
no text may be cut. Run by hand: scripts/atspi/check_history.py. Screenshots land in
/tmp/vrn-atspi-history/ (VRN_ATSPI_SHOTS)."""

import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault("VRN_ATSPI_SHOTS", "/tmp/vrn-atspi-history")
import vrnatspi as v  # noqa: E402

HISTORY = "Historie změn"
CONTRACTS = "Smlouvy a faktury..."


def cells(vrn, win, table_name):
    table = vrn.find(win, "table", table_name)
    return [v.name(c) for c in vrn.find_all(table, "table cell")]


def main():
    r = v.Report()
    with v.Vrn() as vrn:
        print("data folder:", vrn.home)
        try:
            vrn.login()
            vrn.menu("Soubor", "Historie změn...")
            win = vrn.window(HISTORY)
            r.names(vrn, win, HISTORY)
            shown = cells(vrn, win, "Historie změn")
            r.ok("přihlášení" in shown, "the login is listed: %r" % shown[:14])
            print("     shot", vrn.shot("1_history"))
            vrn.choose(vrn.find(win, "combo box", "Operace:"), "přihlášení")
            vrn.click(win, "Zobrazit")
            time.sleep(0.5)
            print("     shot", vrn.shot("2_logins"))
            vrn.click(win, "Zavřít")

            vrn.click(vrn.main_window(), "Smlouvy")
            contracts = vrn.window(CONTRACTS)
            table = vrn.find(contracts, "table", None)
            vrn.focus(table)
            v.key("End")
            time.sleep(0.3)
            vrn.click(contracts, "STORNO!!!")
            caption, text = vrn.answer("Ano")
            print("     storno:", text.replace("\n", " | "))
            caption, text = vrn.answer("OK")
            r.ok(text == "Storno dokladu bylo dokončeno!", "storno done: %r" % text)
            print("     shot", vrn.shot("3_register"))
            vrn.click(contracts, "Historie...")
            win = vrn.window(HISTORY)
            time.sleep(0.5)
            shown = cells(vrn, win, "Historie změn")
            r.ok("storno" in shown, "the contract's storno is listed: %r" % shown)
            r.ok("přihlášení" not in shown, "only the contract's records are listed")
            print("     shot", vrn.shot("4_contract_history"))
        except Exception:
            traceback.print_exc()
            print("     shot", vrn.shot("failure"))
            r.ok(False, "the drive ran to its end")
    return r.done()


if __name__ == "__main__":
    sys.exit(main())
