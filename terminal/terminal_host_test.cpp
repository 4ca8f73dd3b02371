/*
 * Runs the terminal host on a pseudo terminal and checks the bytes it writes, the events it hands
 * back and the modes it leaves behind. A test types into the master side and collects the host's
 * output there; where the look of the screen matters, the bytes go through an emulated terminal.
 * Collecting empties the pty, so the places where a test collects decide which output its checks
 * see. Stops, crashes and the long list of ending signals happen in a forked child, which is
 * judged by its wait status and by the pty it shares with the parent.
 */
#include "terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/program_exit.h"
#include "testing/vt_screen.h"

namespace kb {
namespace {

// A pseudo terminal: the host runs on its terminal side, the test plays the terminal emulator.
class Pty {
 public:
  Pty(int columns = 80, int rows = 25) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    EXPECT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, &size), 0);
    // Without this, a read from a master side with nothing waiting would block the test.
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  // Tests declare the Pty before the host, so the host is destroyed first and still has an open
  // descriptor through which to restore the modes.
  ~Pty() {
    close(master_);
    close(terminal_);
  }
  int terminal() const { return terminal_; }

  // Sends bytes as if typed.
  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the host wrote since the last call.
  std::string Output() {
    std::string text;
    char buffer[4096];
    for (;;) {
      pollfd fd{master_, POLLIN, 0};
      // Twenty milliseconds of silence count as the end of the output, so a call that finds
      // nothing costs that long and returns an empty string.
      if (poll(&fd, 1, 20) <= 0) break;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    // The new size is in place before the signal is raised, so whoever asks for it on account of
    // SIGWINCH gets the new one.
    ioctl(master_, TIOCSWINSZ, &size);
    raise(SIGWINCH);  // the test is not the terminal's foreground process, so send it here
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
};

// Opens the host with the same descriptor for input and output. Without a colorterm value and
// options it has no true colour, no mouse, and Ctrl-C as a break. The German problem text goes
// into the failure message.
std::unique_ptr<TerminalHost> OpenHost(Pty& pty, const char* colorterm = nullptr,
                                       const InputOptions& options = {}) {
  std::string problem;
  auto host = TerminalHost::OpenOn(pty.terminal(), pty.terminal(), colorterm, problem, options);
  EXPECT_TRUE(host) << problem;
  return host;
}

Screen BlankCells() {
  Screen cells;
  cells.Fill(BlankCell());
  return cells;
}

// Takes the column first, while Position holds the row first: ViewOf(cells, 9, 1) puts the cursor
// in row 1, column 9.
ScreenView ViewOf(const Screen& cells, int column = 1, int row = 1) {
  return {cells, {row, column}};
}

// Compares the four flag words and the control characters. The line speeds are left out.
bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A pipe has valid descriptors but no terminal behind it, so the refusal must come from the check
// for a terminal and must leave a message.
TEST(TerminalHostTest, RefusesWhatIsNotATerminal) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string problem;
  EXPECT_FALSE(TerminalHost::OpenOn(ends[0], ends[1], nullptr, problem));
  EXPECT_NE(problem.find("Terminal"), std::string::npos);
  close(ends[0]);
  close(ends[1]);
}

TEST(TerminalHostTest, TakesOverTheTerminalAndGivesItBack) {
  Pty pty;
  termios before{};
  tcgetattr(pty.terminal(), &before);
  auto host = OpenHost(pty);
  termios during{};
  tcgetattr(pty.terminal(), &during);
  // With these flags off, keys arrive one by one, are not echoed, and Ctrl-C comes as byte 3
  // instead of raising SIGINT.
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
  // Without output processing a line feed no longer returns the carriage, which is why rows
  // printed by the host end in both \r and \n.
  EXPECT_EQ(during.c_oflag & OPOST, 0u);
  EXPECT_NE(pty.Output().find("\x1b[?1049h"), std::string::npos);
  auto cells = BlankCells();
  cells.At(1, 1) = Cell('O', 0x07);
  cells.At(1, 2) = Cell('K', 0x07);
  host->Finish(ViewOf(cells, 3, 1));
  const std::string farewell = pty.Output();
  // The normal screen comes back before the text, or the text would vanish with the alternate
  // screen. Attribute 0x07 becomes 37;40, and the blanks after "OK" and the blank rows below are
  // not printed.
  EXPECT_NE(farewell.find("\x1b[?1049l\x1b[0;37;40mOK\x1b[0m\r\n"), std::string::npos);
  termios after{};
  tcgetattr(pty.terminal(), &after);
  EXPECT_TRUE(SameModes(before, after));
}

// The text of a row of the emulated terminal, blanks for empty cells.
std::string RowText(const VtScreen& terminal, int row, int columns = 80) {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    // The emulated terminal takes the column first, unlike Screen::At, which takes the row first.
    // The cast to char keeps ASCII only, which is enough for the texts compared here.
    const uint32_t c = terminal.Cell(column, row).chars[0];
    text += c == 0 ? ' ' : static_cast<char>(c);
  }
  return text;
}

