"""The Calendar's month view over the accessibility bus, as a screen reader meets it: a table of
days named by their dates, the value's day selected, the keyboard moving the selection, and a day
chosen by pressing its cell."""
from plandeck_atspi import check, do_action, press_keys, run, states, text, wait_until


def selected_days(app, table):
    return [cell.get_name() for cell in app.all(role="table cell", within=table) if "selected" in states(cell)]


def test(app):
    app.give_focus("Calendar Host")
    date_box = app.find(role="text", name="Date")
    wait_until(lambda: text(date_box) == "3/20/2024", what="the value in the text box")
    wait_until(lambda: app.focused() is not None and app.focused().get_name() == "Date",
               what="the focus in the date box")

    press_keys("F4")
    table = app.find(role="table", name="March 2024")
    cells = app.all(role="table cell", within=table)
    check(len(cells) == 42, f"the month view has {len(cells)} day cells")
    check(cells[5].get_name() == "Friday, March 1, 2024", f"cell 5 is {cells[5].get_name()!r}")
    wait_until(lambda: selected_days(app, table) == ["Wednesday, March 20, 2024"], what="the value's day selected")

    press_keys("Right")
    wait_until(lambda: selected_days(app, table) == ["Thursday, March 21, 2024"],
               what="the Right key to select the next day")
    wait_until(lambda: text(date_box) == "3/21/2024", what="the moved value in the text box")

    do_action(app.find(role="table cell", name="Tuesday, March 5, 2024", within=table), "press")
    wait_until(lambda: text(date_box) == "3/5/2024", what="the pressed day to become the value")


run(test)
