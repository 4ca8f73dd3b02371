"""End-to-end tests of the workshop on the bundled demo screens examples/DEMO.1 ... DEMO.10,
with the template the dialogue writes when every step is taken with Enter (every window one cell
at (1,1)): L lays a situation's windows into the boxes its screen draws, one per user; E raises
the number of users, laying the added situations out the same way unless they hold a layout
already, and lowers it, keeping every other byte. The saved DEMO.VLX holds exactly those bytes.

The workshop is found as in test_workshop.py."""

import os
import shlex
import shutil
import unittest

import harness
from harness import Terminal
from test_workshop import entry_offset, workshop_program

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples")
DEFAULT_ENTRY = [1, 1, 1, 1, 15, 0, 1, 1, 1, 15, 0, 2]


def box(top, left, bottom, right, name=None):
    """A window filling the inside of the box with its edges at these rows and columns, its name
    field on the top edge: in the name slot's columns, or two columns in from the corners."""
    start, end = name or (left + 2, right - 2)
    return [left + 1, top + 1, right - 1, bottom - 1, 15, 0, start, end, top, 15, 0, 2]


# The boxes of each demo screen in reading order, as scripts/make_demo_screens.py draws them.
BOXES = {
    4: [box(4, 1, 11, 38, (4, 29)), box(4, 41, 11, 78, (44, 69)),
        box(13, 1, 21, 38, (4, 29)), box(13, 41, 21, 78, (44, 69))],
    5: [box(4, 1, 12, 40, (4, 27)), box(4, 40, 12, 80, (43, 66)),
        box(12, 1, 22, 27), box(12, 27, 22, 54), box(12, 54, 22, 80)],
    6: [box(top, left, bottom, right, (left + 3, left + 21))
        for top, bottom in ((3, 12), (13, 22)) for left, right in ((2, 26), (28, 53), (55, 79))],
    7: [box(3, 1, 8, 40, (4, 27)), box(3, 40, 9, 80, (43, 66)), box(8, 1, 13, 40, (4, 27)),
        box(9, 40, 15, 80, (43, 66)), box(13, 1, 18, 40, (4, 27)), box(15, 40, 22, 80, (43, 66)),
        box(18, 1, 22, 40, (4, 27))],
    9: [box(top, left, bottom, right, (left + 3, left + 18))
        for top, bottom in ((2, 8), (9, 15), (16, 22)) for left, right in ((1, 26), (28, 53),
                                                                            (55, 80))],
    10: [box(top, left, top + 4, right, (left + 3, left + 26))
         for top in (2, 6, 10, 14, 18) for left, right in ((1, 40), (40, 80))],
}


def enter_everywhere(users):
    """DEMO.VLX as the dialogue writes it for this many users when every step takes Enter."""
    record = bytearray(2389)
    record[80:87] = bytes([ord("["), ord("]"), users, 15, 1, 1, ord(" ")])
    for s in range(1, 11):
        for w in range(1, 11):
            record[entry_offset(s, w):entry_offset(s, w) + 12] = bytes(DEFAULT_ENTRY)
    return bytes(record)


def laid_out(record, *situations):
    """The record with the windows of the situations in their screens' boxes."""
    changed = bytearray(record)
    for s in situations:
        for w, entry in enumerate(BOXES[s], start=1):
            changed[entry_offset(s, w):entry_offset(s, w) + 12] = bytes(entry)
    return bytes(changed)


def with_users(record, users):
    changed = bytearray(record)
    changed[82] = users
    return bytes(changed)


