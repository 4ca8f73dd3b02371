"""Measures what the real program writes to its terminal for typical updates and prints it beside
the least each update can cost, and how soon a lone Esc is acted on.

Runs the binary in a pseudo terminal of 80x25 in a scratch copy of the demo screens, leads it
through the dialogue to the layout editor and measures:
  - showing a full ANSI screen (the layout editor's first screen: the corpus screen MMENU.ANS
    where the ANSI corpus is at hand, else DEMO.1; the corpus folder is $KB_ANSI_CORPUS, by
    default ../shared/ansi-corpus beside the project),
  - one key in the position picker,
  - one colour step of a 20x10 "#" preview,
  - the time from a lone Esc to the program's answer.
It runs the program twice: on xterm-256color (its entry has bce, so runs of blanks are erased
with ECH) and on screen-256color (no bce, no ECH). With NCURSES (bench/ncurses_update), the
screens captured before and after each update are replayed through ncursesw on the same two
terminals, and its bytes for the update are printed beside ours (16 colours only: ncurses draws
the terminal's own 16 colours, not the 24-bit palette).
The least cost of an update is the changed cells' UTF-8 bytes, plus one cursor move (ESC [ r ; c H)
per run of adjacent changed cells and for the final cursor position, plus the colour changes
(only the changed parts of foreground, background and blink).

Usage: python3 update_cost.py PROGRAM REPLAY [--truecolor] [--ncurses NCURSES]
"""

import fcntl
import os
import pty
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
QUIET = 0.3  # seconds without output that end an update


def corpus_folder():
    """The folder of real ANSI screens: $KB_ANSI_CORPUS, else ../shared/ansi-corpus."""
    return (os.environ.get("KB_ANSI_CORPUS") or
            os.path.join(ROOT, "..", "shared", "ansi-corpus"))


class Pty:
    """The program on the terminal side of a pseudo terminal; the script plays the terminal."""

    def __init__(self, program, cwd, truecolour, term):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = dict(os.environ, TERM=term, LANG="C.UTF-8")
        env.pop("COLORTERM", None)
        if truecolour:
            env["COLORTERM"] = "truecolor"
        self.process = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave,
                                        cwd=cwd, env=env, start_new_session=True)
        os.close(slave)
        self.output = bytearray()

    def read_until_quiet(self, timeout=20.0):
        """Reads until the program has written nothing for a moment; returns the new bytes."""
        start = len(self.output)
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], QUIET)
            if not ready:
                if len(self.output) > start:
                    break
                continue
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk
        return bytes(self.output[start:])

    def send(self, data):
        os.write(self.master, data)

    def key(self, data):
        """Sends a key and returns the bytes of the update it causes."""
        self.send(data)
        return self.read_until_quiet()

    def time_to_answer(self, data):
        """Sends the bytes and returns the milliseconds until the first byte of the answer."""
        start = time.monotonic()
        self.send(data)
        ready, _, _ = select.select([self.master], [], [], 5.0)
        elapsed = (time.monotonic() - start) * 1000.0
        if ready:
            self.read_until_quiet()
        return elapsed

    def close(self):
        self.process.kill()
        self.process.wait()
        os.close(self.master)


def replay(replay_tool, data):
    """The cells and cursor the bytes leave on an emulated terminal."""
    result = subprocess.run([replay_tool, "80", "25"], input=data, capture_output=True,
                            check=True)
    cells, cursor = {}, None
    for line in result.stdout.decode().splitlines():
        parts = line.split()
        if parts[0] == "cell":
            cells[(int(parts[1]), int(parts[2]))] = tuple(parts[3:])
        elif parts[0] == "cursor":
            cursor = (int(parts[1]), int(parts[2]))
    return cells, cursor


def colour_parameter(colour, foreground):
    """The SGR parameter text that sets a colour as the replay tool names it."""
    if colour.startswith("#"):
        r, g, b = (int(colour[k:k + 2], 16) for k in (1, 3, 5))
        return "%d;2;%d;%d;%d" % (38 if foreground else 48, r, g, b)
    index = int(colour[1:]) if colour.startswith("i") else (7 if foreground else 0)
    if foreground:
        return str(30 + index if index < 8 else 90 + index - 8)
    return str(40 + index)


def colour_change_cost(old, new):
    """Bytes of the shortest SGR from one (fg, bg, blink) to another; 0 when equal."""
    if old == new:
        return 0
    if old is None:
        parts = ["0", colour_parameter(new[0], True), colour_parameter(new[1], False)]
        if new[2] == "1":
            parts.append("5")
    else:
        parts = []
        if old[0] != new[0]:
            parts.append(colour_parameter(new[0], True))
        if old[1] != new[1]:
            parts.append(colour_parameter(new[1], False))
        if old[2] != new[2]:
            parts.append("5" if new[2] == "1" else "25")
    return len("\x1b[%sm" % ";".join(parts))


def move_cost(column, row):
    return len("\x1b[%d;%dH" % (row, column)) if column > 1 else len("\x1b[%dH" % row)


