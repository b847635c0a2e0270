# kf_library(NAME DEPS ...): every .cpp of the folder and of its internal/ folder (the parts
# that only the folder itself includes) except *_test.cpp, *_main.cpp (programs) and *_start.cpp
# (modules' start routines) is the library, a folder of headers only an interface library; every
# *_test.cpp becomes one GoogleTest binary registered with CTest.
function(kf_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;TEST_DEPS;IMPORTS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/internal/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp ${dir}/internal/*_test.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${dir}/*.h ${dir}/internal/*.h)
  list(FILTER sources EXCLUDE REGEX "(_test|_main|_start)\\.cpp$")
  # *_testing.h and *_test_support.h: what a folder's tests share, theirs alone.
  set(test_headers ${headers})
  list(FILTER test_headers INCLUDE REGEX "_test(ing|_support)\\.h$")
  list(FILTER headers EXCLUDE REGEX "_test(ing|_support)\\.h$")
  kf_layer(${name} FOLDER ${dir} FILES ${sources} ${headers} IMPORTS ${ARG_IMPORTS})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  else()  # a folder of headers only
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
  if(tests)
    kf_tests(${name}_test SOURCES ${tests} DEPS ${name} ${ARG_TEST_DEPS})
    kf_layer(${name}_test FILES ${test_headers})
  endif()
endfunction()

# kf_tests(NAME SOURCES ... DEPS ...): one GoogleTest binary, its tests registered one by one.
function(kf_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  kf_layer(${name} FILES ${ARG_SOURCES})
  target_compile_definitions(${name} PRIVATE
    KF_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KF_BINARY_DIR="${PROJECT_BINARY_DIR}"
    KF_DIST_DIR="${KF_DIST_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# kf_program(NAME SOURCES ... DEPS ...): a program in the build's bin/ folder.
function(kf_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  kf_layer(${name} FILES ${ARG_SOURCES})
endfunction()

# The platform's libraries, in the order a program links them whole (kf_module_host).
set(KF_PLATFORM_LIBRARIES platform_gdi platform_win_spooler platform_win_modules platform_win_windows
    platform_win_pipes platform_win_kernel platform_win_files platform_win_base CACHE INTERNAL "")

# The C++ run time's symbols that the driver modules (kf_module) take from the program that loads
# them: they link no C++ run time of their own, so that a program holding it statically can load
# them. tests/module_imports.py checks that such a program has every one.
set(KF_MODULE_RUNTIME_SYMBOLS _Znwm _ZnwmRKSt9nothrow_t _ZnamRKSt9nothrow_t _ZdlPvm _ZdaPv _ZSt7nothrow
    _ZSt17__throw_bad_allocv _ZSt19__throw_logic_errorPKc _ZSt20__throw_length_errorPKc
    _ZSt28__throw_bad_array_new_lengthv __cxa_begin_catch __cxa_end_catch __cxa_rethrow __cxa_guard_acquire
    __cxa_guard_release __cxa_guard_abort __gxx_personality_v0 CACHE INTERNAL "")

# The driver modules' imports files (tests/module_imports.py keeps each true to its module).
set(KF_DRIVER_MODULE_IMPORTS driver/ovxgen.imports ntside/ovxpdent.imports CACHE INTERNAL "")

# kf_driver_module_exports(FILE): a linker's dynamic list of what the driver modules take from
# the program that loads them: their imports and the C++ run time's KF_MODULE_RUNTIME_SYMBOLS.
function(kf_driver_module_exports file)
  set(list "{\n  extern \"C++\" {\n")
  foreach(imports ${KF_DRIVER_MODULE_IMPORTS})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${imports})
    file(STRINGS ${PROJECT_SOURCE_DIR}/${imports} names REGEX "^[^#]")
    foreach(name ${names})
      string(APPEND list "    \"${name}\";\n")
    endforeach()
  endforeach()
  string(APPEND list "  };\n")
  foreach(symbol ${KF_MODULE_RUNTIME_SYMBOLS})
    string(APPEND list "  ${symbol};\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${list}};\n" @ONLY)
endfunction()

# kf_module_host(TARGET [STATIC_RUNTIME] [WHOLE LIBRARY ...]): a program that loads modules' code
# (the drivers GDI loads, its own program modules). It holds the whole platform, and the WHOLE
# libraries its program modules use, and exports them, so that a module's code, which links none
# of them, binds to the program's one copy. STATIC_RUNTIME: a short-lived program that holds the
# C++ run time itself rather than loading and relocating libstdc++ at every start (not in the
# sanitizers' build, whose run time stands in for parts of it); it loads only the driver modules,
# so it exports only what they take: the whole platform's dynamic symbols (about 600 KB) would be
# read by the loader at every start.
function(kf_module_host target)
  cmake_parse_arguments(ARG "STATIC_RUNTIME" "" "WHOLE" ${ARGN})
  if(ARG_STATIC_RUNTIME AND NOT KF_SANITIZE AND NOT KF_FUZZ)
    target_link_options(${target} PRIVATE -static-libstdc++)
    foreach(symbol ${KF_MODULE_RUNTIME_SYMBOLS})
      target_link_options(${target} PRIVATE LINKER:--undefined=${symbol})
    endforeach()
    set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}.exports)
    kf_driver_module_exports(${exports})
    target_link_options(${target} PRIVATE LINKER:--dynamic-list=${exports})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})
  else()
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  set(whole)
  foreach(library ${ARG_WHOLE} ${KF_PLATFORM_LIBRARIES})
    list(APPEND whole $<TARGET_FILE:${library}>)
  endforeach()
  target_link_options(${target} PRIVATE LINKER:--whole-archive ${whole} LINKER:--no-whole-archive)
  target_link_libraries(${target} PRIVATE ${ARG_WHOLE} ${KF_PLATFORM_LIBRARIES})
endfunction()

# kf_modules_folder(NAME): the shared library NAME as <name>.so in the build's modules folder (and
# an installed copy's), where it is opened by name, finding the modules it links beside it.
function(kf_modules_folder name)
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${KF_MODULES_DIR} BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN")
  set_property(GLOBAL APPEND PROPERTY KF_MODULE_TARGETS ${name})
endfunction()

# kf_module(NAME LIBRARY START [DEPS ...]): the code of the module NAME, its start routine START
# (KfModuleStart) on a library of this build linked whole, as the shared library <name>.so in the
# build's modules folder, where the platform opens it by module name. Its platform calls bind to
# the program that loads it.
function(kf_module name library start)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} SHARED ${start})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>" ${ARG_DEPS})
  if(NOT KF_SANITIZE AND NOT KF_FUZZ)
    # No C++ run time of its own (KF_MODULE_RUNTIME_SYMBOLS); the C run time and the unwinder.
    target_link_options(${name} PRIVATE -nodefaultlibs)
    target_link_libraries(${name} PRIVATE c gcc_s gcc)
  endif()
  kf_modules_folder(${name})
  kf_layer(${name} FILES ${start} IMPORTS ${library})
endfunction()

# kf_program_module(NAME LIBRARY START [DEPS ...]): the part of a program that only some of its
# commands need, so that its other commands start without mapping the libraries it uses: START
# (its entry) on LIBRARY's own code, as the shared library <name>.so in the build's modules
# folder (platform/win/modules/program_modules.h). It links only DEPS (libraries from outside the
# build, or other program modules); what it uses of this build binds to the program that loads
# it, a kf_module_host holding those libraries whole.
function(kf_program_module name library start)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} SHARED ${start} $<TARGET_OBJECTS:${library}>)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  kf_modules_folder(${name})
  kf_layer(${name} FILES ${start} IMPORTS ${library})
endfunction()

# kf_interface(NAME HEADERS ... [DEPS ...]): a few headers of a folder as a target of their own,
# the interface that a target above lists without depending on the rest of the folder (a program
# module's entry, which its program opens at run time).
function(kf_interface name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  kf_layer(${name} HEADERS ${ARG_HEADERS})
endfunction()

# kf_layer(TARGET [FOLDER DIR] [FILES ...] [HEADERS ...] [IMPORTS ...]): what the include check
# holds against TARGET's declared dependencies: FILES are its own files, whose includes it checks;
# FOLDER is the folder whose headers are TARGET's, HEADERS single headers that are TARGET's wherever
# they lie; IMPORTS are targets whose headers TARGET may include without linking them (a module's
# code binds to the program that loads it).
function(kf_layer target)
  cmake_parse_arguments(ARG "" "FOLDER" "FILES;HEADERS;IMPORTS" ${ARGN})
  foreach(kind FILES HEADERS)
    set(paths)
    foreach(path ${ARG_${kind}})
      cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND paths ${path})
    endforeach()
    set(ARG_${kind} ${paths})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KF_LAYER_TARGETS ${target})
  set(facts)
  foreach(kind FOLDER FILES HEADERS IMPORTS)
    if(ARG_${kind})
      string(TOLOWER ${kind} word)
      list(JOIN ARG_${kind} " " joined)
      list(APPEND facts "${word} ${joined}")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KF_LAYER_${target} ${facts})
endfunction()

# kf_write_layers(FILE): every recorded target with its files and the link dependencies CMake
# has for it and for every target they reach, one fact a line, for the include check.
function(kf_write_layers file)
  get_property(targets GLOBAL PROPERTY KF_LAYER_TARGETS)
  set(lines)
  foreach(target ${targets})
    get_property(facts GLOBAL PROPERTY KF_LAYER_${target})
    foreach(fact ${facts})
      list(APPEND lines "${target} ${fact}")
    endforeach()
  endforeach()
  set(seen)
  set(pending ${targets})
  while(pending)
    list(POP_FRONT pending target)
    if(target IN_LIST seen OR NOT TARGET ${target})
      continue()
    endif()
    list(APPEND seen ${target})
    get_target_property(type ${target} TYPE)
    set(deps)
    foreach(property INTERFACE_LINK_LIBRARIES LINK_LIBRARIES)
      if(NOT (type STREQUAL "INTERFACE_LIBRARY" AND property STREQUAL "LINK_LIBRARIES"))
        get_target_property(more ${target} ${property})
        if(more)
          list(APPEND deps ${more})
        endif()
      endif()
    endforeach()
    # $<LINK_LIBRARY:WHOLE_ARCHIVE,lib> and the like name their library last.
    list(TRANSFORM deps REPLACE "^\\$<[A-Z_]+:([^,>]+,)*([^,>]+)>$" "\\2")
    list(FILTER deps EXCLUDE REGEX "::|^-|[<>$]")
    list(REMOVE_DUPLICATES deps)
    list(JOIN deps " " joined)
    list(APPEND lines "${target} deps ${joined}")
    list(APPEND pending ${deps})
  endwhile()
  list(JOIN lines "\n" text)
  file(WRITE ${file} "${text}\n")
endfunction()
