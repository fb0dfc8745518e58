#!/usr/bin/python3
"""The real program read as a screen reader reads it: through the
accessibility bus (AT-SPI), driven by real key presses under Xvfb. Run inside
with_a11y_bus.sh. Usage: a11y_e2e.py <qorvelw> <shots-dir>

Checks the tree (the catalog window as a list of its rows, the current row
after a Down key, the menu items' names and keys, the Add dialog's named
fields, messages as alerts) and that the keys still do what they did: a
grayed command's key does nothing, Insert, Enter, Delete, F2 and F3 reach
their commands, the scroll bars' jobs are done by keys, the window list and
its "More windows..." dialog and the windows' system menu work from the
keyboard.

Made for a loaded machine (it runs beside the whole suite): every wait is a
poll with a generous limit, every key goes only to a window that shows the
focus where the key is meant to land, and the bus calls wait long for a
busy program's answer."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
except (ImportError, ValueError) as error:
    print(f"SKIP: the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0) are missing: {error}", file=sys.stderr)
    sys.exit(77)
if shutil.which("xdotool") is None:
    print("SKIP: xdotool is not installed", file=sys.stderr)
    sys.exit(77)

# Seconds for anything to show. Polls end as soon as it shows, so a long
# limit costs nothing when the machine is idle.
TIMEOUT = float(os.environ.get("QORVEL_A11Y_TIMEOUT", "60"))
# A busy program answers the bus late: wait for it rather than fail the call.
Atspi.set_timeout(int(TIMEOUT * 1000), int(TIMEOUT * 1000))
SYSTEM_MENU = {"Restore", "Move", "Size", "Minimize", "Maximize", "Close"}


class Failure(Exception):
    pass


class Events:
    """The focus events a screen reader hears, as (name of the object, gained)."""

    def __init__(self):
        self.heard = []
        self.listener = Atspi.EventListener.new(self.hear)
        self.listener.register("object:state-changed:focused")

    def hear(self, event):
        try:
            self.heard.append((event.source.get_name(), event.detail1 == 1))
        except gi.repository.GLib.GError:
            pass


def poll(what, probe, timeout=TIMEOUT):
    """The first true value of probe(), tried until the timeout; events are
    taken in meanwhile."""
    end = time.monotonic() + timeout
    context = gi.repository.GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        try:
            value = probe()
        except gi.repository.GLib.GError:
            value = None  # an object that went away while it was read
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


def children(node, limit=400):
    count = node.get_child_count()
    for i in range(min(count, limit)):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def find(node, role, name=None, depth=12):
    """The first object below node with the role (and name), depth first."""
    if node is None or depth < 0:
        return None
    for child in children(node):
        if child.get_role_name() == role and (name is None or child.get_name() == name):
            return child
        if child.get_role_name() != "list":  # a list's items hold nothing further
            found = find(child, role, name, depth - 1)
            if found is not None:
                return found
    return None


def states(node):
    state_set = node.get_state_set()
    return {s for s in ("focused", "selected", "showing", "focusable", "selectable", "active")
            if state_set.contains(getattr(Atspi.StateType, s.upper()))}


def focused_in(node, depth=8):
    """The object at or below node that has the focus, or None. A list's
    items are not searched: the list has the focus with its current row."""
    if node is None or depth < 0:
        return None
    if "focused" in states(node):
        return node
    if node.get_role_name() == "list":
        return None
    for child in children(node, 40):
        found = focused_in(child, depth - 1)
        if found is not None:
            return found
    return None


def dump(node, depth=0, max_depth=6, max_children=8, out=None):
    out = [] if out is None else out
    flags = " ".join(sorted(states(node) & {"focused", "selected"}))
    out.append(f"{'  ' * depth}[{node.get_role_name()}] {node.get_name()!r}{' (' + flags + ')' if flags else ''}")
    if depth < max_depth:
        kids = list(children(node, max_children))
        for child in kids:
            dump(child, depth + 1, max_depth, max_children, out)
        if node.get_child_count() > len(kids):
            out.append(f"{'  ' * (depth + 1)}... {node.get_child_count() - len(kids)} more")
    return out


def key_binding(item):
    try:
        return item.get_key_binding(0) if item.get_n_actions() > 0 else ""
    except gi.repository.GLib.GError:
        return ""


class Program:
    def __init__(self, exe, work):
        self.work = work
        env = dict(os.environ, SETTING=f"{work}/settings", HOME=work, XDG_RUNTIME_DIR=f"{work}/runtime")
        os.makedirs(f"{work}/runtime", mode=0o700)
        os.makedirs(f"{work}/settings")
        self.process = subprocess.Popen([exe], env=env, cwd=f"{work}/data")
        self.app = poll("the program on the accessibility bus", self.find_app)
        self.frame = poll("the main window", lambda: find(self.app, "frame", depth=1))
        self.window = poll("the main X window", lambda: self.xdotool("search", "--all", "--onlyvisible", "--pid",
                                                                      str(self.process.pid), "--name", "^Quorvel"))
        self.window = self.window.split()[0]
        self.focus(self.window)

    def find_app(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app.get_process_id() == self.process.pid:
                return app
        return None

    @staticmethod
    def xdotool(*args):
        try:
            result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            return ""  # what was waited for did not come: the caller's poll tells
        return result.stdout.strip() if result.returncode == 0 else ""

    def focus(self, window):
        self.xdotool("windowfocus", "--sync", window)

    def keys(self, *keys):
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)

    def press(self, where, *keys):
        """Keys, once the focus is in where (a window or a widget): a key sent
        before it arrives would go to whatever had the focus before."""
        poll(f"the focus in {where.get_role_name()} {where.get_name()!r}", lambda: focused_in(where))
        self.keys(*keys)

    def type(self, text):
        self.xdotool("type", "--delay", "20", text)

    def top(self, role, name):
        """A top-level window of the program (a dialog, an alert)."""
        return find(self.app, role, name, depth=0)

    def wait_top(self, role, name):
        window = poll(f"the {role} {name!r}", lambda: self.top(role, name))
        # Keys go to the X window that has the focus: give it to the new one.
        x_window = poll(f"the X window of {name!r}", lambda: self.xdotool(
            "search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name", f"^{name}$"))
        self.focus(x_window.split()[0])
        return window

    def wait_gone(self, role, name):
        poll(f"the {role} {name!r} to close", lambda: self.top(role, name) is None)
        self.focus(self.window)

    def choose(self, menu, key):
        """Opens a menu from the keyboard (Alt and its letter) and, once it
        shows, presses the item's key. A busy machine may swallow the first
        press: a few tries."""
        title = find(find(self.frame, "menu bar", depth=1), "menu item", menu, depth=0)
        popup = next(children(title))
        for _ in range(3):
            poll("the focus in the main window", lambda: focused_in(self.frame))
            self.keys(f"alt+{menu[0].lower()}")
            try:
                poll(f"the {menu} menu", lambda: "showing" in states(popup), timeout=TIMEOUT / 3)
            except Failure:
                # A menu left with Escape leaves the menu bar in keyboard
                # mode; the second Escape leaves that too.
                self.keys("Escape", "Escape")
                self.focus(self.window)
                continue
            self.keys(key)
            return
        raise Failure(f"the {menu} menu did not open")

    def alert(self):
        return find(self.app, "alert", depth=0)

    def shot(self, shots, name):
        subprocess.run(["/usr/bin/import", "-window", "root", f"{shots}/{name}.png"], check=False)


class ScreenReaderKeys:
    """A screen reader's key handling as Orca's default layout has it: it
    hears every key press and release the program reports on the bus before
    the program acts on them, and keeps the presses of Insert (its own
    modifier) for itself. Keys are sent on through the bus's own key
    handling, the registry's device-event controller."""

    INSERT = (0xFF63, 0xFF9E)  # Insert, and the keypad's

    def __init__(self):
        self.heard = []  # ("press" or "release", keysym)
        self.listener = Atspi.DeviceListener.new(self.hear, None)
        self.mask = (1 << Atspi.EventType.KEY_PRESSED_EVENT) | (1 << Atspi.EventType.KEY_RELEASED_EVENT)
        sync = Atspi.KeyListenerSyncType.SYNCHRONOUS | Atspi.KeyListenerSyncType.CANCONSUME
        # The registry answers false whatever it did; what it hands on tells
        # whether the listener is there.
        Atspi.register_keystroke_listener(self.listener, None, 0, self.mask, sync)

    def hear(self, event, _data=None):
        pressed = event.type == Atspi.EventType.KEY_PRESSED_EVENT
        self.heard.append(("press" if pressed else "release", event.id))
        return pressed and event.id in self.INSERT  # the program never gets this press

    def heard_insert(self, kind):
        return any(k == kind and key in self.INSERT for k, key in self.heard)

    @staticmethod
    def send(keysym):
        Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)

    def close(self):
        Atspi.deregister_keystroke_listener(self.listener, None, 0, self.mask)