# The glyphs the screen shows for the control bytes 1-31 and 127.
CONTROL_GLYPHS = ("\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640"
                  "\u266a\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191"
                  "\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc")


def glyph_length(byte):
    """UTF-8 bytes of the CP437 glyph of a byte (0 and 255 are blanks)."""
    if byte in (0, 255) or 32 <= byte < 127:
        return 1
    if byte == 127:
        return len("\u2302".encode())
    if byte < 32:
        return len(CONTROL_GLYPHS[byte - 1].encode())
    return len(bytes([byte]).decode("cp437").encode())


def last_colours(data):
    """The (fg, bg, blink) the terminal draws with after the bytes, as the replay tool names
    them; None when unknown. Follows only the program's own SGR forms."""
    state = None
    i = 0
    while True:
        i = data.find(b"\x1b[", i)
        if i < 0:
            return state
        j = i + 2
        while j < len(data) and data[j] in b"0123456789;":
            j += 1
        if j < len(data) and data[j:j + 1] == b"m":
            params = data[i + 2:j].decode().split(";") if j > i + 2 else ["0"]
            fg, bg, blink = state if state else ("d", "d", "0")
            k = 0
            while k < len(params):
                p = int(params[k] or 0)
                if p == 0:
                    fg, bg, blink = "d", "d", "0"
                elif p == 5:
                    blink = "1"
                elif p == 25:
                    blink = "0"
                elif 30 <= p <= 37:
                    fg = "i%d" % (p - 30)
                elif 90 <= p <= 97:
                    fg = "i%d" % (p - 90 + 8)
                elif 40 <= p <= 47:
                    bg = "i%d" % (p - 40)
                elif p in (38, 48) and k + 4 < len(params):
                    rgb = "#%02x%02x%02x" % tuple(int(x) for x in params[k + 2:k + 5])
                    if p == 38:
                        fg = rgb
                    else:
                        bg = rgb
                    k += 4
                k += 1
            state = (fg, bg, blink)
        i = j


def least_cost(replay_tool, before, after):
    """The least bytes that bring the terminal from what `before` shows to what `after` shows."""
    old_cells, old_cursor = replay(replay_tool, before)
    new_cells, new_cursor = replay(replay_tool, after)
    colours = last_colours(before)
    total = 0
    cursor = old_cursor
    changed = 0
    for row in range(1, 26):
        for column in range(1, 81):
            new = new_cells[(column, row)]
            if old_cells[(column, row)] == new:
                continue
            changed += 1
            if cursor != (column, row):
                total += move_cost(column, row)
            cell_colours = (new[1], new[2], new[3])
            total += colour_change_cost(colours, cell_colours)
            colours = cell_colours
            byte = int(new[0])
            total += glyph_length(byte if byte >= 0 else 32)
            cursor = (column + 1, row)
    if cursor != new_cursor:
        total += move_cost(*new_cursor)
    return total, changed


# DOS colour c is ANSI colour (0 4 2 6 1 5 3 7)[c & 7], and the other way round alike.
DOS_OF_ANSI = (0, 4, 2, 6, 1, 5, 3, 7)


def dos_screen(cells, cursor):
    """The screen as ncurses_update reads it: glyph and DOS attribute per cell, cursor row and
    column. Cells never coloured (default colours) count as light grey on black."""
    data = bytearray()
    for row in range(1, 26):
        for column in range(1, 81):
            byte, fg, bg, blink = cells[(column, row)]
            fg_index = int(fg[1:]) if fg.startswith("i") else 7
            bg_index = int(bg[1:]) if bg.startswith("i") else 0
            attribute = (DOS_OF_ANSI[fg_index & 7] | (8 if fg_index >= 8 else 0) |
                         DOS_OF_ANSI[bg_index & 7] << 4 | (0x80 if blink == "1" else 0))
            data += bytes([int(byte) if int(byte) >= 0 else 32, attribute])
    column, row = cursor
    return bytes(data) + bytes([min(row, 25), min(column, 80)])


def ncurses_bytes(ncurses_tool, replay_tool, before, after, term):
    """The bytes ncursesw writes on TERM for the update from what `before` shows to what
    `after` shows: the second refresh of the two screens."""
    screens = b"".join(dos_screen(*replay(replay_tool, data)) for data in (before, after))
    result = subprocess.run([ncurses_tool, term], input=screens, capture_output=True, check=True)
    return int(result.stdout.split()[1])


