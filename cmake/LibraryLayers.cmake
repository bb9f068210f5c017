# Each library of src/ links only libraries below it. The layers, lowest first; the libraries of one layer
# link none of each other. A library not built yet is passed over.
set(CORVESSA_LIBRARY_LAYERS
    "platform" "core" "app" "render audio campaign net" "campaign_ai" "graphics" "ui" "battle" "naval"
    "campaign_screens" "frontend")

# Stops the configuration when a library's link line (its own or the one it hands on) names a library of its
# own layer or above.
function(corvessa_check_library_layers)
    set(level 0)
    set(libraries)
    foreach(layer IN LISTS CORVESSA_LIBRARY_LAYERS)
        string(REPLACE " " ";" names "${layer}")
        foreach(name IN LISTS names)
            set(level_of_corvessa_${name} ${level})
            list(APPEND libraries corvessa_${name})
        endforeach()
        math(EXPR level "${level} + 1")
    endforeach()
    foreach(library IN LISTS libraries)
        if(NOT TARGET ${library})
            continue()
        endif()
        get_target_property(own ${library} LINK_LIBRARIES)
        get_target_property(handed_on ${library} INTERFACE_LINK_LIBRARIES)
        string(REGEX MATCHALL "corvessa_[a-z0-9_]+" used "${own};${handed_on}")
        foreach(dependency IN LISTS used)
            if(DEFINED level_of_${dependency} AND
               NOT level_of_${dependency} LESS level_of_${library})
                message(FATAL_ERROR "${library} links ${dependency}, which is not below it")
            endif()
        endforeach()
    endforeach()
endfunction()

# Every library of the layers with at least a few sources compiles them over its own precompiled copy of the
# standard headers they share (src/StandardHeaders.h); a new library in the layers gets it too.
function(corvessa_precompile_library_headers)
    foreach(layer IN LISTS CORVESSA_LIBRARY_LAYERS)
        string(REPLACE " " ";" names "${layer}")
        foreach(name IN LISTS names)
            if(NOT TARGET corvessa_${name})
                continue()
            endif()
            get_target_property(sources corvessa_${name} SOURCES)
            list(FILTER sources INCLUDE REGEX "\\.cpp$")
            list(LENGTH sources count)
            # A precompiled header costs about what it saves two units.
            if(count GREATER_EQUAL 4)
                target_precompile_headers(corvessa_${name} PRIVATE
                    $<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/src/StandardHeaders.h>)
            endif()
        endforeach()
    endforeach()
endfunction()
