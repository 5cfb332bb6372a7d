// Loading the tables of every stage, and the chain of stages over one line's records.
#include "lib/chain.h"

#include "dict/kana.h"
#include "dict/lemma.h"
#include "output/kana.h"
#include "platform/io.h"
#include "platform/process.h"
#include "pos/melko2.h"
#include "words/user_dictionary.h"

#ifndef QOR_INSTALLED_DATA_DIR
#define QOR_INSTALLED_DATA_DIR ""
#endif

namespace qor::detail {
namespace {

// Where a table is looked for, in order: the directory the caller names, and only it; else
// the TBL directory for the tables the stages look for there, the current directory, the
// data directory beside the running program, and the installed data directory (for
// programs outside the suite that link the library).
std::vector<std::string> table_places(const TableOptions& options, bool through_tbl) {
  auto slash = [](std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
  };
  if (!options.directory.empty()) return {slash(options.directory)};
  std::vector<std::string> places;
  if (through_tbl) {
    if (const auto tbl = platform::get_env("TBL")) places.push_back(slash(*tbl));
  }
  places.emplace_back("");
  places.push_back(slash(platform::data_dir()));
  if (const std::string installed = QOR_INSTALLED_DATA_DIR; !installed.empty()) {
    places.push_back(slash(installed));
  }
  return places;
}

struct Found {
  std::optional<platform::Reader> file;
  std::string path;
};

Found open_table(const TableOptions& options, std::string_view name, bool through_tbl,
                 platform::Mode mode) {
  for (const std::string& place : table_places(options, through_tbl)) {
    std::string path = place + std::string(name);
    if (auto file = platform::Reader::open(path, mode)) return {std::move(file), path};
  }
  return {};
}

std::string not_found(const TableOptions& options, std::string_view name) {
  return options.directory.empty() ? "can't find " + std::string(name)
                                   : "can't open " + options.directory + "/" + std::string(name);
}

}  // namespace

Loaded load_tables(const TableOptions& options) {
  auto tables = std::make_shared<Tables>();
  Loaded result;
  auto fail = [&](std::string message) {
    result.error = std::move(message);
    // The table is the message's last word but for the word stage's note.
    for (const char* t : {"kan.tbl", "kan.idx", "segment.tbl", "kanaro.tbl", "postbl1.tbl",
                          "postbl2.tbl", "word.dic"}) {
      if (result.error.find(t) != std::string::npos) result.table = t;
    }
    result.unreadable = result.error.starts_with("can't read");
    return result;
  };

  Found kan = open_table(options, "kan.tbl", true, platform::Mode::kBinary);
  if (!kan.file) return fail(not_found(options, "kan.tbl"));
  std::optional<std::string> stored = kan.file->read_all();
  if (!stored) return fail("can't read " + kan.path);
  reading::Dictionary dict(std::move(*stored));
  Found idx = open_table(options, "kan.idx", true, platform::Mode::kBinary);
  if (!idx.file) return fail(not_found(options, "kan.idx"));
  if (reading::inx_read(dict, *idx.file) != reading::IndexLoad::kOk) {
    return fail("can't read " + idx.path);
  }
  tables->reading.emplace(dict);

  Found seg = open_table(options, "segment.tbl", false, platform::Mode::kText);
  if (!seg.file) return fail(not_found(options, "segment.tbl"));
  tables->segments = segment::seg_load(*seg.file);

  Found kanaro = open_table(options, "kanaro.tbl", false, platform::Mode::kText);
  if (!kanaro.file) return fail(not_found(options, "kanaro.tbl"));
  tables->kanaro = sjis::KanaRomaji(kanaro.path);
  unsigned char romaji[2];
  if (!tables->kanaro.kana2ro(reinterpret_cast<const unsigned char*>("\x82\xA0"), romaji)) {  // あ
    return fail("can't read " + kanaro.path);
  }

  for (auto [name, table] : {std::pair{"postbl1.tbl", &tables->words},
                             std::pair{"postbl2.tbl", &tables->codes}}) {
    Found pos = open_table(options, name, true, platform::Mode::kText);
    if (!pos.file) return fail(not_found(options, name));
    *table = pos::pos_read(*pos.file);
  }

  if (options.words) {
    for (const std::string& place : table_places(options, true)) {
      if (auto dic = formats::WordDictionary::open(place + "word.dic")) {
        tables->word_dictionary = std::move(dic);
        break;
      }
    }
    if (!tables->word_dictionary) {
      return fail(not_found(options, "word.dic") + " (the word stage needs it; --no-words runs without)");
    }
    if (!options.user_dictionary.empty()) {
      try {
        tables->user_dictionary = words::CompiledUserDictionary::load(
            options.user_dictionary, words::dictionary_aligner(*tables->word_dictionary));
      } catch (const words::UserDictionaryError& e) {
        return fail(e.what());
      }
    }
  }

  tables->charsets = Charsets::build();
  if (!tables->charsets) return fail("iconv has no conversion between CP932 and UTF-8");
  result.tables = std::move(tables);
  return result;
}

std::optional<output::Grades> load_grades(std::string* why) {
  Found file = open_table({}, "kangrade.tbl", true, platform::Mode::kBinary);
  if (!file.file) {
    *why = "can't find kangrade.tbl (furigana by grade needs it)";
    return std::nullopt;
  }
  const auto text = file.file->read_all();
  long bad = 0;
  auto grades = text ? output::Grades::parse(*text, &bad) : std::nullopt;
  if (!grades) {
    *why = text ? file.path + ": line " + std::to_string(bad) + " is not a kanji and a grade"
                : "can't read " + file.path;
  }
  return grades;
}

Chain::Chain(const Tables& tables, bool codes)
    : tables_(tables),
      kanaro_(tables.kanaro),
      kana2ro_([this](const unsigned char* kana, unsigned char* out) {
        kanaro_.kana2ro(kana, out);  // loaded before the copy: it cannot fail
      }),
      codes_(codes) {
  if (tables.word_dictionary) {
    segmenter_.emplace(*tables.word_dictionary,
                       tables.user_dictionary ? &tables.user_dictionary->dictionary() : nullptr);
  }
}

namespace {

// Calls `pass` on each sentence of the line: up to and including "。" or "、", or `limit`
// records, or the records left. `ends` holds the line's sentence ends (one past each "。"
// and "、"), then the line's size.
template <class Pass>
void by_sentence(std::span<reading::MojiBuf> line, const std::vector<std::size_t>& ends,
                 std::size_t limit, Pass pass) {
  std::size_t start = 0;
  for (const std::size_t end : ends) {
    while (end - start > limit) {
      pass(line.subspan(start, limit));
      start += limit;
    }
    if (end > start) pass(line.subspan(start, end - start));
    start = end;
  }
}

}  // namespace

void Chain::analyse(std::span<reading::MojiBuf> line, bool carried) {
  std::vector<words::GivenWord> none;
  analyse(line, carried, none);
}

void Chain::analyse(std::span<reading::MojiBuf> line, bool carried,
                    std::vector<words::GivenWord>& given) {
  tables_.reading->analyse(line);
  // A given word's reading is shared out over its characters as a user's word's is.
  if (!given.empty() && !aligner_) {
    aligner_ = tables_.word_dictionary ? words::dictionary_aligner(*tables_.word_dictionary)
                                       : words::Aligner(words::front_loaded_shares);
  }
  const auto code_at = [&](std::size_t k) { return reading::character_code(line[k]); };
  for (words::GivenWord& g : given) {
    formats::Codes surface;
    std::size_t kanji = 0;
    for (std::size_t k = g.start; k < g.start + g.length; ++k) {
      surface.push_back(code_at(k));
      kanji += dict::is_kana(surface.back()) ? 0 : 1;
    }
    // A ruby longer than its kanji's records hold (承《うけたまわ》る) takes the kana after them
    // into its word, as the dictionary's 承る is one, so that what the kanji have no room for
    // goes to that kana rather than being cut.
    const std::size_t end = g.start + g.length;
    if (g.reading.size() > dict::kReadingKana * kanji && end < line.size() &&
        dict::is_hiragana(code_at(end))) {
      surface.push_back(code_at(end));
      g.reading.push_back(code_at(end));
      ++g.length;
    }
    g.shares = (*aligner_)(surface, g.reading);
  }
  // Without the word stage they are written over the reading stage's readings; with it, the
  // path through each sentence takes them, but for one cut by a sentence of the most records
  // super takes, written when the stages are done.
  const auto write = [&](const words::GivenWord& g) {
    words::share_word(line.subspan(g.start, g.length), g.reading, g.shares, given_stats_, scratch_);
  };
  if (!segmenter_) {
    for (const words::GivenWord& g : given) write(g);
  }
  if (carried) {
    for (reading::MojiBuf& r : line) {
      if (is_carried(r)) r.k_c = 'E';  // a character CP932 cannot hold is a symbol here
    }
  }
  found_.clear();
  if (!codes_ && !segmenter_) return;
  ends_.clear();
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (ends_sentence(line[k])) ends_.push_back(k + 1);
  }
  ends_.push_back(line.size());
  // The word stage works on super's sentences, so both agree on where words may be; whether
  // the text is written in kana the whole line says (a clause between commas often has no
  // kanji in text that has).
  const bool kana_text = segmenter_ && words::Segmenter::kana_text(line);
  std::vector<bool> cut(given.size(), segmenter_.has_value());
  by_sentence(line, ends_, segment::kSentenceRecords, [&](std::span<reading::MojiBuf> sentence) {
    if (segmenter_) {
      const auto from = static_cast<std::size_t>(sentence.data() - line.data());
      sentence_given_.clear();
      for (std::size_t k = 0; k < given.size(); ++k) {
        if (given[k].start < from || given[k].start + given[k].length > from + sentence.size()) continue;
        sentence_given_.push_back(given[k]);
        sentence_given_.back().start -= from;
        cut[k] = false;
      }
      words::Segmenter::tail(line.first(from), before_);
      segmenter_->segment(sentence, kana_text, sentence_given_, before_);
      for (formats::FoundWord w : segmenter_->found()) {
        w.start += static_cast<std::uint32_t>(from);
        found_.push_back(w);
      }
    }
    if (!codes_) return;
    segment::table_pass(sentence, tables_.segments);
    segment::end_rule(sentence, kana2ro_);
  });
  if (codes_) {
    by_sentence(line, ends_, pos::kSentenceRecords, [&](std::span<reading::MojiBuf> sentence) {
      pos::word_pass(sentence, tables_.words, tables_.codes);
    });
  }
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (cut[k]) write(given[k]);
  }
  if (lemmas_) find_lemmas(line);
}

void Chain::find_lemmas(std::span<const reading::MojiBuf> line) {
  const formats::WordDictionary& dictionary = *tables_.word_dictionary;
  for (std::size_t i = 0; i < found_.size(); ++i) {
    formats::FoundWord& f = found_[i];
    if (!f.dictionary) continue;
    // The word's records run to the next word's, and read as the stage shared its reading out.
    const std::size_t end = std::min<std::size_t>(
        i + 1 < found_.size() ? found_[i + 1].start : line.size(), line.size());
    surface_.clear();
    reading_.clear();
    for (std::size_t k = f.start; k < end; ++k) {
      const reading::MojiBuf& r = line[k];
      surface_.push_back(reading::character_code(r));
      sjis_.clear();
      output::append_hiragana_reading(r, sjis_);
      if (sjis_.empty()) {
        reading_.push_back(surface_.back());
        continue;
      }
      const formats::Codes kana = dict::decode(sjis_);
      reading_.insert(reading_.end(), kana.begin(), kana.end());
    }
    if (auto lemma = dict::lemma_of(dictionary, surface_, reading_, f.word_class, f.form)) {
      f.lemma = std::move(lemma->surface);
      f.lemma_reading = std::move(lemma->reading);
    }
  }
}

}  // namespace qor::detail
