#!/usr/bin/python3
"""A clerk's whole day driven through the real windows under a window manager, as a hurried
clerk would: log in, two rentals invoiced by transfer and in cash, a storno, a text export and
a message over the maximised preview, deposits and withdrawals typed with signs and letters, a
sale, two closings, the settings, a backup and a restore followed by every list, and a user with
few rights. Run by hand: scripts/atspi/check_day.py (see DEVELOPERS.md). Screenshots land in
/tmp/vrn-atspi-day/ (VRN_ATSPI_SHOTS)."""

import os
import re
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
os.environ.setdefault("VRN_ATSPI_SHOTS", "/tmp/vrn-atspi-day")
import vrnatspi as v  # noqa: E402
import check_backup as cb  # noqa: E402
import check_contracts as cc  # noqa: E402

CONTRACTS = "Smlouvy a faktury..."
CASH = "Pokladní transakce..."


def cells(vrn, win, table_name):
    table = vrn.find(win, "table", table_name)
    return [v.name(c) for c in vrn.find_all(table, "table cell")]


def selected_cells(vrn, win, table_name):
    """The texts of the grid's current row, as a screen reader reads it."""
    table = vrn.find(win, "table", table_name)
    out = []
    for c in vrn.find_all(table, "table cell"):
        try:
            if c.getState().contains(v.pyatspi.STATE_SELECTED):
                out.append(v.name(c))
        except Exception:
            pass
    return out


def stacking():
    """Names of the shown top-level windows, bottom to top, as the window manager stacks
    them, and the name of the active one."""
    def prop(args):
        return subprocess.run(["xprop"] + args, stdout=subprocess.PIPE, text=True).stdout
    ids = re.findall(r"0x[0-9a-f]+", prop(["-root", "_NET_CLIENT_LIST_STACKING"]).split("#")[-1])
    active = re.findall(r"0x[0-9a-f]+", prop(["-root", "_NET_ACTIVE_WINDOW"]).split("#")[-1])

    def title(wid):
        m = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', prop(["-id", wid, "_NET_WM_NAME"]))
        return m.group(1) if m else wid
    return [title(i) for i in ids], title(active[0]) if active else ""


def contracts_day(vrn, main, r):
    vrn.click(main, "Smlouvy")
    win = vrn.window(CONTRACTS)
    vrn.click(win, "Poslední záznam")
    last_before = selected_cells(vrn, win, "Smlouvy a faktury")
    print("     last contract before the day:", last_before[:3])

    cc.rental(vrn, win, r, company=False, due_days=14, tag="a_transfer")
    vrn.click(win, "Zaplacena")
    caption, text = vrn.answer("Ano")
    r.ok("Faktura: " in text, "payment question names the invoice: %r" % text)
    cc.rental(vrn, win, r, company=True, due_days=0, tag="b_cash")

    # The register is in the order of creation: the last record is the invoice just made.
    vrn.click(win, "První záznam")
    vrn.click(win, "Poslední záznam")
    last = selected_cells(vrn, win, "Smlouvy a faktury")
    print("     last contract after the day:", last[:3])
    r.ok(last and last != last_before, "Poslední záznam lands on today's newest document")

    # A storno names the document it acts on.
    vrn.click(win, "STORNO!!!")
    caption, text = vrn.answer("Ano")
    r.ok(text.startswith("Opravdu stornovat vybraný doklad?") and
         any(n and n in text for n in last), "storno question names the document: %r" % text)
    msg = cc.maybe_answer(vrn, "OK", timeout=5)
    r.ok(msg == "Storno dokladu bylo dokončeno!", "storno finished: %r" % msg)
    print("     shot", vrn.shot("c_after_storno"))

    hurried_dates(vrn, win, r)
    vrn.click(win, "Zavřít")


def hurried_dates(vrn, win, r):
    """Typing an impossible date into a new contract is refused in Czech and changes nothing."""
    vrn.click(win, "Nová smlouva")
    end = vrn.find(win, "text", "Konec pronájmu:")
    before = v.text_of(end)
    vrn.focus(end)
    v.key("End")
    for _ in range(12):
        v.key("BackSpace")
    v.type_text("31.02.2027")
    v.key("Tab")
    caption, text = vrn.answer("OK")
    r.ok("31.02.2027" in text and "platí dál" in text, "impossible date refused: %r" % text)
    r.ok(v.text_of(end) == before, "the end date keeps %r (shows %r)" % (before, v.text_of(end)))
    vrn.focus(end)
    v.key("End")
    for _ in range(12):
        v.key("BackSpace")
    typed = time.strftime("%d.%m.%Y", time.localtime(time.time() + 3 * 86400))
    v.type_text(typed)
    v.key("Tab")
    cb.no_message(vrn, r, "a typed valid end date")
    r.ok(v.text_of(end) == typed, "a typed date is taken: %r" % v.text_of(end))
    print("     shot", vrn.shot("d_typed_date"))
    vrn.click(win, "Zrušit tvorbu dokladu")
    cc.maybe_answer(vrn, "Ano")


