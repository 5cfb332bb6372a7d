# Pieces of the word stage that stand alone: numbers with their counters, the user dictionary.
add_library(words_numbers STATIC numbers.cpp)
target_include_directories(words_numbers PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(words_numbers PUBLIC formats PRIVATE project_options)
qor_test(words_numbers_test numbers_test.cpp LIBS words_numbers)

add_library(words_userdic STATIC user_dictionary.cpp)
target_include_directories(words_userdic PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(words_userdic PUBLIC formats PRIVATE mkworddic_core kanji_align platform
  project_options)
qor_test(words_userdic_test user_dictionary_test.cpp LIBS words_userdic)
