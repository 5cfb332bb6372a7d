// The one true global: the signal handler's flag, with the children a caught termination
// signal is passed on to.
#include "platform/interrupt.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace platform {
namespace {

// More than any program of the suite runs at a time (qorpar's worker runs three).
constexpr int kMaxChildren = 16;

volatile std::sig_atomic_t g_interrupted = 0;
volatile std::sig_atomic_t g_termination = 0;
// Process ids, 0 for a free slot; a negative one for a child that takes SIGHUP as SIGTERM.
std::atomic<int> g_children[kMaxChildren];
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
bool g_installed = false;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

extern "C" void on_termination(int signal) {
  const int saved = errno;
  if (g_termination == 0) {
    g_termination = signal;
  }
  g_interrupted = 1;
  for (std::atomic<int>& child : g_children) {
    const int entry = child.load();
    if (entry > 0) {
      ::kill(entry, signal);
    } else if (entry < 0) {
      ::kill(-entry, signal == SIGHUP ? SIGTERM : signal);
    }
  }
  errno = saved;
}

}  // namespace

void install_interrupt_handler() {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a read in progress returns EINTR
  sigaction(SIGINT, &action, nullptr);
  g_installed = true;
}

bool interrupt_handler_installed() { return g_installed; }

bool interrupted() { return g_interrupted != 0; }

sigset_t termination_signals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

void forward_termination_signals() {
  struct sigaction action {};
  action.sa_handler = on_termination;
  action.sa_mask = termination_signals();  // one handler at a time
  action.sa_flags = 0;                     // no SA_RESTART: waits and reads return EINTR
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    // A signal ignored from the start (a background job's SIGINT, nohup's SIGHUP) stays
    // ignored, here and in the children.
    if (old.sa_handler != SIG_IGN) {
      sigaction(signal, &action, nullptr);
    }
  }
  g_installed = true;
}

int termination_signal() { return g_termination; }

void die_by_signal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  _exit(128 + signal);  // only if the signal did not end the program after all
}

TerminationSignalsBlocked::TerminationSignalsBlocked() {
  const sigset_t set = termination_signals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

TerminationSignalsBlocked::~TerminationSignalsBlocked() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void note_child(int pid) {
  for (std::atomic<int>& child : g_children) {
    int expected = 0;
    if (child.compare_exchange_strong(expected, pid)) {
      return;
    }
  }
}

void forget_child(int pid) {
  for (std::atomic<int>& child : g_children) {
    int expected = pid;
    if (child.compare_exchange_strong(expected, 0)) {
      return;
    }
    expected = -pid;
    if (child.compare_exchange_strong(expected, 0)) {
      return;
    }
  }
}

void hang_up_as_termination(int pid) {
  for (std::atomic<int>& child : g_children) {
    int expected = pid;
    if (child.compare_exchange_strong(expected, -pid)) {
      return;
    }
  }
}

}  // namespace platform
