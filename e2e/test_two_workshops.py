"""End-to-end test of two workshops on one template: the second is told at its start that the
template is already open, and when the first saved meanwhile, the second's save asks before it
replaces the file; "Zurück" leaves the first one's edit on disk.

The workshop is found as in test_workshop (beside the main program, or KB_WORKSHOP)."""

import shlex

import harness
from harness import Terminal
from test_workshop import ENTRY_OFFSET, TemplateFolderTest


class TwoWorkshopsTest(TemplateFolderTest):
    def start_workshop(self):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        t.start("%s test" % shlex.quote(self.workshop), record=True)
        return t

    def window_one(self, name="TEST.VLX"):
        with open(self.maker.path(name), "rb") as f:
            return list(f.read()[ENTRY_OFFSET:ENTRY_OFFSET + 4])

    def test_the_second_is_told_and_asked_before_it_replaces_the_firsts_save(self):
        self.assertEqual(self.window_one(), [5, 3, 35, 8])
        a = self.start_workshop()
        a.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8)", row=25)
        b = self.start_workshop()
        b.wait_for_text("TEST.VLX ist schon in einer anderen Werkstatt offen.")
        b.wait_for_text("[Trotzdem öffnen]  [Beenden]")
        b.keys("Left", "Enter")
        b.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8)", row=25)

        a.keys("Right")
        a.wait_for_text("(6,3)-(36,8)", row=25)
        a.keys("F2")
        a.wait_for_text("TEST.VLX gespeichert.", row=25)
        self.assertEqual(self.window_one(), [6, 3, 36, 8])

        b.keys("Down")
        b.wait_for_text("(5,4)-(35,9)", row=25)
        b.keys("F2")
        b.wait_for_text("TEST.VLX wurde inzwischen geändert.")
        b.wait_for_text("[Überschreiben]  [Neu laden]  [Zurück]")
        b.wait_settled()
        b.keys("Enter")  # "Zurück" is preselected
        b.wait_for_text("Nicht gespeichert.", row=25)
        self.assertEqual(self.window_one(), [6, 3, 36, 8])
        self.assertEqual(self.window_one("TEST.BAK"), [5, 3, 35, 8])

        a.wait_settled()
        a.keys("Escape")  # saved: ends without a question
        self.assertEqual(a.wait_exit(), 0, a.describe())
        b.wait_settled()
        b.keys("Escape")
        b.wait_for_text("[Speichern]  [Verwerfen]  [Zurück]", row=25)
        b.keys("Right", "Enter")
        self.assertEqual(b.wait_exit(), 0, b.describe())
        self.assertEqual(self.window_one(), [6, 3, 36, 8])


if __name__ == "__main__":
    harness.main()
