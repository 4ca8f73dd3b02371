"""Runs the built program in a real terminal (a detached tmux server of its own) for the
end-to-end tests: starts it at a given size, types keys, waits for screens, reads cells back and
records the exit code and the terminal modes before and after.

Every wait polls with a generous time-out instead of sleeping a fixed time, so that the tests
hold on a busy machine.

A test script is run as:  python3 test_x.py PROGRAM REPLAY
(PROGRAM: the kulissenbau binary; REPLAY: the vterm_replay tool built beside these tests.)
"""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

PROGRAM = None
REPLAY = None
TIMEOUT = float(os.environ.get("KB_E2E_TIMEOUT", "60"))

BREAK_LINE = "Kulissenbau mit Ctrl-Break abgebrochen."
TITLE = "VORLIX KULISSENBAU"

# DOS colour index -> ANSI colour index, and the exact VGA palette.
ANSI_OF_DOS = [0, 4, 2, 6, 1, 5, 3, 7]
VGA = ["000000", "0000aa", "00aa00", "00aaaa", "aa0000", "aa00aa", "aa5500", "aaaaaa",
       "555555", "5555ff", "55ff55", "55ffff", "ff5555", "ff55ff", "ffff55", "ffffff"]


def main():
    """Takes the program and replay tool paths from the command line and runs the tests."""
    global PROGRAM, REPLAY
    if len(sys.argv) < 3:
        sys.exit("usage: %s PROGRAM REPLAY [unittest args]" % sys.argv[0])
    PROGRAM = os.path.abspath(sys.argv[1])
    REPLAY = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)


def wait_until(predicate, what, timeout=None, describe=None):
    """Polls the predicate until it holds; fails with a description of the state otherwise."""
    deadline = time.monotonic() + (timeout or TIMEOUT)
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            state = describe() if describe else ""
            raise AssertionError("timed out waiting for %s\n%s" % (what, state))
        time.sleep(0.02)