// The bytes without the switches to and from the alternate screen, as a terminal that ignores
// them (GNU screen with "altscreen off") takes them.
std::string WithoutAlternateScreen(std::string bytes) {
  // Each search starts again from the front until the switch no longer occurs, so repeated
  // switches go too.
  for (const std::string_view sw : {"\x1b[?1049h", "\x1b[?1049l"})
    for (size_t at; (at = bytes.find(sw)) != std::string::npos;) bytes.erase(at, sw.size());
  return bytes;
}

TEST(TerminalHostTest, FinishPrintsTheLastScreenOnceOnTheNormalScreen) {
  for (const bool ignoresAlternate : {false, true}) {
    SCOPED_TRACE(ignoresAlternate ? "alternate screen ignored" : "alternate screen");
    Pty pty;
    auto host = OpenHost(pty);
    auto cells = BlankCells();
    const std::string_view text = "Ende gut";
    for (size_t k = 0; k < text.size(); ++k)
      cells.At(1, static_cast<int>(k) + 1) = Cell(static_cast<uint8_t>(text[k]), 0x07);
    // The shown screen differs from the final one in a single cell, row 5, column 80, so a trace
    // of the old screen left behind by Finish can be told apart.
    auto shown = cells;
    shown.At(5, 80) = Cell(' ', 0x1F);  // a coloured cell the last screen no longer has
    host->Show(ViewOf(shown, 9, 1));
    // Collected before Finish so that the farewell can be compared whole, not just searched.
    const std::string run = pty.Output();
    host->Finish(ViewOf(cells, 9, 1));
    const std::string farewell = pty.Output();
    // Erased in the default colours, the alternate screen left, then the last screen once.
    EXPECT_EQ(farewell,
              "\x1b[0m\x1b[H\x1b[2J\x1b[0m\x1b[?25h\x1b[?1049l\x1b[0;37;40mEnde gut\x1b[0m\r\n");
    VtScreen terminal;
    // A shell line in row 1 leaves the cursor in row 2 before the host's output begins.
    terminal.Write("$ prog\r\n");
    const std::string all = run + farewell;
    terminal.Write(ignoresAlternate ? WithoutAlternateScreen(all) : all);
    int seen = 0;
    for (int row = 1; row <= 25; ++row) {
      const std::string line = RowText(terminal, row);
      if (line.find("Ende gut") != std::string::npos) ++seen;
      // Looks at the last column because the coloured cell stood there. Its blue background would
      // be neither the default nor colour 0.
      const VTermScreenCell last = terminal.Cell(80, row);
      const bool black =
          (last.bg.type & VTERM_COLOR_TYPE_MASK) == VTERM_COLOR_INDEXED && last.bg.indexed.idx == 0;
      EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&last.bg) || black) << "row " << row;
    }
    EXPECT_EQ(seen, 1);
    // Leaving the alternate screen puts the cursor back in row 2, below the shell line. Where the
    // switches are ignored, the erase has sent the cursor home, so the text lands in row 1.
    EXPECT_EQ(RowText(terminal, ignoresAlternate ? 1 : 2).substr(0, 8), "Ende gut");
  }
}

