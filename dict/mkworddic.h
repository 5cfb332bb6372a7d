// mkworddic: the word dictionary word.dic, built from EDICT and its companions.
#pragma once

#include <string_view>
#include <vector>

namespace dict::worddic {

// mkworddic [-e EDICT] [-c COMPDIC] [-n ENAMDICT] [-s SKKDIC] [-k KANJIDIC] [-t SEGMENT_TBL]
//           [-o DIR]
int run(const std::vector<std::string_view>& args);

}  // namespace dict::worddic

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "dict/align.h"
#include "dict/edict.h"
#include "dict/wordgen.h"
#include "formats/word_dictionary.h"

namespace dict::worddic {

// The entries of word.dic, gathered source by source. An entry that comes again (the same
// surface, reading, class and form) is kept once, in its first place, with the flags merged.
class WordBuilder {
 public:
  // `kanji` aligns the words, `names` the names (it holds the readings in names as well);
  // `skk` ranks them when given. All three must outlive the builder.
  WordBuilder(const KanjiTable& kanji, const KanjiTable& names, const SkkRanks* skk);

  // A line of EDICT or compdic: its word, its forms, its kana spelling when it is (uk).
  void add_word(const EdictLine& line);
  // A line of enamdict, taken only when no word added so far has its surface.
  void add_name(const EdictLine& line);
  // A word of segment.tbl: a particle, an auxiliary or the copula, a word of its own in the
  // text's convention and common whatever EDICT says. Its EDICT entry of the same spelling,
  // with the forms it conjugates in, counts as common too (れる, and its stem in 積まれて), as
  // do ます's stems (まし, ませ), whose class EDICT does not tag; add the table's words after
  // EDICT's and compdic's.
  void add_table_word(const TableWord& word);

  // Sets each entry's bias from how many longer words of the sources hold its word's surface
  // with its reading (私 わたし in 私達, 私自身); call once every word is in.
  void weigh_readings();

  // Marks as odd spellings the rare words spelt as a common verb's or adjective's form with
  // the て or で after it (降って くだって, a letter's "humbly", beside 降って ふって): the text
  // far likelier holds the verb; and those spelt as a common noun that takes する and the
  // first kana of a form of する (説明し ときあかし, 指示す さししめす and its forms beside
  // 説明します, 指示された). Gives how many; call once every word is in.
  std::size_t yield_to_inflections();
  // Marks as odd spellings the forms of a godan verb's potential spelt as a form of a verb of
  // the sources read otherwise (押し開け おしひらけ, of 押し開く, beside 押し開ける おしあけ): the
  // text far likelier holds the dictionary's verb; and those of a verb in る whose stem before
  // the れ is another verb's irrealis (包まれ くるまれ, of 包まる, beside 包ま つつま of 包む):
  // the text far likelier holds that verb's passive. Gives how many; call once every word is
  // in.
  std::size_t yield_potentials();

  // Marks as phrases the adverbs and conjunctions spelt and read as a noun of the dictionary
  // and the particle に (外に ほかに is 外 ほか and に; 時に ときに): such a word says nothing
  // the two words do not, and must not make the noun's rarer reading the cheaper one (外に出た
  // is そと), nor take the noun and its particle for one word after の (八歳の時に is 時 / に).
  // Gives how many; call once every word is in.
  std::size_t split_noun_adverbs();