def check(condition, message):
    if not condition:
        raise Failure(message)


def row_names(lst):
    return [item.get_name() for item in children(lst) if item.get_role_name() == "list item"]


def bar(lst, name):
    """The list's scroll bar of that name, if it shows."""
    return next((c for c in children(lst) if c.get_role_name() == "scroll bar" and c.get_name() == name), None)


def windows(program):
    """The catalog windows inside the frame."""
    area = find(program.frame, "layered pane", depth=1)
    return [c for c in children(area) if c.get_role_name() == "frame"] if area is not None else []


def run(exe, shots):
    work = tempfile.mkdtemp()
    program = None
    try:
        os.makedirs(f"{work}/data")
        with open(f"{work}/data/BOOKS.QRV", "wb") as f:
            f.write(b"README   TXT A01\r\nAUTOEXEC BAT B12\r\nconfig   sys A01\r\n")
        with open(f"{work}/data/BOOKS.MAP", "wb") as f:
            # Bytes of the code page: read as their characters (en dash, e acute).
            f.write(b"B12 Boot disks \x96 caf\xe9\r\nA01 Tax papers\r\n")
        events = Events()
        program = Program(exe, work)

        # The first window: an empty list named by its caption.
        empty = poll("the empty catalog window's list", lambda: find(program.frame, "list", "no name"))
        check(row_names(empty) == [], f"the empty catalog shows rows: {row_names(empty)}")

        # Grayed commands' keys do nothing: Delete, Enter (Change), Ctrl+F (Find),
        # F4 (Map list). F1 comes after them and shows its box, which it could
        # not if any of them had opened its dialog.
        program.press(empty, "Delete", "Return", "ctrl+f", "F4")
        info = None
        for _ in range(3):  # a busy machine may swallow a key
            if program.alert() is None:
                program.press(empty, "F1")
            try:
                info = poll("the Info message as an alert", program.alert, timeout=TIMEOUT / 3)
                break
            except Failure:
                continue
        check(info is not None, "F1 showed no Info message")
        for title in ("Delete", "Change", "Find file", "Map list"):
            check(program.top("dialog", title) is None, f"the grayed command's key opened {title!r}")
        alert_name = info.get_name()
        program.focus(program.xdotool("search", "--all", "--onlyvisible", "--pid", str(program.process.pid),
                                      "--name", f"^{alert_name}$").split()[0])
        program.press(info, "Return")
        poll("the Info message to close", lambda: program.alert() is None)
        program.focus(program.window)

        # F3 opens a catalog through the file dialog.
        program.press(empty, "F3")
        opener = program.wait_top("dialog", "File Open")
        poll("the focus in the file name", lambda: (focused_in(opener) or opener).get_role_name() == "text")
        program.type(f"{work}/data/BOOKS.QRV")
        program.keys("Return")
        program.wait_gone("dialog", "File Open")
        name = f"{work}/data/BOOKS.QRV"
        catalog = poll("the catalog window's list", lambda: find(program.frame, "list", name))
        expected = ["AUTOEXEC BAT B12 Boot disks \u2013 caf\u00e9", "README   TXT A01 Tax papers",
                    "config   sys A01 Tax papers"]
        poll(f"the rows {expected}", lambda: row_names(catalog) == expected)
        rows = [item for item in children(catalog) if item.get_role_name() == "list item"]
        poll("the first row to be current", lambda: {"selected", "focused"} <= states(rows[0]))
        check("selected" not in states(rows[1]), "a second row is selected")
        # Every row by its index, through the list's table.
        check(Atspi.Table.get_n_rows(catalog) == 3, "the list's table does not have three rows")
        check(Atspi.Table.get_accessible_at(catalog, 2, 0).get_name() == expected[2],
              "the table's third row is not the third line")
        print("---- the catalog window")
        # The caption once on the way from the list up to the main window: a
        # reader says it once when the focus comes back to the list.
        said, node = [], catalog
        while node is not None and node.get_role_name() != "application":
            said.append(node.get_name())
            node = node.get_parent()
        check(said.count(name) == 1, f"the caption is said {said.count(name)} times: {said}")
        print("\n".join(dump(catalog.get_parent())))
        program.shot(shots, "a11y-01-catalog")

        # Down moves the current row; the reader hears it move.
        program.press(catalog, "Down")
        poll("the second row to be current", lambda: {"selected", "focused"} <= states(rows[1]))
        poll("the focus event of the second row", lambda: (expected[1], True) in events.heard)
        check("selected" not in states(rows[0]) and "focused" not in states(rows[0]),
              f"the first row is still current: {states(rows[0])}")
        print("---- after Down")
        print("\n".join(dump(catalog, max_depth=1)))

        # The scroll bars' jobs by key: the rows by page and to either end
        # (Home and End are the first and last row), the columns one by one
        # and by page. The bars read where the view is.
        check(bar(catalog, "Vertical") is not None and bar(catalog, "Horizontal") is not None,
              f"the scroll bars are not named: {[c.get_name() for c in children(catalog)][3:]}")
        for key, row in (("Next", 2), ("ctrl+Prior", 0), ("End", 2), ("Home", 0), ("ctrl+Next", 2), ("Up", 1)):
            program.press(catalog, key)
            poll(f"{key} to make row {row} current", lambda: "selected" in states(rows[row]))
        sideways = bar(catalog, "Horizontal")
        column = lambda: Atspi.Value.get_current_value(sideways)
        check(column() == 0, f"the view starts scrolled sideways: {column()}")
        program.press(catalog, "Right")
        poll("Right to scroll one column", lambda: column() == 1)
        program.press(catalog, "ctrl+Right")
        poll("Ctrl+Right to scroll a page of columns", lambda: column() > 2)
        page = column() - 1
        program.press(catalog, "Left")
        poll("Left to scroll back one column", lambda: column() == page)
        program.press(catalog, "ctrl+Left")
        poll("Ctrl+Left to scroll back a page", lambda: column() == 0)
        check("selected" in states(rows[1]), "scrolling sideways moved the current row")
        print(f"---- sideways: a page is {page} columns")

        # The menu items: names without their keys, the keys as their shortcuts.
        menu_bar = find(program.frame, "menu bar", depth=1)
        keys_of = {}
        for title in children(menu_bar):
            popup = find(title, "menu", depth=0) or next(children(title), None)
            for item in children(popup) if popup is not None else []:
                if item.get_role_name() == "menu item":
                    check("\t" not in item.get_name(), f"a menu item's name holds its key: {item.get_name()!r}")
                    keys_of[item.get_name()] = key_binding(item)
        wanted = {"Open...": "F3", "Save": "F2", "Exit": "Alt+X", "Add": "Ins", "Change": "Enter", "Delete": "Del",
                  "Find...": "Ctrl+F", "Find Again": "Ctrl+A", "Filename order": "Ctrl+N", "Map order": "Ctrl+M",
                  "Info...": "F1", "Map list": "F4"}
        for item, key in wanted.items():
            check(item in keys_of, f"no menu item {item!r}: {sorted(keys_of)}")
            check(key in keys_of[item].split(";"), f"menu item {item!r} reads its key as {keys_of[item]!r}")
        print("---- menu items and their keys")
        print(", ".join(f"{k!r}: {v!r}" for k, v in keys_of.items()))

        # Insert: the Add dialog with its named fields.
        program.press(catalog, "Insert")
        add = program.wait_top("dialog", "Add")
        file_field = poll("the File field", lambda: find(add, "text", "File"))
        check(find(add, "text", "Map") is not None, "the Add dialog has no field named Map")
        maps = find(add, "list", "Map")
        check(maps is not None and row_names(maps) == ["A01 Tax papers", "B12 Boot disks \u2013 caf\u00e9"],
              "the Add dialog's map list is not named Map or lacks its lines")
        check(find(add, "push button", "OK") is not None and find(add, "push button", "Cancel") is not None,
              "the Add dialog's buttons are not named OK and Cancel")
        check(find(add, "separator") is not None and find(add, "frame") is None,
              "the line above the buttons is not read as a separator")
        poll("the focus in the File field", lambda: "focused" in states(file_field))
        print("---- the Add dialog")
        print("\n".join(dump(add)))
        program.shot(shots, "a11y-02-add")
        # OK with no name: "Invalid filename", read as an alert.
        program.press(file_field, "Return")
        invalid = poll("the Invalid filename alert", program.alert)
        texts = [node.get_name() for node in children(invalid)]
        check(any("Invalid filename" in t for t in texts), f"the alert does not read its message: {texts}")
        print("---- the message")
        print("\n".join(dump(invalid)))
        program.focus(program.xdotool("search", "--all", "--onlyvisible", "--pid", str(program.process.pid),
                                      "--name", f"^{invalid.get_name()}$").split()[0])
        program.press(invalid, "Return")
        poll("the alert to close", lambda: program.alert() is None)
        add = program.wait_top("dialog", "Add")
        program.press(add, "Escape")
        program.wait_gone("dialog", "Add")

        # With a screen reader that keeps Insert for itself, Insert sent on
        # through the bus's key handling still reaches Add: the table's keys
        # act before a key press is delivered, as a plain program's shortcuts
        # do, so the reader never gets the press to keep. It does hear the
        # Escape that closes the dialog, which shows that it was listening.
        reader = ScreenReaderKeys()
        try:
            poll("the focus in the list", lambda: focused_in(catalog))
            reader.send(0xFF63)
            add = program.wait_top("dialog", "Add")
            check(not reader.heard_insert("press"), "Insert reached the reader's key handling as a key press")
            poll("the focus in the Add dialog", lambda: focused_in(add))
            reader.send(0xFF1B)
            poll("the reader to hear Escape", lambda: ("press", 0xFF1B) in reader.heard)
            program.wait_gone("dialog", "Add")
            check(not reader.heard_insert("press"), "Insert reached the reader's key handling as a key press")
            print(f"---- Insert through the reader's key handling opened Add; the reader heard {reader.heard}")
        finally:
            reader.close()

        # F4 and Ctrl+F: the Map list dialog's list and the Find dialog's field
        # go by their names, and the focus starts in them.
        for key, title, role, label in (("F4", "Map list", "list", "Map list"), ("ctrl+f", "Find file", "text", "File")):
            program.press(catalog, key)
            dialog = program.wait_top("dialog", title)
            field = poll(f"the {role} {label!r} in {title!r}", lambda: find(dialog, role, label))
            poll(f"the focus in {label!r}", lambda: "focused" in states(field))
            if role == "list":
                check(row_names(field) == ["A01 Tax papers", "B12 Boot disks \u2013 caf\u00e9"],
                      f"the map list reads {row_names(field)}")
                # The dialog's Cancel is hidden: a reader, which reads what shows, skips it.
                cancel = find(dialog, "push button", "Cancel")
                check(cancel is None or "showing" not in states(cancel), "the Map list's hidden Cancel shows")
            print(f"---- the {title} dialog")
            print("\n".join(dump(dialog)))
            program.press(dialog, "Escape")
            program.wait_gone("dialog", title)

        # Enter and Delete reach Change and Delete for the current row.
        for key, title in (("Return", "Change"), ("Delete", "Delete")):
            program.press(catalog, key)
            dialog = program.wait_top("dialog", title)
            program.press(dialog, "Escape")
            program.wait_gone("dialog", title)

        # F2 saves: the catalog is written in file-name order.
        program.press(catalog, "F2")
        saved = b"AUTOEXEC BAT B12\r\nREADME   TXT A01\r\nconfig   sys A01\r\n"
        poll("F2 to save the catalog", lambda: open(f"{work}/data/BOOKS.QRV", "rb").read() == saved)

        # The window list from the keyboard: a new window, then the first one by
        # its number; the reader follows into its current row.
        program.choose("Window", "n")
        poll("a second window", lambda: find(program.frame, "list", "no name"))
        events.heard.clear()
        program.choose("Window", "1")
        poll("the first window's current row to have the focus",
             lambda: "focused" in states(rows[1]) and (expected[1], True) in events.heard)

        # Alt+Minus: the window's system menu, read from its first item on.
        events.heard.clear()
        program.press(catalog, "alt+minus")
        heard = poll("the system menu's first item to have the focus",
                     lambda: next((n for n, gained in events.heard if gained and n in SYSTEM_MENU), None))
        print(f"---- Alt+Minus: the system menu opens on {heard!r}")
        program.keys("Escape")
        poll("the focus back on the current row", lambda: "focused" in states(rows[1]))

        # Ten windows: the window list names nine, "More windows..." lists them
        # all in a named list, and Enter on a row goes to that window.
        while len(windows(program)) < 10:
            count = len(windows(program))
            program.choose("Window", "n")
            poll(f"window {count + 1}", lambda: len(windows(program)) > count)
        program.choose("Window", "m")
        chooser = program.wait_top("dialog", "Select Window")
        listed = poll("the named list of windows", lambda: find(chooser, "list", "Select Window"))
        check(row_names(listed) == [name] + ["no name"] * 9, f"the window chooser lists {row_names(listed)}")
        last = [item for item in children(listed) if item.get_role_name() == "list item"][-1]
        poll("the active window's row to be current", lambda: {"selected", "focused"} <= states(last))
        print("---- the window chooser")
        print("\n".join(dump(chooser, max_children=3)))
        program.shot(shots, "a11y-03-chooser")
        events.heard.clear()
        program.press(listed, "Home", "Return")
        program.wait_gone("dialog", "Select Window")
        poll("the chosen window's current row to have the focus",
             lambda: "focused" in states(rows[1]) and (expected[1], True) in events.heard)

        # Ctrl+F6 steps on to another window; the reader follows the focus there.
        program.press(catalog, "ctrl+F6")
        poll("the focus in the next window",
             lambda: getattr(focused_in(program.frame), "get_name", lambda: None)() == "no name")

        # Alt+X ends the program; a busy machine may swallow the press.
        code = None
        for _ in range(3):
            program.press(program.frame, "alt+x")
            try:
                code = program.process.wait(timeout=TIMEOUT / 3)
                break
            except subprocess.TimeoutExpired:
                continue
        check(code == 0, f"the program ended with code {code}")
        program = None
        print("a11y e2e: passed")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        if program is not None:
            try:
                print("\n".join(dump(program.app, max_depth=5)), file=sys.stderr)
            except Exception:  # the tree itself may be what failed
                pass
            program.shot(shots, "a11y-failure")
        return 1
    finally:
        if program is not None and program.process.poll() is None:
            program.process.kill()
            program.process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    os.makedirs(sys.argv[2], exist_ok=True)
    sys.exit(run(os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])))
