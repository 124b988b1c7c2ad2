#!/usr/bin/python3
"""Reads Quillmark's accessibility tree as a screen reader does, over AT-SPI.

    quillmark_a11y.py --app EXE --demo-data EXE --phonebook EXE [--dump] CASE...

Starts a private D-Bus session, a virtual X display and the accessibility
bus, writes a small data folder, starts the program on it and runs each
named CASE (see CASES below) against the tree. --dump prints the tree.
Exits 77 (skipped) when Xvfb, D-Bus, the accessibility bus, xdotool or
pyatspi is missing, 1 when a check fails.
"""

import argparse
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import atspi_reading
from atspi_reading import (Failed, check, wait_for, role, children, descendants, states, showing, focused,
                           actions, do_action, labelled_by, text_of, listen, keys, showing_by_role, dump)

SKIP = 77
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
TODAY = "2026-03-10"

pyatspi = None  # imported once the accessibility bus runs


def missing_tools():
    missing = [tool for tool in ("Xvfb", "dbus-run-session", "dbus-send", "xdotool") if not shutil.which(tool)]
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append(BUS_LAUNCHER)
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("python3-pyatspi")
    return missing


# --- the program under test -------------------------------------------------

class Session:
    def __init__(self, args, workdir):
        self.args = args
        self.workdir = workdir
        self.processes = []
        self.program = None
        self.app = None

    def spawn(self, command, **kwargs):
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)
        self.processes.append(process)
        return process

    def start_display(self):
        read, write = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                   pass_fds=(write,))
        os.close(write)
        number = b""
        end = time.monotonic() + 10
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        check(number.strip(), "Xvfb gave no display number")
        os.environ["DISPLAY"] = ":" + number.decode().strip()

    def start_bus(self):
        self.spawn([BUS_LAUNCHER, "--launch-immediately"])
        # Asked without starting it: a second launcher would race the first.
        ask = ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
               "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"]
        wait_for("the accessibility bus",
                 lambda: "boolean true" in subprocess.run(ask, capture_output=True, text=True).stdout)
        address = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                                  "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                 capture_output=True, text=True, check=True).stdout.strip()
        # The registry answers before the program and the reader meet there:
        # started by both at once, it may leave one of them without an answer.
        ping = ["dbus-send", "--bus=" + address, "--print-reply", "--dest=org.a11y.atspi.Registry",
                "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Peer.Ping"]
        wait_for("the accessibility registry",
                 lambda: subprocess.run(ping, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0)

    def write_data(self):
        data = tempfile.mkdtemp(prefix="data-", dir=self.workdir)
        subprocess.run([self.args.demo_data, data, "--opportunities", "24", "--customers", "3", "--seed", "7",
                        "--today", TODAY], check=True, stdout=subprocess.DEVNULL)
        listing = subprocess.run([self.args.phonebook, "list", data], check=True, capture_output=True, text=True)
        key, last_name = listing.stdout.splitlines()[0].split("\t")[:2]
        self.customer_last_name = last_name
        return data, key

    def start_program(self):
        data, key = self.write_data()
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
                   XDG_CONFIG_HOME=tempfile.mkdtemp(prefix="config-", dir=self.workdir), HOME=self.workdir,
                   LANG="en_US.UTF-8", LC_ALL="")
        process = self.spawn([self.args.app, f"{data}/|{key}||"], env=env)
        self.program = process

        def program():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == process.pid:
                    return app
            return None

        self.app = wait_for("the program on the accessibility bus", program, 15)
        # Ready once the list is shown with its rows.
        wait_for("the list", lambda: any(t.queryTable().nRows > 0 for t in showing_by_role(self.app, "table")), 15)
        # There is no window manager to give the window the keyboard.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid), ".", "windowfocus",
                        "--sync"], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)

    def stop_program(self):
        if self.program is None:
            return
        self.program.terminate()
        try:
            self.program.wait(5)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
        self.processes.remove(self.program)
        self.program = None

    def window(self):
        frames = [f for f in children(self.app) if f is not None and role(f) == "frame"]
        check(frames, "the program shows no window")
        return frames[0]

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


# --- cases --------------------------------------------------------------------

def find_combo(window, caption):
    """The combo box a reader hears as labelled `caption`."""
    combos = [c for c in showing_by_role(window, "combo box") if any(l.name == caption for l in labelled_by(c))]
    check(len(combos) == 1, f"{len(combos)} showing combo boxes are labelled '{caption}'")
    return combos[0]


