# KIVO: the answer-file reader with KIVO's field handlers, on arbitrary bytes.
if(TARGET yxkivo)
  yx_fuzz(kivo_answer_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/kivo_answer_fuzz.cpp LIBS yxkivo)
endif()
# KIVO's record path from the answer file and the dictionary to the outputs.
yx_fuzz(kivo_record_path_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/kivo_record_path_fuzz.cpp
        LIBS yxkivo)
# The lists of input names: a list file (-i) and the \ifil field.
yx_fuzz(kivo_input_lists_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/kivo_input_lists_fuzz.cpp
        LIBS yxkivo)
