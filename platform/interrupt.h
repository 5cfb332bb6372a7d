// The user's interrupt key (Ctrl-C) as a flag that the main loop checks.
#pragma once

namespace platform {

// Installs the SIGINT handler. A blocking read is cut short (no restart), so a program
// waiting on a pipe or the keyboard notices the interrupt at once.
void install_interrupt_handler();

// True once the interrupt key has been pressed.
bool interrupted();

// True once install_interrupt_handler() has run; readers then wait for input in a way that
// an interrupt always ends.
bool interrupt_handler_installed();

}  // namespace platform
