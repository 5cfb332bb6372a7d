// output: reads finished record lines and writes them in the form and charset asked for.
#include "output/output.h"

#include <cerrno>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "output/encoder.h"
#include "output/forms.h"
#include "output/grades.h"
#include "output/messages.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/io.h"
#include "platform/process.h"
#include "platform/workfile.h"
#include "formats/record.h"
#include "sjislib/sjislib.h"

namespace output {
namespace {

enum class Code { kSjis, kUtf8, kEucjp };

constexpr std::size_t kBlockRecords = 1024;

// A setting that run() refuses before it reads a record; the message says which.
struct Refusal {
  std::string message;
};

struct Settings {
  Form form = Form::kText;
  std::optional<Code> code;  // none: decided by where the output goes
  RomajiStyle romaji = RomajiStyle::kHepburn;
  int level = 0;                  // QORLEVEL; 0 when unset
  std::optional<Grades> grades;   // read when a level is asked for
};

// kangrade.tbl from TBL, the current directory or the data directory; asked for only by
// QORLEVEL, so its absence matters only then.
Grades read_grades() {
  auto file = sjis::fopenenv(kGradeTable, platform::Mode::kBinary, "TBL");
  if (!file) {
    throw Refusal{no_grade_table()};
  }
  const auto text = file->read_all();
  if (!text) {
    throw Refusal{cant_read(kGradeTable)};
  }
  long bad = 0;
  auto grades = Grades::parse(*text, &bad);
  if (!grades) {
    throw Refusal{bad_grade_line(bad)};
  }
  return std::move(*grades);
}

// Whether the charset has the Latin letters with macron and circumflex.
bool holds_long_marks(const std::string& charset) {
  return charset == "UTF-8" || charset == "utf-8" || charset == "UTF8" || charset == "utf8" ||
         charset.starts_with("EUC-JP") || charset.starts_with("eucJP");
}

// "text, kana, ... or words-json".
std::string form_list() {
  std::string list;
  const auto names = form_names();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) list += i + 1 == names.size() ? " or " : ", ";
    list += names[i].name;
  }
  return list;
}

// An unset or empty variable keeps the default; anything else must name a value, else a
// Refusal is thrown.
Settings read_settings() {
  Settings s;
  if (const auto fmt = platform::get_env("QORFMT"); fmt && !fmt->empty()) {
    const auto form = form_from_name(*fmt);
    if (!form) {
      throw Refusal{unknown_format(*fmt, form_list())};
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
      throw Refusal{unknown_code(*code)};
    }
  }
  if (const auto style = platform::get_env("QORROMAJI"); style && !style->empty()) {
    const auto romaji = romaji_style_from_name(*style);
    if (!romaji) {
      throw Refusal{unknown_romaji(*style)};
    }
    s.romaji = *romaji;
  }
  if (const auto level = platform::get_env("QORLEVEL"); level && !level->empty()) {
    const bool digits = level->size() <= 2 && level->find_first_not_of("0123456789") == std::string::npos;
    s.level = digits ? std::stoi(*level) : -1;
    if (!is_level(s.level)) {
      throw Refusal{unknown_level(*level)};
    }
    s.grades = read_grades();
  }
  return s;
}

// The iconv name of the output's charset; empty for Shift-JIS, which goes out as it is.
std::string target_charset(const Settings& s, int fd) {
  if (always_utf8(s.form)) return "UTF-8";  // JSON text is UTF-8 by definition, and our pages
  if (!s.code) return platform::console_charset(fd).value_or("");
  switch (*s.code) {
    case Code::kSjis: return "";
    case Code::kUtf8: return "UTF-8";
    case Code::kEucjp: return "EUC-JP-MS";  // EUC-JP with the CP932 extensions
  }
  return "";
}

Settings read_settings_or_exit() {
  try {
    return read_settings();
  } catch (const Refusal& r) {
    platform::write_stderr(r.message);
    throw platform::ProgramExit{kExitFatal};
  }
}

// The encoder and form run() writes through, for the settings read.
struct Built {
  std::unique_ptr<Encoder> encoder;  // on the heap: the form keeps a reference to it
  std::unique_ptr<Formatter> formatter;
  std::string charset;
};

