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

# Every library of the layers compiles its sources in batches of CORVESSA_LIBRARY_UNITY_BATCH, each batch one
# compiler run that parses the headers its files share once. A batch includes its files by their path below
# src/, so that it reads alike in every checkout and the compiler cache serves them all (CMake's own unity files
# name the checkout's absolute path). A batch file is written again only when its list of files changes.
#
# No two files of one library may define the same file-local name (anonymous namespace, static): a file added
# anywhere shifts the batches after it, and any two files may come to share one. To find every such clash at
# once, configure with -DCORVESSA_LIBRARY_UNITY_BATCH=1000 (each library one batch) and build the libraries. A
# file that cannot be made to agree stays alone, listed here.
# The diplomacy window's two files name the same controls file-locally.
set(CORVESSA_UNITY_ALONE campaign_screens/diplomacy/UIC_VentanaDiplomaciaMapa.cpp)
function(corvessa_unity_libraries)
    if(CORVESSA_LIBRARY_UNITY_BATCH LESS_EQUAL 1)
        return()
    endif()
    foreach(layer IN LISTS CORVESSA_LIBRARY_LAYERS)
        string(REPLACE " " ";" names "${layer}")
        foreach(name IN LISTS names)
            if(TARGET corvessa_${name})
                corvessa_unity_library(corvessa_${name})
            endif()
        endforeach()
    endforeach()
endfunction()

function(corvessa_unity_library target)
    get_target_property(sources ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(batched)
    foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
        file(RELATIVE_PATH below_src ${PROJECT_SOURCE_DIR}/src ${path})
        if(path MATCHES "\\.cpp$" AND NOT below_src MATCHES "^\\.\\./" AND NOT below_src IN_LIST CORVESSA_UNITY_ALONE)
            list(APPEND batched ${path})
        endif()
    endforeach()
    list(LENGTH batched count)
    if(count LESS 2)
        return()
    endif()
    # Every file ends by poisoning names (platform/Safeguards.h) that the C library's headers and Lua's macros
    # name again in each later file that includes them, so a batch takes those in first.
    set(preamble "#include <stdlib.h>\n")
    set(index 0)
    set(number 0)
    set(content "${preamble}")
    foreach(path IN LISTS batched)
        file(RELATIVE_PATH below_src ${PROJECT_SOURCE_DIR}/src ${path})
        file(STRINGS ${path} lua_headers REGEX "^#include <lua")
        foreach(line IN LISTS lua_headers)
            string(PREPEND content "${line}\n")
        endforeach()
        string(APPEND content "#include \"${below_src}\"\n")
        math(EXPR index "${index} + 1")
        math(EXPR left "${count} - ${index}")
        math(EXPR in_batch "${index} % ${CORVESSA_LIBRARY_UNITY_BATCH}")
        if(in_batch EQUAL 0 OR left EQUAL 0)
            set(batch_file ${CMAKE_BINARY_DIR}/unity/${target}_${number}.cpp)
            file(CONFIGURE OUTPUT ${batch_file} CONTENT "${content}" @ONLY)
            target_sources(${target} PRIVATE ${batch_file})
            math(EXPR number "${number} + 1")
            set(content "${preamble}")
        endif()
    endforeach()
    set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
