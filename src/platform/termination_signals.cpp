#include "platform/termination_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

#include "text/work_folder.h"

namespace quarn {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe through which the handler tells the event loop: a handler may do next to nothing
// (no allocation, no lock, no Qt), so it only writes the signal's number.
int ending_pipe[2] = {-1, -1};

extern "C" void NoteEndingSignal(int number) {
  const int saved = errno;
  const auto byte = static_cast<unsigned char>(number);
  [[maybe_unused]] const ssize_t written = write(ending_pipe[1], &byte, 1);
  errno = saved;
}

void EndBy(int number) {
  EraseOwnWorkFolders();
  RemoveEmptyDefaultFolder();
  // Ended by the signal itself, so that whoever sent it sees what became of the program.
  std::signal(number, SIG_DFL);
  std::raise(number);
  _exit(128 + number);
}

}  // namespace

void EndCleanlyOnTerminationSignals() {
  // A limit on the size of the user's files (ulimit -f) would end the program by SIGXFSZ at
  // the write that passes it, without a word and with the input not yet saved; ignored, the
  // write fails with "File too large", which the run and every save report as they report a
  // full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  if (ending_pipe[0] >= 0 || pipe2(ending_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier =
      new QSocketNotifier(ending_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    unsigned char number = 0;
    if (read(ending_pipe[0], &number, 1) == 1) EndBy(number);
  });
  struct sigaction action {};
  action.sa_handler = NoteEndingSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kEndingSignals) sigaction(number, &action, nullptr);
}

}  // namespace quarn
