/* libqorc: the C interface of libqor, a shared library, for programs in C and for languages
 * that load C libraries (Python's ctypes, Rust, Go, ...).
 *
 *   qor_open() finds the suite's tables as its programs do (TBL, the current directory, the
 *   installed data directory) and loads them once; one analyser serves any number of threads.
 *   Text is UTF-8 of the length given (it need not end in NUL; a byte order mark at its start
 *   is skipped), each line analysed on its own.
 *
 * Every string and array the library gives is one block of memory, freed with qor_free().
 * A call that fails returns NULL and, where `error` is not NULL, sets *error to a message the
 * caller frees with qor_free(); where it succeeds *error is set to NULL.
 */
#ifndef QOR_QOR_C_H
#define QOR_QOR_C_H

#include <stddef.h>

#if defined(__GNUC__)
#define QOR_C_API __attribute__((visibility("default")))
#else
#define QOR_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct qor_analyser qor_analyser;

/* One character of the text and what the stages found out about it. */
typedef struct qor_character {
  const char* text;    /* UTF-8, NUL-terminated */
  const char* reading; /* hiragana (UTF-8), "" when the character has none */
  char kind;           /* class letter: L kanji, H hiragana, I katakana, E symbol, C ASCII, ... */
  char seg;            /* '1' a word ends here, '0' bound to the next character, ' ' neither */
  char pos;            /* part-of-speech code, ' ' for none */
  char conj;           /* conjugation code, ' ' for none */
  size_t line;         /* from 1 */
  size_t offset;       /* of its first byte in the text */
  size_t length;       /* of its bytes in the text */
} qor_character;

/* One word of the text, as the word stage cuts it. */
typedef struct qor_word {
  const char* text;    /* UTF-8, NUL-terminated */
  const char* reading; /* hiragana (UTF-8) of its kanji, its other characters as they are */
  char pos;            /* part-of-speech code of its last character, ' ' for none */
  char conj;           /* conjugation code of its last character, ' ' for none */
  size_t line;         /* from 1 */
  size_t offset;       /* of its first byte in the text */
  size_t length;       /* of its bytes in the text */
} qor_word;

/* What the word stage's dictionary says of a word (see qor_word_infos()): its class ("noun",
 * "verb", "particle", ..., "symbol"), its form ("base", "continuative", "sound change", ...)
 * and its dictionary form with that form's reading (読ん: 読む, よむ). */
typedef struct qor_word_info {
  const char* word_class; /* UTF-8 (ASCII), NUL-terminated; "" without the word stage */
  const char* form;
  const char* lemma;
  const char* lemma_reading;
} qor_word_info;

/* The library's version, "MAJOR.MINOR.PATCH". */
QOR_C_API const char* qor_version(void);

/* Loads the tables: from the directory `tables`, or where the programs look when it is NULL
 * or ""; `words` non-zero runs the word stage (word.dic); `user_dictionary` names a CSV file of
 * one's own words (surface,reading[,tag]), or none when NULL or "". */
QOR_C_API qor_analyser* qor_open(const char* tables, int words, const char* user_dictionary,
                                 char** error);

/* Ways of reading marked-up text, for qor_open_with(): QOR_AOZORA takes Aozora Bunko's ruby
 * (漢字《かんじ》, ｜文字《もじ》) as the reading of what it covers and out of the text;
 * QOR_MARKUP keeps HTML's or XML's markup as it is and reads only the text between, each piece
 * of markup one item of kind 'E' (see qor.h's Options). */
#define QOR_AOZORA 1u
#define QOR_MARKUP 2u
/* qor_open() with `ways` the ways above or-ed together (0 for plain text). */
QOR_C_API qor_analyser* qor_open_with(const char* tables, int words, const char* user_dictionary,
                                      unsigned ways, char** error);
/* Frees the analyser; NULL is allowed. */
QOR_C_API void qor_close(qor_analyser* analyser);

/* The text in one of the forms of the suite's programs (see qor_forms()), as UTF-8 and
 * NUL-terminated; where `result_length` is not NULL, *result_length is its length in bytes. */
QOR_C_API char* qor_format(const qor_analyser* analyser, const char* text, size_t length,
                           const char* form, size_t* result_length, char** error);

/* Every character of the text, in order (the line ends give none): *count of them. */
QOR_C_API qor_character* qor_characters(const qor_analyser* analyser, const char* text,
                                        size_t length, size_t* count, char** error);

/* The words of the text, in order (the line ends give none): *count of them. */
QOR_C_API qor_word* qor_words(const qor_analyser* analyser, const char* text, size_t length,
                              size_t* count, char** error);

/* What the word stage's dictionary says of each word qor_words() gives for the same text, in
 * the same order: *count of them. */
QOR_C_API qor_word_info* qor_word_infos(const qor_analyser* analyser, const char* text,
                                        size_t length, size_t* count, char** error);

/* The names of the forms, ending in NULL; the library's own, not to be freed. */
QOR_C_API const char* const* qor_forms(void);

/* Frees what qor_format(), qor_characters(), qor_words(), qor_word_infos() and the error
 * messages gave; NULL is allowed. */
QOR_C_API void qor_free(void* block);

#ifdef __cplusplus
}
#endif

#endif /* QOR_QOR_C_H */
