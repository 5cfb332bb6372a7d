// The charset conversions of the library: CP932 tables filled by iconv, EUC-JP through iconv.
#include "lib/charset.h"

#include "output/kana.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace qor::detail {
namespace {

// iconv_open gives this same value when it fails, so a Transcoder handle holding kClosed is either
// not opened yet or failed to open. One comparison covers both, and a later call tries the open
// again.
const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, so those bytes must not be
// taken as the start of a pair.
bool is_lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// This leaves 63 trails from 0x40 to 0x7E and 125 from 0x80 to 0xFC, 188 for each lead;
// carried_index and carried_code count by the same 188.
bool is_trail(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// One conversion of a whole piece; false when iconv refuses any of it.
bool convert_all(iconv_t cd, const char* in, std::size_t size, std::string& out) {
  // The descriptor is used for thousands of pieces, some of which fail, so each conversion first
  // puts it back to its initial state.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Enough for one character, which is what build() passes. A longer result makes iconv fail for
  // want of room, and the piece counts as refused.
  char buffer[16];
  char* from = const_cast<char*>(in);  // iconv's prototype; it does not write the input
  std::size_t left = size;
  char* to = buffer;
  std::size_t room = sizeof buffer;
  if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1) || left != 0) {
    return false;
  }
  // With no input, iconv writes out whatever it still holds back for the end of the text; without
  // this call such a character would be missing from the result.
  if (iconv(cd, nullptr, nullptr, &to, &room) == static_cast<std::size_t>(-1)) {
    return false;
  }
  out.assign(buffer, static_cast<std::size_t>(to - buffer));
  return true;
}

