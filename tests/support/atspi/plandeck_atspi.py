"""Helpers for tests that drive a program over the accessibility bus (AT-SPI), as a screen reader
does. Used by scripts that atspi_run.py starts on a private display and bus.

    from plandeck_atspi import App, check, run
    def test(app):
        label = app.find(role="label", name="Viewing Week: None")
        check(app.text(label) == "None", "week label text")
    run(test)      # launches sys.argv[1:] as the program under test

Every wait is bounded; a failed check prints the application's tree and ends the script with 1.
"""
import os
import shutil
import subprocess
import sys
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

GLibError = GLib.Error

DEFAULT_WAIT = 15.0
POLL = 0.05


class CheckFailed(AssertionError):
    pass


def check(condition, message):
    """Fails the test with the message when the condition is false."""
    if not condition:
        raise CheckFailed(message)


def wait_until(condition, timeout=DEFAULT_WAIT, what="a condition"):
    """Polls the condition until it returns something true; returns that, or fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except GLibError:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise CheckFailed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(POLL)



def role(accessible):
    """The role as the bus names it ("push button", "dialog", "table cell", ...)."""
    return accessible.get_role_name()


def name(accessible):
    return accessible.get_name() or ""


def children(accessible):
    try:
        count = accessible.get_child_count()
    except GLibError:
        return []
    found = []
    for index in range(count):
        try:
            child = accessible.get_child_at_index(index)
        except GLibError:
            child = None
        if child is not None:
            found.append(child)
    return found


def walk(accessible, depth=0, limit=12):
    """Every accessible below (and including) this one, depth first, to a bounded depth."""
    yield accessible
    if depth < limit:
        for child in children(accessible):
            yield from walk(child, depth + 1, limit)


def states(accessible):
    state_set = accessible.get_state_set()
    return {Atspi.StateType(value).value_nick for value in range(Atspi.StateType.LAST_DEFINED)
            if state_set.contains(Atspi.StateType(value))}


def text(accessible):
    """The text the accessible exposes through the Text interface, or None when it has none."""
    content = accessible.get_text_iface()
    if content is None:
        return None
    return content.get_text(0, content.get_character_count())


def describe(accessible, depth=0, limit=12):
    """The tree as indented lines: role, name, text and states; for failure reports."""
    lines = []
    for node, level in _walk_levels(accessible, depth, limit):
        try:
            shown = text(node)
        except GLibError:
            shown = None
        extra = f" text={shown!r}" if shown else ""
        try:
            flags = ",".join(sorted(states(node) & {"focused", "showing", "enabled", "selected"}))
        except GLibError:
            flags = "?"
        lines.append(f"{'  ' * level}[{role(node)}] {name(node)!r}{extra} ({flags})")
    return "\n".join(lines)


def _walk_levels(accessible, depth, limit):
    yield accessible, depth
    if depth < limit:
        for child in children(accessible):
            yield from _walk_levels(child, depth + 1, limit)


def matches(accessible, role_name=None, name_is=None, name_starts=None):
    if role_name is not None and role(accessible) != role_name:
        return False
    if name_is is not None and name(accessible) != name_is:
        return False
    if name_starts is not None and not name(accessible).startswith(name_starts):
        return False
    return True


def press_keys(*keys):
    """Types keys (xdotool names: "Tab", "Return", "ctrl+o", "Escape") into the focused window."""
    subprocess.run(["xdotool", "key", "--delay", "30"] + list(keys), check=True, timeout=10)


def type_text(content):
    subprocess.run(["xdotool", "type", "--delay", "30", content], check=True, timeout=30)


def do_action(accessible, *action_names):
    """Runs the first of the named actions ("press", "click", "SetFocus", ...) the accessible has."""
    actions = accessible.get_action_iface()
    check(actions is not None, f"{role(accessible)} {name(accessible)!r} has no actions")
    available = [actions.get_action_name(i) for i in range(actions.get_n_actions())]
    for wanted in action_names:
        for index, offered in enumerate(available):
            if offered.lower() == wanted.lower():
                actions.do_action(index)
                return
    raise CheckFailed(f"{role(accessible)} {name(accessible)!r} offers {available}, not {list(action_names)}")


class App:
    """A program under test, started by launch() and found on the accessibility bus by its pid."""

    def __init__(self, process):
        self.process = process
        self.root = wait_until(self._find_root, timeout=30, what="the program on the accessibility bus")

    def _find_root(self):
        if self.process.poll() is not None:
            raise CheckFailed(f"the program ended early with {self.process.returncode}")
        desktop = Atspi.get_desktop(0)
        for application in children(desktop):
            try:
                if application.get_process_id() == self.process.pid and application.get_child_count() > 0:
                    return application
            except GLibError:
                continue
        return None

    def windows(self):
        return children(self.root)

    def all(self, role=None, name=None, name_starts=None, within=None):
        return [node for node in walk(within or self.root)
                if matches(node, role, name, name_starts)]

    def find(self, role=None, name=None, name_starts=None, within=None, timeout=DEFAULT_WAIT):
        """The first accessible with that role and name; waits for it to appear."""
        wanted = f"[{role}] {name or name_starts!r}"
        return wait_until(lambda: next(iter(self.all(role, name, name_starts, within)), None),
                          timeout=timeout, what=wanted)

    def window(self, title, timeout=DEFAULT_WAIT):
        """The top-level window (of any role) with that title."""
        return wait_until(lambda: next((w for w in self.windows() if name(w) == title), None),
                          timeout=timeout, what=f"the window {title!r}")

    def active_window(self):
        """The program's window that has the keyboard, or None."""
        for window in self.windows():
            try:
                if "active" in states(window):
                    return window
            except GLibError:
                continue
        return None

    def focused(self):
        """The accessible that has the keyboard focus, or None. Only the active window counts:
        Qt reports the current cell of a table as focused even while another window is active."""
        window = self.active_window()
        if window is None:
            return None
        # A table and its current cell are both focused: the deepest one is where the keys go.
        deepest, deepest_level = None, -1
        for node, level in _walk_levels(window, 0, 12):
            try:
                if "focused" in states(node) and level > deepest_level:
                    deepest, deepest_level = node, level
            except GLibError:
                continue
        return deepest

    def text(self, accessible):
        return text(accessible)

    def give_focus(self, title):
        """Gives the keyboard focus to the program's window with that title. There is no window
        manager on the test display, so nothing activates a window that the program does not
        activate itself; a screen reader user would have clicked it or Alt+Tabbed to it."""
        self.window(title)
        wait_until(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid), "--name", f"^{title}$",
             "windowfocus", "--sync"], capture_output=True, timeout=10).returncode == 0,
            what=f"the window {title!r} to take the focus")

    def describe(self):
        return describe(self.root)

    def close(self, timeout=10):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()



