# The per-user registry store: the registry accessor over an export file.
add_library(pwgen_registry STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Registry.h
    ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryError.h
    ${CMAKE_CURRENT_LIST_DIR}/RegistryValue.h
    ${CMAKE_CURRENT_LIST_DIR}/RegistryValue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryDocument.h
    ${CMAKE_CURRENT_LIST_DIR}/RegistryDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryFormat.h
    ${CMAKE_CURRENT_LIST_DIR}/RegistryFormat.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryStoreFile.h
    ${CMAKE_CURRENT_LIST_DIR}/RegistryStoreFile.cpp
)
target_include_directories(pwgen_registry PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(pwgen_registry PUBLIC Qt6::Core)
