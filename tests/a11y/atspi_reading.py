"""What a screen reader does with Quillmark's accessibility tree over AT-SPI:
reading nodes, their states and actions, hearing events, pressing keys.
Used by quillmark_a11y.py; `pyatspi` is set once the accessibility bus runs."""

import subprocess
import sys
import time

pyatspi = None  # set by the caller once the accessibility bus runs


class Failed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failed(message)


def wait_for(what, probe, seconds=10.0):
    """Polls probe() until it gives something true; fails after `seconds`."""
    end = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception:  # the tree changes under the reader
            found = None
        if found:
            return found
        if time.monotonic() > end:
            raise Failed("timed out waiting for " + what)
        time.sleep(0.05)


# --- reading the tree -------------------------------------------------------

def role(node):
    return node.getRoleName()


def children(node):
    return [node.getChildAtIndex(i) for i in range(node.childCount)]


def descendants(node, predicate, skip_tables=True):
    """Every node under `node` for which predicate(node) holds; tables'
    cells are not walked (a list may have thousands)."""
    found = []
    stack = [node]
    while stack:
        current = stack.pop()
        for child in reversed(children(current)):
            if child is None:
                continue
            if predicate(child):
                found.append(child)
            if not (skip_tables and role(child) == "table"):
                stack.append(child)
    return found


def states(node):
    return node.getState()


def showing(node):
    return states(node).contains(pyatspi.STATE_SHOWING)


def focused(node):
    return states(node).contains(pyatspi.STATE_FOCUSED)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return {}
    return {action.getName(i): i for i in range(action.nActions)}


def do_action(node, name):
    names = actions(node)
    check(name in names, f"{role(node)} '{node.name}' has no {name} action (has {sorted(names)})")
    node.queryAction().doAction(names[name])


def labelled_by(node):
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            targets += [relation.getTarget(i) for i in range(relation.getNTargets())]
    return targets


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def listen(event_types, act, seconds=1.0):
    """Runs act() and returns the events of `event_types` (AT-SPI names such
    as "object:state-changed:focused") that arrive within `seconds`."""
    from gi.repository import GLib
    heard = []

    def hear(event):
        heard.append(event)

    for event_type in event_types:
        pyatspi.Registry.registerEventListener(hear, event_type)
    loop = GLib.MainLoop()

    def start():
        act()
        GLib.timeout_add(int(seconds * 1000), loop.quit)
        return False

    GLib.idle_add(start)
    loop.run()
    for event_type in event_types:
        pyatspi.Registry.deregisterEventListener(hear, event_type)
    return heard


def keys(*names):
    """Presses keys in the focused window, as a user does."""
    subprocess.run(["xdotool", "key", "--delay", "50"] + list(names), check=True)


def showing_by_role(node, wanted):
    return [n for n in descendants(node, lambda n: role(n) == wanted) if showing(n)]


def dump(node, depth=0, out=sys.stdout):
    names = ",".join(actions(node))
    labels = ",".join(label.name for label in labelled_by(node))
    value = text_of(node) if role(node) in ("text", "combo box") else None
    line = "  " * depth + f"{role(node)} '{node.name}'"
    if value is not None:
        line += f" text='{value}'"
    if labels:
        line += f" labelled-by='{labels}'"
    if names:
        line += f" [{names}]"
    if not showing(node):
        line += " (not showing)"
    print(line, file=out)
    if role(node) == "table":
        print("  " * (depth + 1) + f"({node.childCount} cells, not listed)", file=out)
        return
    for child in children(node):
        if child is not None:
            dump(child, depth + 1, out)
