#include "windows_console/console_window_host.h"

#include <algorithm>
#include <utility>

#include "base/utf8.h"
#include "console/program_exit.h"
#include "console/size_notice.h"
#include "system/clock.h"
#include "windows_console/console_cells.h"

namespace kb {
namespace {

// Milliseconds of the system's monotonic clock.
int64_t NowMs() {
  return SteadyClock().NowMs();
}

// A line of UTF-8 text as console cells in grey on black, cut at `width` cells; the count.
int NoticeCells(std::string_view utf8, std::array<ConsoleCell, kColumns>& line, int width) {
  Utf8Decoder decoder;
  int count = 0;
  for (const char byte : utf8) {
    char32_t codePoint = 0;
    if (decoder.Feed(static_cast<uint8_t>(byte), codePoint) != Utf8Decoder::Result::kDone) continue;
    if (count < width) line[static_cast<size_t>(count++)] = {static_cast<char16_t>(codePoint), 7};
  }
  return count;
}

constexpr int kSignalHangUp = 1;

}  // namespace

std::unique_ptr<ConsoleWindowHost> ConsoleWindowHost::Open(std::string_view title,
                                                           const InputOptions& options,
                                                           std::string& problem) {
  switch (console_window::Take(options.mouse)) {
    case console_window::TakeOver::kNoConsole:
      problem = std::string(title) +
                " braucht ein Konsolenfenster: Standardeingabe und Standardausgabe d\xc3\xbcrfen "
                "nicht umgeleitet sein.";
      return nullptr;
    case console_window::TakeOver::kRefused:
      problem = std::string(title) +
                " kann das Konsolenfenster nicht \xc3\xbc"
                "bernehmen.";
      return nullptr;
    case console_window::TakeOver::kTaken:
      break;
  }
  std::unique_ptr<ConsoleWindowHost> host(new ConsoleWindowHost(options));
  console_window::KeepFarewell(&host->farewell_);
  host->CheckWindowSize();
  host->Draw(true);
  return host;
}

ConsoleWindowHost::ConsoleWindowHost(const InputOptions& options) : input_(options) {
  shown_.Fill(BlankCell());
}

ConsoleWindowHost::~ConsoleWindowHost() {
  if (!finished_) Finish({shown_, shownCursor_});
}

void ConsoleWindowHost::Finish(const ScreenView& last) {
  if (finished_) return;
  finished_ = true;
  shown_ = last.screen;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      cells_[static_cast<size_t>((row - 1) * kColumns + column - 1)] =
          ShownCell(shown_.At(row, column));
  KeepFarewell();
  console_window::Give();
  console_window::PrintCells(cells_.data(), kColumns, RowsInUse(shown_));
}

int ConsoleWindowHost::UnheededEnd() const {
  const int signo = console_window::TerminatedBy();
  return signo == 0 ? 0 : kExitSignalBase + signo;
}

void ConsoleWindowHost::Show(const ScreenView& screen) {
  shown_ = screen.screen;
  shownCursor_ = screen.cursor;
  TakeInterrupts();
  Draw(false);
}

// Brings the console window up to the shown screen: the changed rows' spans, or all of it.
void ConsoleWindowHost::Draw(bool everything) {
  std::array<ChangedSpan, kRows> spans;
  int count = 0;
  if (everything || !drawnKnown_) {
    for (int row = 1; row <= kRows; ++row) spans[static_cast<size_t>(count++)] = {row, 1, kColumns};
  } else {
    count = ChangedSpans(drawn_, shown_, spans);
  }
  for (int i = 0; i < count; ++i) {
    const ChangedSpan& span = spans[static_cast<size_t>(i)];
    for (int column = span.first; column <= span.last; ++column)
      cells_[static_cast<size_t>((span.row - 1) * kColumns + column - 1)] =
          ShownCell(shown_.At(span.row, column));
  }
  KeepFarewell();
  if (tooSmall_) return;
  if (everything || !drawnKnown_) console_window::Clear(0x07);
  for (int i = 0; i < count; ++i) {
    const ChangedSpan& span = spans[static_cast<size_t>(i)];
    const ConsoleCell* from =
        &cells_[static_cast<size_t>((span.row - 1) * kColumns + span.first - 1)];
    if (!console_window::Draw(from, kColumns, span.row - 1, span.first - 1, span.row - 1,
                              span.last - 1))
      lost_ = true;
  }
  drawn_ = shown_;
  drawnKnown_ = true;
  const Position cursor = ClampToScreen(shownCursor_);
  console_window::PlaceCursor(cursor.row - 1, cursor.column - 1, true);
}

// Keeps the rows in use of the shown screen for a crash's farewell.
void ConsoleWindowHost::KeepFarewell() {
  farewell_.Keep(cells_.data(), kColumns, RowsInUse(shown_));
}

// Shows the German notice that the window is too small, in place of the screen.
void ConsoleWindowHost::ShowSizeNotice() {
  console_window::Clear(0x07);
  drawnKnown_ = false;
  const SizeNotice notice(columns_, rows_);
  std::array<ConsoleCell, kColumns> line;
  const int width = std::clamp(columns_, 1, kColumns);
  int row = 0;
  int end = 0;
  for (; row < notice.LineCount() && row < rows_; ++row) {
    end = NoticeCells(notice.Line(row), line, width);
    if (end > 0) console_window::Draw(line.data(), width, row, 0, row, end - 1);
  }
  console_window::PlaceCursor(std::max(row - 1, 0), std::min(end, width - 1), true);
}

// Reads the window's size; a window below 80x25 gets the notice instead of the screen. False
// when the size is the one known before.
bool ConsoleWindowHost::CheckWindowSize() {
  const console_window::ConsoleSize size = console_window::FitBufferToWindow();
  const bool changed = size.columns != columns_ || size.rows != rows_;
  if (size.columns > 0 && size.rows > 0) {
    columns_ = size.columns;
    rows_ = size.rows;
  }
  tooSmall_ = columns_ < kColumns || rows_ < kRows;
  if (tooSmall_) {
    input_.DiscardKeys();
    ShowSizeNotice();
  }
  return changed;
}

std::optional<Event> ConsoleWindowHost::ReadEvent(std::optional<int64_t> timeoutMs) {
  const std::optional<int64_t> deadline =
      timeoutMs ? std::optional<int64_t>(NowMs() + std::max<int64_t>(*timeoutMs, 0)) : std::nullopt;
  for (;;) {
    TakeInterrupts();
    if (const int signo = console_window::TerminatedBy(); signo != 0)
      throw ProgramExit{kExitSignalBase + signo};
    if (lost_) throw ProgramExit{kExitSignalBase + kSignalHangUp};
    if (breakPending_) return std::nullopt;
    // The program's own questions cannot be seen behind the notice: Ctrl-C ends the run.
    if (endedBehindNotice_) throw ProgramExit{kExitBreak};
    if (!tooSmall_ && resized_) {
      resized_ = false;
      return Resize{columns_, rows_};
    }
    if (!tooSmall_ && input_.HasEvent()) return input_.TakeEvent();
    int wait = -1;
    if (deadline) {
      const int64_t left = *deadline - NowMs();
      if (left <= 0) return TimeUp{};
      wait = static_cast<int>(std::min<int64_t>(left, 1 << 30));
    }
    ReadWaitingInput(wait);
  }
}

bool ConsoleWindowHost::TakeBreak() {
  TakeInterrupts();
  // Looks at the typed input now and then: output calls this for every character.
  if (const int64_t now = NowMs(); !breakPending_ && now - lastInputLookMs_ >= kInputLookMs) {
    lastInputLookMs_ = now;
    ReadWaitingInput(0);
  }
  return std::exchange(breakPending_, false);
}

void ConsoleWindowHost::DiscardKeys() {
  ReadWaitingInput(0);
  input_.DiscardKeys();
}

void ConsoleWindowHost::Bell() {
  console_window::Bell();
}

// A Ctrl-Break, or a Ctrl-C sent from outside, counts as a typed Ctrl-C: a Ctrl-Break, or the
// key byte 3 when the program takes control keys as keys.
void ConsoleWindowHost::TakeInterrupts() {
  while (console_window::TakeInterrupt()) input_.TypeCtrlC();
  while (input_.TakeBreak()) breakPending_ = true;
}

// Waits up to the time-out (-1: without end) for input records or a control event and takes
// every record waiting; a new window size is measured and the screen drawn anew for it.
void ConsoleWindowHost::ReadWaitingInput(int timeoutMs) {
  const console_window::InputWait wait = console_window::WaitForInput(timeoutMs);
  if (wait == console_window::InputWait::kLost) lost_ = true;
  if (wait == console_window::InputWait::kRecords) {
    std::array<ConsoleInputRecord, 64> records;
    const size_t count = console_window::ReadInput(records.data(), records.size());
    for (size_t i = 0; i < count; ++i) input_.Take(records[i]);
  }
  // The console reports sizes also where nothing changed (the run's own fitting of the buffer).
  if (input_.TakeResize() && CheckWindowSize()) {
    Draw(true);
    resized_ = true;
  }
  if (tooSmall_ && DropEventsBehindNotice(input_)) endedBehindNotice_ = true;
  while (input_.TakeBreak()) breakPending_ = true;
}

}  // namespace kb
