"""Glyphs and safety: every byte of an ANSI screen shows its CP437 glyph in its cell, and neither
the bytes of a file (OSC, DCS, C1, escape sequences) nor typed control characters ever reach the
terminal raw: no title change, no mode change, only the program's own control sequences."""

import re
import unittest

import harness
from harness import BREAK_LINE, Terminal

# Bytes the console or the ANSI renderer act on instead of drawing them: BEL, BS, TAB, LF, FF,
# CR and ESC.
ACTED_ON = {7, 8, 9, 10, 12, 13, 27}
GLYPH_BYTES = [b for b in range(256) if b not in ACTED_ON]

HOSTILE = (b"\x1b]0;HACKED\x07\x1b]2;HACKED\x1b\\\x1bP+q544e\x1b\\\x1bPq#0;2;0;0;0\x1b\\"
           b"\x9b2J\x9d0;HACKED\x07\x90q\x9c\x9b?1049l\x1b[?1049l\x1b[?25l\x1b[?1000h\x1bc"
           b"\x1b[6n\x1b[>c\x1b(0\x1b)0\x0e\x1b#8\x1b[?3h\x1b[?7l\x1b[4h\x1b[20h\x1b[3g"
           b"\x1b[?2004h\x1b[?1049h\x1b[r\x1b[1;2r\x1bD\x1bM\x1b7\x1b8\x1bH\x1b[0c\x1b[?5h")

# The program's own sequences: cursor moves, erase (ED, ECH), colours, lines inserted and deleted
# (IL, DL) to shift rows, cursor and alternate screen modes.
OWN_SEQUENCE = re.compile(rb"\x1b\[(?:\?(?:25|1049)[hl]|[0-9;]*[HGABCDJXm]|[0-9]*[LM])")


def check_only_own_controls(test, recorded):
    """Every control byte in the recording is part of one of the program's own sequences, a
    CR, LF or its bell, and the text holds no C1 control."""
    rest = OWN_SEQUENCE.sub(b"", recorded)
    for byte in set(rest):
        if byte < 0x20 or byte == 0x7F:
            test.assertIn(byte, (0x07, 0x0A, 0x0D), "raw control byte %d" % byte)
    text = rest.decode("utf-8")  # strict: everything written is valid UTF-8
    c1 = [hex(ord(ch)) for ch in text if 0x80 <= ord(ch) <= 0x9F]
    test.assertEqual(c1, [], "C1 code points written")


def check_no_property_changed(test, props):
    """Only the properties the program sets itself (and the emulator's reset) were touched."""
    allowed = {"cursorvisible 1", "cursorblink 1", "cursorshape 1", "altscreen 1",
               "altscreen 0"}
    test.assertEqual([p for p in props if p not in allowed], [])


class GlyphsTest(unittest.TestCase):
    def test_every_byte_shows_its_glyph_and_a_hostile_file_changes_nothing(self):
        screen = bytes(GLYPH_BYTES) + b"\r\n" * 3 + HOSTILE
        with Terminal() as t:
            harness.write_ansi_screens(t.cwd, "GLYPHEN", [screen, b"zwei"])
            t.start_program(record=True)
            title = t.title()
            harness.run_dialogue_to_layout(t, "glyphen", 2)
            t.wait_settled()
            cells, _, props = t.replay()
            for index, byte in enumerate(GLYPH_BYTES):
                column, row = index % 80 + 1, index // 80 + 1
                shown = 32 if byte in (0, 255) else byte  # 0 and 255 are blanks
                self.assertEqual(cells[(column, row)][0], shown, "byte %d" % byte)
                self.assertEqual(cells[(column, row)][1:], ("i7", "i0", False), "byte %d" % byte)
            self.assertEqual(t.title(), title)
            check_no_property_changed(self, props)
            with open(t.path("output"), "rb") as f:
                check_only_own_controls(self, f.read())
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            t.wait_for_text(BREAK_LINE)
            self.assertEqual(t.stty_after(), t.stty_before())

    def test_typed_control_characters_change_nothing(self):
        with Terminal() as t:
            harness.write_ansi_screens(t.cwd, "TASTEN", [b"\x1b[1;33;44mHallo\r\n", b"zwei"])
            t.start_program(record=True)
            title = t.title()
            harness.run_dialogue_to_layout(t, "tasten", 2)
            t.wait_settled()
            before_cells, before_cursor, _ = t.replay()
            before_text = t.screen()
            # Control keys, a C1 character and escape strings typed into the position picker,
            # which acts on none of them; Esc, Enter, Ctrl-C and Ctrl-Z are left out.
            t.keys("C-a", "C-b", "C-e", "C-g", "C-k", "C-l", "C-n", "C-o", "C-q", "C-s",
                   "C-v", "C-w", "C-x", "C-y", "C-\\", "C-]", "C-^", "C-_", "C-h", "Tab")
            t.type("\u009b2J\u009d0;HACKED\u0007\u0090q\u009c")
            t.type("\x1b]0;HACKED\x07")
            t.type("\x1b[?1049l")
            t.wait_settled()
            t.keys("Right")  # a key the picker does act on: it moves one column
            t.wait_for_text("(02,01)", row=25)
            t.keys("Left")
            t.wait_for_text("(01,01)", row=25)
            t.wait_settled()
            after_cells, after_cursor, props = t.replay()
            self.assertEqual(after_cells, before_cells)
            self.assertEqual(after_cursor, before_cursor)
            self.assertEqual(t.screen(), before_text)
            self.assertEqual(t.title(), title)
            check_no_property_changed(self, props)
            with open(t.path("output"), "rb") as f:
                check_only_own_controls(self, f.read())
            t.keys("C-c")
            self.assertEqual(t.wait_exit(), 255)
            self.assertEqual(t.stty_after(), t.stty_before())


if __name__ == "__main__":
    harness.main()
