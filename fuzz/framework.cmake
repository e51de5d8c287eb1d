# Record input with an arbitrary collating sequence, record keys and field tests.
yx_fuzz(framework_record_input SOURCES ${CMAKE_CURRENT_LIST_DIR}/framework_record_input.cpp
        LIBS yxframework)
