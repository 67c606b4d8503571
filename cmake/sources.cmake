# Each folder's sources are found by pattern: a file `x.cpp` belongs to the folder's library,
# `x_test.cpp` to its tests. New files are picked up without editing any list.
function(kx_sources out_lib out_tests)
  set(dirs ${ARGN})
  set(lib "")
  set(tst "")
  foreach(d ${dirs})
    file(GLOB all CONFIGURE_DEPENDS ${d}/*.cpp)
    foreach(f ${all})
      if(f MATCHES "_test\\.cpp$")
        list(APPEND tst ${f})
      else()
        list(APPEND lib ${f})
      endif()
    endforeach()
  endforeach()
  set(${out_lib} ${lib} PARENT_SCOPE)
  set(${out_tests} ${tst} PARENT_SCOPE)
endfunction()

# A test program from a list of sources, registered with CTest.
function(kx_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # Parameterized cases are named by their index or their own name, never by a dump of their
  # values, so that names stay the same from one build to the next.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES ENVIRONMENT "KX_TEST=1")
endfunction()
