// QOR2: asks for a record file and a word-line file, and writes one line per word.
#include "tools/qor2/qor2.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/console.h"
#include "tools/qor2/messages.h"

namespace qor2 {
namespace {

constexpr std::size_t kUsedColumns = 15;  // nothing past column 15 of a record is looked at
constexpr std::size_t kNameKeep = 4096;

// Byte-wise unsigned order in which a proper prefix sorts first.
bool less(Bytes a, Bytes b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

bool within(Bytes c, Bytes low, Bytes high) { return !less(c, low) && !less(high, c); }

constexpr unsigned char kUpperA[] = {0x82, 0x60}, kUpperZ[] = {0x82, 0x79};  // Ａ Ｚ
constexpr unsigned char kHiraA[] = {0x82, 0xA0}, kHiraN[] = {0x82, 0xF1};    // あ ん
constexpr unsigned char kKataA[] = {0x83, 0x41}, kKataKe[] = {0x83, 0x96};   // ア ヶ
constexpr unsigned char kDigit0[] = {0x82, 0x4F}, kDigit9[] = {0x82, 0x58};  // ０ ９
constexpr unsigned char kBlankSlot[] = {' ', ' '};

Bytes slice(Bytes line, std::size_t from, std::size_t n) {
  if (from >= line.size()) return {};
  return line.subspan(from, std::min(n, line.size() - from));
}

bool is_blank_slot(Bytes b) { return std::ranges::equal(b, Bytes(kBlankSlot)); }

void append(std::string& s, Bytes b) {
  s.append(reinterpret_cast<const char*>(b.data()), b.size());
}

std::string read_name(platform::Reader& keyboard) {
  unsigned char buf[kNameKeep];
  std::size_t len = 0;
  if (!keyboard.read_line(buf, sizeof buf, &len)) return {};
  return std::string(reinterpret_cast<const char*>(buf), len);
}

}  // namespace

char classify(Bytes c, bool from_reading) {
  if (within(c, kUpperA, kUpperZ)) return 'U';
  if (within(c, kHiraA, kHiraN)) return 'S';
  if (within(c, kKataA, kKataKe)) return from_reading ? 'T' : 'U';
  if (within(c, kDigit0, kDigit9)) return 'X';
  return 'Y';
}

std::string to_hiragana(Bytes slot) {
  std::string out;
  // Only a two-byte character whose code text starts with "83" is converted; a slot cut
  // to one byte is a one-byte character.
  if (slot.size() != 2 || slot[0] != 0x83) {
    append(out, slot);
    return out;
  }
  // Character numbers: each lead byte owns 188 trail positions, 0x40-0x7E then 0x80-0xFC.
  const int trail_index = slot[1] <= 0x7E ? slot[1] - 0x40 : slot[1] - 0x41;
  const int number = 256 + (0x83 - 0x81) * 188 + trail_index - 94;
  const int lead_index = (number - 256) / 188;
  const int trail_pos = (number - 256) % 188;
  out += static_cast<char>(lead_index < 31 ? 0x81 + lead_index : 0xC1 + lead_index);
  out += static_cast<char>(trail_pos < 63 ? 0x40 + trail_pos : 0x41 + trail_pos);
  return out;
}

void WordBuilder::update_class(char letter) {
  if (letter_ == 0) letter_ = letter;
  if (letter_ != letter) letter_ = 'V';  // mixed classes; once V, always V
}

WordBuilder::Step WordBuilder::add(Bytes line, std::string* word_line) {
  const Bytes character = slice(line, 0, 2);
  append(word_, character);
  if (!is_blank_slot(slice(line, 3, 2))) {
    for (std::size_t at = 3; at <= 9; at += 2) {
      const Bytes slot = slice(line, at, 2);
      if (is_blank_slot(slot)) break;
      if (slot.empty()) return Step::kShortLine;
      update_class(classify(slot, true));  // classified before it is turned into hiragana
      reading_ += to_hiragana(slot);
    }
  } else {
    append(reading_, character);  // no reading: the character itself, as it is
    update_class(classify(character, false));
  }
  if (line.size() <= 11 || line[11] != '1') return Step::kOpen;

  std::string& w = *word_line;
  w.assign(1, letter_);
  append(w, slice(line, 12, 1));  // p_o_s
  append(w, slice(line, 13, 2));  // conj, and column 15 when the line has one
  w += ',';
  w += word_.substr(0, 2);
  w += ',' + reading_ + ',' + word_ + ',' + reading_;
  word_.clear();
  reading_.clear();
  letter_ = 0;
  return Step::kClosed;
}

int run(platform::Reader& keyboard) {
  platform::Console screen(STDOUT_FILENO);
  screen.write(kInputPrompt);
  const std::string input_name = read_name(keyboard);
  screen.write(kOutputPrompt);
  const std::string output_name = read_name(keyboard);
  screen.write(kWorking);

  auto in = platform::Reader::open(input_name, platform::Mode::kText);
  if (!in) {
    platform::write_stderr(cannot_open(input_name, std::strerror(errno)));
    return kExitFailed;
  }
  // Creating the output truncates it: the input must not be that file.
  if (platform::is_same_file(*in, output_name)) {
    platform::write_stderr(output_is_input(output_name));
    return kExitFailed;
  }
  auto out = platform::Writer::create(output_name, platform::Mode::kText);
  if (!out) {
    platform::write_stderr(cannot_create(output_name, std::strerror(errno)));
    return kExitFailed;
  }
  WordBuilder words;
  std::string word_line;
  unsigned char line[kUsedColumns];
  std::size_t len = 0;
  for (unsigned long number = 1; in->read_line(line, sizeof line, &len); ++number) {
    const auto step = words.add(Bytes(line, len), &word_line);
    if (step == WordBuilder::Step::kShortLine) {
      out->close();  // the word lines written so far stay
      platform::write_stderr(short_line(input_name, number));
      return kExitFailed;
    }
    if (step == WordBuilder::Step::kClosed) {
      out->write(word_line);
      out->put('\n');
    }
  }
  // A word still open at the end of the input is dropped: no record closed it.
  if (in->error()) {
    out->close();
    platform::write_stderr(read_error(input_name));
    return kExitFailed;
  }
  if (!out->close()) {
    platform::write_stderr(write_error(output_name));
    return kExitFailed;
  }
  // The prompts went nowhere: the user did not see what was asked, so no success either.
  if (screen.error() != 0) {
    platform::write_stderr(screen_error(std::strerror(screen.error())));
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qor2
