#!/usr/bin/python3
"""Drives the VRN desktop program through AT-SPI, as a screen reader or a tester would.

Used as a module by the check scripts beside it, or from the command line:

    scripts/atspi/vrnatspi.py tree [BUTTON]     # log in, press a main-window button, print the
                                                # accessible tree of the window it opened
    scripts/atspi/vrnatspi.py unnamed [BUTTON]  # the same window's controls that have no name

The program runs on a private X server (xvfb-run) and a private session bus
(dbus-run-session); the script re-runs itself inside both when started outside them.
The data folder is a fresh `vrnctl demo` folder unless VRN_ATSPI_HOME names one.
The password of the built-in account comes from VRN_ATSPI_PASSWORD; without it a random one
is chosen for the throwaway folder (and printed, so a screenshot session can be repeated).
"""

import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("VRN_BUILD", os.path.join(ROOT, "build"))
INNER = "VRN_ATSPI_INNER"


def ensure_session():
    """Re-executes the calling script under xvfb-run and dbus-run-session once."""
    if os.environ.get(INNER):
        return
    env = dict(os.environ)
    env[INNER] = "1"
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "dbus-run-session", "--",
           sys.executable, os.path.abspath(sys.argv[0])] + sys.argv[1:]
    os.execvpe(cmd[0], cmd, env)


ensure_session()

import pyatspi  # noqa: E402  (only importable once a session bus exists)
from gi.repository import GLib  # noqa: E402

# Roles a user types into or operates; each of these must carry a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_DATE_EDITOR,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CALENDAR,
}


class DriveError(Exception):
    pass


def role(acc):
    return acc.getRoleName()


def name(acc):
    try:
        return acc.name or ""
    except Exception:  # an object that went away meanwhile
        return ""


def labels(acc):
    """Names of the labels that label acc (the "labelled by" relation)."""
    out = []
    try:
        for rel in acc.getRelationSet():
            if rel.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                out += [name(rel.getTarget(i)) for i in range(rel.getNTargets())]
    except Exception:
        pass
    return out


def called(acc, wanted):
    """True when acc's name, or for a combo box a label of it, is wanted."""
    if name(acc) == wanted:
        return True
    return role(acc) == "combo box" and wanted in labels(acc)


def children(acc):
    try:
        return [c for c in acc if c is not None]
    except Exception:
        return []


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(acc, depth=0, only_showing=True):
    """Yields (depth, accessible) for acc and everything below it."""
    yield depth, acc
    for c in children(acc):
        if only_showing and not showing(c) and role(c) not in ("page tab",):
            continue
        yield from walk(c, depth + 1, only_showing)


def text_of(acc):
    try:
        t = acc.queryText()
        return t.getText(0, t.characterCount)
    except NotImplementedError:
        return None


def wait_for(what, check, timeout=10.0, step=0.1):
    end = time.monotonic() + timeout
    while True:
        try:
            found = check()
        except GLib.GError as e:  # the program was busy and missed a reply: ask again
            found, busy = None, e
        else:
            busy = None
        if found:
            return found
        if time.monotonic() > end:
            raise DriveError("timed out waiting for %s%s" % (what, " (%s)" % busy if busy else ""))
        time.sleep(step)


KEYSYMS = {"Return": 0xff0d, "Tab": 0xff09, "Escape": 0xff1b, "BackSpace": 0xff08,
           "Delete": 0xffff, "Home": 0xff50, "End": 0xff57, "Left": 0xff51, "Up": 0xff52,
           "Right": 0xff53, "Down": 0xff54, "Page_Up": 0xff55, "Page_Down": 0xff56,
           "space": 0x20, **{"F%d" % i: 0xffbd + i for i in range(1, 13)}}


def key(keyname):
    """One key press by X key name ("Return", "Tab", "Down", "F2") or one character."""
    sym = KEYSYMS.get(keyname)
    if sym is None:
        sym = ord(keyname) if ord(keyname) < 0x100 else 0x01000000 + ord(keyname)
    pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
    time.sleep(0.05)


def type_text(text):
    for ch in text:
        cp = ord(ch)
        sym = cp if cp < 0x100 else 0x01000000 + cp
        pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
        time.sleep(0.02)


