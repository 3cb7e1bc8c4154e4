"""The harness on its own probe dialog: finding by role and name, the window's role, text, focus,
typed keys and actions, all through the accessibility bus."""
from plandeck_atspi import check, run, text, wait_until, do_action, press_keys, type_text, role


def test(app):
    window = app.window("Harness Probe")
    check(role(window) == "dialog", f"the probe reports role {role(window)!r}")

    app.give_focus("Harness Probe")
    entry = app.find(role="text", name="Your name:")
    wait_until(lambda: app.focused() is not None and app.focused().get_name() == "Your name:",
               what="the focus on the text box")
    type_text("Ada")
    wait_until(lambda: text(entry) == "Ada", what="the typed text on the bus")

    # A label's text reaches the bus as its name.
    app.find(role="label", name="Not pressed")
    do_action(app.find(role="push button", name="Press Me"), "press", "click")
    app.find(role="label", name="Pressed 1")

    press_keys("Tab", "Tab")
    # The list and its current item are both focused; focused() gives the item.
    wait_until(lambda: app.focused() is not None and app.focused().get_name() == "Apple"
               and app.focused().get_parent().get_name() == "Fruit", what="Tab to reach the list")
    items = [child.get_name() for child in app.all(role="list item")]
    check(items == ["Apple", "Pear"], f"list items {items}")


run(test)
