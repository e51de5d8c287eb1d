# ansq's reader of previous answer files and collating sequence files.
yx_fuzz(ansq_answer_reader_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/ansq_answer_reader_fuzz.cpp
        LIBS ansq_core yxframework)
