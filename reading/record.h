// The morpheme record: the shared format lives in formats/; this name stays for the stages that include it.
#pragma once

#include "formats/record.h"