def combo_value(combo):
    """What the reader hears as the box's value: its name (Qt's convention
    on Linux: a combo box is named by its text) and, when it is editable,
    the text of its line edit, which must agree."""
    editors = [c for c in children(combo) if c is not None and role(c) == "text"]
    if editors:
        text = text_of(editors[0])
        # An empty box is named by its caption.
        check(not text or combo.name == text, f"combo box '{combo.name}' differs from its text '{text}'")
        return text
    return combo.name


def combo_items(combo):
    lists = [c for c in children(combo) if c is not None and role(c) == "list"]
    check(lists, f"combo box '{combo.name}' shows no list to the reader")
    return [item.name for item in children(lists[0]) if item is not None]


def check_combo(window, caption, value=None, items_include=(), has_items=True, may_be_empty=False):
    """The box labelled `caption` tells a value (`value`, or one starting
    so when it ends in "*"), takes the focus, then lists its items."""
    combo = find_combo(window, caption)
    heard = combo_value(combo)
    check(heard or may_be_empty, f"'{caption}' tells no value")
    if value is not None:
        check(heard.startswith(value[:-1]) if value.endswith("*") else heard == value,
              f"'{caption}' reads '{heard}', not '{value}'")
    do_action(combo, "SetFocus")
    wait_for(f"'{caption}' to take the focus",
             lambda: focused(combo) or any(focused(c) for c in children(combo) if c is not None), 5)
    items = combo_items(combo)
    if has_items:
        check(items, f"'{caption}' lists no items")
    for item in items_include:
        matches = [i for i in items if i.startswith(item[:-1])] if item.endswith("*") else [i for i in items if i == item]
        check(matches, f"'{caption}' lists {items}, without '{item}'")
    return combo


def case_combos(session):
    """Every combo box tells its value and its items, takes the focus when
    asked and is labelled by its caption."""
    window = session.window()
    # From and Thru take the focus when they are in force.
    ranges = [b for b in showing_by_role(window, "radio button") if b.name == "Date Range"]
    check(ranges, "no Date Range option")
    do_action(ranges[0], "Toggle")
    customer = session.customer_last_name + "*"
    check_combo(window, "Customer, Prospect", value=customer, items_include=(customer,))
    # The dates' pop-up is a calendar, not a list.
    check_combo(window, "From", has_items=False)
    check_combo(window, "Thru", has_items=False)
    check_combo(window, "Project ID", value="~All~", items_include=("~All~",))
    check_combo(window, "Sales Status", value="~All~", items_include=("~All~",))
    presets = check_combo(window, "Presets", items_include=("This Month", "Next 90 Days", "Overdue"))
    check(presets.name == "Presets", f"Presets with no preset chosen reads '{presets.name}'")
    # The editor's fields, once it is open.
    new = [b for b in showing_by_role(window, "push button") if b.name == "New Opportunity"]
    check(new, "no New Opportunity button")
    do_action(new[0], "Press")
    def editor():
        panels = [p for p in descendants(window, lambda n: any(b.name == "Save Record" for b in children(n)
                                                                if b is not None and role(b) == "push button"))
                  if showing(p)]
        return panels[0] if panels else None

    panel = wait_for("the editor", editor, 5)
    for caption in ("Project ID", "Sales Status", "Item Being Sold", "Unit Price", "Estimated Sale Date"):
        check_combo(panel, caption, has_items=False, may_be_empty=True)


