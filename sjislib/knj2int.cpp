// knj2int: the 16-bit code of a double-byte character.
#include "sjislib/sjislib.h"

namespace sjis {

unsigned knj2int(const unsigned char* pair) { return knj2int(pair[0], pair[1]); }

}  // namespace sjis