TEST(TerminalHostTest, DestructorRestoresTheModesWithoutFinish) {
  Pty pty;
  termios before{};
  tcgetattr(pty.terminal(), &before);
  // The reset destroys the host at once, so the modes read next are those the destructor left.
  OpenHost(pty).reset();
  termios after{};
  tcgetattr(pty.terminal(), &after);
  EXPECT_TRUE(SameModes(before, after));
  EXPECT_NE(pty.Output().find("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalHostTest, ReadsDecodedKeys) {
  Pty pty;
  auto host = OpenHost(pty);
  // Five keys in one burst: a, the down arrow (scan code 80), a two-byte UTF-8 umlaut that becomes
  // 132 in code page 437, \r\n as a single Enter, and 0x7F as backspace 8.
  pty.Type("a\x1b[B\xc3\xa4\r\n\x7f");
  const Key expected[] = {Key::Character('a'), Key::Extended(80), Key::Character(132),
                          Key::Character(13), Key::Character(8)};
  for (const Key key : expected) EXPECT_EQ(host->ReadEvent(), Event(key));
  host->Finish(ViewOf(BlankCells()));
}

TEST(TerminalHostTest, LoneEscArrivesAfterItsTime) {
  Pty pty;
  auto host = OpenHost(pty);
  // An ESC may be the start of a sequence, so it can only count as a key once nothing has followed
  // it for a while. Below, ESC O A arrives together and gives one up arrow, 72, with no 27 before
  // it.
  pty.Type("\x1b");
  EXPECT_EQ(host->ReadEvent(), Event(Key::Character(27)));
  pty.Type("\x1bOA");
  EXPECT_EQ(host->ReadEvent(), Event(Key::Extended(72)));
  host->Finish(ViewOf(BlankCells()));
}

TEST(TerminalHostTest, CtrlCIsABreakOnceAndEndsTheWaitAtOnce) {
  Pty pty;
  auto host = OpenHost(pty);
  pty.Type("x");
  EXPECT_EQ(host->ReadEvent(), Event(Key::Character('x')));
  pty.Type("y\x03");
  // The break goes before keys typed earlier but not yet read.
  EXPECT_EQ(host->ReadEvent(), std::nullopt);
  EXPECT_TRUE(host->TakeBreak());
  EXPECT_FALSE(host->TakeBreak());
  // Drops the y that still waited behind the break; otherwise it would be read before the z.
  host->DiscardKeys();
  pty.Type("z");
  EXPECT_EQ(host->ReadEvent(), Event(Key::Character('z')));
  host->Finish(ViewOf(BlankCells()));
}

TEST(TerminalHostTest, BreakTypedDuringOutputIsSeenWithoutAKeyWait) {
  Pty pty;
  auto host = OpenHost(pty);
  pty.Type("\x03");
  // No ReadEvent comes first, so TakeBreak has to fetch the typed byte itself.
  EXPECT_TRUE(host->TakeBreak());
  host->Finish(ViewOf(BlankCells()));
}

TEST(TerminalHostTest, SigintIsABreak) {
  Pty pty;
  auto host = OpenHost(pty);
  // The signal is caught by the time raise returns, so the key wait starts with the break already
  // noted and must not block.
  raise(SIGINT);
  EXPECT_EQ(host->ReadEvent(), std::nullopt);
  EXPECT_TRUE(host->TakeBreak());
  host->Finish(ViewOf(BlankCells()));
}

TEST(TerminalHostTest, SigtermAndSighupEndTheKeyWait) {
  for (const int signo : {SIGTERM, SIGHUP}) {
    Pty pty;
    auto host = OpenHost(pty);
    raise(signo);
    try {
      host->ReadEvent();
      ADD_FAILURE() << "no end for signal " << signo;
    } catch (const ProgramExit& exit) {
      // The codes are 143 for SIGTERM and 129 for SIGHUP. The exception leaves the host open, and
      // Finish still has to restore the terminal.
      EXPECT_EQ(exit.code, 128 + signo);
    }
    host->Finish(ViewOf(BlankCells()));
  }
}

TEST(TerminalHostTest, SmallWindowGetsTheNoticeAndTheScreenComesBack) {
  Pty pty(70, 20);
  auto host = OpenHost(pty);
  // The literal is split because a hex escape takes in all hex digits that follow: \x97 and the 20
  // would otherwise be read as one number.
  EXPECT_NE(pty.Output().find("70\xc3\x97"
                              "20)."),
            std::string::npos);  // the notice is broken at blanks only
  auto cells = BlankCells();
  cells.At(1, 1) = Cell('Q', 0x07);
  host->Show(ViewOf(cells, 2, 1));
  EXPECT_EQ(pty.Output().find('Q'), std::string::npos);  // nothing of the screen is drawn
  pty.Type("a");  // typed while the screen cannot be seen: dropped
  // Makes the host read its input while the notice stands, so the a is gone before the window
  // grows and b is the first key handed over.
  host->TakeBreak();
  // Still below 80 by 25, so the notice stays and only names the new size. This step gives no
  // event of its own: the one Resize read later carries 80 by 25.
  pty.Resize(75, 22);
  host->Show(ViewOf(cells, 2, 1));
  EXPECT_NE(pty.Output().find("(jetzt 75\xc3\x97"
                              "22)"),
            std::string::npos);
  pty.Resize(80, 25);
  host->Show(ViewOf(cells, 2, 1));
  const std::string repaint = pty.Output();
  EXPECT_NE(repaint.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(repaint.find('Q'), std::string::npos);
  pty.Type("b");
  ASSERT_EQ(host->ReadEvent(), Event(Resize{80, 25}));  // once the screen is seen again
  EXPECT_EQ(host->ReadEvent(), Event(Key::Character('b')));
  host->Finish(ViewOf(cells));
}

// Behind the size notice nothing of the program can be seen: a Ctrl-C still ends the run, as a
// Ctrl-Break where Ctrl-C is one, and at once where the program takes Ctrl-C as a key.
TEST(TerminalHostTest, CtrlCBehindTheSizeNoticeEndsTheRun) {
  {
    Pty pty(70, 20);
    auto host = OpenHost(pty);
    pty.Type("a\x03");
    // An empty result means a break here; a passed time-out would give TimeUp instead.
    EXPECT_EQ(host->ReadEvent(2000), std::nullopt);  // a Ctrl-Break for the console
    host->Finish(ViewOf(BlankCells()));
  }
  {
    Pty pty(70, 20);
    InputOptions options;
    // Ctrl-C would now be a plain key and be dropped behind the notice like the a, so ReadEvent
    // has to end the run by exception instead.
    options.controlKeysAsKeys = true;
    auto host = OpenHost(pty, nullptr, options);
    pty.Type("a\x03");
    try {
      host->ReadEvent(2000);  // a time-out, not a wait for ever, when it is dropped
      ADD_FAILURE() << "the Ctrl-C was dropped";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.code, kExitBreak);
    }
    host->Finish(ViewOf(BlankCells()));
  }
}

TEST(TerminalHostTest, ResizeRepaintsEverything) {
  Pty pty;
  auto host = OpenHost(pty);
  auto cells = BlankCells();
  cells.At(1, 1) = Cell('Q', 0x07);
  host->Show(ViewOf(cells, 2, 1));
  // Throws away the first drawing, so that what is found below can only come from the resize.
  pty.Output();
  pty.Resize(100, 30);
  host->Show(ViewOf(cells, 2, 1));
  const std::string repaint = pty.Output();
  EXPECT_NE(repaint.find("\x1b[0m\x1b[2J"), std::string::npos);
  // Every cell drawn again in its colours: erased in the default ones alone, they would differ.
  VtScreen terminal(100, 30);
  // Fed into a fresh emulated terminal from the erase onwards, so a cell the host took as still
  // drawn and skipped would show up as a difference.
  terminal.Write(repaint.substr(repaint.find("\x1b[0m\x1b[2J")));
  ExpectShows(terminal, cells, false);
  pty.Type("k");
  ASSERT_EQ(host->ReadEvent(), Event(Resize{100, 30}));  // once, before the keys
  EXPECT_EQ(host->ReadEvent(), Event(Key::Character('k')));
  host->Finish(ViewOf(cells));
}

TEST(TerminalHostTest, TrueColourFromColorterm) {
  Pty pty;
  auto host = OpenHost(pty, "truecolor");
  auto cells = BlankCells();
  // Attribute 0x16 is foreground 6, the brown 170, 85, 0, on background 1. The foreground is sent
  // although the cell is a blank.
  cells.At(1, 1) = Cell(' ', 0x16);
  host->Show(ViewOf(cells, 2, 1));
  EXPECT_NE(pty.Output().find("38;2;170;85;0"), std::string::npos);
  host->Finish(ViewOf(cells));
}

TEST(TerminalHostTest, OnlyOneHostAtATime) {
  Pty pty;
  auto host = OpenHost(pty);
  std::string problem;
  // The terminal itself is fit for use, so the refusal can only come from the host already open,
  // which must still finish normally afterwards.
  EXPECT_FALSE(TerminalHost::OpenOn(pty.terminal(), pty.terminal(), nullptr, problem));
  EXPECT_FALSE(problem.empty());
  host->Finish(ViewOf(BlankCells()));
}

// The handler a crash must reach after the host: it ends the process with its own code.
void EarlierCrashHandler(int) {
  // _exit may be called in a signal handler and skips the exit work of the test program. The code
  // 42 differs from the child's own codes 3 and 4.
  _exit(42);
}

// How a crash ends the child: raised as a signal, or a real fault that the processor raises.
enum class Crash { kRaisedAbort, kRaisedSegv, kRealFault };

constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
// The modes go off in the reverse of the order in which they went on; tests compare the whole
// string, so the order counts.
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr InputOptions kWorkshop{true, true, true};

// True when `first` occurs in the text and `then` occurs after it.
bool InOrder(const std::string& text, std::string_view first, std::string_view then) {
  // The second search begins behind the end of the first match, so overlapping texts do not count.
  // An earlier `then` does no harm: B, A, B has A before B.
  const size_t at = text.find(first);
  return at != std::string::npos && text.find(then, at + first.size()) != std::string::npos;
}

TEST(TerminalHostTest, MouseOnlyWhileTheRunLastsAndOnlyWhenAskedFor) {
  {
    Pty pty;
    auto host = OpenHost(pty, nullptr, kWorkshop);
    const std::string start = pty.Output();
    EXPECT_TRUE(InOrder(start, "\x1b[?1049h", kMouseOn)) << start;
    // Button 0 at column 12, row 7, with a final M for the press and m for the release. The
    // Position below therefore reads 7, 12.
    pty.Type("\x1b[<0;12;7M\x1b[<0;12;7m");
    for (const auto kind : {MouseEvent::Kind::kPress, MouseEvent::Kind::kRelease}) {
      const std::optional<Event> event = host->ReadEvent();
      ASSERT_TRUE(event && std::holds_alternative<MouseEvent>(*event));
      EXPECT_EQ(std::get<MouseEvent>(*event).kind, kind);
      EXPECT_EQ(std::get<MouseEvent>(*event).at, (Position{7, 12}));
    }
    host->Finish(ViewOf(BlankCells()));
    EXPECT_TRUE(InOrder(pty.Output(), kMouseOff, "\x1b[?1049l"));
  }
  {
    Pty pty;
    OpenHost(pty, nullptr, kWorkshop).reset();  // without Finish
    EXPECT_TRUE(InOrder(pty.Output(), kMouseOff, "\x1b[?1049l"));
  }
  {
    Pty pty;
    auto host = OpenHost(pty);
    pty.Type("\x1b[<0;12;7Mk");  // a stray report when the mouse is off: dropped whole
    EXPECT_EQ(host->ReadEvent(), Event(Key::Character('k')));
    host->Finish(ViewOf(BlankCells()));
    const std::string all = pty.Output();
    // Nothing was collected before, so this covers the whole run. The prefix matches modes 1000,
    // 1002 and 1006, on or off, but not the alternate screen's 1049.
    EXPECT_EQ(all.find("\x1b[?100"), std::string::npos) << all;
  }
}

TEST(TerminalHostTest, WorkshopGetsControlKeysAndShiftArrowsAsKeys) {
  Pty pty;
  auto host = OpenHost(pty, nullptr, kWorkshop);
  // Ctrl-C, Ctrl-Z, Ctrl-S, Ctrl-Q, Ctrl-Y and Shift with the right arrow. Ctrl-S and Ctrl-Q
  // arrive only if the terminal's flow control is off as well.
  pty.Type("\x03\x1a\x13\x11\x19\x1b[1;2C");
  for (const Key key : {Key::Character(3), Key::Character(26), Key::Character(19),
                        Key::Character(17), Key::Character(25), Key::Extended(0xF3)})
    EXPECT_EQ(host->ReadEvent(), Event(key));
  EXPECT_FALSE(host->TakeBreak());
  raise(SIGINT);  // an interrupt from outside is a Ctrl-C key too
  EXPECT_EQ(host->ReadEvent(), Event(Key::Character(3)));
  EXPECT_FALSE(host->TakeBreak());
  host->Finish(ViewOf(BlankCells()));
}

TEST(TerminalHostTest, SuspendSwitchesTheMouseOffAndResumeOnAgain) {
  Pty pty;
  // The host really stops its process, so it runs in a child while the test looks on.
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);  // the stop reaches only the child's own group
    auto host = OpenHost(pty, nullptr, kWorkshop);
    // The handler only notes the request; the terminal is given back and the process stopped
    // inside the next Show.
    raise(SIGTSTP);
    host->Show(ViewOf(BlankCells()));  // stops here until continued
    host->Finish(ViewOf(BlankCells()));
    _exit(host ? 0 : 1);
  }
  int status = 0;
  // WUNTRACED makes the wait return when the child stops; without it the test would hang, as the
  // child cannot end before SIGCONT.
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  // Read while the child stands still, so it ends with what was written before the stop, and the
  // later output belongs to the resumption.
  const std::string atStop = pty.Output();
  EXPECT_TRUE(InOrder(atStop, kMouseOn, kMouseOff)) << atStop;
  EXPECT_TRUE(InOrder(atStop, kMouseOff, "\x1b[?1049l")) << atStop;
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string after = pty.Output();
  EXPECT_TRUE(InOrder(after, "\x1b[?1049h", kMouseOn)) << after;
  EXPECT_TRUE(InOrder(after, kMouseOn, kMouseOff)) << after;
}