def preview_stays_on_top(vrn, main, r):
    """A text export and a message from the maximised preview leave the preview on top."""
    vrn.click(main, "Smlouvy")
    win = vrn.window(CONTRACTS)
    vrn.click(win, "Poslední záznam")
    vrn.press(vrn.find(win, "push button", "Kopie...", index=0))
    cc.maybe_answer(vrn, "Ano")
    prev = vrn.window(cc.PREVIEW, timeout=20)
    out = os.path.join(tempfile.mkdtemp(prefix="vrn-day-"), "doklad.txt")
    vrn.click(prev, "Text")
    dlg = vrn.window("Výběr umístění a názvu exportu", prefix=True, timeout=5)
    vrn.field(dlg, "Název souboru:", out)
    vrn.click(dlg, "Uložit")
    time.sleep(1)
    msg = cc.maybe_answer(vrn, "OK", timeout=2)
    r.ok(os.path.isfile(out) and os.path.getsize(out) > 0,
         "text export of a document written (%s)%s" % (out, "; message %r" % msg if msg else ""))
    # A message over the preview: a page number typed with letters.
    vrn.click(prev, "Text")
    dlg = vrn.window("Výběr umístění a názvu exportu", prefix=True, timeout=5)
    vrn.field(dlg, "Název souboru:", "/proc/vrn-nelze/doklad.txt")
    vrn.click(dlg, "Uložit")
    time.sleep(1)
    msg = cc.maybe_answer(vrn, "OK", timeout=5)
    if msg is None:  # the dialog itself may refuse a folder that does not exist
        cc.maybe_answer(vrn, "OK", timeout=2)
        try:
            vrn.click(vrn.window("Výběr umístění a názvu exportu", prefix=True, timeout=2), "Zrušit")
        except v.DriveError:
            pass
    print("     export to a bad path said:", msg)
    r.ok(msg is None or not re.search(r"[A-Za-z]{3,} (denied|directory|file)", msg),
         "no English in the export error: %r" % msg)
    time.sleep(1)
    order, active = stacking()
    print("     stacking (bottom to top):", order, " active:", active)
    print("     shot", vrn.shot("e_preview_after_message"))
    r.ok(order and order[-1] == cc.PREVIEW and active == cc.PREVIEW,
         "the preview stays on top and active after the message")
    vrn.click(prev, "Zavřít")
    vrn.click(win, "Zavřít")


