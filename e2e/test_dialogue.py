"""End-to-end tests of the whole dialogue in a real terminal: a person's keys from the welcome
screen to the saved template, and the ways a run ends early."""

import os
import re
import unittest

import harness
from harness import Terminal, write_ansi_screens

DEFAULT_WINDOW = bytes([1, 1, 1, 1, 15, 0, 1, 1, 1, 15, 0, 2])
HARNESS_FILES = {"run.sh", "pid", "rc", "stty-before", "stty-after", "output", "stderr"}
SCREEN = b"\x1b[2J\x1b[1;33;44m Chat \x1b[0m\r\n" + b"\xc4" * 40 + b"\r\n"


def expected_record(description, status, fg, bg, users, brackets, windows):
    """The 2389 bytes of a template: general fields, zero reserve, entries as given or default."""
    record = bytearray(2389)
    record[0] = len(description)
    record[1:1 + len(description)] = description
    record[80], record[81] = brackets
    record[82], record[83], record[84] = users, fg, bg
    record[85] = len(status)
    record[86:86 + len(status)] = status
    for s in range(10):
        for w in range(10):
            entry = windows.get((s + 1, w + 1), DEFAULT_WINDOW)
            offset = 1189 + s * 120 + w * 12
            record[offset:offset + 12] = entry
    return bytes(record)


