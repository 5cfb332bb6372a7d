// melko2: the word pass that lets each word's table entry decide the codes of the word before.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "pos/postbl.h"
#include "formats/record.h"

namespace pos {

inline constexpr int kSentenceRecords = 1024;
inline constexpr int kWordChars = 10;

using Sentence = std::span<reading::MojiBuf>;

// The length of the word that ends at record d; `buffer` (2 * kWordChars + 1 bytes) gets the
// characters of the ten records from the word's start, then a NUL.
int word_get(Sentence sent, int d, unsigned char* buffer);

// Exchanges the p_o_s and conj of record g with those of record g - 1.
void pair_swap(Sentence sent, int g);

// Walks the words from the last to the second.
void word_pass(Sentence sent, const PosTable& words, const PosTable& codes);

// Runs melko2 with its command line; throws platform::ProgramExit after a fatal message.
int run(const std::vector<std::string_view>& args);

}  // namespace pos
