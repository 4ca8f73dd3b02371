#include "terminal/crash_farewell.h"

#include "system/write_fully.h"

namespace kb {

void CrashFarewell::Keep(const ScreenView& view) {
  const int kept = kept_.load(std::memory_order_relaxed);
  const int next = kept == 0 ? 1 : 0;
  screens_[static_cast<size_t>(next)] = view.screen;
  cursors_[static_cast<size_t>(next)] = view.cursor;
  // A signal handler on this thread sees the copy whole once the index names it.
  std::atomic_signal_fence(std::memory_order_release);
  kept_.store(next, std::memory_order_release);
}

std::string_view CrashFarewell::LastScreenBytes() {
  const int kept = kept_.load(std::memory_order_acquire);
  if (kept < 0) return {};
  std::atomic_signal_fence(std::memory_order_acquire);
  const size_t k = static_cast<size_t>(kept);
  return encoder_.Leave({screens_[k], cursors_[k]});
}

void CrashFarewell::WriteTo(int output) {
  const std::string_view screen = LastScreenBytes();
  if (screen.empty()) return;
  const char cancel = '\x18';  // cancels an escape sequence the crash may have cut off
  WriteFully(output, &cancel, 1);
  WriteFully(output, modesOff_.data(), modesOff_.size());
  const std::string_view erase = TerminalOutput::kEraseBeforeLeaving;
  WriteFully(output, erase.data(), erase.size());
  WriteFully(output, screen.data(), screen.size());
}

}  // namespace kb
