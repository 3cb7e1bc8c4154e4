"""A loopback FTP server for the tests.

    ftpserver.py HOME USER PASSWORD EVENTS

Serves HOME to USER (full rights) on 127.0.0.1, on a port the system picks, and prints that port
on a line of its own. Each login, failed login and logout is appended to the file EVENTS. Stops
when its standard input closes, or after five minutes whatever happens.
"""
import logging
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

LIFETIME_SECONDS = 300

home, user, password, events_path = sys.argv[1:5]


def note(event):
    with open(events_path, "a", encoding="utf-8") as events:
        events.write(event + "\n")


class Handler(FTPHandler):
    def on_login(self, username):
        note("login " + username)

    def on_login_failed(self, username, _password):
        note("login-failed " + username)

    def on_logout(self, username):
        note("logout " + username)


logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)

stop = threading.Event()
threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
deadline = time.monotonic() + LIFETIME_SECONDS
while not stop.is_set() and time.monotonic() < deadline:
    server.serve_forever(timeout=0.1, blocking=False)
server.close_all()
