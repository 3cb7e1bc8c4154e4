"""The main window as a screen reader meets it, over the accessibility bus: the open week's name,
the Open Week and Add Week dialogs' role, and where the keyboard focus is after a week opens.

Arguments: the plandeck program and the tool that writes a lesson workbook."""
import os
import sys
import tempfile

from plandeck_atspi import (
    check, choose_menu_entry, name, press_keys, program_folder, role, run, states, wait_until)

PROGRAM, MAKE_WORKBOOK = sys.argv[1], sys.argv[2]


def test(app):
    app.give_focus("Plandeck 1.1")
    app.find(role="label", name="Viewing Week: None")

    # Add Week is announced as a dialog; Escape closes it.
    choose_menu_entry(app, "New")
    add = app.window("Add Week")
    check(role(add) == "dialog", f"Add Week reports the role {role(add)!r}")
    wait_until(lambda: "active" in states(add), what="Add Week to be the active window")
    press_keys("Escape")
    wait_until(lambda: all(name(w) != "Add Week" for w in app.windows()), what="Add Week to close")

    choose_menu_entry(app, "Open")
    dialog = app.window("Open Week")
    check(role(dialog) == "dialog", f"Open Week reports the role {role(dialog)!r}")
    wait_until(lambda: app.focused() is not None and role(app.focused()) == "combo box",
               what="the focus on the week list")
    press_keys("Down", "Down", "Return")
    wait_until(lambda: all(name(w) != "Open Week" for w in app.windows()), what="Open Week to close")

    app.find(role="label", name="Viewing Week: 9-17-2001")
    focus = wait_until(lambda: app.focused() if app.focused() is not None and
                       role(app.focused()) == "table cell" else None,
                       what="the focus on a cell of the week grid")
    check(name(focus) == "Math 1", f"the focus is on {role(focus)} {name(focus)!r}, not Monday's first lesson")


with tempfile.TemporaryDirectory(prefix="plandeck-mainwindow-") as root:
    folder = program_folder(root, PROGRAM, MAKE_WORKBOOK, "9-10-2001", "9-17-2001")
    run(test, argv=[PROGRAM], env={"PLANDECK_FOLDER": folder,
                                   "PLANDECK_REGISTRY": os.path.join(root, "registry.ini")})
