// qorout: analyse a text file through the four pipeline stages.
#include <string_view>
#include <vector>

#include "driver/qorout.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  return driver::run(args);
}
