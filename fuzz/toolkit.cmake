# The toolkit's readers of outside input: the strings file, the colour file and help files.
yx_fuzz(fuzz_toolkit_strings SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit/strings_fuzz.cpp
        LIBS yxtoolkit)
yx_fuzz(fuzz_toolkit_colours SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit/colours_fuzz.cpp
        LIBS yxtoolkit)
yx_fuzz(fuzz_toolkit_help SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit/help_engine_fuzz.cpp
        LIBS yxtoolkit)