std::optional<Built> build(const Settings& settings, platform::Writer& out) {
  Built b;
  b.charset = target_charset(settings, out.fd());
  auto encoder = Encoder::open(out, b.charset);
  if (!encoder) return std::nullopt;
  b.encoder = std::make_unique<Encoder>(std::move(*encoder));
  // Shift-JIS is the DOS side of the suite and keeps its CR LF; UTF-8, EUC-JP and JSON
  // follow the Unix convention.
  const std::string_view line_end = b.charset.empty() ? "\r\n" : "\n";
  FormOptions options;
  options.romaji = settings.romaji;
  options.long_marks = holds_long_marks(b.charset);
  options.level = settings.level;
  options.grades = settings.grades ? &*settings.grades : nullptr;
  b.formatter = make_formatter(settings.form, *b.encoder, line_end, options);
  return b;
}

// The message for the characters written as a replacement mark.
std::string replaced_message(unsigned long count, const std::string& charset) {
  // The user asked for EUC-JP; the extended table behind it is ours to know.
  return replaced(count, charset == "EUC-JP-MS" ? "EUC-JP" : charset);
}

}  // namespace

struct Sink::State {
  Settings settings;
  Built built;
};

Sink::Sink(std::unique_ptr<State> state) : state_(std::move(state)) {}
Sink::~Sink() = default;

std::unique_ptr<Sink> Sink::open(platform::Writer& out, std::string* message) {
  auto state = std::make_unique<State>();
  try {
    state->settings = read_settings();
  } catch (const Refusal& r) {
    *message = r.message;
    return nullptr;
  }
  auto built = build(state->settings, out);
  if (!built) {
    *message = cant_convert(target_charset(state->settings, out.fd()));
    return nullptr;
  }
  state->built.charset = std::move(built->charset);
  state->built.encoder = std::move(built->encoder);
  state->built.formatter = std::move(built->formatter);
  return std::unique_ptr<Sink>(new Sink(std::move(state)));
}

Encoder& Sink::encoder() { return *state_->built.encoder; }
Formatter& Sink::formatter() { return *state_->built.formatter; }
unsigned long Sink::replaced() const { return state_->built.encoder->replaced(); }
std::string Sink::replaced_message(unsigned long count) const {
  return output::replaced_message(count, state_->built.charset);
}
std::string Sink::replaced_message() const {
  const unsigned long count = state_->built.encoder->replaced();
  return count == 0 ? std::string() : output::replaced_message(count, state_->built.charset);
}

std::optional<std::string> refusal_before_run(std::string_view output_path) {
  try {
    read_settings();
  } catch (const Refusal& r) {
    return r.message;
  }
  if (!platform::is_console_name(output_path)) {
    if (const int error = platform::can_create(std::string(output_path)); error != 0) {
      return cant_open(output_path, error);
    }
  }
  return std::nullopt;
}

int run(const std::vector<std::string_view>& args) {
  const Settings settings = read_settings_or_exit();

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
  // Creating the output truncates it, and appending to it would read its own text: the input
  // must not be that file.
  if (named_output ? platform::is_same_file(*in, out_name)
                   : platform::is_same_file(*in, platform::Writer::standard_output(platform::Mode::kBinary))) {
    platform::write_stderr(output_is_input(out_name));
    return kExitFatal;
  }
  if (named_output) {
    out = platform::Writer::create(out_name, platform::Mode::kBinary);
    if (!out) {
      platform::write_stderr(cant_open(out_name, errno));
      return kExitFatal;
    }
  } else {
    out = platform::Writer::standard_output(platform::Mode::kBinary);
  }

  auto built = build(settings, *out);
  if (!built) {
    platform::write_stderr(cant_convert(target_charset(settings, out->fd())));
    return kExitFatal;
  }
  const std::string& charset = built->charset;
  Encoder* encoder = built->encoder.get();
  Formatter* formatter = built->formatter.get();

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
    platform::write_stderr(replaced_message(encoder->replaced(), charset));
  }
  return kExitOk;
}

}  // namespace output