// Runs a host on the pty in a child process, shows the screens and crashes it; returns the
// child's wait status.
int CrashInChild(Pty& pty, Crash crash, bool earlierHandler, const InputOptions& options = {},
                 std::initializer_list<Screen> screens = {}) {
  // The parent only waits. The child never returns to the test: it exits with 3 when the host does
  // not open, with 4 when the crash fails to end it, or with 42 through the earlier handler.
  const pid_t child = fork();
  if (child != 0) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }
  // The real fault arrives as SIGSEGV too, so the earlier handler goes on that signal in both
  // cases.
  const int signo = crash == Crash::kRaisedAbort ? SIGABRT : SIGSEGV;
  // Set before the host opens, since the host can only chain to a handler it finds already in
  // place.
  if (earlierHandler) signal(signo, EarlierCrashHandler);
  std::string problem;
  auto host = TerminalHost::OpenOn(pty.terminal(), pty.terminal(), nullptr, problem, options);
  if (!host) _exit(3);
  for (const Screen& screen : screens) host->Show(ViewOf(screen, 4, 2));
  if (crash == Crash::kRealFault) {
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile char*>(page) = 1;  // a write to a read-only page
  } else {
    raise(signo);
  }
  _exit(4);
}

TEST(TerminalHostTest, CrashRestoresTheTerminalThenChainsToTheEarlierHandler) {
  struct Case {
    Crash crash;
    bool earlierHandler;
    const char* name;
  };
  for (const Case& c :
       {Case{Crash::kRaisedAbort, true, "abort"}, Case{Crash::kRaisedSegv, true, "raised SIGSEGV"},
        Case{Crash::kRealFault, true, "real fault"},
        Case{Crash::kRaisedAbort, false, "abort, default action"}}) {
    SCOPED_TRACE(c.name);
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.terminal(), &before), 0);
    const int status = CrashInChild(pty, c.crash, c.earlierHandler);
    if (c.earlierHandler) {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 42);
    } else {
      // With no earlier handler the child must still die of SIGABRT itself, so that its parent
      // sees a crash and not an ordinary exit.
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), SIGABRT);
    }
    EXPECT_NE(pty.Output().find("\x1b[?1049l"), std::string::npos);  // the normal screen back
    termios after{};
    // The modes belong to the terminal, not to a process, so the parent sees what the dead child
    // left.
    ASSERT_EQ(tcgetattr(pty.terminal(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
  }
}

// Runs a workshop host on the pty in a child process, sends it the signal while it waits for a
// key and ends the child with the code of the ProgramExit; returns the child's wait status.
int EndBySignalInChild(Pty& pty, int signo) {
  const pid_t child = fork();
  if (child != 0) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  }
  std::string problem;
  auto host = TerminalHost::OpenOn(pty.terminal(), pty.terminal(), nullptr, problem, kWorkshop);
  if (!host) _exit(3);
  // The only thread gets the signal before kill returns, so ReadEvent begins with it already
  // noted. Exit code 4 means that ReadEvent returned without throwing.
  kill(getpid(), signo);
  try {
    host->ReadEvent();
  } catch (const ProgramExit& exit) {
    host->Finish(ViewOf(BlankCells()));
    _exit(exit.code);
  }
  _exit(4);
}

