// qor: the front door of the suite.
#include <new>
#include <string_view>
#include <vector>

#include "front/qor.h"
#include "platform/io.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  try {
    return front::run(args);
  } catch (const std::bad_alloc&) {
    platform::write_stderr("qor: not enough memory\n");
    return 1;
  }
}
