"""The same screen under every common terminal kind, with 16 colours and with 24-bit colour: an
ANSI screen with all 16 foregrounds on all 8 backgrounds, with and without blink, is read back
cell by cell (glyph, foreground, background, blink) from what the program sent to the terminal.
Terminals that cannot run a full screen (TERM unset, "dumb", an entry without cursor addressing)
are refused by every program with one German line and exit code 3, before anything is drawn."""

import fcntl
import os
import pty
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import unittest

import harness
from harness import ANSI_OF_DOS, BREAK_LINE, Terminal, expected_colours

TERM_KINDS = ["xterm-256color", "tmux-256color", "screen", "linux"]


def colour_screen():
    """The ANSI file and the console cells it draws: {(column, row): (byte, attribute)} for the
    rows 1-23 of the layout editor. Row 1 + bg holds 16 cells per foreground, first without
    blink (letters A-P), then with blink (letters a-p)."""
    data = bytearray()
    cells = {(c, r): (32, 0x07) for c in range(1, 81) for r in range(1, 24)}
    for bg in range(8):
        for blink in (0, 1):
            for fg in range(16):
                sgr = "0;%s%s3%d;4%d" % ("1;" if fg & 8 else "", "5;" if blink else "",
                                         ANSI_OF_DOS[fg & 7], ANSI_OF_DOS[bg])
                char = (ord("a") if blink else ord("A")) + fg
                data += b"\x1b[" + sgr.encode() + b"m" + bytes([char])
                column = 1 + blink * 16 + fg
                cells[(column, bg + 1)] = (char, (blink << 7) | (bg << 4) | fg)
        data += b"\x1b[0m\r\n"
    return bytes(data), cells


class TerminalKindsTest(unittest.TestCase):
    def check_kind(self, term, colorterm):
        data, expected = colour_screen()
        with Terminal(term=term, colorterm=colorterm) as t:
            harness.write_ansi_screens(t.cwd, "FARBEN", [data, b"zwei"])
            t.start_program(record=True)
            harness.run_dialogue_to_layout(t, "farben", 2)
            t.wait_settled()
            cells, cursor, props = t.replay()
            truecolour = colorterm is not None
            for (column, row), (byte, attribute) in sorted(expected.items()):
                fg, bg = expected_colours(attribute, truecolour)
                self.assertEqual(cells[(column, row)], (byte, fg, bg, bool(attribute & 0x80)),
                                 "cell %d,%d" % (column, row))
            # The glyphs as the terminal itself shows them.
            rows = t.rows()
            for bg in range(8):
                self.assertEqual(rows[bg + 1].rstrip(), "ABCDEFGHIJKLMNOPabcdefghijklmnop")
            self.assertEqual(cursor, (1, 1))  # the picker starts at the top left corner
            self.assertEqual(t.cursor(), (1, 1))
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            t.wait_for_text(BREAK_LINE)
            self.assertEqual(t.stty_after(), t.stty_before())

    def test_every_kind_with_16_colours(self):
        for term in TERM_KINDS:
            with self.subTest(term=term):
                self.check_kind(term, None)

    def test_every_kind_with_24_bit_colour(self):
        for term in TERM_KINDS:
            for colorterm in ("truecolor", "24bit"):
                with self.subTest(term=term, colorterm=colorterm):
                    self.check_kind(term, colorterm)


NEED_FULL_SCREEN = "Dieses Programm braucht ein Vollbild-Terminal mit Cursorsteuerung"


def sibling_program(folder, name):
    """A program built beside the main one: build/FOLDER/NAME."""
    build = os.path.dirname(os.path.dirname(harness.PROGRAM))
    return os.path.join(build, folder, name)


def template_bytes():
    """A valid NAME.VLX for two users: brackets, colours, the default window entries."""
    record = bytearray(2389)
    record[80:85] = b"[]\x02\x0f\x01"
    for k in range(100):
        record[1189 + 12 * k:1189 + 12 * (k + 1)] = bytes([1, 1, 1, 1, 15, 0, 1, 1, 1, 15, 0, 2])
    return bytes(record)


def entry_without_cursor_addressing(names):
    """A compiled terminfo entry (legacy format) with a few capabilities but no "cup"."""
    table = b"\x07\x00\r\x00"  # bel, cr
    offsets = [-1] * 12
    offsets[1] = 0  # bel
    offsets[2] = 2  # cr
    header = struct.pack("<6h", 0o432, len(names) + 1, 1, 1, len(offsets), len(table))
    body = names + b"\x00" + b"\x01"
    if (len(names) + 1 + 1) % 2:
        body += b"\x00"
    body += struct.pack("<h", 80) + struct.pack("<%dh" % len(offsets), *offsets) + table
    return header + body


def run_on_pty(argv, cwd, env):
    """Runs the program with a pty as standard input and output; returns its exit code, what it
    wrote to the terminal and its standard error."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    try:
        proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=slave, stdout=slave,
                                stderr=subprocess.PIPE)
        os.close(slave)
        slave = -1
        _, err = proc.communicate(timeout=harness.TIMEOUT)
        drawn = b""
        while select.select([master], [], [], 0.1)[0]:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                break
            if not chunk:
                break
            drawn += chunk
        return proc.returncode, drawn, err.decode("utf-8")
    finally:
        if slave >= 0:
            os.close(slave)
        os.close(master)


class NoFullScreenTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kb-e2e-term-")
        harness.write_ansi_screens(self.dir, "DEMO", [b"eins", b"zwei"])
        with open(os.path.join(self.dir, "DEMO.VLX"), "wb") as f:
            f.write(template_bytes())
        self.terminfo = os.path.join(self.dir, "terminfo")
        os.makedirs(os.path.join(self.terminfo, "k"))
        with open(os.path.join(self.terminfo, "k", "kbglass"), "wb") as f:
            f.write(entry_without_cursor_addressing(b"kbglass|a glass teletype"))

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def programs(self):
        """Every program that runs full-screen, with the arguments that reach the terminal."""
        found = [([harness.PROGRAM], "kulissenbau"),
                 ([sibling_program("preview", "kulissenbau-vorschau"), "DEMO"],
                  "kulissenbau-vorschau")]
        workshop = sibling_program("workshop", "kulissenbau-werkstatt")
        if os.access(workshop, os.X_OK):  # built once the workshop is part of the tree
            found.append(([workshop, "DEMO"], "kulissenbau-werkstatt"))
        return found

    def test_refused_without_drawing(self):
        kinds = [(None, ", aber TERM ist nicht gesetzt."), ("", ", aber TERM ist nicht gesetzt."),
                 ("dumb", " (TERM=dumb kann das nicht)."),
                 ("kbglass", " (TERM=kbglass kann das nicht).")]
        for argv, name in self.programs():
            for term, reason in kinds:
                with self.subTest(program=name, term=term):
                    env = dict(os.environ, LANG="C.UTF-8", TERMINFO=self.terminfo)
                    env.pop("TERM", None)
                    if term is not None:
                        env["TERM"] = term
                    code, drawn, err = run_on_pty(argv, self.dir, env)
                    self.assertEqual(code, 3, err)
                    self.assertEqual(err, NEED_FULL_SCREEN + reason + "\n")
                    self.assertEqual(drawn, b"")


if __name__ == "__main__":
    harness.main()