def session(program, truecolour, term):
    """Leads the program through the dialogue on TERM; returns the updates measured (name,
    bytes before, bytes of the update) and the Esc answer times."""
    directory = tempfile.mkdtemp(prefix="kb-cost-")
    for name in os.listdir(os.path.join(ROOT, "examples")):
        if name.startswith("DEMO."):
            shutil.copy(os.path.join(ROOT, "examples", name), directory)
    # A real screen of the corpus, where there is one, stands in for the first demo screen.
    corpus_screen = os.path.join(corpus_folder(), "MMENU.ANS")
    first_screen = "demo ANSI screen (DEMO.1)"
    if os.path.exists(corpus_screen):
        shutil.copy(corpus_screen, os.path.join(directory, "DEMO.1"))
        first_screen = "corpus ANSI screen (MMENU.ANS)"
    p = Pty(program, directory, truecolour, term)
    figures = []
    esc_times = []
    try:
        p.read_until_quiet()                    # welcome screen
        p.key(b"\r")                            # "Weiter"
        p.key(b"demo\r")
        p.key(b"2\r")                           # two users: DEMO.1 and DEMO.2 are checked
        p.key(b"\r")                            # description
        p.key(b"\r")                            # status text
        p.key(b"\r")                            # status colours
        p.key(b"\r")                            # opening bracket
        p.key(b"\r")                            # closing bracket
        before = bytes(p.output)
        update = p.key(b"\r")                   # "Weiter": the layout editor shows DEMO.1
        figures.append(("full " + first_screen, before, update))
        before = bytes(p.output)
        update = p.key(b"\x1b[C")               # picker: one column right
        figures.append(("one key in the position picker", before, update))
        # The window from (5, 3) to (24, 12): 20 columns by 10 rows of "#".
        p.key(b"\x1b[C\x1b[C\x1b[B\x1b[B\r")
        p.key(b"\x1b[C" * 19 + b"\x1b[B" * 9 + b"\r")
        before = bytes(p.output)
        update = p.key(b"\x1b[D")               # text colour: foreground 15 -> 14
        figures.append(('one colour step of a 20x10 "#" preview', before, update))
        # Esc in the colour choice: the situation starts again; time to the first answer byte.
        for _ in range(5):
            esc_times.append(p.time_to_answer(b"\x1b"))
            p.key(b"\r")                        # top left corner again
            p.key(b"\r")                        # bottom right corner again
    finally:
        p.close()
        shutil.rmtree(directory, ignore_errors=True)
    return figures, esc_times


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    program, replay_tool = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    options = sys.argv[3:]
    truecolour = "--truecolor" in options
    ncurses_tool = None
    if "--ncurses" in options and options.index("--ncurses") + 1 < len(options):
        ncurses_tool = os.path.abspath(options[options.index("--ncurses") + 1])
    if not os.path.exists(os.path.join(corpus_folder(), "MMENU.ANS")):
        print("No corpus screen at %s (set KB_ANSI_CORPUS): the full screen is DEMO.1." %
              os.path.join(corpus_folder(), "MMENU.ANS"))
    figures, esc_times = session(program, truecolour, "xterm-256color")
    drawn_figures, _ = session(program, truecolour, "screen-256color")

    print("Update cost of the real program (%s, 80x25):" %
          ("24-bit colour" if truecolour else "16 colours"))
    print("%-42s %8s %8s %8s %6s" % ("update", "cells", "written", "least", "ratio"))
    for name, before, update in figures:
        least, cells = least_cost(replay_tool, before, before + update)
        print("%-42s %8d %8d %8d %6.2f" % (name, cells, len(update), least,
                                            len(update) / least if least else 0.0))
    compare = ncurses_tool is not None and not truecolour
    print("Bytes per update without ECH (TERM=screen-256color) and with it (xterm-256color)%s:" %
          (", each beside ncursesw's on the same terminal for the same two screens" if compare
           else ""))
    if compare:
        print("%-42s %8s %8s %8s %8s" % ("update", "no ECH", "ncurses", "ECH", "ncurses"))
    else:
        print("%-42s %8s %8s" % ("update", "no ECH", "ECH"))
    totals = [0, 0, 0, 0]
    fewer = 0
    for (name, before, update), (_, drawn_before, drawn) in zip(figures, drawn_figures):
        row = [len(drawn), len(update)]
        if compare:
            row = [len(drawn),
                   ncurses_bytes(ncurses_tool, replay_tool, drawn_before, drawn_before + drawn,
                                 "screen-256color"),
                   len(update),
                   ncurses_bytes(ncurses_tool, replay_tool, before, before + update,
                                 "xterm-256color")]
            fewer += (row[1] < row[0]) + (row[3] < row[2])
            print("%-42s %8d %8d %8d %8d" % (name, *row))
        else:
            print("%-42s %8d %8d" % (name, *row))
        totals = [t + r for t, r in zip(totals, row)]
    if compare:
        print("%-42s %8d %8d %8d %8d" % ("total", *totals))
        print("ncurses wrote fewer bytes than ours in %d of %d comparisons" %
              (fewer, 2 * len(figures)))
    elif ncurses_tool is not None:
        print("(no ncurses comparison in 24-bit colour: ncurses draws the terminal's 16 colours)")
    esc_times.sort()
    print("Esc acted on after %.1f ms (median of 5; min %.1f, max %.1f)" % (
        esc_times[2], esc_times[0], esc_times[-1]))


if __name__ == "__main__":
    main()