class Terminal:
    """One tmux server with one pane of the given size, running a command in a shell script."""

    def __init__(self, width=80, height=25, term="xterm-256color", colorterm=None, cwd=None):
        self.socket = "kb-e2e-%d-%s" % (os.getpid(), uuid.uuid4().hex[:10])
        self.dir = tempfile.mkdtemp(prefix="kb-e2e-")
        self.cwd = cwd or self.dir
        self.width = width
        self.height = height
        self.term = term
        self.colorterm = colorterm
        self.env = dict(os.environ)
        self.env["LANG"] = "C.UTF-8"
        self.env.pop("TMUX", None)
        self.started = False

    # --- tmux ---------------------------------------------------------------------------
    def tmux(self, *args, check=True):
        """Runs a tmux command on this test's own server and returns its output."""
        result = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", "/dev/null"] + list(args),
                                capture_output=True, env=self.env, timeout=TIMEOUT)
        if check and result.returncode != 0:
            raise AssertionError("tmux %s failed: %s" % (" ".join(args),
                                                         result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    def path(self, name):
        return os.path.join(self.dir, name)

    def start(self, command, record=False, keep_stdin=True):
        """Starts the command (a shell command line) in the pane; with record, everything the
        pane's programs write is kept in the file "output" for replay."""
        exports = "export TERM=%s\n" % shlex.quote(self.term)
        if self.colorterm:
            exports += "export COLORTERM=%s\n" % shlex.quote(self.colorterm)
        else:
            exports += "unset COLORTERM\n"
        script = (
            exports +
            "cd %s\n" % shlex.quote(self.cwd) +
            "tmux -L %s wait-for kb-go\n" % self.socket +
            "stty -a > %s\n" % shlex.quote(self.path("stty-before")) +
            "%s\n" % command +
            "echo $? > %s.tmp && mv %s.tmp %s\n" % ((shlex.quote(self.path("rc")),) * 3) +
            "stty -a > %s.tmp && mv %s.tmp %s\n" % ((shlex.quote(self.path("stty-after")),) * 3) +
            "exec sleep 100000\n")
        with open(self.path("run.sh"), "w") as f:
            f.write(script)
        self.tmux("new-session", "-d", "-s", "kb", "-x", str(self.width), "-y", str(self.height),
                  "sh %s" % shlex.quote(self.path("run.sh")))
        self.tmux("set-option", "-g", "remain-on-exit", "on")
        self.started = True
        if record:
            self.tmux("pipe-pane", "-t", "kb", "-O", "cat > %s" % shlex.quote(self.path("output")))
        self.tmux("wait-for", "-S", "kb-go")

    def start_shell(self):
        """Starts an interactive bash with job control in the pane, with the prompt "kb$ "."""
        exports = "export TERM=%s PS1='kb$ '\n" % shlex.quote(self.term)
        script = (exports + "unset COLORTERM\n" + "cd %s\n" % shlex.quote(self.cwd) +
                  "tmux -L %s wait-for kb-go\n" % self.socket +
                  "exec bash --norc --noprofile -i\n")
        with open(self.path("shell.sh"), "w") as f:
            f.write(script)
        self.tmux("new-session", "-d", "-s", "kb", "-x", str(self.width), "-y", str(self.height),
                  "sh %s" % shlex.quote(self.path("shell.sh")))
        self.started = True
        self.tmux("wait-for", "-S", "kb-go")
        self.wait_for_text("kb$")

    def run_in_shell(self, command):
        """Types a command line into the interactive shell."""
        self.type(command)
        self.keys("Enter")

    def start_program(self, record=False, args="", stdin=None, stdout=None):
        """Starts the program under test; its process id goes to the file "pid"."""
        redirect = ""
        if stdin:
            redirect += " < %s" % shlex.quote(stdin)
        if stdout:
            redirect += " > %s" % shlex.quote(stdout)
        command = "sh -c 'echo $$ > %s; exec \"$0\" \"$@\"' %s %s%s" % (
            shlex.quote(self.path("pid")), shlex.quote(PROGRAM), args, redirect)
        self.start(command, record=record)

    def close(self):
        self.tmux("kill-server", check=False)
        shutil.rmtree(self.dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # --- keys ---------------------------------------------------------------------------
    def keys(self, *names):
        """Sends tmux key names (Enter, Escape, Right, C-c, ...) to the pane."""
        self.tmux("send-keys", "-t", "kb", *names)

    def type(self, text):
        """Sends the text literally, as typed."""
        self.tmux("send-keys", "-t", "kb", "-l", text)

    def paste(self, text):
        """Pastes the text into the pane as a terminal paste would."""
        self.tmux("set-buffer", "-b", "kb", text)
        self.tmux("paste-buffer", "-b", "kb", "-t", "kb")

    def resize(self, width, height):
        self.tmux("resize-window", "-t", "kb", "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # --- screen -------------------------------------------------------------------------
    def rows(self):
        """The pane's rows as text, 1-based (rows()[0] is unused)."""
        text = self.tmux("capture-pane", "-p", "-t", "kb")
        lines = text.split("\n")
        return [""] + lines[:self.height] + [""] * max(0, self.height - len(lines))

    def history(self):
        """The pane's screen together with the rows scrolled off above it."""
        return self.tmux("capture-pane", "-p", "-S", "-200", "-t", "kb")

    def screen(self):
        return "\n".join(self.rows()[1:])

    def wait_for_text(self, text, row=None, timeout=None):
        """Waits until the text is on the screen (in the given row, if one is given)."""
        def found():
            rows = self.rows()
            return text in (rows[row] if row else "\n".join(rows))
        return wait_until(found, repr(text), timeout, self.describe)

    def wait_for_gone(self, text, timeout=None):
        return wait_until(lambda: text not in self.screen(), "%r to go" % text, timeout,
                          self.describe)

    def wait_for_screen(self, predicate, what, timeout=None):
        return wait_until(lambda: predicate(self.rows()), what, timeout, self.describe)

    def wait_settled(self, quiet=0.3, timeout=None):
        """Waits until the screen has stopped changing for a moment."""
        state = {"screen": None, "since": time.monotonic()}

        def settled():
            now = self.screen() + self.tmux("display", "-p", "-t", "kb",
                                            "#{cursor_x},#{cursor_y}")
            if now != state["screen"]:
                state["screen"], state["since"] = now, time.monotonic()
                return False
            return time.monotonic() - state["since"] >= quiet
        wait_until(settled, "the screen to settle", timeout, self.describe)

    def cursor(self):
        """The pane's cursor as 1-based (column, row)."""
        x, y = self.tmux("display", "-p", "-t", "kb", "#{cursor_x} #{cursor_y}").split()
        return int(x) + 1, int(y) + 1

    def title(self):
        return self.tmux("display", "-p", "-t", "kb", "#{pane_title}").strip()

    def describe(self):
        return "screen:\n" + self.screen() + "\nrc: %r" % self.exit_code_now()

    # --- the program's end ----------------------------------------------------------------
    def exit_code_now(self):
        try:
            with open(self.path("rc")) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def wait_exit(self, timeout=None):
        """Waits for the program to end and returns its exit code."""
        wait_until(lambda: os.path.exists(self.path("stty-after")), "the program to end",
                   timeout, self.describe)
        return self.exit_code_now()

    def pid(self):
        wait_until(lambda: os.path.exists(self.path("pid")), "the program's pid")
        with open(self.path("pid")) as f:
            return int(f.read().strip())

    def signal(self, signo):
        os.kill(self.pid(), signo)

    def stty_before(self):
        with open(self.path("stty-before")) as f:
            return f.read()

    def stty_after(self):
        with open(self.path("stty-after")) as f:
            return f.read()

    def modes_before(self):
        """The terminal modes before the start, without the window size."""
        return re.sub(r"rows \d+; columns \d+;", "", self.stty_before())

    def modes_after(self):
        return re.sub(r"rows \d+; columns \d+;", "", self.stty_after())

    # --- replay -------------------------------------------------------------------------
    def replay(self, width=None, height=None):
        """Plays what the pane got so far through libvterm and returns the cells, the cursor and
        the property changes: ({(column, row): (byte, fg, bg, blink)}, (column, row), [props])."""
        with open(self.path("output"), "rb") as f:
            recorded = f.read()
        result = subprocess.run([REPLAY, str(width or self.width), str(height or self.height)],
                                input=recorded, capture_output=True, check=True, timeout=TIMEOUT)
        cells, props, cursor = {}, [], None
        for line in result.stdout.decode().splitlines():
            parts = line.split(" ", 1)
            if parts[0] == "cell":
                column, row, byte, fg, bg, blink = parts[1].split()
                cells[(int(column), int(row))] = (int(byte), fg, bg, blink == "1")
            elif parts[0] == "cursor":
                column, row = parts[1].split()
                cursor = (int(column), int(row))
            elif parts[0] == "prop":
                props.append(parts[1])
        return cells, cursor, props

    def recorded_size(self):
        try:
            return os.path.getsize(self.path("output"))
        except OSError:
            return 0


def expected_colours(attribute, truecolour):
    """The terminal colours a DOS attribute is shown in: (fg, bg) as the replay tool names them."""
    fg, bg = attribute & 15, (attribute >> 4) & 7
    if truecolour:
        return "#" + VGA[fg], "#" + VGA[bg]
    return "i%d" % (ANSI_OF_DOS[fg & 7] + (8 if fg & 8 else 0)), "i%d" % ANSI_OF_DOS[bg]


def write_ansi_screens(directory, name, screens):
    """Writes the ANSI files NAME.1 ... NAME.n (bytes) into the directory."""
    for k, content in enumerate(screens, start=1):
        with open(os.path.join(directory, "%s.%d" % (name, k)), "wb") as f:
            f.write(content)


def run_dialogue_to_layout(t, name, users):
    """Leads the program from the welcome screen through the wizard to the layout editor's first
    question, with the given template name and number of users; keeps the default answers."""
    t.wait_for_text(TITLE, row=1)
    t.wait_for_text("Weiter")
    t.keys("Enter")                                   # welcome: "Weiter"
    t.wait_for_text("Dateiname des Templates")
    t.type(name)
    t.keys("Enter")
    t.wait_for_text("Wieviele User")
    t.type(str(users))
    t.keys("Enter")
    t.wait_for_text("Gib nun eine kurze Copyright-Info")
    t.keys("Enter")                                   # description
    t.wait_for_text("Statuszeilentext eingeben")
    t.keys("Enter")                                   # status text
    t.wait_for_text("Farbe der Statuszeile")
    t.keys("Enter")                                   # status colours
    t.wait_for_text("ffnende Klammer")
    t.keys("Enter")
    t.wait_for_text("Klammer:")
    t.keys("Enter")
    t.wait_for_text("fortzufahren")
    t.keys("Enter")                                   # "Weiter"
    t.wait_for_text("linken oberen Ecke", row=24)
