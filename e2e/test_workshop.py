"""End-to-end test of the template workshop: the real dialogue writes a template for two users,
then kulissenbau-werkstatt opens it, moves and resizes a window with keys and the mouse, saves
with F2 and ends; the record on disk must hold exactly those changes, the old one NAME.BAK.
A SIGTERM with unsaved changes keeps them in NAME.SAV, and the next start continues from it.

The workshop is found beside the main program's build tree (workshop/kulissenbau-werkstatt), or
through the environment variable KB_WORKSHOP."""

import os
import re
import shlex
import signal
import unittest

import harness
import test_preview
from harness import Terminal, write_ansi_screens

# The words of the notice in a window below 80x25, before the size it has now.
NOTICE_WORDS = "Bitte das Fenster auf mindestens 80\u00d725 Zeichen vergr\u00f6\u00dfern (jetzt".split()
ENTRY_OFFSET = 1189  # situation 1, window 1: Left Top Right Bottom ... NameStart NameEnd NameRow


def workshop_program():
    """The workshop binary: KB_WORKSHOP, or workshop/ beside the folder of the main program."""
    explicit = os.environ.get("KB_WORKSHOP")
    if explicit:
        return explicit
    build = os.path.dirname(os.path.dirname(harness.PROGRAM))
    return os.path.join(build, "workshop", "kulissenbau-werkstatt")


def sgr_mouse(button, row, column, release=False):
    """The bytes an xterm sends for a mouse report in the SGR form, as tmux send-keys -H hex."""
    text = "\x1b[<%d;%d;%d%s" % (button, column, row, "m" if release else "M")
    return ["%02x" % ord(c) for c in text]


def mouse(t, button, row, column, release=False):
    """Sends one SGR mouse report to the pane as bytes."""
    t.tmux("send-keys", "-t", "kb", "-H", *sgr_mouse(button, row, column, release))


def click(t, row, column):
    """A left press and its release on one cell."""
    mouse(t, 0, row, column)
    mouse(t, 0, row, column, release=True)


def drag(t, start, end):
    """A left-button drag as SGR mouse reports: pressed at start, moved, let go at end."""
    mouse(t, 0, *start)
    mouse(t, 32, *end)
    mouse(t, 0, *end, release=True)


def entry_offset(s, w):
    """Where the entry of situation s, window w begins in the record."""
    return ENTRY_OFFSET + (s - 1) * 120 + (w - 1) * 12


class TemplateFolderTest(unittest.TestCase):
    """A folder with the screens TEST.1, TEST.2 and a template TEST.VLX for the tests of a class,
    its bytes in record, and the workshop program."""

    @classmethod
    def setUpClass(cls):
        cls.workshop = workshop_program()
        if not os.access(cls.workshop, os.X_OK):
            raise AssertionError("no workshop program at %s" % cls.workshop)
        cls.maker = Terminal()
        write_ansi_screens(cls.maker.dir, "TEST", test_preview.SCREENS)
        test_preview.PreviewTest.write_template(cls.maker)
        with open(cls.maker.path("TEST.VLX"), "rb") as f:
            cls.record = f.read()

    @classmethod
    def tearDownClass(cls):
        cls.maker.close()


