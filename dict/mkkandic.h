// mkkandic: the kanji dictionary kan.tbl and its index kan.idx, built from KANJIDIC and EDICT.
// Its parts: the KANJIDIC and EDICT readers, the alignment, the rule learning, the writer.
#pragma once

#include <string_view>
#include <vector>

#include "dict/align.h"
#include "dict/entry_line.h"
#include "dict/kana.h"
#include "dict/kanjidic.h"
#include "dict/rules.h"

namespace dict {

// mkkandic [-k KANJIDIC] [-e EDICT] [-o DIR]
int run(const std::vector<std::string_view>& args);

}  // namespace dict
