# prepare_shots(DIR): without a display the calling script says so and ends (the shots are not taken);
# otherwise DIR is emptied for the run's shots. A macro, so that its return ends the calling script.
macro(prepare_shots dir)
    if(NOT DEFINED ENV{DISPLAY})
        message("no display: the shots are not taken")
        return()
    endif()
    file(REMOVE_RECURSE "${dir}")
    file(MAKE_DIRECTORY "${dir}")
endmacro()
