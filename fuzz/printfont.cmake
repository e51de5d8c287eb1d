# Fuzz targets of the printer-font library: the font loader (and rendering with what it
# loaded) and the description loader (and the driver fed with a byte stream).
yx_fuzz(printfont_font_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/printfont/font_fuzz.cpp
        LIBS yxprintfont)
yx_fuzz(printfont_description_fuzz
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/printfont/description_fuzz.cpp LIBS yxprintfont)
