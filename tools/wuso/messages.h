// Messages, screen texts and exit statuses of WUSO.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace wuso {

inline constexpr std::string_view kUsage =
    "Usage: WUSO\n"
    "A romaji typing test on the terminal: for each of 14 consonant rows, type the five\n"
    "syllables shown and a blank as often as you can in 30 seconds. F10 ends the test.\n"
    "The count of each finished row is written to WUSO.OUT in the current directory.\n";

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;

inline constexpr std::string_view kOutputName = "WUSO.OUT";

// "ローマ字入力測定"
inline constexpr std::string_view kTitle = "\x83\x8D\x81[\x83}\x8E\x9A\x93\xFC\x97\xCD\x91\xAA\x92\xE8\n";
// "　表示されたローマ字と最後にスペース１字を入力しなさい。"
inline constexpr std::string_view kInstruction =
    "\x81@\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xBD\x83\x8D\x81[\x83}\x8E\x9A\x82\xC6\x8D\xC5\x8C\xE3\x82\xC9\x83X\x83y\x81[\x83X\x82P\x8E\x9A\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xB3\x82\xA2\x81" "B\n";
// "　時間は３０秒です。途中で止めたいときは、ｆ・10を押してください。
//  では、リターンキーを打ってすぐに始めてください。" and the question mark with its blank
inline constexpr std::string_view kPrompt =
    "\x81@\x8E\x9E\x8A\xD4\x82\xCD\x82R\x82O\x95" "b\x82\xC5\x82\xB7\x81" "B\x93r\x92\x86\x82\xC5\x8E~\x82\xDF\x82\xBD\x82\xA2\x82\xC6\x82\xAB\x82\xCD\x81" "A\x82\x86\x81" "E10\x82\xF0\x89\x9F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B\x82\xC5\x82\xCD\x81" "A\x83\x8A\x83^\x81[\x83\x93\x83L\x81[\x82\xF0\x91\xC5\x82\xC1\x82\xC4\x82\xB7\x82\xAE\x82\xC9\x8En\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B? ";
// " を入力しなさい。" after the row's syllables
inline constexpr std::string_view kRowPrompt = " \x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC8\x82\xB3\x82\xA2\x81" "B\n";
// "入力回数＝" before the row's count
inline constexpr std::string_view kCountLabel = "\x93\xFC\x97\xCD\x89\xF1\x90\x94\x81\x81";
// "A-行 = " and " 回" around the count of a WUSO.OUT line
inline constexpr std::string_view kFileRow = "A-\x8Ds = ";
inline constexpr std::string_view kFileTimes = " \x89\xF1\n";

inline std::string cannot_create(const char* reason) {
  return "WUSO: cannot create WUSO.OUT: " + std::string(reason) + "\n";
}
inline constexpr std::string_view kWriteError = "WUSO: cannot write WUSO.OUT\n";

}  // namespace wuso