// Checks only the length, so the bytes must already be one valid sequence. For E3 81 82 the parts
// are 0x3000, 0x40 and 0x02, which give U+3042. An empty or overlong view gives 0xFFFFFFFF, which
// lies outside the table build() fills and is skipped there.
std::uint32_t code_point(std::string_view utf8) {
  const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
  switch (utf8.size()) {
    case 1: return b[0];
    case 2: return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    case 3: return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    case 4: return (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
    default: return 0xFFFFFFFF;
  }
}

// The length of the UTF-8 sequence at text[i], or 0 when it is not valid there.
std::size_t utf8_length(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  // Past the end this gives 0, which is no continuation byte, so a sequence cut off by the end of
  // the text fails the same tests as a malformed one. The caller must keep i itself inside the
  // text.
  auto at = [&](std::size_t k) -> unsigned {
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
  };
  auto cont = [](unsigned b) { return (b & 0xC0) == 0x80; };
  if (b0 < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms; like a stray
  // continuation byte, they fall through to the final 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(at(1)) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned b1 = at(1);
    if (!cont(b1) || !cont(at(2))) return 0;
    if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
    if (b0 == 0xED && b1 >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned b1 = at(1);
    if (!cont(b1) || !cont(at(2)) || !cont(at(3))) return 0;
    if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

// A fresh record: bytes 0-13 spaces, eor NUL (as reading::fresh_record gives it).
constexpr reading::MojiBuf kFresh = {{' ', ' '}, ' ', {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
                                     ' ', ' ', ' ', 0};

// A single-byte character is passed with a space as `second`, which is how later code tells it
// from a pair.
inline void push_record(Line& out, unsigned char first, unsigned char second) {
  reading::MojiBuf& r = out.records.emplace_back(kFresh);
  r.i_r[0] = first;
  r.i_r[1] = second;
}

constexpr char kGeta[] = "\x81\xAC";         // 〓 in Shift-JIS
constexpr char kGetaEuc[] = "\xA2\xAE";      // 〓 in EUC-JP
constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

// Gives the character's place in the line's list, adding it when new, so a repeated character
// shares one code. The search comes before the size check: a full list still finds what it holds,
// and only a new character gets nullopt.
std::optional<std::size_t> carry(std::string_view utf8, Line& out) {
  for (std::size_t k = 0; k < out.carried.size(); ++k) {
    if (out.carried[k] == utf8) return k;
  }
  if (out.carried.size() == kCarriedCodes) return std::nullopt;
  out.carried.emplace_back(utf8);
  return out.carried.size() - 1;
}

// The inverse of carried_code. Trails skip 0x7F, so 0x7E gives 62 and 0x80 gives 63, without a
// hole. The lead must not be below kFirstCarriedLead; callers test that first.
std::size_t carried_index(unsigned char lead, unsigned char trail) {
  const std::size_t t = trail < 0x80 ? trail - 0x40u : trail - 0x80u + 63;
  return static_cast<std::size_t>(lead - kFirstCarriedLead) * 188 + t;
}

// For k = 100 the lead is the first one and the trail 0x80 + 37 = 0xA5; for k = 200 the remainder
// is 12, giving the next lead and trail 0x4C. Changing this means changing carried_index with it,
// as encode() finds the character again through that.
std::array<unsigned char, 2> carried_code(std::size_t k) {
  const std::size_t t = k % 188;
  return {static_cast<unsigned char>(kFirstCarriedLead + k / 188),
          static_cast<unsigned char>(t < 63 ? 0x40 + t : 0x80 + (t - 63))};
}

bool valid_utf8(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t n = utf8_length(line, i);
    // The length 0 has to end the loop here, since adding it to i would make no progress. An empty
    // line is valid.
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Asks iconv about every CP932 code once and keeps the answers in two flat tables, so that
// converting a character later is only an index. Both descriptors are local and are closed before
// the tables are returned; nullopt means iconv lacks one of the two directions.
std::optional<Charsets> Charsets::build() {
  const iconv_t to_utf8 = iconv_open("UTF-8", "CP932");
  if (to_utf8 == kClosed) return std::nullopt;
  const iconv_t from_utf8 = iconv_open("CP932", "UTF-8");
  if (from_utf8 == kClosed) {
    iconv_close(to_utf8);
    return std::nullopt;
  }
  Charsets c;
  // Indexed by the byte itself or by lead << 8 | trail. The lowest pair is 0x8140, so pairs and
  // single bytes do not collide. Size 0 marks a code without a character, and 0 in from_bmp_ a
  // code point without a code.
  c.to_utf8_.assign(std::size_t{1} << 16, Utf8{{}, 0});
  c.from_bmp_.assign(std::size_t{1} << 16, 0);
  std::string converted;
  auto learn = [&](unsigned code, const char* bytes, std::size_t size) {
    // A refused code keeps its entry of size 0, which decode_sjis reports as bad input and
    // put_utf8 replaces.
    if (!convert_all(to_utf8, bytes, size, converted) || converted.empty() || converted.size() > 4) {
      return;
    }
    Utf8& u = c.to_utf8_[code];
    std::memcpy(u.bytes.data(), converted.data(), converted.size());
    u.size = static_cast<unsigned char>(converted.size());
  };
  for (unsigned b = 0; b < 0x100; ++b) {
    // A lead byte alone is no character. Its entry stays empty, so a lead cut off at the end of a
    // text comes out as U+FFFD.
    if (is_lead(b)) continue;
    const char one = static_cast<char>(b);
    learn(b, &one, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!is_lead(lead)) continue;
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (!is_trail(trail)) continue;
      const char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      learn(lead << 8 | trail, two, 2);
    }
  }
  // The way back is iconv's too: where CP932 has a character twice (NEC and IBM rows), it
  // chooses. The user-defined area stands for carried characters and takes no code point;
  // the single bytes outside ASCII and the half-width katakana are carried as well.
  for (unsigned code = 0; code < c.to_utf8_.size(); ++code) {
    const Utf8& u = c.to_utf8_[code];
    if (u.size == 0) continue;
    const std::string text(u.bytes.data(), u.size);
    const std::uint32_t cp = code_point(text);
    // Skips NUL, whose code would look like "none", anything past the BMP, and code points already
    // settled by an earlier code for the same character. The decoders handle ASCII before they
    // look here, so they do not miss the NUL entry.
    if (cp == 0 || cp >= c.from_bmp_.size() || c.from_bmp_[cp] != 0) continue;
    std::string back;
    if (!convert_all(from_utf8, text.data(), text.size(), back) || back.empty() || back.size() > 2) {
      continue;
    }
    const auto b0 = static_cast<unsigned char>(back[0]);
    unsigned target = b0;
    if (back.size() == 2) {
      // Leaving the code point at 0 makes the decoders carry the character, so its own code cannot
      // be mistaken for one that carried_code hands out.
      if (b0 >= kFirstCarriedLead && b0 <= kLastCarriedLead) continue;
      target = b0 << 8 | static_cast<unsigned char>(back[1]);
    } else if (b0 >= 0x80 && !(b0 >= 0xA1 && b0 <= 0xDF)) {
      continue;
    }
    // The code stored is the one iconv gave back, not necessarily the loop's `code`. U+3042, for
    // example, gets 0x82A0.
    c.from_bmp_[cp] = static_cast<std::uint16_t>(target);
  }
  iconv_close(to_utf8);
  iconv_close(from_utf8);
  return c;
}

Transcoder::Transcoder(const Charsets& tables)
    : tables_(tables), from_euc_(kClosed), to_euc_(kClosed) {}

Transcoder::~Transcoder() {
  // iconv_close may only be given a descriptor that was really opened, and the EUC-JP ones are
  // opened on first use.
  if (from_euc_ != kClosed) iconv_close(static_cast<iconv_t>(from_euc_));
  if (to_euc_ != kClosed) iconv_close(static_cast<iconv_t>(to_euc_));
}

namespace {

// The records of a line of UTF-8 whose every character CP932 holds: written through a pointer
// into room for one record per byte. Gives false (and writes nothing that counts) at the
// first character that needs the careful way.
bool fast_utf8(const Charsets& tables, std::string_view text, Line& out) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  // The vector only grows here, so records of an earlier, longer line can remain behind the new
  // ones. The line's length is therefore out.used, not records.size().
  if (out.records.size() < n) out.records.resize(n);
  reading::MojiBuf* r = out.records.data();
  for (std::size_t i = 0; i < n;) {
    std::uint32_t cp;
    const unsigned char c = b[i];
    if (c < 0x80) {
      cp = c;
      // With leads 0xE1 to 0xEC any two continuation bytes make a valid character. 0xE0 and 0xED
      // need a narrower second byte, so they go the careful way, as do 0xEE, 0xEF and the two- and
      // four-byte forms.
      ++i;
    } else if (c >= 0xE1 && c <= 0xEC && i + 2 < n && (b[i + 1] & 0xC0) == 0x80 &&
               (b[i + 2] & 0xC0) == 0x80) {
      cp = (c & 0x0Fu) << 12 | (b[i + 1] & 0x3Fu) << 6 | (b[i + 2] & 0x3Fu);
      i += 3;
    } else {
      return false;
    }
    // The slot may hold a record of an earlier line, so all of it is reset. The reset also puts
    // the space in i_r[1] that a single-byte character needs, which is why only i_r[0] is set for
    // one.
    std::memcpy(r, &kFresh, sizeof kFresh);
    if (cp < 0x80) {
      r->i_r[0] = static_cast<unsigned char>(cp);
    } else {
      const std::uint16_t code = tables.cp932_of(cp);
      if (code == 0) return false;
      if (code < 0x100) {
        r->i_r[0] = static_cast<unsigned char>(code);
      } else {
        r->i_r[0] = static_cast<unsigned char>(code >> 8);
        r->i_r[1] = static_cast<unsigned char>(code & 0xFF);
      }
    }
    ++r;
  }
  out.used = static_cast<std::size_t>(r - out.records.data());
  return true;
}

}  // namespace

// Gives the offset of the first invalid byte, or nullopt when all of the text was taken. With
// `label` the result goes to out.label as plain bytes instead of records, and each invalid byte
// becomes a question mark, so that mode does not fail.
std::optional<std::size_t> Transcoder::decode_utf8(std::string_view text, Line& out, bool label) {
  std::size_t i = 0;
  auto put_carried = [&](std::string_view utf8) {
    // When the carried codes have run out, the character becomes 〓 and its identity is lost, but
    // it still takes one record, so the records stay in step with the characters.
    const auto k = carry(utf8, out);
    const std::array<unsigned char, 2> code =
        k ? carried_code(*k) : std::array<unsigned char, 2>{0x81, 0xAC};  // more than the codes
    if (label) {
      out.label.push_back(static_cast<char>(code[0]));
      out.label.push_back(static_cast<char>(code[1]));
    } else {
      push_record(out, code[0], code[1]);
    }
  };
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (label) {
        out.label.push_back(static_cast<char>(b));
      } else {
        push_record(out, b, ' ');
      }
      ++i;
      continue;
    }
    const std::size_t n = utf8_length(text, i);
    if (n == 0) {
      if (!label) return i;
      out.label.push_back('?');
      ++i;
      continue;
    }
    const std::string_view seq = text.substr(i, n);
    const std::uint16_t code = tables_.cp932_of(code_point(seq));
    if (code == 0) {
      put_carried(seq);
    } else {
      // 0x82A0 splits into 0x82 and 0xA0, while a half-width katakana such as 0xB1 gets a space as
      // its second byte. The space belongs to the record's layout only, so a label leaves it out.
      const unsigned char first = code < 0x100 ? static_cast<unsigned char>(code)
                                               : static_cast<unsigned char>(code >> 8);
      const unsigned char second = code < 0x100 ? ' ' : static_cast<unsigned char>(code & 0xFF);
      if (label) {
        out.label.push_back(static_cast<char>(first));
        if (code >= 0x100) out.label.push_back(static_cast<char>(second));
      } else {
        push_record(out, first, second);
      }
    }
    i += n;
  }
  return std::nullopt;
}

// Keeps the input's own bytes wherever it can, so of two codes for the same character the one in
// the text survives. The result is the offset of the first byte that begins no character, or
// nullopt.
std::optional<std::size_t> Transcoder::decode_sjis(std::string_view text, Line& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
      push_record(out, b, ' ');
      ++i;
      continue;
    }
    if (is_lead(b)) {
      if (i + 1 >= text.size() || !is_trail(static_cast<unsigned char>(text[i + 1]))) return i;
      const auto t = static_cast<unsigned char>(text[i + 1]);
      const Charsets::Utf8& u = tables_.utf8_of(b << 8 | t);
      if (u.size == 0) return i;
      // The input may use the user-defined area itself, where carried codes live. Such a character
      // is carried under a newly assigned code; left as it is, encode() would take it for some
      // other carried character.
      if (b >= kFirstCarriedLead && b <= kLastCarriedLead) {
        const auto k = carry(std::string_view(u.bytes.data(), u.size), out);
        const auto code = k ? carried_code(*k) : std::array<unsigned char, 2>{0x81, 0xAC};
        push_record(out, code[0], code[1]);
      } else {
        push_record(out, b, t);
      }
      i += 2;
      continue;
    }
    // 0x80, 0xA0, 0xFD-0xFF: carried when CP932 gives them a character at all.
    const Charsets::Utf8& u = tables_.utf8_of(b);
    if (u.size == 0) return i;
    const auto k = carry(std::string_view(u.bytes.data(), u.size), out);
    const auto code = k ? carried_code(*k) : std::array<unsigned char, 2>{0x81, 0xAC};
    push_record(out, code[0], code[1]);
    ++i;
  }
  return std::nullopt;
}