class DialogueTest(unittest.TestCase):
    def start(self, screens, name="TEST"):
        t = Terminal()
        self.addCleanup(t.close)
        write_ansi_screens(t.dir, name, screens)
        t.start_program(args="2> %s" % t.path("stderr"))
        return t

    @staticmethod
    def stderr_lines(t):
        """What the program wrote on standard error, line by line (UTF-8)."""
        with open(t.path("stderr"), encoding="utf-8") as f:
            return f.read().splitlines()

    @staticmethod
    def files(t):
        """The files in the test's folder besides the harness's own."""
        return sorted(n for n in os.listdir(t.dir) if n not in HARNESS_FILES)

    def answer_first_screen(self, t, name, users):
        t.wait_for_text(harness.TITLE, row=1)
        t.wait_for_text("[Programmabbruch]", row=25)
        t.keys("Enter")
        t.wait_for_text("Dateiname des Templates")
        t.type(name)
        t.keys("Enter")
        t.wait_for_text("Wieviele User")
        t.type(users)
        t.keys("Enter")

    def test_whole_dialogue_writes_the_expected_record(self):
        t = self.start([SCREEN, SCREEN])
        self.answer_first_screen(t, "test", "1")
        t.wait_for_text("(2-10)? 1")
        t.type("2")                      # the refused 1 stays, the question is asked again
        t.keys("Enter")
        t.wait_for_text("Gib nun eine kurze Copyright-Info")
        t.type("Grüße aus Köln")
        t.keys("Enter")
        t.wait_for_text("Statuszeilentext eingeben")
        t.type("F1 = Hilfe")
        t.keys("Enter")
        t.wait_for_text("Farbe der Statuszeile")
        t.keys("Left", "Left", "Down")   # 13 on 0
        t.keys("Enter")
        t.wait_for_text("ffnende Klammer")
        t.keys("BSpace")
        t.type("<")
        t.keys("Enter")
        t.wait_for_text("Klammer:")
        t.keys("BSpace")
        t.type(">")
        t.keys("Enter")
        t.wait_for_text("fortzufahren", row=24)
        t.keys("Enter")
        # situation 1, window 1
        t.wait_for_text("Chatsituation 1, Fenster 1", row=25)
        t.keys(*["Right"] * 9 + ["Down"] * 4 + ["Enter"])           # (10,5)
        t.wait_for_text("rechten unteren Ecke", row=24)
        t.keys(*["Right"] * 19 + ["Down"] * 9 + ["Enter"])          # (29,14)
        t.wait_for_text("Farbe der Schrift", row=24)
        t.keys("Up", "Enter")                                        # 15 on 1
        t.wait_for_text("Anfang des Namensfeldes", row=24)
        t.keys(*["Right"] * 9 + ["Enter"])                           # (10,1)
        t.wait_for_text("Ende des Namensfeldes", row=24)
        t.keys(*["Right"] * 30 + ["Enter"])                          # 40
        t.wait_for_text("Farbe des Namensfeldes", row=24)
        t.keys("Left", "Enter")                                      # 14 on 0
        t.wait_for_text("Ausrichtung: [Zentriert]", row=25)
        t.keys("Left", "Enter")                                      # left
        # situation 2: an Esc in window 1, then both windows
        t.wait_for_text("Chatsituation 2, Fenster 1", row=25)
        t.keys("PgDn", "End", "Enter")                               # (80,23)
        t.wait_for_text("rechten unteren Ecke", row=24)
        t.wait_settled()
        t.keys("Escape")
        t.wait_for_text("linken oberen Ecke", row=24)
        t.wait_for_text("(80,23)", row=25)
        t.keys("Enter")
        t.wait_for_text("rechten unteren Ecke", row=24)
        t.keys("Enter")
        for _ in range(5):
            t.keys("Enter")
        t.wait_for_text("Chatsituation 2, Fenster 2", row=25)
        for _ in range(7):
            t.keys("Enter")
        self.assertEqual(t.wait_exit(), 0)
        t.wait_for_text("Viel Spa")
        self.assertIn("Ansi-Dateien TEST.1 bis TEST.2 gespeichert.", t.screen())
        lines = self.stderr_lines(t)
        self.assertEqual(len(lines), 2, lines)
        self.assertRegex(lines[0], "^" + re.escape(
            "Kulissenbau: Template gespeichert in %s; die Prüfung findet keine Fehler, " %
            os.path.join(os.path.realpath(t.dir), "TEST.VLX")) + r"\d+ Hinweise?\.$")
        self.assertEqual(lines[1], "Kulissenbau: Bearbeiten mit: kulissenbau-werkstatt TEST")

        with open(t.path("TEST.VLX"), "rb") as f:
            written = f.read()
        expected = expected_record(
            "Grüße aus Köln".encode("cp437"), b" F1 = Hilfe", 13, 0, 2, (ord("<"), ord(">")),
            {(1, 1): bytes([10, 5, 29, 14, 15, 1, 10, 40, 1, 14, 0, 1]),
             (2, 1): bytes([80, 23, 80, 23, 15, 1, 1, 1, 1, 14, 0, 1]),
             (2, 2): bytes([1, 1, 1, 1, 15, 1, 1, 1, 1, 14, 0, 1])})
        self.assertEqual(len(written), 2389)
        for offset in range(2389):
            self.assertEqual(written[offset], expected[offset], "byte %d" % offset)
        self.assertEqual(self.files(t), ["TEST.1", "TEST.2", "TEST.VLX"])

    def test_missing_screen_is_reported_and_aborts(self):
        t = self.start([SCREEN])
        self.answer_first_screen(t, "test", "3")
        t.wait_for_text("TEST.2 ... DATEI NICHT GEFUNDEN!")
        self.assertIn("TEST.1 ... OK", t.screen())
        self.assertNotIn("TEST.3", t.screen())
        t.wait_for_text("Bitte [Return] dr")
        t.keys("Enter")
        self.assertEqual(t.wait_exit(), 0)
        t.wait_for_text("VORLIX KULISSENBAU 1.0")
        self.assertFalse(os.path.exists(t.path("TEST.VLX")))
        self.assertEqual(self.stderr_lines(t), [
            "Kulissenbau: Ansi-Datei TEST.2 nicht gefunden (gesucht im Ordner %s)." %
            os.path.realpath(t.dir)])

    def test_too_long_screen_is_reported_and_aborts(self):
        t = self.start([SCREEN, b"line\r\n" * 24])
        self.answer_first_screen(t, "test", "2")
        t.wait_for_text("TEST.2 ... FEHLERHAFTES ANSI")
        t.wait_for_text("zu lang")
        t.keys("Enter")
        self.assertEqual(t.wait_exit(), 0)
        self.assertFalse(os.path.exists(t.path("TEST.VLX")))
        self.assertEqual(self.stderr_lines(t), [
            "Kulissenbau: Ansi-Datei TEST.2 ist länger als 23 Zeilen oder fehlerhaft "
            "(im Ordner %s)." % os.path.realpath(t.dir)])

    def test_failed_save_says_so_and_ends_with_code_1(self):
        t = self.start([SCREEN, SCREEN])
        os.mkdir(t.path("TEST.VLX"))
        before = self.files(t)
        self.answer_first_screen(t, "test", "2")
        t.wait_for_text("Gib nun eine kurze Copyright-Info")
        for _ in range(5):               # description, status text, colours, brackets
            t.keys("Enter")
        t.wait_for_text("fortzufahren", row=24)
        t.keys("Enter")
        t.wait_for_text("Chatsituation 1, Fenster 1", row=25)
        for _ in range(7 * 3):
            t.keys("Enter")
        self.assertEqual(t.wait_exit(), 1)
        t.wait_for_text("Template abspeichern...FEHLER!")
        t.wait_for_text("Konnte Templatedatei TEST.VLX nicht abspeichern!")
        self.assertNotIn(harness.BREAK_LINE, t.screen())
        self.assertTrue(os.path.isdir(t.path("TEST.VLX")))
        self.assertEqual(self.files(t), before)

    def test_umlaut_name_finds_its_screens_ignoring_case_and_writes_capitals(self):
        t = self.start([])
        for file in ("GRÜN.1", "grün.2"):   # the second only under another case
            with open(t.path(file), "wb") as f:
                f.write(SCREEN)
        self.answer_first_screen(t, "grün", "2")
        t.wait_for_text("Gib nun eine kurze Copyright-Info")
        for _ in range(5):
            t.keys("Enter")
        t.wait_for_text("fortzufahren", row=24)
        t.keys("Enter")
        t.wait_for_text("Chatsituation 1, Fenster 1", row=25)
        for _ in range(7 * 3):
            t.keys("Enter")
        self.assertEqual(t.wait_exit(), 0)
        t.wait_for_text("Viel Spa")
        self.assertEqual(self.files(t), ["GRÜN.1", "GRÜN.VLX", "grün.2"])
        with open(t.path("GRÜN.VLX"), "rb") as f:
            self.assertEqual(len(f.read()), 2389)


if __name__ == "__main__":
    harness.main()
