// The user's interrupt key (Ctrl-C) as a flag that the main loop checks, and the termination
// signals that a program running others passes on to them.
#pragma once

#include <signal.h>

namespace platform {

// Installs the SIGINT handler. A blocking read is cut short (no restart), so a program
// waiting on a pipe or the keyboard notices the interrupt at once.
void install_interrupt_handler();

// True once the interrupt key has been pressed, or a termination signal has come to a
// program that forwards them.
bool interrupted();

// True once install_interrupt_handler() or forward_termination_signals() has run; readers
// then wait for input in a way that an interrupt always ends.
bool interrupt_handler_installed();

// For a program that runs others: SIGINT, SIGTERM and SIGHUP (each unless it was ignored
// when the program started) are caught from now on. The handler passes the signal on at once
// to every child started by start_program() or run_program() and not yet waited for, and
// notes it; blocking reads are cut short as by the interrupt key. The program then waits for
// its children, cleans up and ends with die_by_signal(termination_signal()).
void forward_termination_signals();

// The first termination signal that came; 0 while none has.
int termination_signal();

// Ends the program by `signal` as if it had never been caught, so that its caller (a shell)
// sees death by that signal.
[[noreturn]] void die_by_signal(int signal);

// The set SIGINT, SIGTERM, SIGHUP.
sigset_t termination_signals();

// While one lives, the calling thread takes none of the termination signals; a thread started
// meanwhile keeps them blocked for its life, so that they always reach the main thread and cut
// its waits short.
class TerminationSignalsBlocked {
 public:
  TerminationSignalsBlocked();
  ~TerminationSignalsBlocked();
  TerminationSignalsBlocked(const TerminationSignalsBlocked&) = delete;
  TerminationSignalsBlocked& operator=(const TerminationSignalsBlocked&) = delete;
  const sigset_t& previous() const { return previous_; }  // the mask before

 private:
  sigset_t previous_;
};

// The children a forwarded signal goes to, kept by the code that starts and waits for them.
void note_child(int pid);
void forget_child(int pid);

// For a child to which a hangup means "finish what you are doing" (GNU parallel): a SIGHUP
// goes on to it as SIGTERM, so that it stops as the others do. Mark it with the termination
// signals blocked from before its start, so that no hangup reaches it unchanged.
void hang_up_as_termination(int pid);

}  // namespace platform
