"""A peer of the client's pipe that nobody here wrote: talks to the Unix socket directly.

usage: pipe_peer.py SOCKET CODE [NAME]
Sends one 257-byte message (CODE, the counted NAME cut to 255 bytes, padding) and prints what
comes back: "reply CODE LENGTH TEXT", "closed" when the client disconnects without a reply, or
"silent" when nothing happens within three seconds.
"""
import socket
import sys


def main():
    path, code = sys.argv[1], int(sys.argv[2])
    name = sys.argv[3].encode("latin-1") if len(sys.argv) > 3 else b""
    text = name[:255]
    message = bytes([code, len(text)]) + text
    message += b"\0" * (257 - len(message))
    peer = socket.socket(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    peer.settimeout(3)
    peer.connect(path)
    peer.send(message)
    try:
        reply = peer.recv(1024)
    except socket.timeout:
        print("silent")
        return
    if not reply:
        print("closed")
        return
    print("reply %d %d %d %s" % (len(reply), reply[0], reply[1], reply[2:2 + reply[1]].decode("latin-1")))


main()
