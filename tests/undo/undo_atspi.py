"""Undo, Redo, Bump Lessons and Copy Week To as a screen reader user meets them, over the
accessibility bus: the menu entries by name, the shortcuts, the dialogs and message boxes by their
buttons, the lesson under the keyboard focus after each step, and at the end the workbook as an
independent reader (xlrd) sees it.

Arguments: the plandeck program and the tool that writes a lesson workbook. The program runs in the
C locale, whose short date names the weeks ("10 Sep 2001")."""
import os
import sqlite3
import sys
import tempfile

import xlrd

from plandeck_atspi import (
    check, choose_menu_entry, do_action, name, press_keys, program_folder, role, run, type_text,
    wait_until)

PROGRAM, MAKE_WORKBOOK = sys.argv[1], sys.argv[2]
FIRST, NEXT, COPY = "10 Sep 2001", "17 Sep 2001", "24 Sep 2001"


def focused_lesson(app, expected):
    """Waits until the focused grid cell (Monday's Math lesson) reads `expected`."""
    def reads():
        focus = app.focused()
        return focus is not None and role(focus) == "table cell" and name(focus) == expected
    wait_until(reads, what=f"the focused lesson to read {expected!r}")


def answer(app, button):
    """Presses a button of the message box that is up, and waits until the box is gone."""
    found = app.find(role="push button", name=button)
    do_action(found, "press")
    wait_until(lambda: not app.all(role="push button", name=button), what=f"the box answered {button!r} to close")


def no_message_box(app):
    check(all(name(w) == "Plandeck 1.1" for w in app.windows()), "a message box came up")


def open_week(app, keys):
    choose_menu_entry(app, "Open")
    app.window("Open Week")
    wait_until(lambda: app.focused() is not None and role(app.focused()) == "combo box",
               what="the focus on the week list")
    press_keys(*keys)


def undo_and_bump(app):
    """Undo, Redo and Bump Lessons inside the week."""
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
    no_message_box(app)


def copy_week(app):
    """File > Copy Week To: the week as shown (Monday's Math deleted, not saved) goes to a new date."""
    choose_menu_entry(app, "Copy Week To...")
    dialog = app.window("Copy Week To")
    check(role(dialog) == "dialog", f"Copy Week To reports the role {role(dialog)!r}")
    date_box = app.find(role="text", name="Date", within=dialog)
    wait_until(lambda: app.focused() is not None and name(app.focused()) == "Date", what="the focus in the date box")
    press_keys("ctrl+a")
    type_text("2001-09-24")
    # The typed date is taken when the focus leaves the box.
    press_keys("Tab")
    wait_until(lambda: date_box.get_text_iface().get_text(0, -1) != "2001-09-24", what="the typed date to be taken")
    do_action(app.find(role="push button", name="Copy Week", within=dialog), "press")
    app.find(role="label", name=f"{COPY} Created.")
    answer(app, "OK")
    app.find(role="label", name="Do you wish to save the open week?")
    answer(app, "No")
    app.find(role="label", name=f"Viewing Week: {COPY}")
    wait_until(lambda: all(name(w) != "Copy Week To" for w in app.windows()), what="Copy Week To to close")
    focused_lesson(app, "")


def bump_across(app):
    """Bump Lessons Forward from the week before the copy: Friday's lesson goes to the copy's Monday."""
    # Typing in the week list picks the week whose name begins with what was typed.
    open_week(app, ["1", "7", "Return"])
    app.find(role="label", name="Do you wish to save the open week?")
    answer(app, "No")
    app.find(role="label", name=f"Viewing Week: {NEXT}")
    focused_lesson(app, "Math 1")
    press_keys("ctrl+bracketright")
    focused_lesson(app, "")
    no_message_box(app)
    choose_menu_entry(app, "Undo")
    focused_lesson(app, "Math 1")
    press_keys("ctrl+shift+z")
    focused_lesson(app, "")
    # File > Save from the keyboard (its box is modal, so not through a bus action that would wait).
    press_keys("F10", "s")
    app.find(role="label", name="Your lesson has been saved")
    answer(app, "OK")


def test(app):
    app.give_focus("Plandeck 1.1")
    for entry in ("Undo", "Redo", "Bump Lessons Forward", "Bump Lessons Back", "Copy Week To..."):
        app.find(role="menu item", name=entry)

    open_week(app, ["Down", "Return"])
    app.find(role="label", name=f"Viewing Week: {FIRST}")
    focused_lesson(app, "Math 1")
    undo_and_bump(app)
    copy_week(app)
    bump_across(app)


def math_column(book, week):
    sheet = book.sheet_by_name(week)
    return [sheet.cell_value(row, 1) if row < sheet.nrows and sheet.row_len(row) > 1 else "" for row in range(5, 10)]


with tempfile.TemporaryDirectory(prefix="plandeck-undo-") as root:
    folder = program_folder(root, PROGRAM, MAKE_WORKBOOK, FIRST, NEXT)
    workbook = os.path.join(folder, "Lessons.xls")
    # A save and a copy write the teacher's details into the week: the teacher has given them.
    with sqlite3.connect(os.path.join(folder, "Classes.mdb")) as settings:
        settings.execute("INSERT INTO Teacher (teacher_name, school_name, grade) VALUES ('Ms Rivers', 'Hill', '4')")
    try:
        run(test, argv=[PROGRAM], env={"PLANDECK_FOLDER": folder,
                                       "PLANDECK_REGISTRY": os.path.join(root, "registry.ini")})
    except SystemExit as ended:
        if ended.code != 0:
            raise
    book = xlrd.open_workbook(workbook)
    # The first week was never saved; the copy got the lesson bumped off the week before it.
    expected = {FIRST: ["Math 1", "Math 2", "Math 3", "Math 4", "Math 5"],
                NEXT: ["", "Math 1", "Math 2", "Math 3", "Math 4"],
                COPY: ["Math 5", "Math 2", "Math 3", "Math 4", "Math 5"]}
    for week, lessons in expected.items():
        found = math_column(book, week)
        if found != lessons:
            print(f"FAIL: {week}'s Math lessons in the workbook are {found}, not {lessons}", file=sys.stderr)
            sys.exit(1)
    print("PASS: the workbook holds the copy and the bumped lesson")
