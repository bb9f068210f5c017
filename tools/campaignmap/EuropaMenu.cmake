# Writes the Europe campaign's menu pages (OUT) from the sample's (IN): the same pages, with the empire choice's
# box taller (reaching from the top of the screen to above the page's Back button, so not centred) and its
# column of flags laid out anew, so that the thirteen empires of the Europe campaign fit in it one under the
# other without covering each other (a flag is 40 high; the sample's spacing shows six or seven). A sample layout this does not recognise fails the build rather than leave an empire out of reach.
file(READ "${IN}" menu)
# Replaces the sample's text, found in each of the three empire choices, with the Europe campaign's.
function(relayout sample_layout europa_layout)
    # Counted by the length the text loses without it (a list of the matches would not split at the
    # brackets).
    string(REPLACE "${sample_layout}" "" without "${menu}")
    string(LENGTH "${menu}" menu_length)
    string(LENGTH "${without}" without_length)
    string(LENGTH "${sample_layout}" layout_length)
    math(EXPR found_count "(${menu_length} - ${without_length}) / ${layout_length}")
    if(NOT found_count EQUAL 3)
        message(FATAL_ERROR "${IN}: expected the three empire choices laid out with \"${sample_layout}\", found "
                            "${found_count}")
    endif()
    string(REPLACE "${sample_layout}" "${europa_layout}" replaced "${menu}")
    set(menu "${replaced}" PARENT_SCOPE)
endfunction()
relayout(".RELATIVE_PRIORITY FALSE .FONDO [ .FILE \"ui/art/caja_imperios.png\" .X 112 .Y 170 .SX 800 .SY 470"
         ".RELATIVE_PRIORITY FALSE .CENTER FALSE .FONDO [ .FILE \"ui/art/caja_imperios_europa.png\" .X 112 .Y 16 .SX 800 .SY 624")
relayout(".BANDERA_Y 50 .SEPARACION_BANDERAS 66" ".BANDERA_Y 44 .SEPARACION_BANDERAS 43")
file(WRITE "${OUT}.tmp" "${menu}")
file(RENAME "${OUT}.tmp" "${OUT}")
