// output: the last pipeline stage, finished records to the text the user reads.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Writer;
}

namespace output {

class Encoder;
class Formatter;

// The encoder and form run() writes through, from the same settings, for a driver that runs
// the chain in process and feeds the records itself.
class Sink {
 public:
  // Reads the settings run() reads and opens its encoder over `out`; none, with run()'s
  // message for the refusal in `message`, when run() would refuse them.
  static std::unique_ptr<Sink> open(platform::Writer& out, std::string* message);
  ~Sink();
  Encoder& encoder();
  Formatter& formatter();
  // What run() says after the last record about characters written as a replacement mark;
  // empty when there were none.
  std::string replaced_message() const;
  // The same message for `count` characters (summed over several encoders).
  std::string replaced_message(unsigned long count) const;
  unsigned long replaced() const;

 private:
  struct State;
  explicit Sink(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// args[1] the record file, args[2] the result file; missing or a console name means the
// standard stream. Reads QORFMT and QORCODE. Gives the exit status.
int run(const std::vector<std::string_view>& args);

// What run() would refuse before reading a single record, for a driver to learn before its
// stages run: a setting it does not accept (QORFMT, QORCODE and the others it reads, with
// the tables they need), or an output path whose file cannot be opened for writing ("con" in
// any case is always fine). Gives run()'s message for it; none when there is nothing to
// refuse. Creates nothing.
std::optional<std::string> refusal_before_run(std::string_view output_path);

}  // namespace output
