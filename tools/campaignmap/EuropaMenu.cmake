# Writes the Europe campaign's menu pages (OUT) from the sample's (IN): the same pages, with the empire choice's
# column of flags packed closer, so that the thirteen empires of the Europe campaign fit in its box (the
# sample's spacing shows six or seven). A sample layout this does not recognise fails the build rather than
# leave an empire out of reach.
file(READ "${IN}" menu)
set(sample_layout ".BANDERA_Y 50 .SEPARACION_BANDERAS 66")
string(REPLACE "." "\\." pattern "${sample_layout}")
string(REGEX MATCHALL "${pattern}" found "${menu}")
list(LENGTH found count)
if(NOT count EQUAL 3)
    message(FATAL_ERROR "${IN}: expected the three empire choices laid out with \"${sample_layout}\", found ${count}")
endif()
string(REPLACE "${sample_layout}" ".BANDERA_Y 34 .SEPARACION_BANDERAS 32" menu "${menu}")
file(WRITE "${OUT}.tmp" "${menu}")
file(RENAME "${OUT}.tmp" "${OUT}")
