# Every library comes from a Debian package; a missing one stops configure with the package
# name, so the fix is one line: scripts/install-deps.sh (or apt-get install <package>).

function(mechtown_require found what package)
  if(NOT ${found})
    message(FATAL_ERROR "${what} not found: install the Debian package '${package}' "
                        "(scripts/install-deps.sh installs everything)")
  endif()
endfunction()

if(EMSCRIPTEN)
  # The browser build links the libraries scripts/web-deps.sh built into its cache.
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()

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

pkg_check_modules(BULLET QUIET IMPORTED_TARGET bullet)
mechtown_require(BULLET_FOUND "Bullet physics" libbullet-dev)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation)
find_library(RECAST_LIBRARY Recast)
find_library(DETOUR_LIBRARY Detour)
find_library(DETOUR_CROWD_LIBRARY DetourCrowd)
mechtown_require(RECAST_LIBRARY "Recast/Detour" librecast-dev)
add_library(mechtown_recast INTERFACE)
target_include_directories(mechtown_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(mechtown_recast INTERFACE ${DETOUR_CROWD_LIBRARY} ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

pkg_check_modules(SDL2 QUIET IMPORTED_TARGET sdl2)
mechtown_require(SDL2_FOUND "SDL2" libsdl2-dev)

pkg_check_modules(EPOXY QUIET IMPORTED_TARGET epoxy)
mechtown_require(EPOXY_FOUND "libepoxy" libepoxy-dev)

pkg_check_modules(IMGUI QUIET IMPORTED_TARGET imgui)
mechtown_require(IMGUI_FOUND "Dear ImGui" libimgui-dev)

find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb)
mechtown_require(STB_INCLUDE_DIR "stb" libstb-dev)
add_library(mechtown_stb INTERFACE)
target_include_directories(mechtown_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

# Shortest round-trip number text on every build (engine/core/NumberText).
find_path(DOUBLE_CONVERSION_INCLUDE_DIR double-conversion/double-conversion.h)
find_library(DOUBLE_CONVERSION_LIBRARY double-conversion)
mechtown_require(DOUBLE_CONVERSION_LIBRARY "double-conversion" libdouble-conversion-dev)
add_library(mechtown_double_conversion INTERFACE)
target_include_directories(mechtown_double_conversion SYSTEM INTERFACE ${DOUBLE_CONVERSION_INCLUDE_DIR})
target_link_libraries(mechtown_double_conversion INTERFACE ${DOUBLE_CONVERSION_LIBRARY})
