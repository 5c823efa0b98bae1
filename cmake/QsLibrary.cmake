# One static library per subsystem folder; the sources are every .cpp in it,
# so adding a file needs no edit here. A folder without sources yet gives an
# interface library that only carries the include path and links.
function(qs_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;INCLUDES;LINKS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${A_INCLUDES})
    target_link_libraries(${name} PUBLIC ${A_LINKS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${A_INCLUDES})
    target_link_libraries(${name} INTERFACE ${A_LINKS})
  endif()
endfunction()

function(qs_library name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  qs_add_library(${name} SOURCES ${srcs} INCLUDES ${PROJECT_SOURCE_DIR}/src LINKS ${ARGN})
endfunction()

# One test executable per subsystem, registered with CTest test by test.
function(qs_test_suite name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${ARGN} qs_test_support qs_test_main qs_driver_leaks)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
