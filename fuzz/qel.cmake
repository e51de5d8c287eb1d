# QEL: the answer-file reader with QEL's field handlers, on arbitrary bytes.
yx_fuzz(qel_answer_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_answer_fuzz.cpp LIBS yxqel)
