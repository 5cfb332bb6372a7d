// Charset conversion of the output through glibc's iconv.
#include "output/encoder.h"

#include <cerrno>
#include <span>
#include <utility>

#include "output/kana.h"

namespace output {
namespace {

// Gathers Shift-JIS text in one buffer and, at each flush, hands it to the writer unchanged or
// through iconv, with a mark where a character cannot be converted. Text that Shift-JIS cannot
// hold bypasses the buffer: unicode() flushes first to keep the order, then writes it directly or
// through a second descriptor. Without a writer, flush does nothing and the text waits for the
// caller. This value in either descriptor means there is nothing to convert with or to close.
const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

}  // namespace

std::optional<Encoder> Encoder::open(platform::Writer& out, const std::string& charset) {
  if (charset.empty()) {
    return Encoder(&out, kNoConversion, false);
  }
  // CP932 is the Shift-JIS of the DOS machines: it knows the NEC and IBM extensions.
  const iconv_t cd = iconv_open(charset.c_str(), "CP932");
  if (cd == kNoConversion) {
    return std::nullopt;
  }
  Encoder e(&out, cd, charset == "UTF-8" || charset == "utf-8" || charset == "UTF8");
  e.charset_ = charset;
  return e;
}

Encoder::Encoder(platform::Writer* out, iconv_t cd, bool to_utf8)
    : out_(out), cd_(cd), to_utf8_(to_utf8) {
  text_.reserve(kPiece + 1024);
}

Encoder Encoder::collect() { return Encoder(nullptr, kNoConversion, false); }

Encoder::Encoder(Encoder&& other) noexcept
    : out_(other.out_),
      cd_(std::exchange(other.cd_, kNoConversion)),
      to_utf8_(other.to_utf8_),
      charset_(std::move(other.charset_)),
      from_utf8_(std::exchange(other.from_utf8_, kNoConversion)),
      text_(std::move(other.text_)),
      carrier_(std::move(other.carrier_)),
      converted_(std::move(other.converted_)),
      replaced_(other.replaced_) {}

Encoder::~Encoder() {
  if (cd_ != kNoConversion) iconv_close(cd_);
  if (from_utf8_ != kNoConversion) iconv_close(from_utf8_);
}

void Encoder::unicode(std::string_view utf8, std::string_view fallback) {
  if (out_ == nullptr && carrier_ && carrier_(utf8, text_)) return;
  if (out_ == nullptr || cd_ == kNoConversion) {
    text_ += fallback;
    return;
  }
  flush();
  if (to_utf8_) {
    out_->write(utf8);
    return;
  }
  if (from_utf8_ == kNoConversion) from_utf8_ = iconv_open(charset_.c_str(), "UTF-8");
  char converted[16];
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* to = converted;
  std::size_t to_left = sizeof converted;
  if (from_utf8_ == kNoConversion || utf8.size() > 4 ||
      iconv(from_utf8_, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) {
    // A failed conversion can leave the descriptor in a partial state; the null arguments reset it
    // for the next call.
    if (from_utf8_ != kNoConversion) iconv(from_utf8_, nullptr, nullptr, nullptr, nullptr);
    // The fallback is Shift-JIS, so it waits in the buffer and is converted by the next flush.
    text_ += fallback;
    return;
  }
  out_->write(std::string_view(converted, static_cast<std::size_t>(to - converted)));
}

void Encoder::flush() {
  if (text_.empty() || out_ == nullptr) return;
  if (cd_ == kNoConversion) {
    out_->write(std::span(reinterpret_cast<const unsigned char*>(text_.data()), text_.size()));
    text_.clear();
    return;
  }
  converted_.resize(text_.size() * 3 + 16);  // no character grows beyond three bytes
  char* in = text_.data();
  std::size_t in_left = text_.size();
  char* to = converted_.data();
  std::size_t to_left = converted_.size();
  while (in_left > 0) {
    if (iconv(cd_, &in, &in_left, &to, &to_left) != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      // iconv has already moved past the input it converted, so only the output position must be
      // rebuilt: resizing may move the buffer.
      const std::size_t used = static_cast<std::size_t>(to - converted_.data());
      converted_.resize(converted_.size() * 2);
      to = converted_.data() + used;
      to_left = converted_.size() - used;
      continue;
    }
    // A character with no form in the target (or a broken byte pair): one replacement mark
    // in its place, so that the reader sees where something was.
    const std::string_view mark = to_utf8_ ? "\xEF\xBF\xBD" : "?";
    // The mark is copied in without iconv, so its room has to be checked here.
    if (to_left < mark.size()) {
      const std::size_t used = static_cast<std::size_t>(to - converted_.data());
      converted_.resize(converted_.size() * 2);
      to = converted_.data() + used;
      to_left = converted_.size() - used;
    }
    for (const char c : mark) *to++ = c;
    to_left -= mark.size();
    ++replaced_;
    const auto lead = static_cast<unsigned char>(*in);
    // A lead byte takes its partner along only if that is 0x40 or above: for 0x81 0x0A just the
    // 0x81 is skipped, and the line feed is still converted.
    const std::size_t skip =
        is_lead(lead) && in_left >= 2 && static_cast<unsigned char>(in[1]) >= 0x40 ? 2 : 1;
    in += skip;
    in_left -= skip;
  }
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  out_->write(std::span(reinterpret_cast<const unsigned char*>(converted_.data()),
                        static_cast<std::size_t>(to - converted_.data())));
  text_.clear();
}

}  // namespace output
