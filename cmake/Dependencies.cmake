# Every library comes from a Debian package; a missing one stops configure with the package
# name, so the fix is one line: scripts/install-deps.sh (or apt-get install <package>).

function(mechtown_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package '${package}' "
                        "(scripts/install-deps.sh installs everything)")
  endif()
endfunction()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SQLite3 QUIET)
mechtown_require(SQLite3_FOUND "SQLite 3" libsqlite3-dev)

find_path(GLM_INCLUDE_DIR glm/glm.hpp)
mechtown_require(GLM_INCLUDE_DIR "GLM" libglm-dev)
add_library(mechtown_glm INTERFACE)
target_include_directories(mechtown_glm SYSTEM INTERFACE ${GLM_INCLUDE_DIR})
target_compile_definitions(mechtown_glm INTERFACE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

if(MECHTOWN_TESTS)
  find_package(GTest QUIET)
  mechtown_require(GTest_FOUND "GoogleTest" libgtest-dev)
endif()
if(MECHTOWN_BENCH)
  find_package(benchmark QUIET)
  mechtown_require(benchmark_FOUND "Google Benchmark" libbenchmark-dev)
endif()
