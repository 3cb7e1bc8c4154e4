#!/usr/bin/python3
"""Runs one accessibility test script on a private display and a private accessibility bus.

    atspi_run.py [--timeout SECONDS] SCRIPT [ARGS...]

Starts Xvfb on a free display, then the script under dbus-run-session (a private session bus, on
which the accessibility bus launcher of at-spi2-core is started on demand). The script finds its
helpers in plandeck_atspi.py. Everything started here runs in one process group that is ended when
the script ends or the time is up, so nothing is left behind.
"""
import argparse
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

XVFB_START_SECONDS = 20


def start_xvfb():
    """Starts Xvfb on the first free display; returns (process, display).

    -displayfd: Xvfb takes the first display number whose socket it can bind and writes the number
    once it listens and has finished setting up, so the display takes clients as soon as it is read.
    -noreset: by default an X server resets when its last client leaves, and a reset drops every
    client still connecting. Short-lived clients come and go beside the program under test (the
    accessibility library reads the bus address from the root window, xdotool), so a program that
    starts just then would fail with "could not connect to display"."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_end)
    deadline = time.monotonic() + XVFB_START_SECONDS
    number = b""
    while not number.endswith(b"\n"):
        remaining = deadline - time.monotonic()
        if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
            break
        chunk = os.read(read_end, 16)
        if not chunk:  # Xvfb ended without a display
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        stop_group(xvfb)
        sys.exit("atspi_run: Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def stop_group(process):
    """Ends a process and everything it started (it leads its own process group)."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)
        except (ProcessLookupError, subprocess.TimeoutExpired):
            pass
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("script")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    options = parser.parse_args()

    for tool in ("Xvfb", "dbus-run-session"):
        if not shutil.which(tool):
            sys.exit(f"atspi_run: {tool} is missing (install xvfb and dbus)")

    runtime = tempfile.mkdtemp(prefix="plandeck-atspi-")
    os.chmod(runtime, 0o700)
    xvfb, display = start_xvfb()
    env = dict(os.environ)
    env.update({
        "DISPLAY": display,
        "XDG_RUNTIME_DIR": runtime,
        "PYTHONPATH": os.path.dirname(os.path.abspath(__file__)) + os.pathsep + env.get("PYTHONPATH", ""),
        # Qt: talk to the accessibility bus whether or not a screen reader asked for it, on X11.
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_QPA_PLATFORM": "xcb",
        "QT_ACCESSIBILITY": "1",
        "NO_AT_BRIDGE": "0",
    })
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)

    test = subprocess.Popen(
        ["dbus-run-session", "--", sys.executable, options.script] + options.args,
        env=env, start_new_session=True)
    try:
        code = test.wait(timeout=options.timeout)
    except subprocess.TimeoutExpired:
        print(f"atspi_run: {options.script} took longer than {options.timeout:.0f} s", file=sys.stderr)
        code = 124
    finally:
        stop_group(test)
        stop_group(xvfb)
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(code)


if __name__ == "__main__":
    main()