def cash_day(vrn, main, r):
    vrn.click(main, "Pokladna")
    win = vrn.window(CASH)
    before = cells(vrn, win, "Pokladní transakce")
    rows_before = len(before)

    # a deposit typed with letters first, then right
    vrn.click(win, "Vklad")
    box = vrn.window("Vklad  do pokladny")
    vrn.set_text(vrn.find(box, "text"), "5OO")
    vrn.click(box, "OK")
    caption, text = vrn.answer("OK")
    r.ok(text.startswith("Nesprávně zadaná suma!"), "a deposit with letters refused: %r" % text)
    box = vrn.window("Vklad  do pokladny")
    vrn.set_text(vrn.find(box, "text"), "500")
    vrn.click(box, "OK")
    note = vrn.window("Poznámka ke vkladu")
    vrn.set_text(vrn.find(note, "text"), "drobné na ráno")
    vrn.click(note, "OK")
    time.sleep(0.5)
    now = cells(vrn, win, "Pokladní transakce")
    r.ok(now.count("Vklad") == before.count("Vklad") + 1,
         "the deposit shows at once in the open cash window")

    # a withdrawal typed with its sign
    vrn.click(win, "Výběr")
    box = vrn.window("Výběr z pokladny")
    vrn.set_text(vrn.find(box, "text"), "-200")
    vrn.click(box, "OK")
    asked = v.wait_for("the note or an error", lambda: next(
        (w for w in vrn.windows() if v.name(w) in ("Poznámka k výběru",) or
         v.role(w) == "alert"), None), 5)
    if v.name(asked) == "Poznámka k výběru":
        vrn.set_text(vrn.find(asked, "text"), "nákup kávy")
        vrn.click(asked, "OK")
        time.sleep(0.5)
        msg = cc.maybe_answer(vrn, "OK")
        r.ok(msg is None, "a withdrawal typed as -200 is booked (message %r)" % msg)
        r.ok(cells(vrn, win, "Pokladní transakce").count("Výběr") == before.count("Výběr") + 1,
             "the withdrawal shows at once")
    else:
        caption, text = vrn.answer("OK")
        r.ok("--" not in text, "a signed withdrawal refused clearly: %r" % text)
        vrn.click(vrn.window("Výběr z pokladny"), "Zrušit")
    print("     shot", vrn.shot("f_cash_bookings"))

    # a sale
    vrn.click(main, "Prodej")
    sale = vrn.window("Prodej zboží...")
    r.names(vrn, sale, "Prodej zboží...")
    vrn.field(sale, "Popis zboží:", "Vrtáky sada")
    vrn.field(sale, "Prodejní cena s DPH:", "363")
    vrn.click(sale, "Prodat zboží")
    msg = cc.maybe_answer(vrn, "OK", timeout=3)
    print("     sale said:", msg)
    if v.name(sale) and any(v.name(w) == "Prodej zboží..." for w in vrn.windows()):
        vrn.click(sale, "Zavřít")
    vrn.click(win, "Obnovit data")
    r.ok(cells(vrn, win, "Pokladní transakce").count("Prodej") == before.count("Prodej") + 1,
         "the sale shows in the cash list")

    # two closings, a deposit between them
    for i, amount in enumerate(("150", None)):
        vrn.click(win, "Uzávěrka")
        caption, text = vrn.answer("Ano")
        note = vrn.window("Poznámka k uzávěrce...")
        vrn.set_text(vrn.find(note, "text"), "uzávěrka %d" % (i + 1))
        vrn.click(note, "OK")
        msg = cc.maybe_answer(vrn, "OK", timeout=5)
        print("     closing %d said: %s" % (i + 1, msg))
        r.ok(msg is None or "není žádný záznam" not in msg,
             "closing %d sees the records booked since the last one" % (i + 1))
        print("     shot", vrn.shot("g_closing_%d" % (i + 1)))
        if amount:
            vrn.click(win, "Vklad")
            box = vrn.window("Vklad  do pokladny")
            vrn.set_text(vrn.find(box, "text"), amount)
            vrn.click(box, "OK")
            note = vrn.window("Poznámka ke vkladu")
            vrn.set_text(vrn.find(note, "text"), "po uzávěrce")
            vrn.click(note, "OK")
            time.sleep(0.5)
            r.ok(cells(vrn, win, "Pokladní transakce").count("Vklad") >= 1,
                 "a deposit after the closing shows at once")
    print("     cash rows before %d, now %d" % (rows_before,
                                                len(cells(vrn, win, "Pokladní transakce"))))
    vrn.click(win, "Zavřít")


LISTS = [("Kódy", "Kódy zboží...", "Kódy zboží"), ("Sklad", "Sklad zboží...", "Sklad zboží"),
         ("Zákazníci", "Zákazníci...", "Seznam zákazníků"), ("Firmy", "Firmy...", "Seznam firem"),
         ("Smlouvy", CONTRACTS, "Smlouvy a faktury"), ("Pokladna", CASH, "Pokladní transakce")]


def every_list(vrn, main, r, when):
    # The cash window lists only what was booked since the last closing, and the day ended
    # with one: it is rightly empty here.
    for button, caption, table in LISTS[:-1]:
        vrn.click(main, button)
        win = vrn.window(caption)
        n = len([c for c in cells(vrn, win, table) if c])
        r.ok(n > 0, "%s: %s shows records (%d cells)" % (when, caption, n))
        vrn.click(win, "Zavřít")
        v.wait_for(caption + " to close", lambda: cb.closed(vrn, caption), 5)


def enter_saves_a_code(vrn, main, r):
    """Enter in the last field moves to "Uložit změny"; a second Enter presses it."""
    vrn.click(main, "Kódy")
    win = vrn.window("Kódy zboží...")
    vrn.click(win, "Nová kategorie")
    vrn.field(win, "Kód:", "77")
    popis = vrn.field(win, "Popis:", "Lešení a žebříky")
    vrn.focus(popis)
    v.key("End")
    v.key("Return")
    save = vrn.button(win, "Uložit změny")
    focused = v.wait_for("the focus on Uložit změny", lambda: save.getState().contains(
        v.pyatspi.STATE_FOCUSED), 3)
    r.ok(bool(focused), "Enter in Popis moves to Uložit změny")
    v.key("Return")
    time.sleep(0.5)
    msg = cc.maybe_answer(vrn, "OK", timeout=1)
    r.ok(msg is None and "Lešení a žebříky" in cells(vrn, win, "Kódy zboží"),
         "a second Enter saves the code (message %r)" % msg)
    vrn.click(win, "Zavřít")


