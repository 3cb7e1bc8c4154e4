"""The private display keeps a client that is still connecting when the display's last other
client leaves.

An X server resets by default when its last client disconnects, and a reset drops every client
that has not finished connecting. The accessibility tests have short-lived clients (the bus
library reads the bus address from the root window, xdotool) beside the program under test, so
on a resetting display the program now and then fails with "could not connect to display".

Raw X11 connection setup over the display's socket, so that nothing but the server decides.
"""
import os
import socket
import struct
import sys

# Little-endian, protocol 11.0, no authorisation (the private display has no access control).
SETUP_REQUEST = struct.pack("<cxHHHHxx", b"l", 11, 0, 0, 0)


def connect():
    """A new connection to the display in DISPLAY, through the abstract socket as Qt's xcb uses."""
    number = os.environ["DISPLAY"].lstrip(":").split(".")[0]
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.settimeout(20)
    client.connect(f"\0/tmp/.X11-unix/X{number}")
    return client


def receive(client, size):
    data = b""
    while len(data) < size:
        chunk = client.recv(size - len(data))
        if not chunk:
            raise ConnectionResetError("the display closed the connection")
        data += chunk
    return data


def set_up(client):
    """Sends the connection setup and reads the whole answer; returns True when it is accepted,
    False when it is refused or the connection is dropped."""
    try:
        client.sendall(SETUP_REQUEST)
        head = receive(client, 8)
        receive(client, struct.unpack_from("<H", head, 6)[0] * 4)
    except OSError:
        return False
    return head[0] == 1


def main():
    # The server accepts waiting connections in the order they came, so once the second one is
    # set up, the first is a client of the server that has not finished connecting.
    newcomer = connect()
    leaver = connect()
    if not set_up(leaver):
        sys.exit("FAIL: the display refused a client")
    leaver.close()

    if not set_up(newcomer):
        sys.exit("FAIL: the display dropped a client that connected while the last other one left")
    newcomer.close()
    print("PASS")


main()
