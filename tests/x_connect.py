#!/usr/bin/env python3
"""Tries to open a connection to a local X server and says whether the server
let it in:

    x_connect.py DISPLAY_NUMBER [AUTHORITY_FILE]

With an authority file it shows the file's MIT-MAGIC-COOKIE-1 for the display
(read with xauth), without one it shows no cookie. Prints "accepted" or
"refused" (the server's answer to the connection set-up) and exits 0 or 1;
exits 2 when the server cannot be reached at all."""
import socket
import struct
import subprocess
import sys


def cookie(display, authority):
    listed = subprocess.run(["xauth", "-f", authority, "list", ":" + display],
                            capture_output=True, text=True, check=False).stdout
    for line in listed.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] == "MIT-MAGIC-COOKIE-1":
            return b"MIT-MAGIC-COOKIE-1", bytes.fromhex(fields[2])
    return b"", b""


def padded(data):
    return data + b"\0" * (-len(data) % 4)


def main():
    display = sys.argv[1]
    name, data = cookie(display, sys.argv[2]) if len(sys.argv) > 2 else (b"", b"")
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        client.connect("/tmp/.X11-unix/X" + display)
    except OSError as error:
        print("unreachable:", error)
        return 2
    client.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, len(name), len(data)) + padded(name) + padded(data))
    answer = client.recv(1)
    client.close()
    if answer == b"\1":
        print("accepted")
        return 0
    print("refused")
    return 1


sys.exit(main())
