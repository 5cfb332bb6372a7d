// The one true global: the signal handler's flag.
#include "platform/interrupt.h"

#include <csignal>

namespace platform {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;
bool g_installed = false;

extern "C" void on_interrupt(int) { g_interrupted = 1; }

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

}  // namespace platform
