"""Signals and ends: SIGTERM and SIGHUP end the run with the terminal restored; Ctrl-Z suspends
to the shell with the terminal restored and fg draws the screen again; a crash restores the
terminal, then hands the signal on to the handler that was there before (a sanitizer's report)
or to the default action. After every way out the modes are as before the start and
the program's last screen is readable on the normal screen. Without a terminal: a clear message
and a non-zero exit code."""

import os
import shlex
import signal
import subprocess
import unittest

import harness
from harness import BREAK_LINE, TITLE, Terminal


class SignalsTest(unittest.TestCase):
    def end_by_signal(self, signo, expected_code, sanitizer_reports=False):
        with Terminal() as t:
            t.start_program(record=True)
            t.wait_for_text(TITLE, row=1)
            t.wait_for_text("[Weiter]", row=25)
            t.signal(signo)
            code = t.wait_exit()
            # In a sanitizer build the sanitizer's handler was there before the program's: it
            # gets the signal once the terminal is restored, reports on the normal screen and
            # ends the program its own way.
            reported = sanitizer_reports and code != expected_code
            if reported:
                self.assertIn("Sanitizer", t.history() + t.screen())
            else:
                self.assertEqual(code, expected_code)
            self.assertEqual(t.stty_after(), t.stty_before())
            # The last screen stays readable on the normal screen, and nothing is left in the
            # alternate screen or in any mode.
            # (A screen of 25 rows moves its first row into the history when the shell's
            # prompt follows it.)
            harness.wait_until(lambda: TITLE in t.history(), "the last screen", None,
                               t.describe)
            # A sanitizer's report follows the last screen and may push it into the history.
            shown = t.history() + t.screen() if reported else t.screen()
            self.assertIn("Willkommen beim Vorlix Kulissenbau.", shown)
            self.assertEqual(t.tmux("display", "-p", "-t", "kb", "#{alternate_on}").strip(), "0")
            self.assertEqual(t.tmux("display", "-p", "-t", "kb", "#{cursor_flag}").strip(), "1")
            _, _, props = t.replay()
            self.assertEqual([p for p in props if p.startswith("altscreen")][-1], "altscreen 0")

    def test_sigterm_ends_with_the_terminal_restored(self):
        self.end_by_signal(signal.SIGTERM, 128 + signal.SIGTERM)

    def test_sighup_ends_with_the_terminal_restored(self):
        self.end_by_signal(signal.SIGHUP, 128 + signal.SIGHUP)

    def test_segmentation_fault_restores_the_terminal_first(self):
        self.end_by_signal(signal.SIGSEGV, 128 + signal.SIGSEGV, sanitizer_reports=True)

    def test_abort_restores_the_terminal_first(self):
        self.end_by_signal(signal.SIGABRT, 128 + signal.SIGABRT)

    def test_ctrl_z_suspends_to_the_shell_and_fg_draws_again(self):
        with Terminal() as t:
            t.start_shell()
            files = {name: shlex.quote(t.path(name)) for name in ("before", "during", "after",
                                                                  "rc")}
            # One job: a script that runs the program between two looks at the modes.
            with open(t.path("job.sh"), "w") as job:
                job.write("stty -a > %s\n%s\necho $? > %s\nstty -a > %s\n" % (
                    files["before"], shlex.quote(harness.PROGRAM), files["rc"], files["after"]))
            t.run_in_shell("clear; sh %s" % shlex.quote(t.path("job.sh")))
            t.wait_for_text(TITLE, row=1)
            t.wait_for_text("[Weiter]", row=25)
            t.wait_settled()
            shown = t.screen()
            cursor = t.cursor()
            t.keys("C-z")
            t.wait_for_text("Stopped")
            self.assertEqual(t.tmux("display", "-p", "-t", "kb", "#{alternate_on}").strip(), "0")
            t.run_in_shell("stty -a > %s" % files["during"])
            harness.wait_until(lambda: os.path.exists(t.path("during")) and
                               os.path.getsize(t.path("during")) > 0, "stty in the shell")
            with open(t.path("before")) as before, open(t.path("during")) as during:
                self.assertEqual(during.read(), before.read())
            t.run_in_shell("fg")
            t.wait_for_text(TITLE, row=1)
            t.wait_for_text("[Weiter]", row=25)
            t.wait_settled()
            self.assertEqual(t.screen(), shown)
            self.assertEqual(t.cursor(), cursor)
            # The program goes on as before: Enter takes the welcome screen's "Weiter".
            t.keys("Enter")
            t.wait_for_text("Dateiname des Templates")
            t.keys("C-c")
            harness.wait_until(lambda: os.path.exists(t.path("after")) and
                               os.path.getsize(t.path("after")) > 0, "the program to end")
            with open(t.path("rc")) as rc:
                self.assertEqual(rc.read().strip(), "255")
            with open(t.path("before")) as before, open(t.path("after")) as after:
                self.assertEqual(after.read(), before.read())
            t.wait_for_text(BREAK_LINE)

    def test_without_a_terminal_a_message_and_a_non_zero_exit(self):
        # Neither stdin nor stdout a terminal, as in a pipe or under CI.
        result = subprocess.run([harness.PROGRAM], stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=harness.TIMEOUT)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("Terminal", result.stderr.decode())
        self.assertEqual(result.stdout, b"")

    def test_stdout_redirected_in_a_terminal(self):
        with Terminal() as t:
            t.start_program(stdout=t.path("out"))
            code = t.wait_exit()
            self.assertNotEqual(code, 0)
            t.wait_for_text("Kulissenbau braucht ein Terminal")
            self.assertEqual(os.path.getsize(t.path("out")), 0)
            self.assertEqual(t.stty_after(), t.stty_before())

    def test_stdin_redirected_in_a_terminal(self):
        with Terminal() as t:
            t.start_program(stdin="/dev/null")
            self.assertNotEqual(t.wait_exit(), 0)
            t.wait_for_text("Kulissenbau braucht ein Terminal")
            self.assertEqual(t.stty_after(), t.stty_before())


if __name__ == "__main__":
    harness.main()
