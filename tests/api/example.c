/* A C program outside the suite: readings and words through the installed shared library. */
#include <qor/qor_c.h>

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
  char* error = NULL;
  /* The installed tables; the characters' chain, whose readings the stand-in tables fix. */
  qor_analyser* a = qor_open(argc > 1 ? argv[1] : NULL, 0, NULL, &error);
  if (a == NULL) {
    fprintf(stderr, "%s\n", error);
    qor_free(error);
    return 1;
  }
  const char* text = "雨が降る。\n😀駅\n";
  char* kana = qor_format(a, text, strlen(text), "kana", NULL, &error);
  size_t count = 0;
  qor_word* words = qor_words(a, text, strlen(text), &count, &error);
  if (kana == NULL || words == NULL) return 1;
  fputs(kana, stdout);
  for (size_t i = 0; i < count; ++i) {
    printf("%zu %zu+%zu %s [%s] %c\n", words[i].line, words[i].offset, words[i].length,
           words[i].text, words[i].reading, words[i].pos);
  }
  qor_free(kana);
  qor_free(words);
  if (qor_format(a, "\xff\n", 2, "kana", NULL, &error) == NULL) {
    printf("%s\n", error);
    qor_free(error);
  }
  qor_close(a);
  return 0;
}
