"""End-to-end tests of what the workshop tells while editing: row 25 keeps the selected window's
place after a change that gives it a finding and counts the findings beside it (the window's frame
drawn in the finding's colour); undo and redo say what they did and bring the view back to the
situation and window of the step; P lists Fehler first and Enter goes to the chosen finding's
situation and window, and F2 asks first while a Fehler stands.

The workshop is found as in test_workshop.py."""

import shlex
import unittest

import harness
from harness import Terminal, expected_colours, write_ansi_screens
from test_workshop import TemplateFolderTest, entry_offset, workshop_program

HINT_ATTRIBUTE = 0x6F  # the frame of a window with a Hinweis, and the count of Hinweise
DEFAULT_ENTRY = bytes([1, 1, 1, 1, 15, 0, 1, 1, 1, 15, 0, 2])


class Row25AndUndoTest(TemplateFolderTest):
    """On the dialogue's two-user template: situation 2 has window 1 at (1,1)-(80,5) with its
    name field in row 6, window 2 at (1,8)-(80,12) with its name field in row 13."""

    def test_a_finding_is_counted_beside_the_place_and_undo_goes_back_to_it(self):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        t.start("%s TEST" % shlex.quote(self.workshop), record=True)
        t.wait_for_text("Situation 1/2 Fenster 1/1", row=25)
        t.keys("PageDown", "Tab")
        t.wait_for_text("Situation 2/2 Fenster 2/2 (1,8)-(80,12) Name Z13 1-80 Schieben F1 Hilfe",
                        row=25)
        # Up onto window 1: the windows and the name fields overlap, two Hinweise.
        t.keys(*["Up"] * 7)
        t.wait_for_text("Situation 2/2 Fenster 2/2 (1,1)-(80,5) Name Z6 1-80 Schieben * "
                        "2 Hinweise (P)", row=25)
        t.wait_settled()
        cells, _, _ = t.replay()
        hint = expected_colours(HINT_ATTRIBUTE, False)
        for column, row in ((1, 1), (40, 1), (80, 3), (40, 5)):  # the window's frame
            self.assertEqual(cells[(column, row)][1:3], hint, (column, row))
        self.assertEqual(cells[(40, 3)][1:3], expected_colours(0x2F, False))  # inside as it is
        t.keys("Down")
        t.wait_for_text("(1,2)-(80,6) Name Z7 1-80 Schieben * 1 Hinweis (P)", row=25)

        # Undo from situation 1: it says what it undid and shows situation 2, window 2 again.
        t.keys("1")
        t.wait_for_text("Situation 1/2 Fenster 1/1", row=25)
        t.wait_for_text("Chat eins", row=20)
        t.keys("C-z")
        t.wait_for_text("Rückgängig: Fenster 2 verschoben", row=25)
        t.wait_for_text("Chat zwei", row=20)
        t.keys("x")  # no command: the workshop line again
        t.wait_for_text("Situation 2/2 Fenster 2/2 (1,1)-(80,5) Name Z6 1-80", row=25)
        t.keys("C-z")  # the seven steps up were one
        t.wait_for_text("Rückgängig: Fenster 2 verschoben", row=25)
        t.keys("x")
        t.wait_for_text("Situation 2/2 Fenster 2/2 (1,8)-(80,12) Name Z13 1-80 Schieben F1 Hilfe",
                        row=25)
        t.keys("C-z")
        t.wait_for_text("Nichts rückgängig zu machen.", row=25)
        t.keys("1", "C-y")
        t.wait_for_text("Wiederhergestellt: Fenster 2 verschoben", row=25)
        t.wait_for_text("Chat zwei", row=20)
        t.keys("x")
        t.wait_for_text("Situation 2/2 Fenster 2/2 (1,1)-(80,5) Name Z6 1-80 Schieben * "
                        "2 Hinweise (P)", row=25)
        t.wait_settled()
        t.keys("Escape")
        t.wait_for_text("[Speichern]  [Verwerfen]  [Zurück]", row=25)
        t.keys("Right", "Enter")
        self.assertEqual(t.wait_exit(), 0, t.describe())
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)


