"""More signals that end a process: SIGUSR1 and SIGXCPU (what a soft CPU limit sends) end the
workshop with 128 + the signal, the terminal restored (normal screen, mouse reporting off, the
modes as before the start) and the unsaved edit kept in NAME.SAV. A workshop waiting for keys
uses no CPU time, so a real `ulimit -t` cannot run out while it waits: the test sends SIGXCPU
with kill, and shows with a busy child that a real soft CPU limit ends a process by that signal.

A test script is run as:  python3 test_more_signals.py PROGRAM REPLAY"""

import os
import shlex
import signal
import subprocess

import harness
from harness import Terminal
from test_workshop import ENTRY_OFFSET, TemplateFolderTest


class MoreSignalsTest(TemplateFolderTest):
    def pane_flags(self, t, names):
        return t.tmux("display", "-p", "-t", "kb", "".join("#{%s}" % n for n in names)).strip()

    def end_edit_by_signal(self, signo):
        t = Terminal(cwd=self.maker.dir)
        self.addCleanup(t.close)
        kept = self.maker.path("TEST.SAV")
        self.addCleanup(lambda: os.path.exists(kept) and os.remove(kept))
        t.start("sh -c 'echo $$ > %s; exec \"$0\" \"$@\"' %s test 2> %s" % (
            shlex.quote(t.path("pid")), shlex.quote(self.workshop), shlex.quote(t.path("err"))))
        t.wait_for_text("Situation 1/2 Fenster 1/1 (5,3)-(35,8) Name Z10 10-40", row=25)
        self.assertEqual(self.pane_flags(t, ["alternate_on", "mouse_any_flag"]), "11")
        t.keys("Down")
        t.wait_for_text("(5,4)-(35,9) Name Z11 10-40 Schieben *", row=25)
        t.wait_settled()
        t.signal(signo)
        self.assertEqual(t.wait_exit(), 128 + signo, t.describe())
        # The modes as before, the normal screen with the cursor shown, no mouse reporting.
        self.assertEqual(t.modes_after(), t.modes_before())
        self.assertEqual(self.pane_flags(t, ["alternate_on", "cursor_flag", "mouse_any_flag",
                                             "mouse_button_flag", "mouse_sgr_flag"]), "01000")
        t.wait_for_text("(5,4)-(35,9) Name Z11 10-40")  # the last screen, printed
        with open(t.path("err"), encoding="utf-8") as f:
            self.assertIn("ungespeicherten Änderungen stehen in TEST.SAV", f.read())
        expected = bytearray(self.record)
        expected[ENTRY_OFFSET + 1] += 1
        expected[ENTRY_OFFSET + 3] += 1
        expected[ENTRY_OFFSET + 8] += 1
        with open(self.maker.path("TEST.SAV"), "rb") as f:
            saved = f.read()
        self.assertTrue(saved.startswith(b"KBWSAV\x1a\x00"))  # the workshop's own header
        self.assertEqual(saved[-len(expected):], bytes(expected))
        with open(self.maker.path("TEST.VLX"), "rb") as f:
            self.assertEqual(f.read(), self.record)

    def test_sigusr1_keeps_the_edit_and_restores_the_terminal(self):
        self.end_edit_by_signal(signal.SIGUSR1)

    def test_sigxcpu_keeps_the_edit_and_restores_the_terminal(self):
        self.end_edit_by_signal(signal.SIGXCPU)

    def test_a_real_soft_cpu_limit_ends_a_busy_process_by_sigxcpu(self):
        result = subprocess.run(["sh", "-c", "ulimit -S -t 1; exec sh -c 'while :; do :; done'"],
                                timeout=harness.TIMEOUT)
        self.assertEqual(result.returncode, -signal.SIGXCPU)


if __name__ == "__main__":
    harness.main()
