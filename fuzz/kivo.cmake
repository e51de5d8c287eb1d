# KIVO: the answer-file reader with KIVO's field handlers, on arbitrary bytes.
if(TARGET yxkivo)
  yx_fuzz(kivo_answer_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/kivo_answer_fuzz.cpp LIBS yxkivo)
endif()
