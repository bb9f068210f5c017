target_sources(corvessa_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DSound.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeadlessOutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mixer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SdlOutput.cpp
)