  // Makes suffixes of the nouns of one kanji read as KANJIDIC reads the kanji only in a suffix
  // (型 -がた: 関数型 かんすうがた, while 型 alone is かた), or read with a voiced first kana
  // KANJIDIC does not give beside a reading without it (版 ばん beside はん: 訂正版): the
  // voicing is a compound's, and the word is the plain reading's, as common. Enters the voiced
  // readings KANJIDIC gives only as suffixes of a noun EDICT lacks them for (日 -び beside 日
  // ひ: 更新日 こうしんび) as such suffixes, marked formats::kCompoundVoicing. Gives how many;
  // call once every word is in.
  std::size_t suffix_readings();
  // Enters, as suffixes marked formats::kCompoundVoicing, the voiced readings of the common
  // nouns of two kanji that the compounds ending in them say voiced (心地 ごこち of 居心地 and
  // 寝心地, 時計 どけい of 腕時計), where three or more do and more than keep the plain
  // reading; EDICT lists the common compounds, this reads the ones it lacks (履き心地). Gives
  // how many; call once every word is in.
  std::size_t compound_voicings();
  // Makes common the suffixes of two characters or more read with a voiced first kana, as a
  // compound voices them, where the plain kana are a common noun's (付け づけ beside the noun
  // つけ, 切れ ぎれ beside きれ) or a suffix's of the sources that some common word also has
  // (済み ずみ beside the suffix すみ, and 済む's すみ): the voiced suffix is the word as a
  // compound says it, and as common there (順序付け, インストール済み). Not where only a word
  // of another kind has them (好き すき: 一番好き is no compound). Suffixes of one kanji are
  // suffix_readings()'s, which asks KANJIDIC; odd spellings stay rare. Gives how many.
  std::size_t voiced_suffixes();
  // Makes common the forms of a rare verb of one kanji and する read with the sound change of a
  // common noun of the kanji (没する ぼっする of 没 ぼつ, 接する せっする of 接): the verb is the
  // noun's as it is said before する, which the noun and する apart would read without the
  // change (没した ぼつした). Gives how many forms; call once every word is in.
  std::size_t sound_change_suru();
  // Enters the particles spelt from the past's た (たら, たり, たって: EDICT prt in their
  // first sense) with the た voiced too, as the past is after the sound change ん or the い of
  // a verb in ぐ (読んだら, 泳いだら), where the sources have no word of that spelling: the
  // voiced particle is the same word. Gives how many; call once every word is in.
  std::size_t voiced_endings();
  // Enters the stems of the polite phrases spelt in kana that end in い and ます (ございます,
  // おめでとうございます: EDICT gives them as phrases only) as verbs' continuatives, where the
  // sources have no word of that spelling: the humble and honorific verbs in -aru take い
  // before ます, and ます's other forms follow it (ございました, ございませんか). Gives how
  // many; call once every word is in.
  std::size_t polite_stems();

  // Enters the nouns spelt with a verb's okurigana between and after their kanji (取り込み,
  // 読み出し) without it as well (取込, 読出), and without all but the last kana (取込み), as
  // official and technical writing spells them:
  // rare words, and only where no word of the sources has the shorter surface. Only the kana of
  // a continuative (the i and e rows) are dropped: a の or a つ is no okurigana (木の葉, 四つ切り).
  // Gives how many; call once every word is in.
  std::size_t spell_without_okurigana();

  std::vector<formats::WordSpec> take() { return std::move(words_); }
  const std::vector<formats::WordSpec>& words() const { return words_; }
  std::size_t forms() const { return forms_; }
  std::size_t names() const { return names_; }
  std::size_t skipped() const { return skipped_; }  // lines with a reading that is not kana
  std::size_t ranked() const { return ranked_; }

 private:
  // Adds an entry, or merges it into the one of the same surface, reading, class and form;
  // gives its index. `base` is the index of the word it is a form of (none for a word itself).
  // A `potential` form (外せる, made from 外す) is taken only where no entry has its key, and
  // gives way to an entry of the sources that comes later with the same key.
  std::size_t add(formats::WordSpec word, std::optional<std::size_t> base = std::nullopt,
                  bool potential = false);
  void add_spelling(const Codes& surface, const Codes& reading, const WordTagging& t,
                    std::uint8_t extra_flags);

  ReadingLookup kanji_, names_lookup_;
  const SkkRanks* skk_;
  std::vector<formats::WordSpec> words_;
  std::vector<std::size_t> base_;                       // per entry: the word it is a form of
  std::vector<bool> potential_;                         // per entry: a potential form
  std::unordered_map<std::string, std::size_t> index_;  // surface, reading, class, form
  std::unordered_set<std::string> word_surfaces_;       // of EDICT and compdic
  std::unordered_set<std::string> common_surfaces_;     // of their common words, (P)
  std::unordered_set<std::size_t> full_names_;          // entries of people's full names (h)
  // The particles of the past's た, voiced, for voiced_endings().
  std::vector<std::pair<Codes, WordTagging>> voiced_endings_;
  // The stems of polite phrases before ます, for polite_stems().
  std::vector<std::pair<Codes, WordTagging>> polite_stems_;
  // The words of the same spelling as a table word's, by surface (made when the first table
  // word comes).
  std::unordered_map<std::string, std::vector<std::size_t>> forms_of_;
  std::size_t forms_ = 0, names_ = 0, skipped_ = 0, ranked_ = 0;
};

}  // namespace dict::worddic
