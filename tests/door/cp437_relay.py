#!/usr/bin/env python3
"""Runs a command in a pseudo-terminal of its own and shows its code page 437
output in this UTF-8 terminal, its input going the other way: what luit does
for a legacy encoding. Debian 12's luit knows no CP 437 locale encoding (it
falls back to ISO 8859-1), so the test of a real telnet client relays through
this instead.

Usage: cp437_relay.py COMMAND [ARGS...]
"""
import os
import pty
import select
import sys
import termios
import tty

pid, fd = pty.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
attributes = termios.tcgetattr(0) if os.isatty(0) else None
if attributes:
    tty.setraw(0)
try:
    while True:
        ready, _, _ = select.select([0, fd], [], [])
        if fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                break
            if not data:
                break
            # Bytes 00h-7Fh are ASCII and the controls, so the escape sequences pass as they are.
            os.write(1, data.decode("cp437").encode("utf-8"))
        if 0 in ready:
            data = os.read(0, 4096)
            if not data:
                break
            os.write(fd, data.decode("utf-8", errors="replace").encode("cp437", errors="replace"))
finally:
    if attributes:
        termios.tcsetattr(0, termios.TCSADRAIN, attributes)
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status))