def case_grid(session):
    """The list is a table named for what it lists, of the columns shown."""
    window = session.window()
    tables = showing_by_role(window, "table")
    check(len(tables) == 1, f"{len(tables)} tables show")
    grid = tables[0]
    check(grid.name.startswith("Opportunities for " + session.customer_last_name),
          f"the list is named '{grid.name}', not for '{session.customer_last_name}'")
    table = grid.queryTable()
    captions = [table.getColumnDescription(c) for c in range(table.nColumns)]
    check("Record_Number" not in captions, f"the record number is a column: {captions}")
    check(captions[:3] == ["Customer/Prospect", "Project Id", "Status"], f"columns read {captions}")
    # No cell of the record column, and every cell of a shown column shows
    # in the first rows.
    for row in range(min(table.nRows, 3)):
        for column in range(table.nColumns):
            cell = table.getAccessibleAt(row, column)
            check(cell is not None, f"no cell at {row}, {column}")
            check(showing(cell), f"cell {row}, {column} of shown column '{captions[column]}' is not showing")
    # A move in the list tells the reader of the cell it lands on.
    do_action(grid, "SetFocus")
    wait_for("the list to take the focus", lambda: focused(grid), 5)
    heard = listen(["object:state-changed:focused"], lambda: keys("Up", "Left"))
    told = [e.source for e in heard if e.detail1 == 1 and role(e.source) == "table cell"]
    check(told, "moving in the list told of no cell")
    current = [table.getAccessibleAt(r, c) for r in range(table.nRows) for c in range(table.nColumns)
               if focused(table.getAccessibleAt(r, c))]
    check(len(current) == 1, f"{len(current)} cells are focused")
    check(told[-1].getIndexInParent() == current[0].getIndexInParent(),
          f"the reader was told of '{told[-1].name}', the current cell is '{current[0].name}'")
    last = table.nRows - 1
    check(table.getRowDescription(last) == "Total row", f"the last row is described '{table.getRowDescription(last)}'")
    check(table.getRowDescription(0) != "Total row", "the first opportunity is described as the total")
    cell = table.getAccessibleAt(last, 0)
    check(cell.description == "Total row", f"a total cell is described '{cell.description}'")
    # A column hidden from the menu leaves the table.
    menus = [m for m in descendants(window, lambda n: "menu item" in role(n) or role(n) == "check box")
             if m.name == "Item Total"]
    check(menus, "no Item Total menu item")
    do_action(menus[0], "Toggle" if "Toggle" in actions(menus[0]) else "Press")
    wait_for("Item Total to leave the table", lambda: "Item Total" not in
             [table.getColumnDescription(c) for c in range(table.nColumns)], 5)
    check(table.getRowDescription(table.nRows - 1) == "Total row", "the total row is not told apart without Item Total")
    # Every customer's list is named for them all.
    boxes = [b for b in showing_by_role(window, "check box") if b.name == "Show All Opportunities for All Prospects"]
    check(boxes, "no Show All Opportunities for All Prospects box")
    do_action(boxes[0], "Toggle" if "Toggle" in actions(boxes[0]) else "Press")
    wait_for("the list of all prospects", lambda: grid.name == "Opportunities for all prospects", 5)


def case_keys(session):
    """Tab leaves the list; a filter change is told in the status text and
    moves no focus; the editor is a named dialog and gives the focus back."""
    import re
    window = session.window()
    grid = showing_by_role(window, "table")[0]
    do_action(grid, "SetFocus")
    wait_for("the list to take the focus", lambda: focused(grid), 5)
    keys("Tab")
    wait_for("Tab to leave the list", lambda: not focused(grid), 5)
    keys("shift+Tab")
    wait_for("Shift+Tab to come back to the list", lambda: focused(grid), 5)

    # An arrow key in Sales Status filters; the reader hears the new count and
    # total, and nothing else takes the focus.
    status = find_combo(window, "Sales Status")
    do_action(status, "SetFocus")
    wait_for("Sales Status to take the focus", lambda: focused(status), 5)
    heard = listen(["object:property-change:accessible-name", "object:state-changed:focused"],
                   lambda: keys("Down"), 1.5)
    told = [e.source.name for e in heard if e.type == "object:property-change:accessible-name"
            and role(e.source) == "label" and re.match(r"\d+ opportunit(y|ies), total ", e.source.name or "")]
    check(told, "a filter change told the reader no count and total "
          f"(heard {[(e.type, role(e.source), e.source.name) for e in heard]})")
    moved = [e for e in heard if e.type == "object:state-changed:focused" and e.detail1 == 1
             and e.source is not None and role(e.source) == "table cell"]
    check(not moved, f"a filter change moved the focus to {[m.name for m in moved]}")
    check(focused(status), "Sales Status lost the focus to a filter change")

    # The editor: a dialog named by its heading; Escape goes back to the button.
    new = [b for b in showing_by_role(window, "push button") if b.name == "New Opportunity"][0]
    do_action(new, "SetFocus")
    wait_for("New Opportunity to take the focus", lambda: focused(new), 5)
    keys("space")
    dialog = wait_for("the editor", lambda: [d for d in showing_by_role(window, "dialog")
                                             if d.name == "New Sales Opportunity"], 5)[0]
    check(any(l.name == "New Sales Opportunity" for l in labelled_by(dialog)), "the editor is not labelled by its heading")
    keys("Escape")
    wait_for("Escape to give the focus back to New Opportunity", lambda: focused(new), 5)


