# Presenter input: the headless script parser and the terminal key decoder.
yx_fuzz(fuzz_platform_script SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform/script_fuzz.cpp
        LIBS yxhost)
yx_fuzz(fuzz_platform_terminal_keys
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform/terminal_keys_fuzz.cpp LIBS yxhost)
# DOS names: drives, the case-insensitive lookup, devices, wildcards and searches.
yx_fuzz(fuzz_platform_dos_names SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform/dos_names_fuzz.cpp
        LIBS yxdos)
