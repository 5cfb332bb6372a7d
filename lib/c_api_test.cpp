// The C interface: the same analysis as the C++ one, carried over field for field, and its
// failures as NULL with a message.
#include <qor/qor.h>
#include <qor/qor_c.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "test_analyser.h"

namespace {

// The results are malloc blocks, so they go back through qor_free and not through delete. One call
// is enough for a list, as its strings lie in the same block.
struct Freed {
  void operator()(void* p) const { qor_free(p); }
};
// T is the element type and not an array, so lists are indexed through get().
template <class T>
using Owned = std::unique_ptr<T, Freed>;

// An analyser is made with new and holds C++ members, so it needs qor_close; qor_free would
// release the memory without running the destructor.
struct Closed {
  void operator()(qor_analyser* a) const { qor_close(a); }
};

// The expectations here do not stop the test, so the result may still be null and callers assert
// it before use.
std::unique_ptr<qor_analyser, Closed> open_c(int words) {
  char* error = nullptr;
  std::unique_ptr<qor_analyser, Closed> a(qor_open(QOR_DATA_DIR, words, nullptr, &error));
  EXPECT_NE(a, nullptr) << (error ? error : "");
  EXPECT_EQ(error, nullptr);
  return a;
}

// The fields the C struct and the C++ one both have.
template <class C, class Cpp>
void expect_same_fields(const C& got, const Cpp& want) {
  // The C side is a char pointer and the C++ side a std::string, so this compares the characters
  // and not the addresses.
  EXPECT_EQ(got.text, want.text);
  EXPECT_EQ(got.reading, want.reading);
  EXPECT_EQ(got.pos, want.pos);
  EXPECT_EQ(got.conj, want.conj);
  EXPECT_EQ(got.line, want.line);
  EXPECT_EQ(got.offset, want.offset);
  EXPECT_EQ(got.length, want.length);
}

// Two lines, CR LF, a character outside Shift-JIS, okurigana carrying a reading; and after the
// length given, bytes that must not be read.
const std::string kBuffer = "今日は雨が降る。\r\nご注文を承りました😀駅\nNOT PART OF THE TEXT";
// Everything before the marker, 61 bytes, ending with the newline after 駅. kBuffer must stay
// defined above this line, because globals of one file are initialised in order.
const std::size_t kLength = kBuffer.find("NOT");

// Both interfaces open the same kind of analyser and get the same bytes, so the C++ results serve
// as the expected values and no reading has to be written out here.
TEST(CInterface, GivesWhatTheLibraryGives) {
  for (const int words : {1, 0}) {
    SCOPED_TRACE(words ? "with the word stage" : "without it");
    const auto c = open_c(words);
    const qor::Analyser cpp = open_test_analyser(words != 0);
    ASSERT_NE(c, nullptr);
    // No NUL follows the text at this length, so a call that looked for one instead of keeping to
    // the length would run into the marker.
    const std::string_view text(kBuffer.data(), kLength);

    // Starts at a value no result here has, so a count the call failed to set would show.
    std::size_t count = 99;
    char* error = nullptr;
    Owned<qor_character> chars(qor_characters(c.get(), kBuffer.data(), kLength, &count, &error));
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(error, nullptr);
    const auto want_chars = cpp.analyse(text);
    ASSERT_TRUE(want_chars);
    ASSERT_EQ(count, want_chars->size());
    for (std::size_t i = 0; i < count; ++i) {
      const qor_character& g = chars.get()[i];
      const qor::Character& w = (*want_chars)[i];
      expect_same_fields(g, w);
      // kind and seg are fields of characters only, which is why the shared check leaves them out.
      // As one string, both show up in a failure message.
      EXPECT_EQ(std::string({g.kind, g.seg}), std::string({w.kind, w.seg}));
    }

    Owned<qor_word> found(qor_words(c.get(), kBuffer.data(), kLength, &count, &error));
    ASSERT_NE(found, nullptr);
    const auto want_words = cpp.words(text);
    ASSERT_TRUE(want_words);
    ASSERT_EQ(count, want_words->size());
    for (std::size_t i = 0; i < count; ++i) expect_same_fields(found.get()[i], (*want_words)[i]);
    std::size_t described = 0;
    // A separate call that analyses the text again. Its item i describes word i of qor_words,
    // because both pack the list Analyser::words gives.
    Owned<qor_word_info> infos(qor_word_infos(c.get(), kBuffer.data(), kLength, &described, &error));
    ASSERT_NE(infos, nullptr);
    ASSERT_EQ(described, want_words->size());
    for (std::size_t i = 0; i < described; ++i) {
      const qor_word_info& g = infos.get()[i];
      const qor::Word& w = (*want_words)[i];
      EXPECT_EQ(g.word_class, w.word_class);
      EXPECT_EQ(g.form, w.form);
      EXPECT_EQ(g.lemma, w.lemma);
      EXPECT_EQ(g.lemma_reading, w.lemma_reading);
      // The word stage says what each word is; without it, nothing.
      EXPECT_EQ(std::string(g.word_class).empty(), words == 0);
    }

    // Goes through the library's own list, so a newly added form is checked without a change here.
    for (const std::string& form : qor::Analyser::forms()) {
      SCOPED_TRACE(form);
      std::size_t length = 0;
      Owned<char> got(qor_format(c.get(), kBuffer.data(), kLength, form.c_str(), &length, &error));
      ASSERT_NE(got, nullptr) << (error ? error : "");
      const auto want = cpp.format(text, form);
      ASSERT_TRUE(want);
      // Compared twice: by the length reported, then up to the NUL. Together they show that the
      // length is right, that the terminator is there and that no NUL lies within the text.
      EXPECT_EQ(std::string(got.get(), length), *want);
      EXPECT_EQ(std::string(got.get()), *want);
    }
  }
}

TEST(CInterface, ReadsMarkedUpTextAsTheLibraryDoes) {
  const std::string text = "<p>吾輩《わがはい》は<b>猫</b>&amp;</p>";
  char* error = nullptr;
  // The ways are bits joined with |, and they match the second and third arguments of
  // open_test_analyser below.
  std::unique_ptr<qor_analyser, Closed> c(
      qor_open_with(QOR_DATA_DIR, 1, nullptr, QOR_AOZORA | QOR_MARKUP, &error));
  ASSERT_NE(c, nullptr) << (error ? error : "");
  const qor::Analyser cpp = open_test_analyser(true, true, true);
  std::size_t count = 0;
  Owned<qor_character> chars(qor_characters(c.get(), text.data(), text.size(), &count, &error));
  const auto want = cpp.analyse(text);
  ASSERT_TRUE(chars && want);
  ASSERT_EQ(count, want->size());
  for (std::size_t k = 0; k < count; ++k) expect_same_fields(chars.get()[k], (*want)[k]);
  // The result's length may be left out; the text is then read up to its NUL.
  Owned<char> ruby(qor_format(c.get(), text.data(), text.size(), "ruby", nullptr, &error));
  ASSERT_NE(ruby, nullptr);
  EXPECT_EQ(std::string(ruby.get()), *cpp.format(text, "ruby"));
  // The markup is the text's; the ruby is taken out.
  EXPECT_EQ(std::string(ruby.get()).find("<p><ruby>吾輩<rp>（</rp><rt>わがはい</rt>"), 0u);
}

TEST(CInterface, ListsTheFormsOnce) {
  std::vector<std::string> got;
  // The list has no count and ends with a null pointer.
  for (const char* const* f = qor_forms(); *f != nullptr; ++f) got.emplace_back(*f);
  EXPECT_EQ(got, qor::Analyser::forms());
  // Compares the pointers themselves: the list is built once and stays the library's, so a caller
  // does not free it.
  EXPECT_EQ(qor_forms(), qor_forms());
}

// Null is how a call reports failure, so an empty result must be a real block with a count of 0.
// pack allocates at least one byte for this.
TEST(CInterface, EmptyTextGivesEmptyResultsNotFailures) {
  const auto c = open_c(1);
  ASSERT_NE(c, nullptr);
  std::size_t count = 99;
  char* error = nullptr;
  // A null text is taken as an empty one, whatever its length.
  Owned<qor_word> words(qor_words(c.get(), nullptr, 0, &count, &error));
  EXPECT_NE(words, nullptr);
  EXPECT_EQ(count, 0u);
  Owned<qor_character> chars(qor_characters(c.get(), "", 0, &count, &error));
  EXPECT_NE(chars, nullptr);
  EXPECT_EQ(count, 0u);
  std::size_t length = 99;
  Owned<char> text(qor_format(c.get(), "", 0, "kana", &length, &error));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(length, 0u);
  // Each call sets the error to null when it starts, so this speaks for the last one.
  EXPECT_EQ(error, nullptr);
}

TEST(CInterface, FailuresAreNullWithTheReason) {
  const auto c = open_c(0);
  ASSERT_NE(c, nullptr);
  const qor::Analyser cpp = open_test_analyser(false);
  struct Case {
    const char* name;
    std::string text;
    const char* form;
  };
  const Case cases[] = {
      {"invalid UTF-8", "ok\n\xff\xfe", "kana"},
      {"a form of no name", "雨", "nosuch"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto want = cpp.format(k.text, k.form);
    ASSERT_FALSE(want);
    char* error = nullptr;
    EXPECT_EQ(qor_format(c.get(), k.text.data(), k.text.size(), k.form, nullptr, &error), nullptr);
    ASSERT_NE(error, nullptr);
    // The C side passes the library's message on unchanged.
    EXPECT_EQ(std::string(error), want.error());
    // The message is a block of its own that belongs to the caller.
    qor_free(error);
    // Without a place for the message the call fails just the same.
    EXPECT_EQ(qor_format(c.get(), k.text.data(), k.text.size(), k.form, nullptr, nullptr), nullptr);
  }
  char* error = nullptr;
  std::size_t count = 0;
  EXPECT_EQ(qor_words(c.get(), "\xff", 1, &count, &error), nullptr);
  EXPECT_NE(error, nullptr);
  // Freed before the variable is used again: the next call overwrites the pointer with null and
  // does not free what it held.
  qor_free(error);
  EXPECT_EQ(qor_word_infos(c.get(), "\xff", 1, &count, &error), nullptr);
  EXPECT_NE(error, nullptr);
  qor_free(error);
  // The missing analyser is noticed before the text is looked at, so valid text fails as well.
  EXPECT_EQ(qor_word_infos(nullptr, "a", 1, &count, &error), nullptr);
  EXPECT_NE(error, nullptr);
  qor_free(error);
  EXPECT_EQ(qor_characters(nullptr, "a", 1, &count, &error), nullptr);
  EXPECT_NE(error, nullptr);
  qor_free(error);

  // Tables that are not there: no analyser, and the library's reason.
  qor::Options options;
  options.tables = "/nonexistent/qor-tables";
  const auto cpp_missing = qor::Analyser::open(options);
  ASSERT_FALSE(cpp_missing);
  EXPECT_EQ(qor_open("/nonexistent/qor-tables", 1, nullptr, &error), nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(std::string(error), cpp_missing.error());
  qor_free(error);
  // Both accept null and do nothing, so a caller can clean up after a failed call without a check.
  qor_close(nullptr);
  qor_free(nullptr);
}

}  // namespace
