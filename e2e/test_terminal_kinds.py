"""The same screen under every common terminal kind, with 16 colours and with 24-bit colour: an
ANSI screen with all 16 foregrounds on all 8 backgrounds, with and without blink, is read back
cell by cell (glyph, foreground, background, blink) from what the program sent to the terminal."""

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


if __name__ == "__main__":
    harness.main()