class WorkshopTest(TemplateFolderTest):
    def setUp(self):
        self.addCleanup(self.put_template_back)

    def put_template_back(self):
        """TEST.VLX as the class began with it, for the tests after this one."""
        with open(self.maker.path("TEST.VLX"), "wb") as f:
            f.write(self.record)

    def start_workshop(self, args="test"):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        t.start("%s %s" % (shlex.quote(self.workshop), args), record=True)
        return t

    def test_keys_and_mouse_edit_and_f2_saves_exactly_those_bytes(self):
        self.assertEqual(list(self.record[ENTRY_OFFSET:ENTRY_OFFSET + 12]),
                         [5, 3, 35, 8, 15, 1, 10, 40, 10, 14, 0, 2])
        t = self.start_workshop()
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8) Name Z10 10-40", row=25)
        t.keys("Right", "Right", "Down")
        t.wait_for_text("(7,4)-(37,9) Name Z11 12-42 Schieben *", row=25)
        t.keys("g")
        t.wait_for_text("Größe", row=25)
        t.keys("Left")
        t.wait_for_text("(7,4)-(36,9)", row=25)
        t.keys("G")
        t.wait_for_text("Namensfeld", row=25)
        t.keys("g")
        t.wait_for_text("Schieben", row=25)
        # A drag inside the window: pressed in row 6, column 20, let go in row 8, column 25.
        mouse(t, 0, 6, 20)
        mouse(t, 32, 7, 23)
        mouse(t, 32, 8, 25)
        mouse(t, 0, 8, 25, release=True)
        t.wait_for_text("(12,6)-(41,11) Name Z13 17-47", row=25)
        # Undo and redo the drag: one step each.
        t.keys("C-z")
        t.wait_for_text("Rückgängig: Fenster 1 verschoben", row=25)
        t.keys("1")  # the workshop line again, in place of the note
        t.wait_for_text("(7,4)-(36,9)", row=25)
        t.keys("C-y")
        t.wait_for_text("Wiederhergestellt: Fenster 1 verschoben", row=25)
        t.keys("1")
        t.wait_for_text("(12,6)-(41,11)", row=25)
        t.keys("F2")
        t.wait_for_text("TEST.VLX gespeichert.", row=25)
        t.wait_settled()
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.describe())

        expected = bytearray(self.record)
        expected[ENTRY_OFFSET:ENTRY_OFFSET + 4] = bytes([12, 6, 41, 11])
        expected[ENTRY_OFFSET + 6:ENTRY_OFFSET + 9] = bytes([17, 47, 13])
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            saved = f.read()
        self.assertEqual(saved, bytes(expected))
        with open(self.maker.path("TEST.BAK"), "rb") as f:
            self.assertEqual(f.read(), self.record)
        # Mouse reporting was switched on for the run and off again at its end.
        with open(t.path("output"), "rb") as f:
            output = f.read()
        self.assertIn(b"\x1b[?1000h", output)
        self.assertGreater(output.rfind(b"\x1b[?1000l"), output.rfind(b"\x1b[?1000h"))

    def test_name_field_by_hand_with_keys_and_mouse_saves_its_bytes(self):
        t = self.start_workshop()
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8) Name Z10 10-40", row=25)
        t.keys("g", "g")
        t.wait_for_text("Name Z10 10-40 Namensfeld", row=25)
        # The arrows move the name field alone; Shift+Left moves its end.
        t.keys("Up", "Right", "Right")
        t.wait_for_text("(5,3)-(35,8) Name Z9 12-42 Namensfeld *", row=25)
        t.keys("S-Left", "S-Left", "S-Left")
        t.wait_for_text("Name Z9 12-39 Namensfeld *", row=25)
        # Dragging its last cell moves the end, its first cell the start, its inside the field.
        drag(t, (9, 39), (9, 44))
        t.wait_for_text("Name Z9 12-44", row=25)
        drag(t, (9, 12), (10, 8))
        t.wait_for_text("Name Z9 8-44", row=25)
        drag(t, (9, 20), (12, 22))
        t.wait_for_text("(5,3)-(35,8) Name Z12 10-46", row=25)
        t.keys("C-z")
        t.wait_for_text("Rückgängig: Namensfeld von Fenster 1 verschoben", row=25)
        t.keys("C-z")
        t.wait_for_text("Rückgängig: Anfang des Namensfeldes von Fenster 1 verschoben", row=25)
        t.keys("C-y", "C-y")
        t.wait_for_text("Wiederhergestellt: Namensfeld von Fenster 1 verschoben", row=25)
        t.keys("1")
        t.wait_for_text("Name Z12 10-46 Namensfeld *", row=25)
        t.keys("F2")
        t.wait_for_text("TEST.VLX gespeichert.", row=25)
        t.wait_settled()
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.describe())

        expected = bytearray(self.record)
        expected[ENTRY_OFFSET + 6:ENTRY_OFFSET + 9] = bytes([10, 46, 12])
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), bytes(expected))

    def test_escape_with_changes_asks_and_verwerfen_keeps_the_file(self):
        t = self.start_workshop("TEST")
        t.wait_for_text("Situation 1/2", row=25)
        t.keys("PageDown", "Tab", "Up")
        t.wait_for_text("Fenster 2/2 (1,7)-(80,11)", row=25)
        t.wait_settled()
        t.keys("Escape")
        t.wait_for_text("[Speichern]  [Verwerfen]  [Zurück]", row=25)
        t.keys("Right", "Enter")
        self.assertEqual(t.wait_exit(), 0, t.describe())
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)

    def test_shift_arrows_resize_and_ctrl_c_asks_before_ending(self):
        t = self.start_workshop("TEST")
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8)", row=25)
        t.keys("S-Right", "S-Right", "S-Up")
        t.wait_for_text("(5,3)-(37,7) Name Z10 10-40 Schieben *", row=25)
        t.wait_settled()
        t.keys("C-c")
        t.wait_for_text("[Speichern]  [Verwerfen]  [Zurück]", row=25)
        t.keys("Right", "Right", "Enter")  # "Zurück": the edit stays
        t.wait_for_text("(5,3)-(37,7)", row=25)
        t.keys("C-z", "C-z", "C-z", "1")  # "1": the workshop line again, in place of the note
        t.wait_for_text("(5,3)-(35,8) Name Z10 10-40 Schieben F1 Hilfe", row=25)
        t.wait_settled()
        t.keys("Escape")  # nothing left to save: ends at once
        self.assertEqual(t.wait_exit(), 0, t.describe())
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)

    def test_sigterm_keeps_the_edit_in_name_sav_and_the_next_start_continues_it(self):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        t.start("sh -c 'echo $$ > %s; exec \"$0\" \"$@\"' %s test 2> %s" % (
            shlex.quote(t.path("pid")), shlex.quote(self.workshop), shlex.quote(t.path("err"))))
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8) Name Z10 10-40", row=25)
        t.keys("Down")
        t.wait_for_text("(5,4)-(35,9) Name Z11 10-40 Schieben *", row=25)
        t.wait_settled()
        t.signal(signal.SIGTERM)
        self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM, t.describe())
        self.assertEqual(t.stty_after(), t.stty_before())
        with open(t.path("err"), encoding="utf-8") as f:
            self.assertIn("ungespeicherten Änderungen stehen in TEST.SAV", f.read())
        expected = bytearray(self.record)
        expected[ENTRY_OFFSET + 1] += 1
        expected[ENTRY_OFFSET + 3] += 1
        expected[ENTRY_OFFSET + 8] += 1
        with open(self.maker.path("TEST.SAV"), "rb") as f:
            self.assertEqual(f.read()[-len(expected):], bytes(expected))  # after its header
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)

        again = self.start_workshop()
        again.wait_for_text("[Fortsetzen]", row=25)
        again.keys("Enter")
        again.wait_for_text("(5,4)-(35,9) Name Z11 10-40 Schieben *", row=25)
        again.wait_settled()
        again.keys("Escape")
        again.wait_for_text("[Speichern]  [Verwerfen]  [Zurück]", row=25)
        again.keys("Enter")
        self.assertEqual(again.wait_exit(), 0, again.describe())
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), bytes(expected))
        self.assertFalse(os.path.exists(self.maker.path("TEST.SAV")))

    def test_ctrl_c_behind_the_size_notice_keeps_the_edit_in_name_sav(self):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        self.addCleanup(lambda: os.path.exists(self.maker.path("TEST.SAV")) and
                        os.remove(self.maker.path("TEST.SAV")))
        t.start("%s test 2> %s" % (shlex.quote(self.workshop), shlex.quote(t.path("err"))))
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8) Name Z10 10-40", row=25)
        t.keys("Down")
        t.wait_for_text("(5,4)-(35,9) Name Z11 10-40 Schieben *", row=25)
        t.wait_settled()
        # The notice breaks its lines between words only, at every width from 20 columns on.
        for width in (20, 33, 40, 57, 79):
            t.resize(width, 12)
            harness.wait_until(lambda: "(jetzt %d\u00d712)." % width in " ".join(t.screen().split()),
                               "the size notice at %d columns" % width, describe=t.describe)
            words = " ".join(t.screen().split()).split(" ")
            for word in words:
                self.assertIn(word, NOTICE_WORDS + ["%d\u00d712)." % width],
                              "a word broken at %d columns: %r" % (width, t.screen()))
        t.keys("C-c")
        self.assertEqual(t.wait_exit(), 255, t.describe())
        without_size = lambda modes: re.sub(r"rows \d+; columns \d+;", "", modes)
        self.assertEqual(without_size(t.stty_after()), without_size(t.stty_before()))
        with open(t.path("err"), encoding="utf-8") as f:
            self.assertIn("TEST.SAV", f.read())
        expected = bytearray(self.record)
        expected[ENTRY_OFFSET + 1] += 1
        expected[ENTRY_OFFSET + 3] += 1
        expected[ENTRY_OFFSET + 8] += 1
        with open(self.maker.path("TEST.SAV"), "rb") as f:
            self.assertEqual(f.read()[-len(expected):], bytes(expected))  # after its header
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)

    def test_wrong_calls_and_unusable_templates(self):
        import subprocess
        for args, text in ((["a", "b"], "Aufruf: kulissenbau-werkstatt"),
                           (["FEHLT"], "FEHLT.VLX")):
            result = subprocess.run([self.workshop] + args, cwd=self.maker.dir,
                                    capture_output=True, text=True)
            self.assertEqual(result.returncode, 2)
            self.assertIn(text, result.stderr)


if __name__ == "__main__":
    harness.main()