def case_cursor(session):
    """Tabbing into the list tells the reader of the cell the keyboard is on,
    the first opportunity's, with its text and caption; the list selects
    several rows, and a row selected is told by each of its cells; Ctrl+C
    tells what it copied; the menu items that show a state are checkable."""
    window = session.window()
    grid = showing_by_role(window, "table")[0]
    table = grid.queryTable()
    check(states(grid).contains(pyatspi.STATE_MULTISELECTABLE), "the list does not say it selects several rows")
    new = [b for b in showing_by_role(window, "push button") if b.name == "New Opportunity"][0]
    do_action(new, "SetFocus")
    wait_for("New Opportunity to take the focus", lambda: focused(new), 5)
    heard = listen(["object:state-changed:focused"], lambda: keys("shift+Tab"), 1.5)
    told = [e.source for e in heard if e.detail1 == 1 and e.source is not None]
    check(told and role(told[-1]) == "table cell",
          f"tabbing into the list told the reader of {[(role(t), t.name) for t in told]}")
    cell = told[-1]
    at = cell.getIndexInParent()
    check(table.getRowAtIndex(at) == 0, f"the list was entered at row {table.getRowAtIndex(at)}, not the first")
    check(text_of(cell) == cell.name and cell.name, f"the cell's text reads '{text_of(cell)}', its name '{cell.name}'")
    caption = table.getColumnHeader(table.getColumnAtIndex(at))
    check(caption is not None and caption.name == "Item Total", f"the cell's caption is {caption and caption.name}")

    heard = listen(["object:state-changed:selected"], lambda: keys("shift+Down"), 1.5)
    rows = {}
    for e in heard:
        if e.detail1 == 1 and e.source is not None and role(e.source) == "table cell":
            row = table.getRowAtIndex(e.source.getIndexInParent())
            rows[row] = rows.get(row, 0) + 1
    check(rows == {0: table.nColumns, 1: table.nColumns},
          f"selecting two rows told the reader of cells per row {rows} ({table.nColumns} columns)")

    heard = listen(["object:property-change:accessible-name"], lambda: keys("ctrl+c"), 1.5)
    said = [e.source.name for e in heard if e.source is not None and role(e.source) == "label"]
    # The second row is the total row when the list holds one opportunity.
    copied = "1 opportunity and the total row copied" if table.nRows == 2 else "2 opportunities copied"
    check(copied in said, f"Ctrl+C told the reader {said}, not '{copied}'")

    # A toggle in a menu reads as one that can be checked: by its state, or
    # (where the bridge gives menu items no such state) by its role.
    toggles = ("check box", "radio button", "check menu item", "radio menu item")
    items = {}
    for node in descendants(window, lambda n: role(n.parent) in ("menu", "popup menu") and ("menu item" in role(n) or role(n) in toggles)):
        items.setdefault(node.name, node)
    for name in ("Ascending", "Descending", "Item Total", "Comments", "All"):
        check(name in items, f"no menu item '{name}' (has {sorted(items)})")
        check(states(items[name]).contains(pyatspi.STATE_CHECKABLE) or role(items[name]) in toggles,
              f"'{name}' ({role(items[name])}) does not read as a toggle")
    for name in ("Ascending", "Item Total", "All"):
        check(states(items[name]).contains(pyatspi.STATE_CHECKED), f"'{name}' is not checked")
    check(not states(items["Descending"]).contains(pyatspi.STATE_CHECKED), "'Descending' is checked")


def top_level(session, name):
    """A window of the program's other than the main one, by its name."""
    return [w for w in children(session.app) if w is not None and w.name == name and showing(w)]


