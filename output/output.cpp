// output: reads finished record lines and writes them in the form and charset asked for.
#include "output/output.h"

#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "output/encoder.h"
#include "output/forms.h"
#include "output/messages.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/io.h"
#include "platform/process.h"
#include "platform/workfile.h"
#include "reading/record.h"

namespace output {
namespace {

enum class Code { kSjis, kUtf8, kEucjp };

constexpr std::size_t kBlockRecords = 1024;

struct Settings {
  Form form = Form::kText;
  std::optional<Code> code;  // none: decided by where the output goes
};

// An unset or empty variable keeps the default; anything else must name a value. Gives
// none, with the message in `problem`, for a value that names nothing.
std::optional<Settings> parse_settings(std::string& problem) {
  Settings s;
  if (const auto fmt = platform::get_env("QORFMT"); fmt && !fmt->empty()) {
    const auto form = form_from_name(*fmt);
    if (!form) {
      problem = unknown_format(*fmt);
      return std::nullopt;
    }
    s.form = *form;
  }
  if (const auto code = platform::get_env("QORCODE"); code && !code->empty()) {
    if (*code == "sjis") {
      s.code = Code::kSjis;
    } else if (*code == "utf8") {
      s.code = Code::kUtf8;
    } else if (*code == "eucjp") {
      s.code = Code::kEucjp;
    } else {
      problem = unknown_code(*code);
      return std::nullopt;
    }
  }
  return s;
}

Settings read_settings() {
  std::string problem;
  const auto s = parse_settings(problem);
  if (!s) {
    platform::write_stderr(problem);
    throw platform::ProgramExit{kExitFatal};
  }
  return *s;
}

// The iconv name of the output's charset; empty for Shift-JIS, which goes out as it is.
std::string target_charset(const Settings& s, int fd) {
  if (s.form == Form::kJson) return "UTF-8";  // JSON text is UTF-8 by definition
  if (!s.code) return platform::console_charset(fd).value_or("");
  switch (*s.code) {
    case Code::kSjis: return "";
    case Code::kUtf8: return "UTF-8";
    case Code::kEucjp: return "EUC-JP-MS";  // EUC-JP with the CP932 extensions
  }
  return "";
}

}  // namespace

std::optional<std::string> refusal_before_run(std::string_view output_path) {
  std::string problem;
  if (!parse_settings(problem)) {
    return problem;
  }
  if (!platform::is_console_name(output_path)) {
    if (const int error = platform::can_create(std::string(output_path)); error != 0) {
      return cant_open(output_path, error);
    }
  }
  return std::nullopt;
}

int run(const std::vector<std::string_view>& args) {
  const Settings settings = read_settings();

  const bool named_input = args.size() > 1 && !platform::is_console_name(args[1]);
  const bool named_output = args.size() > 2 && !platform::is_console_name(args[2]);
  const std::string in_name = named_input ? std::string(args[1]) : "standard input";
  const std::string out_name = named_output ? std::string(args[2]) : "standard output";

  std::optional<platform::Reader> in;
  if (named_input) {
    in = platform::Reader::open(in_name, platform::Mode::kText);
    if (!in) {
      platform::write_stderr(cant_open(in_name, errno));
      return kExitFatal;
    }
  } else {
    in = platform::Reader::standard_input(platform::Mode::kText);
  }
  std::optional<platform::Writer> out;
  if (named_output) {
    out = platform::Writer::create(out_name, platform::Mode::kBinary);
    if (!out) {
      platform::write_stderr(cant_open(out_name, errno));
      return kExitFatal;
    }
  } else {
    out = platform::Writer::standard_output(platform::Mode::kBinary);
  }

  const std::string charset = target_charset(settings, out->fd());
  auto encoder = Encoder::open(*out, charset);
  if (!encoder) {
    platform::write_stderr(cant_convert(charset));
    return kExitFatal;
  }
  // Shift-JIS is the DOS side of the suite and keeps its CR LF; UTF-8, EUC-JP and JSON
  // follow the Unix convention.
  const std::string_view line_end = charset.empty() ? "\r\n" : "\n";
  const auto formatter = make_formatter(settings.form, *encoder, line_end);

  // Records are read in runs (up to a sentence end, or a block), straight from the read
  // buffer where a line is a plain record line.
  std::vector<reading::MojiBuf> block(kBlockRecords);
  for (bool writing = true; writing;) {
    const int count = reading::read_sentence(*in, block);
    if (count <= 0) break;
    formatter->records(std::span(block.data(), static_cast<std::size_t>(count)));
    writing = !out->error();  // the output is gone: no use reading on
  }
  if (in->error()) {
    platform::write_stderr(cant_read(in_name));
    return kExitFatal;
  }
  formatter->finish();
  if (!out->close() || out->error()) {
    platform::write_stderr(cant_write(out_name));
    return kExitFatal;
  }
  if (encoder->replaced() > 0) {
    // The user asked for EUC-JP; the extended table behind it is ours to know.
    platform::write_stderr(replaced(encoder->replaced(), charset == "EUC-JP-MS" ? "EUC-JP" : charset));
  }
  return kExitOk;
}

}  // namespace output
