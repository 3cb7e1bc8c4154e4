#!/usr/bin/python3
"""A loopback SMTP server for the mail tests (aiosmtpd), recording every byte each client sends.

usage: smtpserver.py RECORD_DIR MODE

MODE is one of
  accept                  accepts every message
  refuse-recipient        answers every RCPT TO with 550
  refuse-recipient-once   answers RCPT TO with 550 on the first connection only
  close-in-data           closes the connection when the message text starts to arrive
  close-at-quit           accepts the message, then closes the connection at QUIT without a reply

Prints "PORT <n>" once it listens on 127.0.0.1. For connection k (from 1) it writes
RECORD_DIR/sent-<k>.bin, the exact bytes the client sent, as they arrive, and for an accepted
message RECORD_DIR/message-<k>.bin, the message text as the server took it (dot-stuffing undone).
It stops when its standard input closes, and after 120 seconds in any case.
"""
import asyncio
import os
import sys
import threading

from aiosmtpd.smtp import SMTP

LIFETIME_SECONDS = 120


class Handler:
    def __init__(self, mode, record_dir):
        self.mode = mode
        self.record_dir = record_dir

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.mode == "refuse-recipient" or (self.mode == "refuse-recipient-once" and server.index == 1):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        path = os.path.join(self.record_dir, "message-%d.bin" % server.index)
        with open(path, "wb") as f:
            f.write(envelope.original_content)
        return "250 Message accepted for delivery"


class RecordingSMTP(SMTP):
    connections = 0

    def __init__(self, handler, mode, record_dir):
        super().__init__(handler, hostname="localhost", ident="plandeck-test")
        RecordingSMTP.connections += 1
        self.index = RecordingSMTP.connections
        self.mode = mode
        self.sent = bytearray()
        self.record = open(os.path.join(record_dir, "sent-%d.bin" % self.index), "wb")

    def data_received(self, data):
        in_message = b"DATA\r\n" in self.sent
        self.sent += data
        self.record.write(data)
        self.record.flush()
        at_quit = data.endswith(b"QUIT\r\n")
        if (self.mode == "close-in-data" and in_message) or (self.mode == "close-at-quit" and at_quit):
            self.transport.close()
            return
        super().data_received(data)

    def connection_lost(self, error):
        self.record.close()
        super().connection_lost(error)


def main():
    record_dir, mode = sys.argv[1], sys.argv[2]
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    handler = Handler(mode, record_dir)
    server = loop.run_until_complete(
        loop.create_server(lambda: RecordingSMTP(handler, mode, record_dir), "127.0.0.1", 0))
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)

    def wait_for_stdin_to_close():
        sys.stdin.buffer.read()
        loop.call_soon_threadsafe(loop.stop)

    threading.Thread(target=wait_for_stdin_to_close, daemon=True).start()
    loop.call_later(LIFETIME_SECONDS, loop.stop)
    loop.run_forever()
    server.close()


if __name__ == "__main__":
    main()