// Starts a new line: the carried list and the label are emptied, so codes from an earlier line
// mean nothing afterwards. On failure out.used counts the records made before the bad offset.
std::optional<std::size_t> Transcoder::decode(InCode code, std::string_view text, Line& out) {
  out.carried.clear();
  out.label.clear();
  if (code == InCode::kUtf8 && fast_utf8(tables_, text, out)) return std::nullopt;
  // The careful ways append their records one by one.
  out.records.clear();
  out.used = 0;
  const auto bad = decode_careful(code, text, out);
  out.used = out.records.size();
  return bad;
}

std::optional<std::size_t> Transcoder::decode_careful(InCode code, std::string_view text,
                                                      Line& out) {
  switch (code) {
    case InCode::kUtf8:
      return decode_utf8(text, out, false);
    case InCode::kSjis:
      return decode_sjis(text, out);
    case InCode::kEucjp:
      break;
  }
  if (from_euc_ == kClosed) {
    from_euc_ = iconv_open("UTF-8", "EUC-JP-MS");  // EUC-JP with the CP932 extensions
    // Without the conversion the line is reported as bad from its first byte, even when it is
    // empty.
    if (from_euc_ == kClosed) return 0;
  }
  const auto cd = static_cast<iconv_t>(from_euc_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  scratch_.resize(text.size() * 3 / 2 + 16);  // two EUC-JP bytes never give more than three
  char* from = const_cast<char*>(text.data());
  std::size_t left = text.size();
  char* to = scratch_.data();
  std::size_t room = scratch_.size();
  // iconv leaves `from` at the sequence it could not take, so the difference is an offset into the
  // caller's EUC-JP text.
  if (iconv(cd, &from, &left, &to, &room) == static_cast<std::size_t>(-1)) {
    return static_cast<std::size_t>(from - text.data());
  }
  scratch_.resize(static_cast<std::size_t>(to - scratch_.data()));
  const std::string utf8 = std::move(scratch_);
  scratch_.clear();
  return decode_utf8(utf8, out, false);
}

// Does not empty out.carried, so the label's characters share codes with the line's. Call it after
// decode(), which would otherwise clear both the label and the list its codes refer to.
void Transcoder::decode_label(std::string_view utf8, Line& out) {
  out.label.clear();
  decode_utf8(utf8, out, true);
}

namespace {

// A character's UTF-8 form through a pointer with room for four bytes (the table pads every
// form to four); U+FFFD, counted, for one with no form.
inline void put_utf8(const Charsets::Utf8& u, char*& to, unsigned long& replaced) {
  // Copying a fixed four bytes avoids a copy of variable length. The pointer moves by the real
  // size, so the surplus is overwritten by the next character or cut off by the final resize.
  if (u.size != 0) {
    std::memcpy(to, u.bytes.data(), 4);
    to += u.size;
  } else {
    std::memcpy(to, kReplacement, 3);
    to += 3;
    ++replaced;
  }
}

}  // namespace

// Appends one line: for each record its reading, or its character where it has none, then a line
// end. It is given no carried list, so codes of the user-defined area get their plain table form;
// lines with carried characters need encode().
void Transcoder::kana_utf8(std::span<const reading::MojiBuf> records, std::string& out,
                           unsigned long& replaced) {
  // A record gives at most eight Shift-JIS bytes, each at most three of UTF-8 (and a table
  // form is copied as four): 28 bytes. Room is made for what a line of kanji readings most
  // often needs and grown where it runs short, so that little is made ready in vain.
  constexpr std::size_t kMost = 28;
  const std::size_t start = out.size();
  out.resize(start + records.size() * 8 + kMost + 8);
  char* to = out.data() + start;
  char* end = out.data() + out.size();
  for (const reading::MojiBuf& r : records) {
    // The extra byte is for the line end, which is written after the loop without a check of its
    // own.
    if (static_cast<std::size_t>(end - to) < kMost + 1) {
      // Resizing can move the storage, so the position is kept as an offset and both pointers are
      // made anew.
      const std::size_t used = static_cast<std::size_t>(to - out.data());
      out.resize(out.size() + out.size() / 2 + kMost);
      to = out.data() + used;
      end = out.data() + out.size();
    }
    const std::size_t len = output::reading_length(r);
    if (len > 0) {
      // The reading, its katakana turned into hiragana, straight into UTF-8 (what
      // put_hiragana_reading writes, transcoded).
      const unsigned char* b = r.read.data();
      for (std::size_t i = 0; i < len;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
          *to++ = static_cast<char>(c);
          ++i;
        } else if (is_lead(c) && i + 1 < len) {
          put_utf8(tables_.utf8_of(output::katakana_to_hiragana(static_cast<unsigned>(c) << 8 | b[i + 1])),
                   to, replaced);
          i += 2;
        } else {
          // Reached by half-width katakana and by a lead byte with nothing after it; the latter
          // has no form and is counted as replaced.
          put_utf8(tables_.utf8_of(c), to, replaced);
          ++i;
        }
      }
      continue;
    }
    // A character without a reading, most often an ASCII one or one of two bytes, goes
    // straight to its form (what put_character and the loop below make of it).
    if (r.i_r[0] < 0x80 && r.i_r[1] == ' ') {
      *to++ = static_cast<char>(r.i_r[0]);
      continue;
    }
    if (is_lead(r.i_r[0])) {
      put_utf8(tables_.utf8_of(static_cast<unsigned>(r.i_r[0]) << 8 | r.i_r[1]), to, replaced);
      continue;
    }
    char sjis[2];
    const auto* b = reinterpret_cast<const unsigned char*>(sjis);
    const std::size_t n = static_cast<std::size_t>(output::put_character(r, sjis) - sjis);
    for (std::size_t i = 0; i < n; ++i) {
      if (b[i] < 0x80) {
        *to++ = static_cast<char>(b[i]);
      } else {
        put_utf8(tables_.utf8_of(b[i]), to, replaced);
      }
    }
  }
  *to++ = '\n';
  out.resize(static_cast<std::size_t>(to - out.data()));
}

