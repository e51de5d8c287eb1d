# ORVA's answer-file reader on arbitrary bytes, with the round trip through its writer.
if(TARGET yxorva)
  yx_fuzz(orva_answer_read_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/orva/answer_read_fuzz.cpp
          LIBS yxorva)
endif()
