#!/usr/bin/python3
"""Drives the road of one rental through the contract window as a new user would: a customer
and an item chosen in their windows, the contract saved and printed, the returned item
invoiced by transfer, the invoice marked paid; then a second rental for a company invoiced in
cash. Run by hand: scripts/atspi/check_contracts.py (see DEVELOPERS.md). Screenshots land in
/tmp/vrn-atspi-contracts/ (VRN_ATSPI_SHOTS)."""

import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vrnatspi as v  # noqa: E402

WINDOW = "Smlouvy a faktury..."
PREVIEW = "Náhled před tiskem..."


def value(vrn, win, caption):
    """The value a captioned value of the document page shows: the caption names both the
    label and the value, and only the value carries a description."""
    for _, acc in v.walk(win):
        if v.name(acc) == caption:
            try:
                if acc.description:
                    return acc.description
            except Exception:
                pass
    return ""


def pick_row(vrn, win, grid, downs):
    """Makes a grid row current with the keyboard, as a user arrowing down the list."""
    table = vrn.find(win, "table", grid)
    vrn.focus(table)
    v.key("Home")
    for _ in range(downs):
        v.key("Down")
    time.sleep(0.3)


def maybe_answer(vrn, button, timeout=2):
    try:
        box = vrn.message(timeout)
    except v.DriveError:
        return None
    print("     message:", box[2].replace("\n", " | "))
    vrn.answer(button)
    return box[2]


def close_preview(vrn, shot):
    prev = vrn.window(PREVIEW, timeout=20)
    print("     shot", vrn.shot(shot))
    vrn.click(prev, "Zavřít")
    v.wait_for("the preview to close", lambda: not any(v.name(w) == PREVIEW
                                                       for w in vrn.windows()), 5)


def choose_in(vrn, win, chooser_button, caption, grid, downs, r):
    vrn.click(win, chooser_button)
    chooser = vrn.window(caption)
    pick_row(vrn, chooser, grid, downs)
    print("     shot", vrn.shot("chooser_" + grid.split()[-1].lower()))
    vrn.click(chooser, "Zavřít")
    v.wait_for(caption + " to close", lambda: not any(v.name(w) == caption
                                                      for w in vrn.windows()), 5)


def rental(vrn, win, r, company, due_days, tag):
    vrn.click(win, "Nová smlouva")
    r.ok(vrn.find(win, "page tab", "Založení smlouvy") is not None,
         "%s: the document tab 'Založení smlouvy' is shown" % tag)
    r.names(vrn, win, WINDOW)
    if company:
        choose_in(vrn, win, "Firma", "Firmy...", "Seznam firem", 1, r)
        r.ok(value(vrn, win, "Název firmy:") != "", "%s: company chosen: %r"
             % (tag, value(vrn, win, "Název firmy:")))
    else:
        choose_in(vrn, win, "Zákazník", "Zákazníci...", "Seznam zákazníků", 2, r)
        maybe_answer(vrn, "Ne")  # the customer's company stays out of this contract
        r.ok(value(vrn, win, "Jméno a příjmení:") != "", "%s: customer chosen: %r"
             % (tag, value(vrn, win, "Jméno a příjmení:")))
    choose_in(vrn, win, "Zboží", "Sklad zboží...", "Sklad zboží", 1, r)
    goods = value(vrn, win, "Popis zboží:")
    r.ok(goods != "", "%s: goods chosen: %r" % (tag, goods))
    print("     price: %s, with VAT %s, billed %s days, mode %s" % (
        value(vrn, win, "Konečná cena: "), value(vrn, win, "Včetně DPH:"),
        value(vrn, win, "Účtovaná délka:"), value(vrn, win, "Způsob účtování:")))
    print("     shot", vrn.shot(tag + "_1_document"))
    vrn.click(win, "Hotovo - tisk dokladu")
    caption, text = vrn.answer("Ano")
    r.ok(text == "Opravdu uložit a tisknout smlouvu?", "%s: question %r" % (tag, text))
    close_preview(vrn, tag + "_2_contract_preview")
    r.ok(vrn.find(win, "page tab", "Přehled smluv") is not None,
         "%s: back on the register" % tag)
    print("     shot", vrn.shot(tag + "_3_register"))

    # The new contract is the current row; the goods come back.
    vrn.click(win, "Nová faktura")
    r.ok(vrn.find(win, "page tab", "Tvorba faktury...") is not None,
         "%s: the document tab 'Tvorba faktury...'" % tag)
    print("     invoice price: %s, with VAT %s" % (value(vrn, win, "Konečná cena: "),
                                                   value(vrn, win, "Včetně DPH:")))
    print("     shot", vrn.shot(tag + "_4_invoice_document"))
    vrn.click(win, "Hotovo - tisk dokladu")
    caption, text = vrn.answer("Ano")
    # The question names the contract and the invoice it becomes.
    r.ok(text.startswith("Opravdu uložit a tisknout fakturu?") and "Faktura: " in text,
         "%s: question %r" % (tag, text))
    box = vrn.window("Splatnost faktury...")
    vrn.set_text(vrn.find(box, "text"), str(due_days))
    vrn.click(box, "OK")
    close_preview(vrn, tag + "_5_invoice_preview")
    print("     shot", vrn.shot(tag + "_6_register_after_invoice"))


def main():
    r = v.Report()
    os.environ.setdefault("VRN_ATSPI_SHOTS", "/tmp/vrn-atspi-contracts")
    with v.Vrn() as vrn:
        print("data folder:", vrn.home)
        try:
            main_win = vrn.login()
            vrn.click(main_win, "Smlouvy")
            win = vrn.window(WINDOW)
            r.names(vrn, win, WINDOW)
            print("     shot", vrn.shot("0_register"))

            rental(vrn, win, r, company=False, due_days=14, tag="a_customer_transfer")
            vrn.click(win, "Zaplacena")
            caption, text = vrn.answer("Ano")
            r.ok(text.startswith("Opravdu byla vybraná faktura zaplacena?") and "Faktura: " in text,
                 "payment question %r" % text)
            print("     shot", vrn.shot("a_7_paid"))

            rental(vrn, win, r, company=True, due_days=0, tag="b_company_cash")
        except Exception:
            traceback.print_exc()
            print("     shot", vrn.shot("failure"))
            r.ok(False, "the drive ran to its end")
    return r.done()


if __name__ == "__main__":
    sys.exit(main())