def case_calendar(session):
    """The date picker: a named dialog whose days a reader hears as the keys
    move, the month told when it changes."""
    window = session.window()
    ranges = [b for b in showing_by_role(window, "radio button") if b.name == "Date Range"]
    do_action(ranges[0], "Toggle")
    date = find_combo(window, "From")
    do_action(date, "SetFocus")
    wait_for("From to take the focus", lambda: focused(date), 5)
    keys("alt+Down")
    dialog = wait_for("the calendar", lambda: top_level(session, "Calendar"), 5)[0]
    check(role(dialog) == "dialog", f"the calendar reads as a {role(dialog)}")
    month = wait_for("the month's days", lambda: [l for l in descendants(dialog, lambda n: role(n) == "list")
                                                   if showing(l)], 5)[0]
    first = month.name
    heard = listen(["object:state-changed:focused"], lambda: keys("Right"), 1.0)
    days = [e.source.name for e in heard if e.detail1 == 1 and e.source is not None and role(e.source) == "list item"]
    check(days and "," in days[-1], f"moving a day told the reader {days}")
    heard = listen(["object:property-change:accessible-name"], lambda: keys("Next"), 1.0)
    months = [e.source.name for e in heard if e.source is not None and role(e.source) == "list"]
    check(months and months[-1] != first, f"a month step told the reader {months} (was '{first}')")
    keys("Escape")
    wait_for("the calendar to close", lambda: not top_level(session, "Calendar"), 5)


def case_chart(session):
    """The pipeline chart's sums read as tables, which take the focus, and
    Escape closes it."""
    keys("ctrl+g")
    chart = wait_for("the chart", lambda: top_level(session, "Pipeline Chart"), 5)[0]
    tables = wait_for("the chart's tables", lambda: [t for t in descendants(chart, lambda n: role(n) == "table",
                                                                            skip_tables=False) if showing(t)], 5)
    names = sorted(t.name for t in tables)
    check(names == ["Sums by Sales Status", "Sums by month"], f"the chart's tables are {names}")
    for t in tables:
        table = t.queryTable()
        check(table.nRows > 0 and table.nColumns == 3, f"'{t.name}' has {table.nRows} rows of {table.nColumns}")
        captions = [table.getColumnDescription(c) for c in range(table.nColumns)]
        check(captions[1:] == ["Count", "Item Total"], f"'{t.name}' reads {captions}")
        check(table.getAccessibleAt(0, 2).name, f"'{t.name}' has no sum in its first row")
    status = [t for t in tables if t.name == "Sums by Sales Status"][0]
    wait_for("the status sums to take the focus", lambda: focused(status) or any(
        focused(status.queryTable().getAccessibleAt(r, c)) for r in range(status.queryTable().nRows)
        for c in range(3)), 5)
    keys("Escape")
    wait_for("Escape to close the chart", lambda: not top_level(session, "Pipeline Chart"), 5)


CASES = {"combos": case_combos, "grid": case_grid, "keys": case_keys, "calendar": case_calendar,
         "chart": case_chart, "cursor": case_cursor}


def run(args):
    global pyatspi
    failures = 0
    with tempfile.TemporaryDirectory(prefix="quillmark-a11y-") as workdir:
        session = Session(args, workdir)
        try:
            session.start_display()
            session.start_bus()
            import pyatspi as module
            pyatspi = module
            atspi_reading.pyatspi = module
            if args.dump:
                session.start_program()
                dump(session.app)
                session.stop_program()
            # Each case meets the program as it starts, on data of its own.
            for name in args.cases:
                try:
                    session.start_program()
                    CASES[name](session)
                    print(f"PASS {name}")
                except Failed as failure:
                    failures += 1
                    print(f"FAIL {name}: {failure}")
                except Exception:  # a reader's call or a tool gone wrong
                    failures += 1
                    print(f"FAIL {name}:")
                    traceback.print_exc(file=sys.stdout)
                finally:
                    session.stop_program()
        except Failed as failure:
            print(f"FAIL: {failure}")
            failures += 1
        finally:
            session.stop()
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--app", required=True)
    parser.add_argument("--demo-data", required=True)
    parser.add_argument("--phonebook", required=True)
    parser.add_argument("--dump", action="store_true")
    parser.add_argument("cases", nargs="*", metavar="CASE", help="one of: " + ", ".join(sorted(CASES)))
    args = parser.parse_args()
    unknown = [name for name in args.cases if name not in CASES]
    if unknown:
        parser.error("unknown case: " + ", ".join(unknown))
    missing = missing_tools()
    if missing:
        print("SKIP: needs " + ", ".join(missing))
        return SKIP
    if not os.environ.get("QUILLMARK_A11Y_SESSION"):
        # A private session bus, so that nothing of the desktop's is read or touched.
        env = dict(os.environ, QUILLMARK_A11Y_SESSION="1")
        return subprocess.call(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                               env=env)
    return run(args)


if __name__ == "__main__":
    sys.exit(main())