class Vrn:
    """One running program on a data folder."""

    def __init__(self, home=None, demo=("--contracts", "50", "--cash", "100"), shots=None):
        self.home = home or os.environ.get("VRN_ATSPI_HOME")
        if not self.home:
            self.home = tempfile.mkdtemp(prefix="vrn-atspi-") + "/"
            run([os.path.join(BUILD, "src", "vrnctl"), "demo", self.home, *demo])
        if not self.home.endswith("/"):
            self.home += "/"
        self.shots = shots or os.environ.get("VRN_ATSPI_SHOTS") or "/tmp/vrn-atspi"
        os.makedirs(self.shots, exist_ok=True)
        self.password = os.environ.get("VRN_ATSPI_PASSWORD") or secrets.token_urlsafe(9)
        self.proc = None
        self.app = None
        self.wm = None

    # --- start and stop -------------------------------------------------------------------
    def start(self, timeout=60):
        env = dict(os.environ)
        env.update(VRN_HOME=self.home, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", QT_QPA_PLATFORM="xcb", LANG="cs_CZ.UTF-8")
        # Under a window manager maximised windows, title bars and stacking are as users see
        # them; VRN_ATSPI_WM=0 drives the bare X server.
        if self.wm is None and os.environ.get("VRN_ATSPI_WM", "1") != "0" \
                and shutil.which("openbox"):
            self.wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            time.sleep(1)
        for attempt in range(3):
            self.log = open(os.path.join(self.shots, "vrn.log"), "w")
            self.proc = subprocess.Popen([os.path.join(BUILD, "src", "vrn")], env=env,
                                         stdout=self.log, stderr=subprocess.STDOUT)
            time.sleep(2)
            # The X server may still be coming up: try again then.
            if self.proc.poll() is None or "could not connect to display" not in open(
                    self.log.name).read():
                break
            time.sleep(2)

        def find_app():
            if self.proc.poll() is not None:
                raise DriveError("the program ended with code %d" % self.proc.returncode)
            desktop = pyatspi.Registry.getDesktop(0)
            for a in children(desktop):
                try:
                    if a.get_process_id() == self.proc.pid:
                        return a
                except Exception:
                    pass
            return None
        self.app = wait_for("the program on the accessibility bus", find_app, timeout)
        return self

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if self.wm and self.wm.poll() is None:
            self.wm.terminate()
            self.wm.wait()
        self.wm = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- finding --------------------------------------------------------------------------
    def windows(self):
        return [w for w in children(self.app) if showing(w)]

    def window(self, caption, timeout=10, prefix=False):
        """A shown top-level window by its caption (or the caption's beginning)."""
        def look():
            for w in self.windows():
                n = name(w)
                if n == caption or (prefix and n.startswith(caption)):
                    return w
            return None
        return wait_for("window " + repr(caption), look, timeout)

    def find(self, root, role_name=None, acc_name=None, timeout=5, index=0):
        """A shown descendant by role name ("push button", "text", …) and/or exact name."""
        def look():
            hits = [a for _, a in walk(root)
                    if (role_name is None or role(a) == role_name)
                    and (acc_name is None or called(a, acc_name))]
            return hits[index] if len(hits) > index else None
        return wait_for("%s %r in %r" % (role_name, acc_name, name(root)), look, timeout)

    def find_all(self, root, role_name):
        return [a for _, a in walk(root) if role(a) == role_name]

    # --- acting ---------------------------------------------------------------------------
    def press(self, acc):
        """Presses a button (its first action); returns at once, the click follows."""
        act = acc.queryAction()
        names = [act.getName(i) for i in range(act.nActions)]
        for wanted in ("Press", "press", "click", "Toggle", "toggle"):
            if wanted in names:
                act.doAction(names.index(wanted))
                break
        else:
            act.doAction(0)
        time.sleep(0.3)

    def button(self, root, text, timeout=5):
        return self.find(root, "push button", text, timeout)

    def click(self, root, text, timeout=5):
        self.press(self.button(root, text, timeout))

    def focus(self, acc):
        acc.queryComponent().grabFocus()
        time.sleep(0.1)

    def set_text(self, acc, text):
        """Replaces a field's text; masked fields that refuse it get the text typed."""
        try:
            acc.queryEditableText().setTextContents(text)
            time.sleep(0.1)
            # A password field reads back masked.
            if role(acc) == "password text" or (text_of(acc) or "").strip() == text.strip():
                return
        except NotImplementedError:
            pass
        self.focus(acc)
        key("End")
        for _ in range(len(text_of(acc) or "") + 2):
            key("BackSpace")
        key("Home")
        type_text(text)
        time.sleep(0.1)

    def field(self, root, label, text=None):
        """A text field by its label; sets its text when given."""
        acc = None
        for r in ("text", "password text", "spin button", "date editor", "combo box"):
            try:
                acc = self.find(root, r, label, timeout=0.5)
                break
            except DriveError:
                continue
        if acc is None:
            raise DriveError("no field %r in %r" % (label, name(root)))
        if text is not None:
            self.set_text(acc, text)
        return acc

    def combo_items(self, combo):
        """The texts a combo box offers (its list, shown or not)."""
        for c in children(combo):
            if role(c) == "list":
                return [name(i) for i in children(c)]
        return []

    def choose(self, combo, item):
        """Chooses a combo box item with the keyboard in its opened list, as a user would."""
        if self._combo_value(combo) == item:
            return
        items = self.combo_items(combo)
        if item not in items:
            raise DriveError("%r is not offered by combo %r: %r"
                             % (item, labels(combo) or name(combo), items))
        self.press(combo)  # opens the list, which takes the keyboard
        time.sleep(0.3)
        key("Home")
        for _ in range(items.index(item)):
            key("Down")
        key("Return")
        try:
            wait_for("combo value " + item, lambda: self._combo_value(combo) == item, 3)
        except DriveError:
            raise DriveError("cannot choose %r in combo %r (shows %r)"
                             % (item, labels(combo) or name(combo), self._combo_value(combo)))

    def _combo_value(self, combo):
        # Qt on Linux names a combo box by its current text.
        return text_of(combo) or name(combo)

    def menu(self, *path):
        """Chooses a menu item of the main window: menu("Sklad", "Kódy")."""
        main = self.main_window()
        bar = self.find(main, "menu bar")
        item = self.find(bar, None, path[0])
        self.press(item)
        for step in path[1:]:
            item = wait_for("menu item " + step, lambda: self._menu_item(step), 5)
            self.press(item)

    def _menu_item(self, text):
        for _, a in walk(self.app):
            if role(a) in ("menu item", "menu") and name(a) == text:
                return a
        return None

    def main_window(self):
        return self.window("Varnelka", prefix=True)

    # --- messages -------------------------------------------------------------------------
    def message(self, timeout=10):
        """The shown message box: (accessible, caption, text)."""
        def look():
            for w in self.windows():
                if role(w) in ("alert", "dialog") and self.find_all(w, "push button"):
                    labels = [name(l) for l in self.find_all(w, "label") if name(l)]
                    return w, name(w), "\n".join(labels)
            return None
        return wait_for("a message box", look, timeout)

    def answer(self, text="OK", timeout=10):
        """Reads the shown message box, presses one of its buttons, returns its text."""
        box, caption, body = self.message(timeout)
        self.click(box, text)
        wait_for("the message box to close", lambda: not showing(box) or box not in self.windows(), 5)
        return caption, body

    # --- screenshots and checks ---------------------------------------------------------------
    def shot(self, label):
        path = os.path.join(self.shots, label + ".png")
        time.sleep(0.3)
        subprocess.run(["import", "-window", "root", path], check=True,
                       stderr=subprocess.DEVNULL)
        return path

    def unnamed(self, window):
        """Controls below a window that carry no accessible name."""
        out = []
        for _, a in walk(window):
            if a.getRole() in CONTROL_ROLES and not name(a).strip() and not any(labels(a)):
                parent = a.parent
                out.append("%s (in %s %r)" % (role(a), role(parent), name(parent)))
        return out

    def tree(self, acc, only_showing=True):
        lines = []
        for depth, a in walk(acc, only_showing=only_showing):
            lines.append("%s%s %r" % ("  " * depth, role(a), name(a)))
        return "\n".join(lines)

    # --- logging in -----------------------------------------------------------------------
    def login(self, account="Administrátor"):
        """Logs in; a built-in account without a password gets self.password twice first."""
        win = self.window("Přihlášení uživatele...", timeout=30)
        self.choose(self.find(win, "combo box", "Přihlašovací jméno:"), account)
        self.field(win, "Heslo:", self.password)
        self.click(win, "Přihlásit")
        box = None
        try:
            box = self.message(timeout=3)
        except DriveError:
            pass
        if box and "zatím nemá heslo" in box[2]:
            self.answer("OK")
            dlg = self.window("Nové heslo účtu " + account)
            self.field(dlg, "Nové heslo:", self.password)
            self.field(dlg, "Heslo znovu:", self.password)
            self.click(dlg, "OK")
            # A fresh folder asks for the service account's password too; left for later.
            try:
                more = self.message(timeout=3)
            except DriveError:
                more = None
            if more and "servisního účtu" in more[2]:
                self.answer("OK")
                self.click(self.window("Nové heslo účtu KVB"), "Zrušit")
        elif box:
            raise DriveError("login refused: " + box[2])
        wait_for("the login window to close",
                 lambda: not any(name(w) == "Přihlášení uživatele..." for w in self.windows()),
                 10)
        return self.main_window()


def run(cmd):
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        raise DriveError("%s failed:\n%s" % (" ".join(cmd), r.stdout))
    return r.stdout


class Report:
    """Collects what a check saw; exit code 1 when anything failed."""

    def __init__(self):
        self.failures = []

    def ok(self, cond, what):
        print(("ok   " if cond else "FAIL ") + what, flush=True)
        if not cond:
            self.failures.append(what)
        return cond

    def names(self, vrn, window, caption):
        missing = vrn.unnamed(window)
        self.ok(name(window) == caption, "window name %r (is %r)" % (caption, name(window)))
        self.ok(not missing, "%s: every control named%s" % (
            caption, "" if not missing else "; unnamed: " + "; ".join(missing)))

    def done(self):
        print("%d failure(s)" % len(self.failures))
        return 1 if self.failures else 0


def main(argv):
    if len(argv) < 1 or argv[0] not in ("tree", "unnamed"):
        print(__doc__)
        return 2
    with Vrn() as vrn:
        print("data folder:", vrn.home, " password:", vrn.password)
        main = vrn.login()
        win = main
        if len(argv) > 1:
            before = {name(w) for w in vrn.windows()}
            vrn.click(main, argv[1])
            win = wait_for("a new window", lambda: next(
                (w for w in vrn.windows() if name(w) not in before), None), 10)
        if argv[0] == "tree":
            print(vrn.tree(win))
        else:
            print("\n".join(vrn.unnamed(win)) or "every control has a name")
        print("screenshot:", vrn.shot("cli"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