def chooser_opens_on_its_list(vrn, main, r):
    vrn.click(main, "Smlouvy")
    win = vrn.window(CONTRACTS)
    vrn.click(win, "Nová smlouva")
    for button, caption, table in (("Zákazník", "Zákazníci...", "Seznam zákazníků"),
                                   ("Zboží", "Sklad zboží...", "Sklad zboží")):
        vrn.click(win, button)
        chooser = vrn.window(caption)
        listed = vrn.find(chooser, "table", table, timeout=3)
        pick = vrn.button(chooser, "Vybrat", timeout=3)
        r.ok(v.showing(listed) and v.showing(pick),
             "%s opens to choose on its list with Vybrat" % caption)
        print("     shot", vrn.shot("i_chooser_" + button))
        vrn.click(chooser, "Vybrat")
        v.wait_for(caption + " to close", lambda: cb.closed(vrn, caption), 5)
        cc.maybe_answer(vrn, "Ne", timeout=1)
    vrn.click(win, "Zrušit tvorbu dokladu")
    cc.maybe_answer(vrn, "Ano")
    vrn.click(win, "Zavřít")


def few_rights(vrn, main, r):
    """A user with the lowest level logs in and meets refusals, not faults."""
    vrn.menu("Soubor", "Práva uživatelů")
    win = vrn.window("Nastavení uživatelů")
    vrn.click(win, "Nový uživatel")
    vrn.field(win, "Jméno:", "Petr")
    vrn.field(win, "Příjmení:", "Brigádník")
    vrn.field(win, "Přihlašovací jméno:", "petr")
    vrn.field(win, "Heslo:", "brigada1")
    vrn.field(win, "Práva:", "001")
    vrn.click(win, "Uložit změny")
    msg = cc.maybe_answer(vrn, "OK", timeout=2)
    r.ok(msg is None, "a user with few rights saved (message %r)" % msg)
    vrn.click(win, "Zavřít")

    vrn.click(main, "Přihlásit")
    login = vrn.window("Přihlášení uživatele...")
    vrn.choose(vrn.find(login, "combo box", "Přihlašovací jméno:"), "petr")
    vrn.field(login, "Heslo:", "brigada1")
    vrn.click(login, "Přihlásit")
    msg = cc.maybe_answer(vrn, "OK", timeout=3)
    r.ok(msg is None, "petr logs in (message %r)" % msg)
    print("     shot", vrn.shot("h_few_rights_main"))
    enabled = []
    for button, caption, _ in LISTS:
        b = vrn.button(main, button)
        if b.getState().contains(v.pyatspi.STATE_ENABLED):
            enabled.append(button)
    print("     buttons a level-1 user can press:", enabled)
    for button in enabled:
        caption = dict((b, c) for b, c, _ in LISTS)[button]
        vrn.click(main, button)
        time.sleep(1)
        msg = cc.maybe_answer(vrn, "OK", timeout=1)
        if msg:
            print("     %s said: %s" % (button, msg))
        elif any(v.name(w) == caption for w in vrn.windows()):
            print("     shot", vrn.shot("h_few_rights_" + button))
            vrn.click(vrn.window(caption), "Zavřít")
    r.ok(vrn.proc.poll() is None and len(enabled) > 0,
         "a level-1 user went through the main buttons and the program still runs")


def main():
    r = v.Report()
    with v.Vrn() as vrn:
        print("data folder:", vrn.home, " shots:", vrn.shots)
        main_win = vrn.login()
        print("     shot", vrn.shot("0_main"))
        steps = [("contracts", lambda: contracts_day(vrn, main_win, r)),
                 ("preview", lambda: preview_stays_on_top(vrn, main_win, r)),
                 ("choosers", lambda: chooser_opens_on_its_list(vrn, main_win, r)),
                 ("enter", lambda: enter_saves_a_code(vrn, main_win, r)),
                 ("cash", lambda: cash_day(vrn, main_win, r)),
                 ("settings", lambda: cb.check_settings(vrn, r)),
                 ("backup", lambda: cb.check_backup_restore(vrn, main_win, r)),
                 ("lists", lambda: every_list(vrn, main_win, r, "after the restore")),
                 ("rights", lambda: few_rights(vrn, main_win, r))]
        for label, step in steps:
            print("---", label)
            try:
                step()
            except Exception as e:
                r.ok(False, "%s: %s" % (label, e))
                traceback.print_exc()
                print("     shot", vrn.shot("failed_" + label))
                # close what the step left open, so the next step starts from the main window
                for w in vrn.windows():
                    if v.name(w) and not v.name(w).startswith("Varnelka"):
                        try:
                            v.key("Escape")
                        except Exception:
                            pass
    return r.done()


if __name__ == "__main__":
    sys.exit(main())
