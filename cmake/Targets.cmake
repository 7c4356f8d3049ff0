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

# delay_load(<name>...): for each system library, a target delayed_<name> to link in place of <name>. The program then
# loads the library when it first calls one of its functions, rather than at its start. The 32-bit linker leaves the
# first entries of a delayed library's address table empty, so that its first call jumps to nothing: there the
# libraries are loaded with the program.
function(delay_load)
    foreach(name ${ARGN})
        if(CMAKE_SIZEOF_VOID_P EQUAL 4)
            add_library(delayed_${name} INTERFACE IMPORTED GLOBAL)
            target_link_libraries(delayed_${name} INTERFACE ${name})
            continue()
        endif()
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${name}.a
            OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        set(output ${CMAKE_BINARY_DIR}/delayed/lib${name}.a)
        file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/delayed)
        execute_process(COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/delay_imports.py
            ${CMAKE_NM} ${CMAKE_DLLTOOL} ${library} ${name}.dll ${output} COMMAND_ERROR_IS_FATAL ANY)
        add_library(delayed_${name} STATIC IMPORTED GLOBAL)
        set_target_properties(delayed_${name} PROPERTIES IMPORTED_LOCATION ${output})
        target_link_libraries(delayed_${name} INTERFACE delayimp)
    endforeach()
endfunction()
