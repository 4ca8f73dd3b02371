"""End-to-end test of the workshop's clickable parts, with SGR mouse reports sent as bytes: a
click on "F1 Hilfe" in row 25 opens the help, clicks on a title and an entry of the F10 menu bar
run "Beenden", and a click on the end question's "Speichern" writes the edit to disk."""

import shlex

import harness
from harness import Terminal
from test_workshop import ENTRY_OFFSET, TemplateFolderTest, click


class WorkshopClickTest(TemplateFolderTest):
    def test_help_f10_entry_and_question_button_are_clicked(self):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        t.start("%s test" % shlex.quote(self.workshop))
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8)", row=25)
        t.keys("Down")
        t.wait_for_text("(5,4)-(35,9) Name Z11 10-40 Schieben * F1 Hilfe", row=25)

        help_column = t.rows()[25].index("F1 Hilfe") + 1
        click(t, 25, help_column + 3)
        t.wait_for_text("Tasten der Werkstatt")
        t.wait_settled()
        t.keys("Escape")
        t.wait_for_gone("Tasten der Werkstatt")

        t.keys("F10")
        t.wait_for_text("  Datei  Bearbeiten  Fenster  Lage  Template  Hilfe", row=1)
        click(t, 1, 12)  # "Bearbeiten": its box holds "Rückgängig"
        t.wait_for_text("Rückgängig", row=3)
        click(t, 1, 4)  # "Datei": "Speichern" in row 3, "Beenden" in row 4
        t.wait_for_text("Beenden", row=4)
        click(t, 4, 6)
        t.wait_for_text("[Speichern]  [Verwerfen]  [Zurück]", row=25)
        click(t, 25, 5)  # "[Speichern]"
        self.assertEqual(t.wait_exit(), 0, t.describe())

        expected = bytearray(self.record)
        for field in (1, 3, 8):  # Top, Bottom and NameRow one row lower
            expected[ENTRY_OFFSET + field] += 1
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), bytes(expected))
        with open(self.maker.path("TEST.BAK"), "rb") as f:
            self.assertEqual(f.read(), self.record)


if __name__ == "__main__":
    harness.main()