TEST(TerminalHostTest, EverySignalThatEndsAProcessRestoresTheTerminalAndEndsWithItsCode) {
  std::vector<int> all = {SIGHUP,  SIGTERM,   SIGUSR1, SIGUSR2, SIGPIPE,   SIGALRM,
                          SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};
  // SIGRTMIN and SIGRTMAX are known only at run time, hence the loop. With 64 as the highest
  // signal the largest code is 192, which still fits the eight bits of an exit status.
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) all.push_back(signo);
  for (const int signo : all) {
    SCOPED_TRACE(signo);
    Pty pty;
    termios before{};
    ASSERT_EQ(tcgetattr(pty.terminal(), &before), 0);
    const int status = EndBySignalInChild(pty, signo);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signo) << "status " << status;
    const std::string output = pty.Output();
    EXPECT_TRUE(InOrder(output, kMouseOn, kMouseOff)) << output;
    EXPECT_TRUE(InOrder(output, kMouseOff, "\x1b[?1049l")) << output;
    termios after{};
    ASSERT_EQ(tcgetattr(pty.terminal(), &after), 0);
    EXPECT_TRUE(SameModes(after, before));
  }
}

TEST(TerminalHostTest, AnEndingSignalAfterTheLastKeyWaitIsToldAfterwards) {
  Pty pty;
  auto host = OpenHost(pty);
  EXPECT_EQ(host->UnheededEnd(), 0);
  raise(SIGUSR1);
  // Show must not throw for the noted signal. As no ReadEvent follows to report it, UnheededEnd
  // still has to name it after Finish.
  host->Show(ViewOf(BlankCells()));  // output goes on: the run is not cut short
  host->Finish(ViewOf(BlankCells()));
  EXPECT_EQ(host->UnheededEnd(), 128 + SIGUSR1);
}

