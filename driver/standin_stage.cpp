// A stand-in pipeline stage for the driver's tests: logs its arguments, copies its input
// to its output with its own name appended, and exits with a chosen status, or waits to be
// killed after saying its process id.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string self = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : "?";
  const std::string name = self.substr(self.rfind('/') + 1);
  if (const char* log = std::getenv("STANDIN_LOG")) {
    std::ofstream out(log, std::ios::app);
    out << name;
    for (int i = 0; i < argc; ++i) out << " [" << argv[i] << "]";
    out << "\n";
  }
  std::string content;
  if (argc > 1 && std::string(argv[1]) != "con") {
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    content = s.str();
  }
  content += name + "\n";
  if (argc > 2 && std::string(argv[2]) != "con") {
    std::ofstream(argv[2], std::ios::binary) << content;
  } else {
    std::cout << content;
  }
  const std::string hang = "STANDIN_HANG_" + name;
  if (const char* pid_file = std::getenv(hang.c_str())) {
    const std::string part = std::string(pid_file) + ".part";
    std::ofstream(part) << getpid() << "\n";
    std::rename(part.c_str(), pid_file);  // whole, so that the test reads no half number
    for (;;) pause();
  }
  const std::string fail = "STANDIN_FAIL_" + name;
  if (const char* status = std::getenv(fail.c_str())) return std::atoi(status);
  return 0;
}
