# add_folder(<target> <type> <folder> [<library>...]): a library of all the sources below a folder.
function(add_folder target type folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    add_library(${target} ${type} ${sources})
    target_link_libraries(${target} PUBLIC ${ARGN})
    if(NOT target STREQUAL "toolkit")
        target_precompile_headers(${target} REUSE_FROM toolkit)
    endif()
endfunction()

# add_resources(<target> <script> [<file>...]): compiles a resource script into the target. The resource compiler
# reports no dependencies, so the script depends on all that lies beside it, on the ids and on the given files.
function(add_resources target script)
    get_filename_component(script ${script} ABSOLUTE)
    get_filename_component(folder ${script} DIRECTORY)
    file(GLOB inputs CONFIGURE_DEPENDS ${folder}/* ${PROJECT_SOURCE_DIR}/include/resource/*.h)
    target_sources(${target} PRIVATE ${script})
    set_source_files_properties(${script} PROPERTIES
        INCLUDE_DIRECTORIES "${folder};${PROJECT_SOURCE_DIR}/include;${ARTWORK_DIR};${CMAKE_CURRENT_BINARY_DIR}"
        OBJECT_DEPENDS "${inputs};${ARGN}")
    add_dependencies(${target} artwork)
endfunction()

# place(<target> <folder> <name>): where a program or module goes, and under which name.
function(place target folder name)
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY ${folder} LIBRARY_OUTPUT_DIRECTORY ${folder} PREFIX "" OUTPUT_NAME ${name})
endfunction()
