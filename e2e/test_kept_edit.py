"""End-to-end tests of NAME.SAV. Tied to its template: a SIGTERM in the workshop keeps an edit in
NAME.SAV, then NAME.VLX is rebuilt with other bytes (as the dialogue does); the next start of the
workshop says that NAME.SAV belongs to an older NAME.VLX and preselects "Verwerfen", and Enter
keeps the new template. Set aside: a NAME.SAV set aside with Esc at the start is moved to
NAME.SAV.1 by the keep of that run, standard error says so, and the next start says where it lies.

The workshop is found as in test_workshop.py."""

import os
import shlex
import signal

import harness
from harness import Terminal
from test_workshop import ENTRY_OFFSET, TemplateFolderTest

class KeptEditTest(TemplateFolderTest):
    def start_workshop(self):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        t.start("sh -c 'echo $$ > %s; exec \"$0\" \"$@\"' %s test 2> %s" % (
            shlex.quote(t.path("pid")), shlex.quote(self.workshop), shlex.quote(t.path("err"))))
        return t

    def test_a_kept_edit_of_an_older_template_is_not_continued_by_enter(self):
        t = self.start_workshop()
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8) Name Z10 10-40", row=25)
        t.keys("Down")
        t.wait_for_text("(5,4)-(35,9) Name Z11 10-40 Schieben *", row=25)
        t.wait_settled()
        t.signal(signal.SIGTERM)
        self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM, t.describe())
        with open(self.maker.path("TEST.SAV"), "rb") as f:
            kept = f.read()
        self.assertEqual(len(kept), 36 + len(self.record))

        # The template is rebuilt with other bytes: window 1 is written in yellow, not white.
        rebuilt = bytearray(self.record)
        self.assertEqual(rebuilt[ENTRY_OFFSET + 4], 15)
        rebuilt[ENTRY_OFFSET + 4] = 14
        with open(self.maker.path("TEST.VLX"), "wb") as f:
            f.write(bytes(rebuilt))

        again = self.start_workshop()
        again.wait_for_text("TEST.SAV: Änderungen an einer älteren Fassung von TEST.VLX. "
                            "Fortsetzen?", row=24)
        again.wait_for_text("[Fortsetzen]  [Verwerfen]", row=25)
        self.assertEqual(again.cursor(), (17, 25), again.describe())  # on "[Verwerfen]"
        again.wait_settled()
        again.keys("Enter")
        again.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8) Name Z10 10-40 Schieben F1",
                            row=25)
        again.wait_settled()
        again.keys("Escape")  # nothing changed: ends at once
        self.assertEqual(again.wait_exit(), 0, again.describe())
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), bytes(rebuilt))
        self.assertFalse(os.path.exists(self.maker.path("TEST.SAV")))

    def read(self, name):
        with open(self.maker.path(name), "rb") as f:
            return f.read()

    def remove_kept_files(self):
        for name in ("TEST.SAV", "TEST.SAV.1"):
            if os.path.exists(self.maker.path(name)):
                os.remove(self.maker.path(name))

    def test_a_kept_edit_set_aside_is_moved_beside_it_not_overwritten(self):
        with open(self.maker.path("TEST.VLX"), "wb") as f:
            f.write(self.record)
        self.remove_kept_files()
        self.addCleanup(self.remove_kept_files)
        t = self.start_workshop()
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8)", row=25)
        t.keys("Down")
        t.wait_for_text("(5,4)-(35,9) Name Z11 10-40 Schieben *", row=25)
        t.wait_settled()
        t.signal(signal.SIGTERM)
        self.assertEqual(t.wait_exit(), 128 + signal.SIGTERM, t.describe())
        first = self.read("TEST.SAV")

        # Esc at the question sets TEST.SAV aside; the keep on SIGTERM moves it to TEST.SAV.1.
        again = self.start_workshop()
        again.wait_for_text("In TEST.SAV stehen ungespeicherte Änderungen vom letzten Lauf. "
                            "Fortsetzen?", row=24)
        again.wait_settled()
        again.keys("Escape")
        again.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8)", row=25)
        again.keys("Right")
        again.wait_for_text("(6,3)-(36,8) Name Z10 11-41 Schieben *", row=25)
        again.wait_settled()
        again.signal(signal.SIGTERM)
        self.assertEqual(again.wait_exit(), 128 + signal.SIGTERM, again.describe())
        self.assertEqual(self.read("TEST.SAV.1"), first)
        second = self.read("TEST.SAV")
        self.assertEqual(len(second), len(first))
        self.assertNotEqual(second[36:], first[36:])
        with open(again.path("err"), encoding="utf-8") as f:
            err = f.read()
        self.assertIn("Kulissenbau-Werkstatt: Das vorige TEST.SAV (beiseitegelegt oder von einer "
                      "anderen Werkstatt) heißt jetzt TEST.SAV.1.\n", err)
        self.assertIn("Die ungespeicherten Änderungen stehen in TEST.SAV;", err)

        # The next start offers the newest and says where the older one lies; "Verwerfen"
        # removes the newest only.
        third = self.start_workshop()
        third.wait_for_text("Ältere ungespeicherte Änderungen liegen in TEST.SAV.1.", row=23)
        third.wait_for_text("In TEST.SAV stehen ungespeicherte Änderungen vom letzten Lauf. "
                            "Fortsetzen?", row=24)
        third.wait_settled()
        third.keys("Right", "Enter")
        third.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8)", row=25)
        third.wait_settled()
        third.keys("Escape")
        self.assertEqual(third.wait_exit(), 0, third.describe())
        self.assertFalse(os.path.exists(self.maker.path("TEST.SAV")))
        self.assertEqual(self.read("TEST.SAV.1"), first)
        self.assertEqual(self.read("TEST.VLX"), self.record)


if __name__ == "__main__":
    harness.main()