void Transcoder::append_cp932(std::string_view utf8, std::string& out, unsigned long& replaced) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // An invalid byte has length 0, raised to 1 here so that the loop moves on; it is then written
    // as 〓 and counted.
    const std::size_t n = std::max<std::size_t>(utf8_length(utf8, i), 1);
    const std::uint16_t code =
        n > 1 ? tables_.cp932_of(code_point(utf8.substr(i, n))) : std::uint16_t{0};
    if (code == 0) {
      out += kGeta;
      ++replaced;
    } else if (code < 0x100) {
      out.push_back(static_cast<char>(code));
    } else {
      out.push_back(static_cast<char>(code >> 8));
      out.push_back(static_cast<char>(code & 0xFF));
    }
    i += n;
  }
}

// Appends to `out` and adds to `replaced`, so one count can run over many lines. `carried` must be
// the list from the decoding of the same line. UTF-8 gets every listed character back, while the
// other two encodings can write only the verbatim entries and put 〓 for the rest.
void Transcoder::encode(OutCode code, std::string_view sjis,
                        const std::vector<std::string>& carried, std::string& out,
                        unsigned long& replaced) {
  const auto* b = reinterpret_cast<const unsigned char*>(sjis.data());
  const std::size_t n = sjis.size();
  if (code == OutCode::kUtf8) {
    // Written through a pointer into room made beforehand: half again the Shift-JIS bytes
    // (a double-byte character gives three), grown where single bytes give more.
    const std::size_t start = out.size();
    out.resize(start + n + n / 2 + 16);
    char* to = out.data() + start;
    char* end = out.data() + out.size();
    // Must run before each write through `to`, with the number of bytes that write touches. `put`
    // asks for four even for a shorter form, because put_utf8 copies four.
    auto room = [&](std::size_t want) {
      if (static_cast<std::size_t>(end - to) >= want) return;
      const std::size_t used = static_cast<std::size_t>(to - out.data());
      out.resize(out.size() + out.size() / 2 + want);
      to = out.data() + used;
      end = out.data() + out.size();
    };
    auto put = [&](const Charsets::Utf8& u) {
      room(4);
      put_utf8(u, to, replaced);
    };
    for (std::size_t i = 0; i < n;) {
      const unsigned char c = b[i];
      if (c < 0x80) {
        room(1);
        *to++ = static_cast<char>(c);
        ++i;
        continue;
      }
      if (is_lead(c) && i + 1 < n) {
        const unsigned char t = b[i + 1];
        if (c >= kFirstCarriedLead && c <= kLastCarriedLead && is_trail(t) &&
            carried_index(c, t) < carried.size()) {
          std::string_view text = carried[carried_index(c, t)];
          // The first byte of a verbatim entry is not part of its text and must not reach the
          // output.
          if (verbatim(text)) text.remove_prefix(1);
          room(text.size());
          std::memcpy(to, text.data(), text.size());
          to += text.size();
        } else {
          put(tables_.utf8_of(static_cast<unsigned>(c) << 8 | t));
        }
        i += 2;
        continue;
      }
      put(tables_.utf8_of(c));
      ++i;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
    return;
  }
  // Shift-JIS as it is but for the carried characters; EUC-JP then through iconv.
  std::string& plain = code == OutCode::kSjis ? out : scratch_;
  if (code == OutCode::kEucjp) scratch_.clear();
  for (std::size_t i = 0; i < n;) {
    // Runs of ASCII are copied in one go. An ASCII-looking trail, as in 0x83 0x5C, is not caught
    // by this, because a pair is consumed whole below.
    std::size_t run = i;
    while (run < n && b[run] < 0x80) ++run;
    plain.append(sjis.data() + i, run - i);
    i = run;
    if (i == n) break;
    if (is_lead(b[i]) && i + 1 < n) {
      if (b[i] >= kFirstCarriedLead && b[i] <= kLastCarriedLead) {
        // A trail below 0x40 wraps round to a huge index, which the size test then turns away.
        const std::size_t k = carried_index(b[i], b[i + 1]);
        if (k < carried.size() && verbatim(carried[k])) {
          append_cp932(std::string_view(carried[k]).substr(1), plain, replaced);
        } else {
          plain += kGeta;
          ++replaced;
        }
      } else {
        plain.append(sjis.data() + i, 2);
      }
      i += 2;
    } else {
      plain.push_back(static_cast<char>(b[i]));
      ++i;
    }
  }
  if (code == OutCode::kSjis) return;
  if (to_euc_ == kClosed) {
    to_euc_ = iconv_open("EUC-JP-MS", "CP932");
    if (to_euc_ == kClosed) {
      // With no converter nothing is appended for this text, and each of its bytes counts as
      // replaced.
      replaced += scratch_.size();
      return;
    }
  }
  const auto cd = static_cast<iconv_t>(to_euc_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const std::size_t start = out.size();
  out.resize(start + scratch_.size() * 3 / 2 + 16);  // EUC-JP: at most three bytes for two
  char* from = scratch_.data();
  std::size_t left = scratch_.size();
  char* to = out.data() + start;
  std::size_t room = out.size() - start;
  while (left > 0) {
    // Even when it fails, iconv moves `from`, `left`, `to` and `room` past what it did convert, so
    // the next turn carries on from there.
    if (iconv(cd, &from, &left, &to, &room) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      const std::size_t used = static_cast<std::size_t>(to - out.data());
      out.resize(out.size() * 2);
      to = out.data() + used;
      room = out.size() - used;
      continue;
    }
    // 〓 takes two bytes in EUC-JP, and iconv may have stopped at a bad character with less room
    // than that left.
    if (room < 2) {
      const std::size_t used = static_cast<std::size_t>(to - out.data());
      out.resize(out.size() + 64);
      to = out.data() + used;
      room = out.size() - used;
    }
    *to++ = kGetaEuc[0];
    *to++ = kGetaEuc[1];
    room -= 2;
    ++replaced;
    // Steps over the whole refused character. Skipping only the lead would make its trail be read
    // as a character of its own.
    const std::size_t skip =
        is_lead(static_cast<unsigned char>(*from)) && left >= 2 ? 2 : 1;
    from += skip;
    left -= skip;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

}  // namespace qor::detail
