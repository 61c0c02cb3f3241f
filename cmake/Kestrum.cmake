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
    kestrum_rescan_moc_on_new_files(kestrum_${name} "${sources}")
endfunction()

# Ninja re-runs a target's moc step only when a file it already knew changes, so a class that
# arrives in an existing build (a new file, a rebase) would never be moc'ed. When the list of
# files changes, the step's stamp is removed so the next build runs it again.
function(kestrum_rescan_moc_on_new_files target sources)
    list(JOIN sources "\n" listing)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    if(EXISTS ${list_file})
        file(READ ${list_file} previous)
        if(NOT previous STREQUAL listing)
            file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
        endif()
    endif()
    file(CONFIGURE OUTPUT ${list_file} CONTENT "${listing}")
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
