"""Undo, Redo and Bump Lessons as a screen reader user meets them, over the accessibility bus: the
menu entries by name, the shortcuts, and the lesson under the keyboard focus after each step.

Arguments: the plandeck program and the tool that writes a lesson workbook."""
import os
import sys
import tempfile

from plandeck_atspi import (
    check, choose_menu_entry, name, press_keys, program_folder, role, run, wait_until)

PROGRAM, MAKE_WORKBOOK = sys.argv[1], sys.argv[2]


def focused_lesson(app, expected):
    """Waits until the focused grid cell (Monday's Math lesson) reads `expected`."""
    def reads():
        focus = app.focused()
        return focus is not None and role(focus) == "table cell" and name(focus) == expected
    wait_until(reads, what=f"the focused lesson to read {expected!r}")


def test(app):
    app.give_focus("Plandeck 1.1")
    for entry in ("Undo", "Redo", "Bump Lessons Forward", "Bump Lessons Back"):
        app.find(role="menu item", name=entry)

    choose_menu_entry(app, "Open")
    app.window("Open Week")
    wait_until(lambda: app.focused() is not None and role(app.focused()) == "combo box",
               what="the focus on the week list")
    press_keys("Down", "Return")
    app.find(role="label", name="Viewing Week: 9-10-2001")
    focused_lesson(app, "Math 1")

    choose_menu_entry(app, "Delete Contents")
    focused_lesson(app, "")
    # Monday is empty now, so Math moves a day earlier: Tuesday's lesson comes to Monday.
    press_keys("ctrl+bracketleft")
    focused_lesson(app, "Math 2")
    choose_menu_entry(app, "Undo")
    focused_lesson(app, "")
    press_keys("ctrl+z")
    focused_lesson(app, "Math 1")
    press_keys("ctrl+shift+z")
    focused_lesson(app, "")
    check(all(name(w) == "Plandeck 1.1" for w in app.windows()), "a message box came up")


with tempfile.TemporaryDirectory(prefix="plandeck-undo-") as root:
    folder = program_folder(root, PROGRAM, MAKE_WORKBOOK, "9-10-2001")
    run(test, argv=[PROGRAM], env={"PLANDECK_FOLDER": folder,
                                   "PLANDECK_REGISTRY": os.path.join(root, "registry.ini")})
