# Tests of the per-user registry store, and the helper program its process tests run.
add_executable(StoreWriter ${CMAKE_CURRENT_LIST_DIR}/StoreWriter.cpp)
target_link_libraries(StoreWriter PRIVATE pwgen_registry)

pwgen_add_gtest(registry_tests
    ${CMAKE_CURRENT_LIST_DIR}/RegistryTestStore.h
    ${CMAKE_CURRENT_LIST_DIR}/RegistryFormatTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryReadTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryOpenTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryWriteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryDamageTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RegistryProcessTest.cpp
)
target_link_libraries(registry_tests PRIVATE pwgen_registry)
add_dependencies(registry_tests StoreWriter)
target_compile_definitions(registry_tests PRIVATE
    STORE_WRITER_PATH="$<TARGET_FILE:StoreWriter>")
