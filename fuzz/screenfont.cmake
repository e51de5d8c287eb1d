# Screen-font readers: the .CHR compiler, the .FNT reader and the character-set file tail;
# and text shown through whatever font the bytes make.
yx_fuzz(fuzz_screenfont_chr SOURCES ${CMAKE_CURRENT_LIST_DIR}/screenfont/chr_fuzz.cpp
        LIBS yxscreenfont)
yx_fuzz(fuzz_screenfont_fnt SOURCES ${CMAKE_CURRENT_LIST_DIR}/screenfont/fnt_fuzz.cpp
        LIBS yxscreenfont)
yx_fuzz(fuzz_screenfont_charset SOURCES ${CMAKE_CURRENT_LIST_DIR}/screenfont/charset_fuzz.cpp
        LIBS yxscreenfont)
yx_fuzz(fuzz_screenfont_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/screenfont/text_fuzz.cpp
        LIBS yxscreenfont)
