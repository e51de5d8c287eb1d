# The font compilers users run: chrc's source compiler and chr2fnt's .FNT builder.
yx_fuzz(fuzz_data_chrc SOURCES ${CMAKE_CURRENT_LIST_DIR}/data/chrc_fuzz.cpp LIBS yxchs)
yx_fuzz(fuzz_data_chr2fnt SOURCES ${CMAKE_CURRENT_LIST_DIR}/data/chr2fnt_fuzz.cpp LIBS yxchs)
