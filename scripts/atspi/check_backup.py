#!/usr/bin/python3
"""Drives the settings, a full backup and a restore from the main window as a new user would:
every page of the settings named, a bad interval warned about, a backup run, a code added
afterwards, then the backup restored and the code gone again. Run by hand:
scripts/atspi/check_backup.py (see DEVELOPERS.md). Screenshots land in /tmp/vrn-atspi/."""

import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vrnatspi as v  # noqa: E402


def log_text(vrn, win, caption):
    return v.text_of(vrn.find(win, "text", caption)) or ""


def closed(vrn, caption):
    return not any(v.name(w) == caption for w in vrn.windows())


def no_message(vrn, r, what):
    try:
        box = vrn.message(timeout=1)
    except v.DriveError:
        return True
    r.ok(False, "%s: unexpected message %r" % (what, box[2]))
    vrn.click(box[0], v.name(vrn.find_all(box[0], "push button")[-1]))
    return False


def code_cells(vrn, main):
    vrn.click(main, "Kódy")
    win = vrn.window("Kódy zboží...")
    vrn.click(win, "Obnovit data")  # the navigator's refresh
    table = vrn.find(win, "table", "Kódy zboží")
    return win, [v.name(c) for c in vrn.find_all(table, "table cell")]


def check_settings(vrn, r):
    vrn.menu("Soubor", "Nastavení programu")
    win = vrn.window("Parametry...")
    for tab in [v.name(t) for t in vrn.find_all(win, "page tab")]:
        vrn.press(vrn.find(win, "page tab", tab))
        time.sleep(0.3)
        r.names(vrn, win, "Parametry...")
        print("     shot", vrn.shot("parametry_" + tab.replace(" ", "_")))
    r.ok(len(vrn.find_all(win, "page tab")) == 4, "Parametry: four pages")
    interval = vrn.field(win, "Interval automatického zálohování [dní]:")
    old = v.text_of(interval)
    vrn.set_text(interval, "x7")
    vrn.click(win, "Uložit")
    print("     shot", vrn.shot("parametry_bad_interval"))
    caption, text = vrn.answer("OK")
    r.ok("Interval automatického zálohování" in text,
         "Parametry: a non-numeric interval is warned about: %r / %r" % (caption, text))
    vrn.set_text(interval, old)
    vrn.click(win, "Uložit")
    no_message(vrn, r, "Parametry: saving a good interval")
    vrn.click(win, "Zavřít")


def check_backup_restore(vrn, main, r):
    vrn.click(main, "Záloha")
    win = vrn.window("Záloha dat...")
    r.names(vrn, win, "Záloha dat...")
    vrn.click(win, "Provést zálohu dat")
    done = v.wait_for("the backup's last log line",
                      lambda: "byla dokončna" in log_text(vrn, win, "Záloha dat..."), 120)
    print("     shot", vrn.shot("zaloha_done"))
    text = log_text(vrn, win, "Záloha dat...")
    print("     log: " + " | ".join(text.splitlines()[:4]) + " | … | " + text.splitlines()[-1])
    r.ok(done and no_message(vrn, r, "Záloha"), "Záloha: finished without an error")
    archive = os.path.join(vrn.home, "ZALOHA", "ZALOHA.7Z.001")
    r.ok(os.path.isfile(archive), "Záloha: first volume %s exists" % archive)
    volumes = [f for f in os.listdir(os.path.dirname(archive)) if f.startswith("ZALOHA.7Z.")]
    r.ok(all(os.path.getsize(os.path.join(os.path.dirname(archive), f)) <= 200 for f in volumes),
         "Záloha: %d volumes of at most 200 bytes" % len(volumes))
    vrn.click(win, "Zavřít")

    # a change after the backup, which the restore must take back
    kody, cells = code_cells(vrn, main)
    vrn.click(kody, "Nová kategorie")
    vrn.field(kody, "Kód:", "888")
    vrn.field(kody, "Popis:", "Po záloze")
    vrn.click(kody, "Uložit změny")
    time.sleep(0.5)
    kody, cells = code_cells(vrn, main)
    r.ok("Po záloze" in cells, "Kódy: code 888 added after the backup")
    vrn.click(kody, "Zavřít")

    vrn.click(main, "Obnova")
    win = vrn.window("Obnova dat...")
    r.names(vrn, win, "Obnova dat...")
    vrn.click(win, "Obnovit data")
    dlg = vrn.window("Výběr zálohy")
    print("     shot", vrn.shot("obnova_file_dialog"))
    # Qt's own dialog speaks Czech when its translation is installed.
    try:
        vrn.field(dlg, "Název souboru:", archive)
        vrn.click(dlg, "Otevřít")
    except v.DriveError:
        vrn.field(dlg, "File name:", archive)
        vrn.click(dlg, "Open")
    print("     shot", vrn.shot("obnova_question"))
    caption, text = vrn.answer("Ano")
    r.ok("klient" in text.lower() or "odpoj" in text.lower(),
         "Obnova: asks about the other clients: %r / %r" % (caption, text))
    done = v.wait_for("the restore's last log line",
                      lambda: "Obnova dat byla dokončena" in log_text(vrn, win, "Obnova dat..."),
                      120)
    print("     shot", vrn.shot("obnova_done"))
    text = log_text(vrn, win, "Obnova dat...")
    print("     log: " + " | ".join(text.splitlines()[:4]) + " | … | " + text.splitlines()[-1])
    r.ok(done and no_message(vrn, r, "Obnova"), "Obnova: finished without an error")
    vrn.click(win, "Zavřít")
    kody, cells = code_cells(vrn, main)
    print("     shot", vrn.shot("obnova_kody"))
    r.ok("Po záloze" not in cells and "Vrtačky a šroubováky" in cells,
         "Kódy: after the restore code 888 is gone and the old codes are back")
    vrn.click(kody, "Zavřít")


def main():
    r = v.Report()
    with v.Vrn() as vrn:
        print("data folder:", vrn.home, " shots:", vrn.shots)
        main_win = vrn.login()
        for check in (lambda: check_settings(vrn, r),
                      lambda: check_backup_restore(vrn, main_win, r)):
            try:
                check()
            except Exception as e:
                r.ok(False, str(e))
                traceback.print_exc()
                print("     shot", vrn.shot("backup_failed"))
    return r.done()


if __name__ == "__main__":
    sys.exit(main())
