// qorout's chain in one process: Shift-JIS text read as the reading stage reads it, its
// records through super and melko2 sentence by sentence as the pipeline passes them on, into
// one of output's forms. The form's text is that of qorout on the same text.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/record.h"
#include "lib/chain.h"
#include "output/forms.h"
#include "platform/io.h"

namespace qor::detail {

class QoroutChain {
 public:
  QoroutChain(const Tables& tables, output::Formatter& form);
  QoroutChain(const QoroutChain&) = delete;
  QoroutChain& operator=(const QoroutChain&) = delete;

  // Reads the text (a text-mode reader) to its end, or up to the first line end at or past
  // the byte offset `end` when `end` is not negative. False on a read error.
  bool read(platform::Reader& in, std::int64_t end);
  // After the last text: the records still waiting for their sentence's end go on.
  void finish();

 private:
  void to_super(std::span<const reading::MojiBuf> records);
  void to_melko2(std::span<const reading::MojiBuf> records);
  void super_sentence(std::size_t at, std::size_t count);
  void melko2_sentence(std::size_t at, std::size_t count);

  const Tables& tables_;
  output::Formatter& form_;
  sjis::KanaRomaji kanaro_;
  segment::Kana2ro kana2ro_;
  std::vector<reading::MojiBuf> batch_;
  std::vector<reading::MojiBuf> super_;   // records read, their sentence not yet complete
  std::vector<reading::MojiBuf> melko2_;  // records super has done, waiting likewise
};

}  // namespace qor::detail
