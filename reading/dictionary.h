// The kanji dictionary kan.tbl and its index: the shared format lives in formats/; this name stays for the stages that include it.
#pragma once

#include "formats/kan_dictionary.h"
