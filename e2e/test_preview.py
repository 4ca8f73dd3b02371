"""End-to-end test of the template preview: the real dialogue writes a template for two users,
then kulissenbau-vorschau shows its situations in the terminal, checks it and draws it as PNG.

The preview is found beside the main program's build tree (preview/kulissenbau-vorschau), or
through the environment variable KB_PREVIEW. KB_PNG_BUILT_IN=0 says that the preview was built
without pictures (no libansilove); the PNG part then checks only that --png says so."""

import os
import shlex
import struct
import subprocess
import sys
import unittest

import harness
from harness import Terminal, expected_colours, run_dialogue_to_layout, write_ansi_screens

PNG_NOT_BUILT_IN = ("Bilder (--png) sind in dieses Programm nicht eingebaut: libansilove fehlte "
                    "beim Bauen.\n")

SCREENS = [b"\x1b[2J\x1b[20;5H\x1b[1;32mChat eins\x1b[0m",
           b"\x1b[2J\x1b[20;5H\x1b[1;35mChat zwei\x1b[0m"]


def preview_program():
    """The preview binary: KB_PREVIEW, or preview/ beside the folder of the main program."""
    explicit = os.environ.get("KB_PREVIEW")
    if explicit:
        return explicit
    build = os.path.dirname(os.path.dirname(harness.PROGRAM))
    return os.path.join(build, "preview", "kulissenbau-vorschau")


def name_start_column(start, end, alignment, length):
    """The layout editor's column rule: 1 left, 2 centred (floor of the half), 3 right."""
    if alignment == 1:
        return start
    if alignment == 2:
        return start + 1 + (end - start - length) // 2
    return end - length + 1


def entry(record, s, w):
    offset = 1189 + (s - 1) * 120 + (w - 1) * 12
    return record[offset:offset + 12]


def png_size(path):
    """Width and height from a PNG's header chunk."""
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", head
    return struct.unpack(">II", head[16:24])


class PreviewTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.preview = preview_program()
        if not os.access(cls.preview, os.X_OK):
            raise AssertionError("no preview program at %s" % cls.preview)
        cls.maker = Terminal()
        write_ansi_screens(cls.maker.dir, "TEST", SCREENS)
        cls.write_template(cls.maker)
        with open(cls.maker.path("TEST.VLX"), "rb") as f:
            cls.record = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.maker.close()

    @staticmethod
    def write_template(t):
        """Runs the dialogue: two users, status text "Willkommen", three windows placed."""
        t.start_program()
        run_dialogue_to_layout(t, "test", 2)
        # situation 1, window 1: (5,3)-(35,8), 15 on 1; name 10-40 in row 10, 14 on 0, centred
        t.keys(*["Right"] * 4 + ["Down"] * 2 + ["Enter"])
        t.wait_for_text("rechten unteren Ecke", row=24)
        t.keys(*["Right"] * 30 + ["Down"] * 5 + ["Enter"])
        t.wait_for_text("Farbe der Schrift", row=24)
        t.keys("Up", "Enter")
        t.wait_for_text("Anfang des Namensfeldes", row=24)
        t.keys(*["Right"] * 9 + ["Down"] * 9 + ["Enter"])
        t.wait_for_text("Ende des Namensfeldes", row=24)
        t.keys(*["Right"] * 30 + ["Enter"])
        t.wait_for_text("Farbe des Namensfeldes", row=24)
        t.keys("Left", "Enter")
        t.wait_for_text("Ausrichtung: [Zentriert]", row=25)
        t.keys("Enter")
        # situation 2, window 1: (1,1)-(80,5); name 1-80 in row 6, left
        t.wait_for_text("Chatsituation 2, Fenster 1", row=25)
        t.keys("Enter")
        t.wait_for_text("rechten unteren Ecke", row=24)
        t.keys(*["End"] + ["Down"] * 4 + ["Enter"])
        t.wait_for_text("Farbe der Schrift", row=24)
        t.keys("Enter")
        t.wait_for_text("Anfang des Namensfeldes", row=24)
        t.keys(*["Down"] * 5 + ["Enter"])
        t.wait_for_text("Ende des Namensfeldes", row=24)
        t.keys("End", "Enter")
        t.wait_for_text("Farbe des Namensfeldes", row=24)
        t.keys("Enter")
        t.wait_for_text("Ausrichtung: [Zentriert]", row=25)
        t.keys("Left", "Enter")
        # situation 2, window 2: (1,8)-(80,12), 15 on 2; name 1-80 in row 13, right
        t.wait_for_text("Chatsituation 2, Fenster 2", row=25)
        t.keys(*["Down"] * 7 + ["Enter"])
        t.wait_for_text("rechten unteren Ecke", row=24)
        t.keys(*["End"] + ["Down"] * 4 + ["Enter"])
        t.wait_for_text("Farbe der Schrift", row=24)
        t.keys("Up", "Enter")
        t.wait_for_text("Anfang des Namensfeldes", row=24)
        t.keys(*["Down"] * 12 + ["Enter"])
        t.wait_for_text("Ende des Namensfeldes", row=24)
        t.keys("End", "Enter")
        t.wait_for_text("Farbe des Namensfeldes", row=24)
        t.keys("Enter")
        t.wait_for_text("Ausrichtung: [Linksb", row=25)
        t.keys("Right", "Right", "Enter")
        if t.wait_exit() != 0:
            raise AssertionError("the dialogue did not end well:\n" + t.describe())

    @staticmethod
    def padded_rows(t):
        """The screen's rows filled to 80 columns (capture-pane drops trailing blanks)."""
        return [row.ljust(80) for row in t.rows()]

    def start_preview(self, args="TEST"):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        t.start("%s %s" % (shlex.quote(self.preview), args), record=True)
        return t

    def test_record_is_what_the_dialogue_was_told(self):
        self.assertEqual(len(self.record), 2389)
        self.assertEqual(self.record[82], 2)
        self.assertEqual(list(entry(self.record, 1, 1)), [5, 3, 35, 8, 15, 1, 10, 40, 10, 14, 0, 2])
        self.assertEqual(list(entry(self.record, 2, 2))[:9], [1, 8, 80, 12, 15, 2, 1, 80, 13])
        self.assertEqual(entry(self.record, 2, 2)[11], 3)

    def test_browsing_shows_each_situation_as_the_chat_would(self):
        t = self.start_preview()
        t.wait_for_text(" Situation 1 von 2  \u2192/\u2190 bl\u00e4ttern, 1-9/0 w\u00e4hlen, "
                        "Esc/q beenden", row=25)
        rows = self.padded_rows(t)
        self.assertEqual(rows[20][4:13], "Chat eins")
        # Window 1 of situation 1: columns 5-35 of rows 3-8, sample text cut to 31 columns.
        self.assertEqual(rows[3][4:35], "Hallo zusammen!".ljust(31))
        self.assertEqual(rows[5][4:35], "Hat jemand das neue Update scho")
        self.assertEqual(rows[2][4:35].strip(), "")
        opener, closer = chr(self.record[80]), chr(self.record[81])
        name = opener + "Knut" + closer
        column = name_start_column(10, 40, 2, len(name))
        self.assertEqual(rows[10][column - 1:column - 1 + len(name)], name)
        status = self.record[86:86 + self.record[85]].decode("cp437")
        self.assertEqual(rows[24][:len(status)], status)
        t.wait_settled()
        cells, _, _ = t.replay()
        window_fg, window_bg = expected_colours(0x1F, False)
        for c, r in [(5, 3), (35, 8), (20, 7)]:
            self.assertEqual(cells[(c, r)][2], window_bg, (c, r))
        self.assertEqual(cells[(5, 3)][1], window_fg)
        self.assertNotEqual(cells[(36, 8)][2], window_bg)
        name_fg, name_bg = expected_colours(0x0E, False)
        self.assertEqual(cells[(column + 1, 10)][1:3], (name_fg, name_bg))
        status_attribute = (self.record[84] & 7) << 4 | (self.record[83] & 15)
        self.assertEqual(cells[(80, 24)][2], expected_colours(status_attribute, False)[1])
        self.assertEqual(cells[(80, 25)][1:3], expected_colours(0x70, False))

        t.keys("Right")
        t.wait_for_text(" Situation 2 von 2", row=25)
        rows = self.padded_rows(t)
        self.assertEqual(rows[20][4:13], "Chat zwei")
        self.assertEqual(rows[1][:15], "Hallo zusammen!")
        self.assertEqual(rows[8][:25], "Na, wie l\u00e4uft's bei euch?")
        self.assertEqual(rows[6][:len(name)], name)
        heike = opener + "Heike" + closer
        self.assertEqual(rows[13][80 - len(heike):80], heike)
        t.keys("Right")                     # already the last: stays
        t.keys("1")
        t.wait_for_text(" Situation 1 von 2", row=25)
        t.keys("Left", "3")                 # already the first; 3 is above MaxUsers
        t.keys("PgDn")
        t.wait_for_text(" Situation 2 von 2", row=25)
        t.keys("PgUp")
        t.wait_for_text(" Situation 1 von 2", row=25)
        t.wait_settled()
        t.keys("q")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(t.stty_after(), t.stty_before())

    def test_escape_ends_the_preview(self):
        t = self.start_preview()
        t.wait_for_text(" Situation 1 von 2", row=25)
        t.wait_settled()
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0)
        self.assertEqual(t.stty_after(), t.stty_before())

    def test_check_of_the_dialogue_template(self):
        check = subprocess.run([self.preview, "--check", "test"], cwd=self.maker.dir,
                               capture_output=True, text=True, timeout=60)
        # Situation 1's name field (10-40, centred) and the others hold the bracketed sample.
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(check.stdout,
                         "OK: TEST.VLX und die Ansi-Dateien TEST.1 bis TEST.2 sind in Ordnung.\n")

    def test_png_of_the_dialogue_template(self):
        out = os.path.join(self.maker.dir, "bilder")
        png = subprocess.run([self.preview, "--png", out, "TEST"], cwd=self.maker.dir,
                             capture_output=True, text=True, timeout=60)
        if os.environ.get("KB_PNG_BUILT_IN", "1") == "0":
            self.assertEqual((png.returncode, png.stdout, png.stderr), (2, "", PNG_NOT_BUILT_IN))
            self.assertFalse(os.path.exists(out))
            reason = "pictures are not built in (libansilove was missing when building)"
            print("PNG part skipped: " + reason, file=sys.stderr)
            self.skipTest(reason)
        self.assertEqual(png.returncode, 0, png.stderr)
        for s in (1, 2):
            self.assertEqual(png_size(os.path.join(out, "TEST-%d.png" % s)), (640, 400))
        self.assertEqual(sorted(os.listdir(out)), ["TEST-1.png", "TEST-2.png"])

    def test_ctrl_c_ends_with_255_leaving_no_mark_and_the_modes(self):
        t = self.start_preview()
        t.wait_for_text(" Situation 1 von 2", row=25)
        t.wait_settled()
        t.keys("C-c")
        self.assertEqual(t.wait_exit(), 255)
        self.assertEqual(t.stty_after(), t.stty_before())
        # The normal screen is back, without the chat picture and without "^C".
        t.wait_for_gone("Situation 1 von 2")
        self.assertNotIn("^C", t.screen() + t.history())
        self.assertNotIn("Chat eins", t.screen())

    def test_check_of_the_template_with_every_answer_enter(self):
        t = Terminal()
        self.addCleanup(t.close)
        write_ansi_screens(t.dir, "ENTER", SCREENS)
        t.start_program()
        run_dialogue_to_layout(t, "enter", 2)
        prompts = ["linken oberen Ecke", "rechten unteren Ecke", "Farbe der Schrift",
                   "Anfang des Namensfeldes", "Ende des Namensfeldes", "Farbe des Namensfeldes",
                   "Ausrichtung"]
        for s, w in [(1, 1), (2, 1), (2, 2)]:
            t.wait_for_text("Chatsituation %d, Fenster %d" % (s, w), row=25)
            for prompt in prompts:
                t.wait_for_text(prompt, row=24)
                t.keys("Enter")
        self.assertEqual(t.wait_exit(), 0, t.describe())
        check = subprocess.run([self.preview, "--check", "enter"], cwd=t.dir,
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        lines = check.stdout.splitlines()
        self.assertTrue(lines[:-1], check.stdout)
        for line in lines[:-1]:
            self.assertTrue(line.startswith("Hinweis: Situation "), line)
        self.assertEqual(lines[-1], "OK: ENTER.VLX und die Ansi-Dateien ENTER.1 bis ENTER.2 "
                                    "haben keine Fehler, %d Hinweise." % (len(lines) - 1))

    def test_command_lines_of_both_programs(self):
        for program, name in [(harness.PROGRAM, "kulissenbau"),
                              (self.preview, "kulissenbau-vorschau")]:
            version = subprocess.run([program, "--version"], stdin=subprocess.DEVNULL,
                                     capture_output=True, text=True, timeout=60)
            self.assertEqual((version.returncode, version.stdout, version.stderr),
                             (0, name + " 1.0\n", ""))
            for option in ("-h", "--help"):
                usage = subprocess.run([program, option], stdin=subprocess.DEVNULL,
                                       capture_output=True, text=True, timeout=60)
                self.assertEqual(usage.returncode, 0, name + option)
                self.assertTrue(usage.stdout.startswith("Aufruf: " + name + " "), usage.stdout)
                self.assertIn("Exit-Codes:", usage.stdout)
                self.assertEqual(usage.stderr, "")
            wrong = subprocess.run([program, "--bunt"], stdin=subprocess.DEVNULL,
                                   capture_output=True, text=True, timeout=60)
            self.assertEqual(wrong.returncode, 2, name)
            self.assertEqual(wrong.stdout, "")
            self.assertTrue(wrong.stderr.startswith("Aufruf: " + name + " "), wrong.stderr)

    def test_no_terminal_and_bad_calls(self):
        piped = subprocess.run([self.preview, "TEST"], cwd=self.maker.dir, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(piped.returncode, 3)
        self.assertNotEqual(piped.stderr.strip(), "")
        usage = subprocess.run([self.preview], capture_output=True, text=True, timeout=60)
        self.assertEqual(usage.returncode, 2)
        self.assertTrue(usage.stderr.startswith("Aufruf: kulissenbau-vorschau"), usage.stderr)


if __name__ == "__main__":
    harness.main()