class FindingsListTest(unittest.TestCase):
    """A template BEFUND for three users with a Hinweis in situation 1 (a name field inside its
    window), a Fehler in situation 2 (window 2's right column left of its left one), and no
    screen BEFUND.3."""

    def setUp(self):
        self.workshop = workshop_program()
        self.t = Terminal()
        self.addCleanup(self.t.close)
        write_ansi_screens(self.t.dir, "BEFUND", [b"\x1b[2J\x1b[20;5HBild eins",
                                                  b"\x1b[2J\x1b[20;5HBild zwei"])
        record = bytearray(2389)
        record[80:87] = b"[]\x03\x0f\x01\x01 "  # brackets, MaxUsers 3, status colours and text
        for s in range(1, 11):
            for w in range(1, 11):
                record[entry_offset(s, w):entry_offset(s, w) + 12] = DEFAULT_ENTRY
        windows = {(1, 1): (5, 3, 35, 8, 10, 30, 5, 2),
                   (2, 1): (1, 1, 40, 5, 1, 40, 6, 2),
                   (2, 2): (60, 8, 50, 12, 1, 80, 13, 1),
                   (3, 1): (1, 2, 26, 6, 1, 26, 1, 2),
                   (3, 2): (28, 2, 53, 6, 28, 53, 1, 2),
                   (3, 3): (55, 2, 80, 6, 55, 80, 1, 2)}
        for (s, w), (left, top, right, bottom, start, end, row, align) in windows.items():
            record[entry_offset(s, w):entry_offset(s, w) + 12] = bytes(
                [left, top, right, bottom, 15, 1, start, end, row, 14, 0, align])
        self.record = bytes(record)
        with open(self.t.path("BEFUND.VLX"), "wb") as f:
            f.write(self.record)

    def open_findings(self):
        """Opens the list with P and says in which rows the findings stand, top first."""
        t = self.t
        t.keys("p")
        t.wait_for_text("Befunde der Prüfung")
        rows = t.rows()
        found = []
        for text in ("Fehler: Situation 2, Fenster 2: rechte Spalte 50 liegt links der linken",
                     "Fehler: Ansi-Datei BEFUND.3 fehlt.",
                     "Hinweis: Situation 1, Fenster 1: das Namensfeld liegt im eigenen Fenster"):
            at = [i for i, row in enumerate(rows) if text in row]
            self.assertEqual(len(at), 1, "%r\n%s" % (text, t.describe()))
            found.append(at[0])
        return found

    def test_fehler_come_first_and_enter_goes_to_the_finding(self):
        t = self.t
        t.start("%s befund" % shlex.quote(self.workshop))
        t.wait_for_text("Situation 1/3 Fenster 1/1 (5,3)-(35,8) Name Z5 10-30 Schieben "
                        "1 Hinweis (P)", row=25)
        rows = self.open_findings()
        self.assertEqual(rows, sorted(rows), "Fehler first, then Hinweise")
        self.assertEqual(rows[1] - rows[0], 1)
        t.keys("Enter")
        t.wait_for_text("Situation 2/3 Fenster 2/2 (60,8)-(50,12) Name Z13 1-80 Schieben "
                        "1 Fehler (P)", row=25)
        t.wait_for_text("Bild zwei", row=20)
        self.open_findings()
        t.keys("Down", "Enter")
        t.wait_for_text("Situation 3/3 Fenster 2/3 (28,2)-(53,6) Name Z1 28-53 Schieben "
                        "BEFUND.3 fehlt", row=25)
        self.open_findings()
        t.keys("Down", "Down", "Up", "Down", "Enter")
        t.wait_for_text("Situation 1/3 Fenster 1/1 (5,3)-(35,8) Name Z5 10-30 Schieben "
                        "1 Hinweis (P)", row=25)
        t.wait_for_text("Bild eins", row=20)
        self.open_findings()
        t.wait_settled()
        t.keys("Escape")  # closes the list, nothing else
        t.wait_for_gone("Befunde der Prüfung")
        t.wait_for_text("Situation 1/3 Fenster 1/1", row=25)
        # F2 asks first while a Fehler stands; "Zurück" (preselected) saves nothing.
        t.keys("F2")
        t.wait_for_text("Das Template hat Fehler (P zeigt sie). Trotzdem speichern?", row=24)
        t.wait_for_text("[Trotzdem speichern]  [Zurück]", row=25)
        t.keys("Enter")
        t.wait_for_text("Nicht gespeichert.", row=25)
        t.wait_settled()
        t.keys("Escape")
        self.assertEqual(t.wait_exit(), 0, t.describe())
        with open(t.path("BEFUND.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)
        with self.assertRaises(FileNotFoundError):
            open(t.path("BEFUND.BAK"), "rb")


if __name__ == "__main__":
    harness.main()