# Files a Plandeck program folder needs beside the program to open and save a week.
SHIPPED_FILES = ("template.xls", "Classes.mdb", "libdatewell.so")


def program_folder(root, program, make_workbook, *weeks):
    """A program folder like the build's under root, with a lesson workbook of the given weeks,
    written by the build's workbook tool make_workbook."""
    folder = os.path.join(root, "program")
    os.mkdir(folder)
    built = os.path.dirname(os.path.abspath(program))
    for shipped in SHIPPED_FILES:
        shutil.copy(os.path.join(built, shipped), folder)
    subprocess.run([make_workbook, os.path.join(folder, "Lessons.xls"), *weeks], check=True, timeout=30)
    return folder


def choose_menu_entry(app, entry):
    """Chooses a menu entry by its accessible name, as a screen reader's user does."""
    do_action(app.find(role="menu item", name=entry), "press", "click", "toggle")

def launch(argv, env=None):
    """Starts the program with Qt's accessibility bridge on and waits for it on the bus."""
    child_env = dict(os.environ)
    child_env.update(env or {})
    process = subprocess.Popen(argv, env=child_env)
    try:
        return App(process)
    except BaseException:
        process.kill()
        process.wait()
        raise


def run(test, argv=None, env=None):
    """Launches argv (default: this script's arguments), runs test(app), reports and exits."""
    argv = argv or sys.argv[1:]
    check(bool(argv), "no program to test given")
    for tool in ("xdotool",):
        check(shutil.which(tool) is not None, f"{tool} is missing")
    app = None
    code = 1
    try:
        app = launch(argv, env)
        test(app)
        code = 0
        print("PASS")
    except CheckFailed as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        if app is not None:
            try:
                print(app.describe(), file=sys.stderr)
            except GLibError:
                pass
    except Exception:  # noqa: BLE001 - any error of the test is a failure, with its trace
        traceback.print_exc()
    finally:
        if app is not None:
            app.close()
    sys.exit(code)