TEST(TerminalHostTest, CrashSwitchesTheMouseOffFirst) {
  Pty pty;
  const int status = CrashInChild(pty, Crash::kRaisedAbort, true, kWorkshop);
  ASSERT_TRUE(WIFEXITED(status));
  // The leading \x18 cancels an escape sequence that the crash may have cut short, so the terminal
  // does not take the next bytes as part of it. No screen was shown, so no text follows the
  // farewell.
  const std::string farewell = std::string("\x18") + std::string(kMouseOff) +
                               std::string(TerminalOutput::kEraseBeforeLeaving) +
                               "\x1b[0m\x1b[?25h\x1b[?1049l";
  EXPECT_NE(pty.Output().find(farewell), std::string::npos);
}

TEST(TerminalHostTest, CrashPrintsTheLastShownScreen) {
  std::array<Screen, 3> screens;
  const char* texts[] = {"Erster Stand", "Zweiter", "Letzter Stand der Dinge"};
  // Each screen has its text in a row and colour of its own: rows 1 to 3 with attributes 0x1E,
  // 0x1F and 0x20. An older screen in the farewell would therefore not match.
  for (size_t k = 0; k < screens.size(); ++k) {
    screens[k] = BlankCells();
    for (size_t c = 0; texts[k][c] != 0; ++c)
      screens[k].At(static_cast<int>(k) + 1, static_cast<int>(c) + 1) =
          Cell(static_cast<uint8_t>(texts[k][c]), static_cast<uint8_t>(0x1E + k));
  }
  Pty pty;
  const int status =
      CrashInChild(pty, Crash::kRaisedAbort, true, kWorkshop, {screens[0], screens[1], screens[2]});
  ASSERT_TRUE(WIFEXITED(status));
  // Built without true colour, as the child opens its host without a colorterm value. The cursor
  // 4, 2 must stay the same as the one CrashInChild shows its screens with.
  TerminalOutput expected(false);
  const std::string farewell = std::string("\x18") + std::string(kMouseOff) +
                               std::string(TerminalOutput::kEraseBeforeLeaving) +
                               std::string(expected.Leave(ViewOf(screens[2], 4, 2)));
  const std::string output = pty.Output();
  EXPECT_NE(output.find(farewell), std::string::npos) << output;
}

}  // namespace
}  // namespace kb
