// The dictionary forms of conjugated words, over a dictionary the builder makes of a few EDICT
// lines as it makes word.dic: each conjugation class, readings that tell two verbs of one
// spelling apart, and what has no dictionary form to give.
#include "dict/lemma.h"

#include <gtest/gtest.h>

#include <string>

#include "dict/mkworddic.h"
#include "words/test_text.h"

namespace dict {
namespace {

using formats::WordClass;
using formats::WordForm;

using words::test::codes;
using words::test::sjis;
Codes sj(std::string_view utf8) { return codes(utf8); }
std::string utf8_of(const Codes& c) { return words::test::utf8(c); }

// The fixture's kanji and their readings, for the builder's alignment.
KanjiTable kanji() {
  KanjiTable t;
  for (auto [k, on, kun] :
       std::initializer_list<std::tuple<std::string_view, std::string_view, std::string_view>>{
           {"書", "しょ", "か"},
           {"行", "こう", "い"},
           {"来", "らい", "く"},
           {"高", "こう", "たか"},
           {"良", "りょう", "よ"},
           {"読", "どく", "よ"},
           {"食", "しょく", "た"},
           {"泳", "えい", "およ"},
           {"愛", "あい", ""},
           {"本", "ほん", "もと"}}) {
    KanjiReadings& r = t[sj(k)[0]];
    r.on.push_back({sj(on), true});
    if (!kun.empty()) r.kun.push_back({sj(kun), false});
  }
  t[sj("行")[0]].kun.push_back({sj("おこな"), false});
  t[sj("来")[0]].kun.push_back({sj("き"), false});
  t[sj("来")[0]].kun.push_back({sj("こ"), false});
  return t;
}

class LemmaTest : public ::testing::Test {
 protected:
  LemmaTest() {
    const KanjiTable k = kanji();
    worddic::WordBuilder b(k, k, nullptr);
    for (const char* line :
         {"書く [かく] /(v5k,vt) to write/(P)/", "行く [いく] /(v5k-s,vi) to go/(P)/",
          "行う [おこなう] /(v5u,vt) to do/(P)/", "来る [くる] /(vk,vi) to come/(P)/",
          "する /(vs-i) to do/(P)/", "愛する [あいする] /(vs-s,vt) to love/(P)/",
          "高い [たかい] /(adj-i) high/(P)/", "良い [よい] /(adj-ix) good/(P)/",
          "読む [よむ] /(v5m,vt) to read/(P)/", "食べる [たべる] /(v1,vt) to eat/(P)/",
          "泳ぐ [およぐ] /(v5g,vi) to swim/(P)/", "本 [ほん] /(n) book/(P)/"}) {
      b.add_word(*parse_edict_line(sjis(line)));
    }
    b.yield_potentials();
    bytes_ = formats::build_word_dictionary(b.take(), {});
    dic_ = formats::WordDictionary::from_bytes(bytes_);
  }
  // "lemma reading", or "none".
  std::string lemma(std::string_view surface, std::string_view reading, WordClass cls,
                    WordForm form) {
    const auto l = lemma_of(*dic_, sj(surface), sj(reading), cls, form);
    return l ? utf8_of(l->surface) + " " + utf8_of(l->reading) : "none";
  }
  std::vector<unsigned char> bytes_;
  std::optional<formats::WordDictionary> dic_;
};

TEST_F(LemmaTest, GivesTheDictionaryFormOfEachConjugationClass) {
  struct Case {
    const char* surface;
    const char* reading;
    WordClass cls;
    WordForm form;
    const char* want;
  };
  const Case cases[] = {
      {"書い", "かい", WordClass::verb, WordForm::sound_change, "書く かく"},
      {"書か", "かか", WordClass::verb, WordForm::irrealis, "書く かく"},
      {"書け", "かけ", WordClass::verb, WordForm::conditional, "書く かく"},
      {"泳い", "およい", WordClass::verb, WordForm::sound_change, "泳ぐ およぐ"},
      {"読ん", "よん", WordClass::verb, WordForm::sound_change, "読む よむ"},
      {"読もう", "よもう", WordClass::verb, WordForm::volitional, "読む よむ"},
      // The potential the builder made of 読む is a verb of its own.
      {"読め", "よめ", WordClass::verb, WordForm::stem, "読める よめる"},
      {"食べ", "たべ", WordClass::verb, WordForm::stem, "食べる たべる"},
      {"食べよう", "たべよう", WordClass::verb, WordForm::volitional, "食べる たべる"},
      // One spelling, two verbs: the reading tells which.
      {"行っ", "いっ", WordClass::verb, WordForm::sound_change, "行く いく"},
      {"行っ", "おこなっ", WordClass::verb, WordForm::sound_change, "行う おこなう"},
      // Forms that read their kanji otherwise, or have none.
      {"来", "き", WordClass::verb, WordForm::continuative, "来る くる"},
      {"来", "こ", WordClass::verb, WordForm::irrealis, "来る くる"},
      {"し", "し", WordClass::verb, WordForm::continuative, "する する"},
      {"愛し", "あいし", WordClass::verb, WordForm::continuative, "愛する あいする"},
      {"高かっ", "たかかっ", WordClass::adjective, WordForm::sound_change, "高い たかい"},
      {"高く", "たかく", WordClass::adjective, WordForm::continuative, "高い たかい"},
      {"高", "たか", WordClass::adjective, WordForm::stem, "高い たかい"},
      {"良く", "よく", WordClass::adjective, WordForm::continuative, "良い よい"},
      // A stem with its て or た, as the convention's words of する are.
      {"した", "した", WordClass::verb, WordForm::base, "する する"},
      {"書いて", "かいて", WordClass::verb, WordForm::base, "書く かく"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lemma(c.surface, c.reading, c.cls, c.form), c.want) << c.surface << " " << c.reading;
  }
}

TEST_F(LemmaTest, GivesNoneWhereNoFormOfADictionaryWordIs) {
  EXPECT_EQ(lemma("書く", "かく", WordClass::verb, WordForm::base), "none");  // a base form
  EXPECT_EQ(lemma("した", "した", WordClass::noun, WordForm::base), "none");  // no verb
  EXPECT_EQ(lemma("本", "ほん", WordClass::noun, WordForm::base), "none");
  EXPECT_EQ(lemma("書い", "かき", WordClass::verb, WordForm::sound_change),
            "none");  // no such reading
  EXPECT_EQ(lemma("走っ", "はしっ", WordClass::verb, WordForm::sound_change), "none");  // not in it
  EXPECT_EQ(lemma("高く", "たかく", WordClass::verb, WordForm::continuative), "none");  // no verb
  EXPECT_EQ(lemma("", "", WordClass::verb, WordForm::stem), "none");
}

}  // namespace
}  // namespace dict