class DemoTest(unittest.TestCase):
    """A folder with the ten demo screens and DEMO.VLX made with Enter everywhere."""

    def start(self, users, screens=range(1, 11)):
        self.t = Terminal()
        self.addCleanup(self.t.close)
        for k in screens:
            shutil.copy(os.path.join(EXAMPLES, "DEMO.%d" % k), self.t.dir)
        self.record = enter_everywhere(users)
        with open(self.t.path("DEMO.VLX"), "wb") as f:
            f.write(self.record)
        self.t.start("%s demo" % shlex.quote(workshop_program()))
        self.t.wait_for_text("Situation 1/%d Fenster 1/1 (1,1)-(1,1) Name Z1 1-1" % users, row=25)
        return self.t

    def saved(self):
        """Saves with F2 and gives the bytes of DEMO.VLX then."""
        self.t.keys("F2")
        self.t.wait_for_text("DEMO.VLX gespeichert.", row=25)
        with open(self.t.path("DEMO.VLX"), "rb") as f:
            return f.read()

    def change_users(self, keys, message):
        """Opens E, goes to the number of users (Up from the first field), types the keys and
        takes the form; row 25 must say the message."""
        t = self.t
        t.keys("e")
        t.wait_for_text("Allgemeine Einstellungen")
        t.keys("Up")
        t.wait_for_text("Ziffer: Anzahl")
        t.keys(*keys)
        t.keys("Enter")
        t.wait_for_text(message, row=25)
        t.keys("x")  # no command: the workshop line again

    def end(self):
        self.t.wait_settled()
        self.t.keys("Escape")
        self.assertEqual(self.t.wait_exit(), 0, self.t.describe())

    def test_l_lays_the_windows_into_the_boxes_of_their_screen(self):
        t = self.start(10)
        t.keys("9", "l")
        t.wait_for_text("Situation 9 angeordnet: 9 Fenster in Rahmen, 0 verteilt", row=25)
        t.wait_for_text("[Knut]", row=2)
        t.keys("0", "L")
        t.wait_for_text("Situation 10 angeordnet: 10 Fenster in Rahmen, 0 verteilt", row=25)
        t.keys("Tab")
        t.wait_for_text("Situation 10/10 Fenster 2/10 (41,3)-(79,5) Name Z2 43-66 Schieben *",
                        row=25)
        self.assertEqual(self.saved(), laid_out(self.record, 9, 10))
        self.end()

    def test_e_raises_and_lowers_the_number_of_users(self):
        t = self.start(5)
        self.change_users(["Right", "Right"],
                          "7 User statt 5; Situation 6 und 7 angeordnet.")
        t.wait_for_text("Situation 1/7 Fenster 1/1", row=25)
        raised = self.saved()
        self.assertEqual(raised, laid_out(with_users(self.record, 7), 6, 7))
        t.keys("7")
        t.wait_for_text("Situation 7/7 Fenster 1/7 (2,4)-(39,7) Name Z3 4-27", row=25)
        t.keys("Right")  # an edit of situation 7 that lowering and raising again keep
        t.wait_for_text("Situation 7/7 Fenster 1/7 (3,4)-(40,7) Name Z3 5-28", row=25)
        moved = bytearray(raised)
        moved[entry_offset(7, 1):entry_offset(7, 1) + 12] = bytes(
            [3, 4, 40, 7, 15, 0, 5, 28, 3, 15, 0, 2])

        self.change_users(["3"], "3 User statt 7; Situation 4 bis 7 bleiben erhalten.")
        t.wait_for_text("Situation 3/3 Fenster 1/3", row=25)
        self.assertEqual(self.saved(), with_users(moved, 3))

        # Back to 7: situations 6 and 7 keep their layout, 4 and 5 get one.
        self.change_users(["7"], "7 User statt 3; Situation 4 und 5 angeordnet.")
        self.assertEqual(self.saved(), laid_out(moved, 4, 5))

        # One undo step takes it back.
        t.keys("C-z")
        t.wait_for_text("Rückgängig: Anzahl der User erhöht", row=25)
        t.keys("x")
        t.wait_for_text("Situation 3/3", row=25)
        t.keys("C-y")
        t.wait_for_text("Wiederhergestellt: Anzahl der User erhöht", row=25)
        self.end()

    def test_a_screen_missing_for_an_added_situation_is_a_fehler(self):
        t = self.start(7, screens=range(1, 8))
        self.change_users(["End"], "10 User statt 7; Situation 8 bis 10 angeordnet; Fehler bei 3 "
                                   "Bildschirmen (P).")
        t.keys("9")
        t.wait_for_text("Situation 9/10 Fenster 1/9", row=25)
        t.wait_for_text("DEMO.9 fehlt", row=25)
        t.keys("F2")
        t.wait_for_text("Das Template hat Fehler (P zeigt sie). Trotzdem speichern?", row=24)
        t.keys("Enter")  # "Zurück"
        t.wait_for_text("Nicht gespeichert.", row=25)
        t.keys("p")
        t.wait_for_text("Fehler: Ansi-Datei DEMO.8 fehlt.")
        t.wait_for_text("Fehler: Ansi-Datei DEMO.10 fehlt.")
        t.keys("Escape")
        t.wait_for_gone("Befunde der Prüfung")
        t.wait_settled()
        t.keys("Escape")
        t.wait_for_text("[Speichern]  [Verwerfen]  [Zurück]", row=25)
        t.keys("Right", "Enter")
        self.assertEqual(t.wait_exit(), 0, t.describe())
        with open(t.path("DEMO.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)


if __name__ == "__main__":
    harness.main()
