target_sources(corvessa_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DirectXVersion.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Headless.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
)
