// The analyser over the build's tables, for the library's tests.
#pragma once

#include <qor/qor.h>

#include <stdexcept>
#include <utility>

// With or without the word stage (reading Aozora ruby and markup or not). Tables that do not open fail the test that asked for them
// (the exception GoogleTest reports), rather than giving an analyser there is none of.
inline qor::Analyser open_test_analyser(bool words, bool aozora = false, bool markup = false) {
  qor::Options options;
  options.tables = QOR_DATA_DIR;
  options.words = words;
  options.aozora = aozora;
  options.markup = markup;
  auto analyser = qor::Analyser::open(options);
  if (!analyser) throw std::runtime_error(analyser.error());
  return std::move(*analyser);
}
