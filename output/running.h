// The line layout that every running-text form shares.
#pragma once

#include <algorithm>
#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "output/encoder.h"
#include "output/forms.h"
#include "formats/record.h"

namespace output {

inline bool is_full_stop(const reading::MojiBuf& r) { return r.i_r[0] == 0x81 && r.i_r[1] == 0x42; }

// The running-text forms share their lines: a line after every "。" and at the end, or with
// lines kept one per input line (an empty input line too gives its line). The
// Form is called without a virtual call per record:
//   start(text, line_end)  once, before anything else (a page's head)
//   note(records)          each run of records before its records are put (word ends)
//   open_line(text), put(record, text), close_line(text)   one line
//   finish(text)           once, after the last line (a page's foot)
template <class Form>
class Running final : public Formatter {
 public:
  Running(Encoder& out, std::string_view line_end, Lines lines, Form form)
      : out_(out), line_end_(line_end), at_full_stop_(lines == Lines::kSentences),
        form_(std::move(form)) {
    form_.start(out_.text(), line_end_);
  }

  void record(const reading::MojiBuf& r) override { records(std::span(&r, 1)); }
  void records(std::span<const reading::MojiBuf> rs) override {
    form_.note(rs);
    std::string& text = out_.text();  // the encoder's buffer: a flush empties it in place
    if constexpr (requires(Form f, const reading::MojiBuf& r, char* p) {
                    { f.put_raw(r, p) } -> std::same_as<char*>;
                    Form::kMostBytes;
                  }) {
      // A form that writes a record through a pointer: room for a run of records is made
      // once, and the run is written without a length check per byte.
      while (!rs.empty()) {
        if (!open_) open_line();
        const std::size_t limit = std::min(rs.size(), kRun);
        // Lines end only at the input's line ends unless a full stop ends them too.
        std::size_t n = at_full_stop_ ? 0 : limit;
        bool stop = false;
        while (n < limit && !stop) stop = is_full_stop(rs[n++]);
        const std::size_t start = text.size();
        text.resize(start + n * Form::kMostBytes);
        char* end = text.data() + start;
        for (std::size_t i = 0; i < n; ++i) end = form_.put_raw(rs[i], end);
        text.resize(static_cast<std::size_t>(end - text.data()));
        if (stop) close_line();
        out_.maybe_flush();
        rs = rs.subspan(n);
      }
    } else {
      for (const reading::MojiBuf& r : rs) {
        if (!open_) open_line();
        form_.put(r, text);
        if (at_full_stop_ && is_full_stop(r)) close_line();
        out_.maybe_flush();
      }
    }
  }
  void words(std::span<const formats::FoundWord> found) override {
    if constexpr (requires(Form f) { f.found(found); }) form_.found(found);
  }
  bool wants_words() const override {
    return requires(Form f, std::span<const formats::FoundWord> found) { f.found(found); };
  }
  void begin_line(long, std::string_view) override {
    if (!open_) open_line();
  }
  void end_line() override {  // an empty input line gives its line too
    if (!open_) open_line();
    close_line();
    out_.maybe_flush();
  }
  void finish() override {
    if (open_) close_line();
    form_.finish(out_.text());
    out_.flush();
  }

 private:
  void open_line() {
    form_.open_line(out_.text());
    open_ = true;
  }
  void close_line() {
    form_.close_line(out_.text());
    out_.text() += line_end_;
    open_ = false;
  }
  static constexpr std::size_t kRun = 1024;  // records between looks at the buffer's size
  Encoder& out_;
  std::string_view line_end_;
  bool at_full_stop_;
  bool open_ = false;
  Form form_;
};

// The parts of the Form interface most forms leave empty.
struct FormBase {
  void start(std::string&, std::string_view) {}
  void note(std::span<const reading::MojiBuf>) {}
  void open_line(std::string&) {}
  void finish(std::string&) {}
};

}  // namespace output
