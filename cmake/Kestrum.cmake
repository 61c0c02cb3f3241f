# One static library per folder under src/: every .cpp and .h in the folder belongs to it,
# so adding a file needs no edit here.
function(kestrum_library name)
    cmake_parse_arguments(ARG "" "" "LINKS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    foreach(excluded ${ARG_EXCLUDE})
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
    if(NOT sources)
        # A folder whose first file has not been written yet.
        add_library(kestrum_${name} INTERFACE)
        target_include_directories(kestrum_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(kestrum_${name} INTERFACE ${ARG_LINKS})
        return()
    endif()
    add_library(kestrum_${name} STATIC ${sources})
    target_include_directories(kestrum_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kestrum_${name} PUBLIC ${ARG_LINKS})
endfunction()

# One Qt Test executable per tests/<folder>/tst_<unit>.cpp, linked against that folder's library.
function(kestrum_tests folder)
    cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/tst_*.cpp)
    foreach(source ${sources})
        get_filename_component(unit ${source} NAME_WE)
        set(target ${folder}_${unit})
        add_executable(${target} ${source})
        target_link_libraries(${target} PRIVATE kestrum_${folder} kestrum_testsupport ${ARG_LINKS})
        add_test(NAME ${folder}/${unit} COMMAND ${target})
        set_tests_properties(${folder}/${unit} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KESTRUM_SOURCE_DIR=${PROJECT_SOURCE_DIR};KESTRUM_BINARY_DIR=${PROJECT_BINARY_DIR}"
            TIMEOUT 300)
    endforeach()
endfunction()
